// The credential file: any bytes at all. Reading never crashes, and what was
// read, written back and read again is the same pair.

#include "fuzz/FuzzSupport.h"
#include "shell/frmLogin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzApp();
    const QString path = FuzzFile(data, size, QStringLiteral("binary.txt"));
    const auto read = ReadCredentials(path);
    if (!read) return 0;
    const QString again = path + QStringLiteral(".again");
    if (!WriteCredentials(again, *read)) std::abort();
    const auto back = ReadCredentials(again);
    if (!back || back->user != read->user || back->password != read->password) std::abort();
    return 0;
}
