#include "motion/PositionHistory.h"

#include "platform/SmallFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// Larger than any history an operator could type; a bigger file is not ours.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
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

} // namespace

PositionHistory::PositionHistory(const QString& folder, const QString& fileName, int count)
    : m_path(QDir(folder).filePath(fileName)), m_count(count) {}

QStringList PositionHistory::read() const {
    QFile f(m_path);
    if (f.size() > kMaxFileBytes || !f.open(QIODevice::ReadOnly)) return decode({}, m_count);
    return decode(f.readAll(), m_count);
}

QString PositionHistory::comment(int position) const {
    if (position < 0 || position >= m_count) return {};
    return read().at(position);
}

bool PositionHistory::write(const QStringList& comments, QString* error) const {
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(encode(comments, m_count)) < 0 || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

QByteArray PositionHistory::encode(const QStringList& comments, int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        QString c = i < comments.size() ? comments.at(i) : QString();
        c.replace(u'"', u'\'');
        // Line breaks inside a comment as the operator's Windows text boxes make them.
        c.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        c.replace(u'\n', QStringLiteral("\r\n"));
        text += u'"' + c + QStringLiteral("\"\r\n");
    }
    return text.toUtf8();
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
            const qsizetype end = text.indexOf(u'"', i + 1);
            if (end < 0) break; // an unterminated record: the rest is damaged
            field = text.mid(i + 1, end - i - 1);
            i = end + 1;
            while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t'))
                ++i;
            if (i < n && text.at(i) == u',') ++i;
        } else {
            // A record without quotes, as a hand edit may leave it: up to the comma or line end.
            qsizetype end = i;
            while (end < n && text.at(end) != u',' && text.at(end) != u'\r' && text.at(end) != u'\n')
                ++end;
            field = text.mid(i, end - i).trimmed();
            i = end < n && text.at(end) == u',' ? end + 1 : end;
        }
        // Binary bytes are no comment an operator typed: the file is damaged from here on.
        if (HoldsControlCharacters(field)) break;
        out << lineFeedsOnly(field);
    }
    while (out.size() < count)
        out << QString();
    return out;
}
