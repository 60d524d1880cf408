#include "motion/PositionHistory.h"

#include "platform/SmallFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isLineEnd(QChar c) {
    return c == u'\r' || c == u'\n';
}

// A comment's line breaks as line feeds: the carriage returns before a line
// feed go, however many (a wrapped line in a Windows text box ends in CR CR LF),
// so a comment read and written back reads the same.
QString lineFeedsOnly(const QString& field) {
    QString out;
    out.reserve(field.size());
    qsizetype returns = 0;
    for (const QChar c : field) {
        if (c == u'\r') {
            ++returns;
            continue;
        }
        if (c != u'\n') out += QString(returns, u'\r');
        returns = 0;
        out += c;
    }
    out += QString(returns, u'\r');
    return out;
}

QString withoutControls(QString text) {
    for (QChar& c : text)
        if (IsControlCharacter(c)) c = u' ';
    return text;
}

// The quote that closes the record opened before `from`, or -1. The older
// program wrote quotes inside comments as they were, so only a quote that
// ends its line (or a comma-separated field) and is followed by the next
// record's opening quote or the end of the file closes a record.
qsizetype closingQuote(const QString& text, qsizetype from) {
    const qsizetype n = text.size();
    auto skip = [&](qsizetype k, bool lines) {
        while (k < n && (text[k] == u' ' || text[k] == u'\t' || (lines && isLineEnd(text[k]))))
            ++k;
        return k;
    };
    for (qsizetype j = text.indexOf(u'"', from); j >= 0; j = text.indexOf(u'"', j + 1)) {
        qsizetype k = skip(j + 1, false);
        if (k >= n) return j;
        if (text[k] == u',') {
            k = skip(k + 1, false);
            if (k >= n || text[k] == u'"' || isLineEnd(text[k])) return j;
        } else if (isLineEnd(text[k])) {
            k = skip(k, true);
            if (k >= n || text[k] == u'"') return j;
        }
    }
    return -1;
}

// Where no quote closes the record by that rule (junk after it, or a file cut
// short), the record ends at the last quote that ends a line, or -1.
qsizetype looseClosingQuote(const QString& text, qsizetype from) {
    const qsizetype n = text.size();
    qsizetype found = -1;
    for (qsizetype j = text.indexOf(u'"', from); j >= 0; j = text.indexOf(u'"', j + 1)) {
        qsizetype k = j + 1;
        while (k < n && (text[k] == u' ' || text[k] == u'\t'))
            ++k;
        if (k >= n || isLineEnd(text[k])) found = j;
    }
    return found;
}

// One record as it stands in the file's text.
struct Span {
    qsizetype start;      // its opening quote, or its first character when unquoted
    qsizetype fieldStart; // the comment
    qsizetype fieldEnd;
    qsizetype end; // just past its closing quote, or the comment's end
    bool open;     // quoted, and no quote closes it before the end of the file
};

QList<Span> parse(const QString& text, int count) {
    QList<Span> out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (out.size() < count) {
        while (i < n && isBlank(text.at(i)))
            ++i;
        if (i >= n) break;
        Span r{i, i, i, i, false};
        if (text.at(i) == u'"') {
            qsizetype end = closingQuote(text, i + 1);
            if (end < 0) end = looseClosingQuote(text, i + 1);
            r.fieldStart = i + 1;
            if (end < 0) {
                // Cut short: the comment runs to the end of the file, its last line break aside.
                r.open = true;
                r.fieldEnd = n;
                while (r.fieldEnd > r.fieldStart && isLineEnd(text.at(r.fieldEnd - 1)))
                    --r.fieldEnd;
                r.end = r.fieldEnd;
                i = n;
            } else {
                r.fieldEnd = end;
                r.end = end + 1;
                i = end + 1;
                while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t'))
                    ++i;
                if (i < n && text.at(i) == u',') ++i;
            }
        } else {
            // A record without quotes, as a hand edit may leave it: up to the comma or line end.
            qsizetype end = i;
            while (end < n && text.at(end) != u',' && !isLineEnd(text.at(end)))
                ++end;
            r.fieldEnd = r.end = end;
            while (r.fieldEnd > r.fieldStart && text.at(r.fieldEnd - 1).isSpace())
                --r.fieldEnd;
            i = end < n && text.at(end) == u',' ? end + 1 : end;
        }
        out << r;
    }
    return out;
}

