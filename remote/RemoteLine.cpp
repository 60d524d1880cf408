#include "remote/RemoteLine.h"

#include "platform/Numbers.h"
#include "programs/ModValue.h"

#include <QStringList>

namespace {

struct QueryName {
    const char* name;
    RemoteQuery query;
};

constexpr QueryName kQueries[] = {
    {"*IDN", RemoteQuery::Idn},           {"CURRENT", RemoteQuery::Current}, {"POWER", RemoteQuery::Power},
    {"TEMPERATURES", RemoteQuery::Temperatures}, {"STATUS", RemoteQuery::Status},
    {"WARNINGS", RemoteQuery::Warnings},  {"BUSY", RemoteQuery::Busy},
};

} // namespace

RemoteLine ParseRemoteLine(const QString& raw) {
    RemoteLine out;
    const QString line = raw.trimmed();
    if (line.isEmpty()) {
        out.error = QStringLiteral("empty line");
        return out;
    }
    const int space = int(line.indexOf(u' '));
    const QString first = space < 0 ? line : line.left(space);
    if (first.compare(QLatin1String("AUTH"), Qt::CaseInsensitive) == 0) {
        out.kind = RemoteLine::Auth;
        out.token = space < 0 ? QString() : line.mid(space + 1).trimmed();
        return out;
    }
    if (line.endsWith(u'?')) {
        const QString name = line.chopped(1).trimmed();
        for (const QueryName& q : kQueries) {
            if (name.compare(QLatin1String(q.name), Qt::CaseInsensitive) == 0) {
                out.kind = RemoteLine::Query;
                out.query = q.query;
                return out;
            }
        }
        out.error = QStringLiteral("unknown query \"%1\"").arg(line);
        return out;
    }
    const int eq = int(line.indexOf(u'='));
    if (eq < 0) {
        out.error = QStringLiteral("\"%1\" is neither a query nor a parameter line").arg(line);
        return out;
    }
    // One setting per line, so every line has exactly one reply.
    if (line.indexOf(u'=', eq + 1) >= 0) {
        out.error = QStringLiteral("one setting per line");
        return out;
    }
    const QString keyword = line.left(eq).trimmed();
    if (!IsParameterKeyword(keyword)) {
        out.error = QStringLiteral("unknown keyword \"%1\"").arg(keyword);
        return out;
    }
    const QString value = line.mid(eq + 1).trimmed();
    // The editor reads a missing value as 0, which would ramp the current down.
    if (value.isEmpty()) {
        out.error = QStringLiteral("\"%1\" has no value").arg(keyword);
        return out;
    }
    // The editor reads text without a number ("abc") as 0 as well: a typo from
    // a script must not ramp the laser down.
    if (TakesNumber(keyword) && !HoldsNumber(value)) {
        out.error = QStringLiteral("\"%1\" is not a number for \"%2\"").arg(value.left(40), keyword);
        return out;
    }
    out.kind = RemoteLine::Setting;
    // The interpreter trims spaces alone: a tab beside the keyword would make
    // it skip the line silently, so it gets the pair in its own spelling.
    out.text = keyword + QStringLiteral(" = ") + value;
    return out;
}

QString ShownLine(const QString& line) {
    const RemoteLine parsed = ParseRemoteLine(line);
    return parsed.kind == RemoteLine::Auth ? QStringLiteral("AUTH ...") : line.trimmed();
}

QByteArray ReplyBytes(const QString& reply) {
    QString one;
    one.reserve(reply.size());
    bool space = false;
    for (const QChar c : reply) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            space = !one.isEmpty();
            continue;
        }
        if (space && !one.endsWith(u' ')) one += u' ';
        space = false;
        one += c;
    }
    return one.toUtf8() + '\n';
}

QString ErrorReply(const QString& code, const QString& text) {
    const QString t = text.simplified();
    return t.isEmpty() ? QStringLiteral("ERR ") + code : QStringLiteral("ERR %1 %2").arg(code, t);
}
