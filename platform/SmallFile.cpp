#include "platform/SmallFile.h"

#include <QFile>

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
