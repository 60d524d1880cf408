#pragma once
// --help (or -h) of a benchmark: answered before anything is started, made or
// measured (no display, no laser-sim, no files), with the bench's usage.

#include <cstdio>
#include <cstring>

inline bool AnswerHelp(int argc, char** argv, const char* usage) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
    return false;
}