// A comment as a record holds it: quotes made storable, line breaks as the
// operator's Windows text boxes make them.
QString recordText(const QString& comment) {
    QString c = PositionHistory::storable(comment);
    c.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    c.replace(u'\n', QStringLiteral("\r\n"));
    return u'"' + c + u'"';
}

// The records as text, line ends as written.
QString recordsText(const QStringList& comments, int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += recordText(i < comments.size() ? comments.at(i) : QString()) + QStringLiteral("\r\n");
    return text;
}

} // namespace

PositionHistory::PositionHistory(const QString& folder, const QString& fileName, int count)
    : m_path(QDir(folder).filePath(fileName)), m_count(count) {}

bool PositionHistory::load(QStringList& comments, QString* fault) const {
    comments = decode({}, m_count);
    if (!QFileInfo::exists(m_path)) return true;
    QByteArray bytes;
    if (!ReadSmallFile(m_path, MaxFileBytes, bytes, fault)) return false;
    comments = decode(bytes, m_count);
    return true;
}

QStringList PositionHistory::read() const {
    QStringList comments;
    load(comments);
    return comments;
}

QString PositionHistory::comment(int position) const {
    if (position < 0 || position >= m_count) return {};
    return read().at(position);
}

bool PositionHistory::write(const QStringList& comments, QString* error) const {
    return WriteTextFile(m_path, recordsText(comments, m_count), error);
}

QString PositionHistory::storable(const QString& comment) {
    QString c = withoutControls(comment);
    c.replace(u'"', u'\'');
    return c;
}

QByteArray PositionHistory::encode(const QStringList& comments, int count) {
    return EncodeText(recordsText(comments, count), TextEncoding::Undecided);
}

QStringList PositionHistory::decode(const QByteArray& bytes, int count) {
    QStringList out;
    const QString text = DecodeText(bytes);
    for (const Span& r : parse(text, count)) {
        QString field = text.mid(r.fieldStart, r.fieldEnd - r.fieldStart);
        out << withoutControls(lineFeedsOnly(field));
    }
    while (out.size() < count)
        out << QString();
    return out;
}

bool PositionHistory::setComment(int position, const QString& comment, QString* error) const {
    if (position < 0 || position >= m_count) return false;
    QString text;
    if (QFileInfo::exists(m_path)) {
        DecodedText was;
        if (!ReadTextFile(m_path, MaxFileBytes, was, error)) return false;
        text = was.text;
    }
    const QList<Span> records = parse(text, m_count);
    // Every other record stays as it stands, quotes, stray bytes and line ends included.
    QString out;
    out.reserve(text.size() + comment.size() + 8 * m_count);
    qsizetype copied = 0;
    for (qsizetype k = 0; k < records.size(); ++k) {
        const Span& r = records.at(k);
        if (k == position) {
            out += QStringView(text).mid(copied, r.start - copied);
            out += recordText(comment);
            copied = r.end;
        } else if (r.open) {
            out += QStringView(text).mid(copied, r.end - copied);
            out += u'"';
            copied = r.end;
        }
    }
    qsizetype tail = text.size();
    if (records.size() == m_count) {
        // What follows the last record is no record: its line end stays, the rest goes.
        tail = records.last().end;
        while (tail < text.size() && isLineEnd(text.at(tail)))
            ++tail;
    }
    out += QStringView(text).mid(copied, tail - copied);
    if (!out.isEmpty() && !isLineEnd(out.back())) out += QStringLiteral("\r\n");
    for (qsizetype k = records.size(); k < m_count; ++k)
        out += recordText(k == position ? comment : QString()) + QStringLiteral("\r\n");
    return WriteTextFile(m_path, out, error);
}
