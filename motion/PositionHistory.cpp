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

// The records as text, line ends as written.
QString recordsText(const QStringList& comments, int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        QString c = PositionHistory::storable(i < comments.size() ? comments.at(i) : QString());
        // Line breaks inside a comment as the operator's Windows text boxes make them.
        c.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        c.replace(u'\n', QStringLiteral("\r\n"));
        text += u'"' + c + QStringLiteral("\"\r\n");
    }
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
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (out.size() < count) {
        while (i < n && isBlank(text.at(i)))
            ++i;
        if (i >= n) break;
        QString field;
        if (text.at(i) == u'"') {
            const qsizetype end = closingQuote(text, i + 1);
            if (end < 0) break; // a record cut short: what it held is lost, not guessed
            field = text.mid(i + 1, end - i - 1);
            i = end + 1;
            while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t'))
                ++i;
            if (i < n && text.at(i) == u',') ++i;
        } else {
            // A record without quotes, as a hand edit may leave it: up to the comma or line end.
            qsizetype end = i;
            while (end < n && text.at(end) != u',' && !isLineEnd(text.at(end)))
                ++end;
            field = text.mid(i, end - i).trimmed();
            i = end < n && text.at(end) == u',' ? end + 1 : end;
        }
        out << withoutControls(lineFeedsOnly(field));
    }
    while (out.size() < count)
        out << QString();
    return out;
}
