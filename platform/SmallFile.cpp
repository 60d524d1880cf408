#include "platform/SmallFile.h"

#include <QFile>
#include <QStringDecoder>

bool ReadSmallFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* fault) {
    auto fail = [fault](const QString& why) {
        if (fault) *fault = why;
        return false;
    };
    auto tooLarge = [&](qint64 size) {
        return fail(QStringLiteral("it is too large (%1 bytes, where at most %2 are expected)")
                        .arg(size)
                        .arg(maxBytes));
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("it cannot be read (%1)").arg(f.errorString()));
    if (f.size() > maxBytes) return tooLarge(f.size());
    // Bounded even where the size is not known in advance (a device, a growing file).
    bytes = f.read(maxBytes + 1);
    if (f.error() != QFileDevice::NoError)
        return fail(QStringLiteral("it cannot be read (%1)").arg(f.errorString()));
    if (bytes.size() > maxBytes) return tooLarge(bytes.size());
    return true;
}

namespace {
// Windows-1252 where it differs from Latin-1. The five codes it leaves
// undefined keep their Latin-1 reading, so every byte still reads as something.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

QString DecodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    text = QString::fromLatin1(bytes);
    for (QChar& c : text)
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0) c = QChar(kWindows1252High[c.unicode() - 0x80]);
    return text;
}

bool HoldsControlCharacters(QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F) return true;
    }
    return false;
}

QString UnifyLineEnds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
