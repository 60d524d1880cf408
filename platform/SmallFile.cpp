#include "platform/SmallFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

bool ReadSmallFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* fault) {
    auto fail = [fault](const QString& why) {
        if (fault) *fault = why;
        return false;
    };
    auto tooLarge = [&](qint64 size) {
        return fail(QCoreApplication::translate("SmallFile",
                                                "it is too large (%1 bytes, where at most %2 are expected)")
                        .arg(size)
                        .arg(maxBytes));
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QCoreApplication::translate("SmallFile", "it cannot be read (%1)").arg(f.errorString()));
    if (f.size() > maxBytes) return tooLarge(f.size());
    // Bounded even where the size is not known in advance (a device, a growing file).
    bytes = f.read(maxBytes + 1);
    if (f.error() != QFileDevice::NoError)
        return fail(QCoreApplication::translate("SmallFile", "it cannot be read (%1)").arg(f.errorString()));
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

namespace {

// Calls f(line, ends) for every line of bytes and the run of line ends after it.
template <class F> void forEachLine(QByteArrayView bytes, F f) {
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype end = i;
        while (end < n && !isLineEnd(bytes[end]))
            ++end;
        qsizetype next = end;
        while (next < n && isLineEnd(bytes[next]))
            ++next;
        f(bytes.sliced(i, end - i), bytes.sliced(end, next - end));
        i = next;
    }
}

// Same for a text: each line and the line ends after it.
template <class F> void forEachTextLine(QStringView text, F f) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype end = i;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        qsizetype next = end;
        while (next < n && (text[next] == u'\r' || text[next] == u'\n'))
            ++next;
        f(text.mid(i, end - i), text.mid(end, next - end));
        i = next;
    }
}

// One line's text; counts which way it decoded.
QString decodeLine(QByteArrayView line, int& utf8Lines, int& codePageLines) {
    if (isAscii(line)) return QString::fromLatin1(line.data(), line.size());
    QString text;
    if (decodeUtf8(line, text)) {
        ++utf8Lines;
        return text;
    }
    ++codePageLines;
    return decode1252(line);
}

// The bytes each non-ASCII line of a file was read from, by its text, in file
// order: a line written back unchanged is written as it was read.
using KeptLines = QHash<QString, QList<QByteArray>>;

QByteArray encodeLines(const QString& text, TextEncoding encoding, const KeptLines& kept) {
    if (encoding == TextEncoding::Undecided)
        encoding = fits1252(text) ? TextEncoding::Windows1252 : TextEncoding::Utf8;
    if (encoding == TextEncoding::Utf8 && kept.isEmpty()) return text.toUtf8();
    // Line by line, so that a character the code page lacks moves only its own line to UTF-8.
    QByteArray out;
    out.reserve(text.size());
    QHash<QString, int> used;
    forEachTextLine(text, [&](QStringView line, QStringView ends) {
        const auto found = kept.constFind(line.toString());
        if (found != kept.constEnd()) {
            const int k = used[found.key()]++;
            out += found->at(qMin(k, int(found->size()) - 1));
        } else {
            out += encoding == TextEncoding::Utf8 ? line.toUtf8() : encodeLine1252(line);
        }
        for (const QChar c : ends)
            out += char(c.unicode());
    });
    return out;
}

} // namespace

DecodedText DecodeTextLines(const QByteArray& bytes) {
    DecodedText out;
    out.text.reserve(bytes.size());
    int utf8Lines = 0, codePageLines = 0;
    forEachLine(bytes, [&](QByteArrayView line, QByteArrayView ends) {
        out.text += decodeLine(line, utf8Lines, codePageLines);
        // The line ends themselves, as they are.
        out.text += QLatin1String(ends.data(), ends.size());
    });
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
    return encodeLines(text, encoding, {});
}

bool ReadTextFile(const QString& path, qint64 maxBytes, DecodedText& out, QString* fault) {
    QByteArray bytes;
    if (!ReadSmallFile(path, maxBytes, bytes, fault)) return false;
    out = DecodeTextLines(bytes);
    return true;
}

