#include "platform/SmallFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
constexpr char16_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Files larger than this are no file of ours; they are replaced without comparing.
constexpr qint64 kMaxCompareBytes = 64 * 1024 * 1024;

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool isAscii(QByteArrayView bytes) {
    for (const char c : bytes)
        if (uchar(c) >= 0x80) return false;
    return true;
}

// The line's text, or nothing when it is not valid UTF-8. A byte order mark is
// kept as a character so that it is written back.
bool decodeUtf8(QByteArrayView bytes, QString& text) {
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    text = utf8(bytes);
    return !utf8.hasError();
}

QString decode1252(QByteArrayView bytes) {
    QString text = QString::fromLatin1(bytes);
    for (QChar& c : text)
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0) c = QChar(kWindows1252High[c.unicode() - 0x80]);
    return text;
}

// The code-page byte of a character, or -1 when the code page has none.
int to1252(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] == u) return 0x80 + i;
    return -1;
}

bool fits1252(QStringView text) {
    for (const QChar c : text)
        if (to1252(c.unicode()) < 0) return false;
    return true;
}

// One line in the code page, or in UTF-8 where the code page would not read back the same.
QByteArray encodeLine1252(QStringView line) {
    QByteArray bytes;
    bytes.reserve(line.size());
    for (const QChar c : line) {
        const int b = to1252(c.unicode());
        if (b < 0) return line.toUtf8();
        bytes.append(char(b));
    }
    QString asUtf8;
    if (!isAscii(bytes) && decodeUtf8(bytes, asUtf8)) return line.toUtf8();
    return bytes;
}

} // namespace

DecodedText DecodeTextLines(const QByteArray& bytes) {
    DecodedText out;
    out.text.reserve(bytes.size());
    int utf8Lines = 0, codePageLines = 0;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype end = i;
        while (end < n && !isLineEnd(bytes[end]))
            ++end;
        const QByteArrayView line(bytes.constData() + i, end - i);
        if (isAscii(line)) {
            out.text += QLatin1String(line.data(), line.size());
        } else {
            QString text;
            if (decodeUtf8(line, text)) {
                ++utf8Lines;
                out.text += text;
            } else {
                ++codePageLines;
                out.text += decode1252(line);
            }
        }
        // The line ends themselves, as they are.
        while (end < n && isLineEnd(bytes[end]))
            out.text += QLatin1Char(bytes[end++]);
        i = end;
    }
    if (utf8Lines > 0 && codePageLines == 0)
        out.encoding = TextEncoding::Utf8;
    else if (codePageLines > 0 && utf8Lines == 0)
        out.encoding = TextEncoding::Windows1252;
    return out;
}

QString DecodeText(const QByteArray& bytes) {
    return DecodeTextLines(bytes).text;
}

QByteArray EncodeText(const QString& text, TextEncoding encoding) {
    if (encoding == TextEncoding::Undecided)
        encoding = fits1252(text) ? TextEncoding::Windows1252 : TextEncoding::Utf8;
    if (encoding == TextEncoding::Utf8) return text.toUtf8();
    // Line by line, so that a character the code page lacks moves only its own line to UTF-8.
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype end = i;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        out += encodeLine1252(QStringView(text).mid(i, end - i));
        while (end < n && (text[end] == u'\r' || text[end] == u'\n'))
            out += char(text[end++].unicode());
        i = end;
    }
    return out;
}

bool ReadTextFile(const QString& path, qint64 maxBytes, DecodedText& out, QString* fault) {
    QByteArray bytes;
    if (!ReadSmallFile(path, maxBytes, bytes, fault)) return false;
    out = DecodeTextLines(bytes);
    return true;
}

bool WriteTextFile(const QString& path, const QString& text, QString* error) {
    TextEncoding encoding = TextEncoding::Undecided;
    const QFileInfo info(path);
    if (info.isFile() && info.size() <= kMaxCompareBytes) {
        QFile old(path);
        if (old.open(QIODevice::ReadOnly)) {
            const DecodedText was = DecodeTextLines(old.readAll());
            // Rewriting the same text would only change the file's time, or its encoding.
            if (old.error() == QFileDevice::NoError && was.text == text) return true;
            encoding = was.encoding;
        }
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(EncodeText(text, encoding)) < 0 || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

namespace {

// Six letters as the atomic writer draws them at random, not a word someone typed.
bool isRandomSuffix(QStringView s) {
    if (s.size() != 6) return false;
    int upper = 0;
    for (const QChar c : s) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            ++upper;
        else if (c.unicode() < u'a' || c.unicode() > u'z')
            return false;
    }
    const bool capitalised = upper == 1 && s.front().isUpper();
    return upper > 0 && upper < 6 && !capitalised;
}

} // namespace

int RemoveStaleSaveFiles(const QString& folder, const QStringList& fileNames) {
    const QDir dir(folder);
    const QDateTime settled = QDateTime::currentDateTime().addSecs(-60);
    int removed = 0;
    for (const QString& name : fileNames) {
        const QFileInfoList found =
            dir.entryInfoList({name + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& f : found) {
            if (!f.fileName().startsWith(name + u'.') ||
                !isRandomSuffix(QStringView(f.fileName()).mid(name.size() + 1)))
                continue;
            if (f.lastModified() > settled) continue;
            if (QFile::remove(f.filePath())) ++removed;
        }
    }
    return removed;
}

bool IsControlCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || (u >= 0x7F && u < 0xA0);
}

bool HoldsControlCharacters(QStringView text) {
    for (const QChar c : text)
        if (IsControlCharacter(c)) return true;
    return false;
}

QString UnifyLineEnds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
