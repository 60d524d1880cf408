// The command list, "templst.txt": any bytes at all. What was read, written
// back and read again is the same list (a double quote stored as an
// apostrophe, as the writer does).

#include "fuzz/FuzzSupport.h"
#include "programs/frmProgram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzApp();
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList read = frmProgram::ParseCommandList(file);
    QStringList expected = read;
    for (QString& item : expected)
        item.replace(u'"', u'\'');
    const QStringList back = frmProgram::ParseCommandList(frmProgram::CommandListBytes(read));
    if (back != expected) std::abort();
    return 0;
}