bool WriteTextFile(const QString& path, const QString& text, QString* error) {
    TextEncoding encoding = TextEncoding::Undecided;
    KeptLines kept;
    const QFileInfo info(path);
    if (info.isFile() && info.size() <= kMaxCompareBytes) {
        QFile old(path);
        if (old.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = old.readAll();
            if (old.error() == QFileDevice::NoError) {
                int utf8Lines = 0, codePageLines = 0;
                QString was;
                was.reserve(bytes.size());
                forEachLine(bytes, [&](QByteArrayView line, QByteArrayView ends) {
                    const QString t = decodeLine(line, utf8Lines, codePageLines);
                    if (!isAscii(line)) kept[t].append(line.toByteArray());
                    was += t;
                    was += QLatin1String(ends.data(), ends.size());
                });
                // Rewriting the same text would only change the file's time, or its encoding.
                if (was == text) return true;
                if (utf8Lines > 0 && codePageLines == 0)
                    encoding = TextEncoding::Utf8;
                else if (codePageLines > 0 && utf8Lines == 0)
                    encoding = TextEncoding::Windows1252;
            }
        }
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(encodeLines(text, encoding, kept)) < 0 || !f.commit()) {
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

namespace {

struct EndedLine {
    QStringView text;
    QStringView end; // CR LF, LF, CR, or nothing after the last line
};

// Each line with its own end, as UnifyLineEnds counts them (CR LF is one end).
QList<EndedLine> endedLines(QStringView s) {
    QList<EndedLine> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    for (;;) {
        qsizetype end = i;
        while (end < n && s[end] != u'\r' && s[end] != u'\n')
            ++end;
        if (end >= n) {
            out.append({s.mid(i), {}});
            return out;
        }
        const qsizetype width = s[end] == u'\r' && end + 1 < n && s[end + 1] == u'\n' ? 2 : 1;
        out.append({s.mid(i, end - i), s.mid(end, width)});
        i = end + width;
    }
}

// For each line of b, the line of a it is taken to be (longest common
// subsequence of the two, a line left unmatched paired with the unmatched line
// in the same place of its gap), or -1.
QList<qsizetype> matchLines(const QList<EndedLine>& a, const QList<EndedLine>& b) {
    const qsizetype n = a.size(), m = b.size();
    QList<qsizetype> match(m, -1);
    qsizetype p = 0;
    while (p < n && p < m && a[p].text == b[p].text) {
        match[p] = p;
        ++p;
    }
    qsizetype s = 0;
    while (s < n - p && s < m - p && a[n - 1 - s].text == b[m - 1 - s].text) {
        match[m - 1 - s] = n - 1 - s;
        ++s;
    }
    const qsizetype an = n - p - s, bm = m - p - s;
    // Past this size an edit is no edit of a program: lines pair by place only.
    constexpr qsizetype kMaxCells = 4'000'000;
    if (an > 0 && bm > 0 && (an + 1) * (bm + 1) <= kMaxCells) {
        QList<int> len((an + 1) * (bm + 1), 0);
        auto at = [&](qsizetype i, qsizetype j) -> int& { return len[i * (bm + 1) + j]; };
        for (qsizetype i = an - 1; i >= 0; --i)
            for (qsizetype j = bm - 1; j >= 0; --j)
                at(i, j) =
                    a[p + i].text == b[p + j].text ? at(i + 1, j + 1) + 1 : qMax(at(i + 1, j), at(i, j + 1));
        for (qsizetype i = 0, j = 0; i < an && j < bm;) {
            if (a[p + i].text == b[p + j].text) {
                match[p + j] = p + i;
                ++i, ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    // A changed line keeps the place, and so the end, of the line it replaced.
    qsizetype nextA = 0;
    for (qsizetype j = 0; j < m;) {
        if (match[j] >= 0) {
            nextA = match[j] + 1;
            ++j;
            continue;
        }
        qsizetype gapEnd = j;
        while (gapEnd < m && match[gapEnd] < 0)
            ++gapEnd;
        const qsizetype aEnd = gapEnd < m ? match[gapEnd] : n;
        for (qsizetype k = j; k < gapEnd && nextA + (k - j) < aEnd; ++k)
            match[k] = nextA + (k - j);
        j = gapEnd;
    }
    return match;
}

} // namespace

QString RestoreLineEnds(const QString& original, const QString& edited) {
    const QList<EndedLine> a = endedLines(original);
    const QList<EndedLine> b = endedLines(edited);
    // New lines end as most lines of the original do.
    int crlf = 0, lf = 0, cr = 0;
    for (const EndedLine& l : a) {
        if (l.end == u"\r\n")
            ++crlf;
        else if (l.end == u"\n")
            ++lf;
        else if (l.end == u"\r")
            ++cr;
    }
    QString usual = QStringLiteral("\r\n");
    if (lf > crlf && lf >= cr)
        usual = QStringLiteral("\n");
    else if (cr > crlf && cr > lf)
        usual = QStringLiteral("\r");
    const QList<qsizetype> match = matchLines(a, b);
    QString out;
    out.reserve(edited.size() + edited.size() / 16);
    for (qsizetype j = 0; j < b.size(); ++j) {
        out += b[j].text;
        if (b[j].end.isEmpty()) continue;
        const qsizetype i = match[j];
        out += i >= 0 && !a[i].end.isEmpty() ? a[i].end.toString() : usual;
    }
    return out;
}
