// The command list, "templst.txt": any bytes at all. A file that is read (not
// refused as damaged), written back and read again gives the same list (a
// double quote stored as an apostrophe, as the writer does).

#include "fuzz/FuzzSupport.h"
#include "programs/frmProgram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzApp();
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList read;
    QString fault;
    if (!frmProgram::ParseCommandList(file, read, &fault)) {
        if (fault.isEmpty()) std::abort(); // a refusal always says why
        return 0;
    }
    QStringList expected = read;
    for (QString& item : expected)
        item.replace(u'"', u'\'');
    QStringList back;
    if (!frmProgram::ParseCommandList(frmProgram::CommandListBytes(read), back) || back != expected)
        std::abort();
    return 0;
}
