// The crystal and beam-separation history files: any bytes at all, read for
// 1 to 64 positions. Reading always gives one comment per position, and what
// was read, written back and read again is the same (a double quote stored as
// an apostrophe, as the writer does).
//
// Input: byte 0 picks the number of positions; the rest is the file.

#include "fuzz/FuzzSupport.h"
#include "motion/PositionHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzApp();
    if (size < 1) return 0;
    const int count = 1 + data[0] % 64;
    const QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QStringList read = PositionHistory::decode(file, count);
    if (read.size() != count) std::abort();
    QStringList expected = read;
    for (QString& c : expected)
        c.replace(u'"', u'\'');
    const QStringList back = PositionHistory::decode(PositionHistory::encode(read, count), count);
    if (back != expected) std::abort();
    return 0;
}
