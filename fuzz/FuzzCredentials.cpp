// The credential file: any bytes at all. Reading never crashes, and a pair the
// program would store (no double quote: a change refuses one, since the file
// does not escape it), written and read again, is the same pair.

#include "fuzz/FuzzSupport.h"
#include "shell/frmLogin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzApp();
    const QString path = FuzzFile(data, size, QStringLiteral("binary.txt"));
    const auto read = ReadCredentials(path);
    if (!read) return 0;
    if (read->user.contains(u'"') || read->password.contains(u'"')) return 0;
    const QString again = path + QStringLiteral(".again");
    if (!WriteCredentials(again, *read)) std::abort();
    const auto back = ReadCredentials(again);
    if (!back || back->user != read->user || back->password != read->password) std::abort();
    return 0;
}
