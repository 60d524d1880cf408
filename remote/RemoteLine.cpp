#include "remote/RemoteLine.h"

#include "link/Commands.h"
#include "platform/TextExcerpt.h"
#include "programs/ModValue.h"

#include <QRegularExpression>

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

// The queries and commands of SCPI habit, in their short and long forms.
const struct {
    const char* name;
    RemoteQuery query;
} kScpiQueries[] = {
    {"*OPC", RemoteQuery::Opc},
    {"SYST:ERR", RemoteQuery::Error},
    {"SYSTEM:ERROR", RemoteQuery::Error},
    {"SYST:ERR:NEXT", RemoteQuery::Error},
    {"SYSTEM:ERROR:NEXT", RemoteQuery::Error},
};
const struct {
    const char* name;
    RemoteCommand command;
} kCommands[] = {
    {"*WAI", RemoteCommand::Wait},   {"*CLS", RemoteCommand::Clear}, {"*RST", RemoteCommand::Reset},
    {"ABORT", RemoteCommand::Abort}, {"ABOR", RemoteCommand::Abort},
};

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

} // namespace

const std::vector<ReadBack>& ReadBacks() {
    using namespace Cmd;
    // Each form of a keyword reads what its screen shows: the set values with
    // their reading commands, the switches from the status words.
    static const std::vector<ReadBack> table = {
        {"Current", ReadSetCurrent, 1, 0, -1, 2, "A", "", ""},
        {"Average Power", ReadSetPower, 1, 0, -1, 2, "W", "", ""},
        {"Internal Frequency", ReadRepRate, 2, 0, -1, 0, "Hz", "", ""},
        {"Rep. Rate", ReadRepRate, 2, 0, -1, 0, "Hz", "", ""},
        {"Rep Rate", ReadRepRate, 2, 0, -1, 0, "Hz", "", ""},
        {"QSW Offtime", ReadOffTime, 1, 0, -1, 0, "ns", "", ""},
        {"Qsw Offtime", ReadOffTime, 1, 0, -1, 0, "ns", "", ""},
        {"Diode Mode", ReadPulseStatus, 1, 0, PulseBit::ConstantPower, 0, "", "P", "I"},
        {"FPS", ReadPulseStatus, 1, 0, PulseBit::Fps, 0, "", "ON", "OFF"},
        {"PIV", ReadPulseStatus, 1, 0, PulseBit::TwinPulse, 0, "", "ON", "OFF"},
        {"Frequency Source", ReadPulseStatus, 1, 0, PulseBit::ExternalTrigger, 0, "", "EXT", "INT"},
        {"Pulse Energy", ReadEnergy, 1, 0, -1, 1, "%", "", ""},
        {"PIV First Delay", ReadTwinDelays, 2, 0, -1, 1, "us", "", ""},
        {"PIV Pulse Seperation", ReadTwinDelays, 2, 1, -1, 1, "us", "", ""},
        {"PIV Second Offtime", ReadTwinOffTimes, 2, 1, -1, 0, "ns", "", ""},
        {"PIV Offtime2", ReadTwinOffTimes, 2, 1, -1, 0, "ns", "", ""},
        {"Qsw", ReadStatus, 1, 0, StatusBit::QSwitchOn, 0, "", "ON", "OFF"},
        {"Shutter", ReadStatus, 1, 0, StatusBit::ShutterOpen, 0, "", "ON", "OFF"},
        {"Diode", ReadStatus, 1, 0, StatusBit::DiodesOn, 0, "", "ON", "OFF"},
        {"PIV First Energy", ReadEnergyShare, 1, 0, -1, 1, "%", "", ""},
        {"Att Power %", ReadAttenuation, 1, 0, -1, 1, "%", "", ""},
        {"Att Power Percentage", ReadAttenuation, 1, 0, -1, 1, "%", "", ""},
    };
    return table;
}

const ReadBack* FindReadBack(const QString& keyword) {
    const QString name = keyword.simplified();
    for (const ReadBack& r : ReadBacks())
        if (name.compare(QLatin1String(r.keyword), Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

bool IsPlainDecimal(const QString& text) {
    static const QRegularExpression plain(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    return plain.match(text).hasMatch();
}

QStringList RemoteUnits(const QString& keyword) {
    static const struct {
        const char* keyword;
        QStringList units;
    } table[] = {
        {"Current", {QStringLiteral("A")}},
        {"Average Power", {QStringLiteral("W")}},
        {"Internal Frequency", {QStringLiteral("Hz")}},
        {"Rep. Rate", {QStringLiteral("Hz")}},
        {"Rep Rate", {QStringLiteral("Hz")}},
        {"QSW Offtime", {QStringLiteral("ns")}},
        {"Qsw Offtime", {QStringLiteral("ns")}},
        {"Pulse Energy", {QStringLiteral("%")}},
        {"PIV First Delay", {QStringLiteral("\u00b5s"), QStringLiteral("us")}},
        {"PIV Pulse Seperation", {QStringLiteral("\u00b5s"), QStringLiteral("us")}},
        {"PIV Second Offtime", {QStringLiteral("ns")}},
        {"PIV Offtime2", {QStringLiteral("ns")}},
        {"WAIT", {QStringLiteral("s")}},
        {"Wait", {QStringLiteral("s")}},
        {"wait", {QStringLiteral("s")}},
        {"PIV First Energy", {QStringLiteral("%")}},
        {"Att Power %", {QStringLiteral("%")}},
        {"Att Power Percentage", {QStringLiteral("%")}},
    };
    for (const auto& row : table)
        if (keyword == QLatin1String(row.keyword)) return row.units;
    return {};
}

RemoteLine ParseRemoteLine(const QString& raw) {
    RemoteLine out;
    const QString line = raw.trimmed();
    if (line.isEmpty()) {
        out.error = QStringLiteral("empty line");
        return out;
    }
    // Any run of spaces or tabs parts a word from what follows.
    qsizetype gap = 0;
    while (gap < line.size() && !isBlank(line.at(gap)))
        ++gap;
    const QString first = line.left(gap);
    const QString rest = line.mid(gap).trimmed();
    if (first.compare(QLatin1String("AUTH"), Qt::CaseInsensitive) == 0) {
        out.kind = RemoteLine::Auth;
        out.token = rest;
        return out;
    }
    if (first.compare(QLatin1String("UNITS"), Qt::CaseInsensitive) == 0) {
        const bool on = rest.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
        if (!on && rest.compare(QLatin1String("OFF"), Qt::CaseInsensitive) != 0) {
            out.error = QStringLiteral("UNITS takes ON or OFF");
            return out;
        }
        out.kind = RemoteLine::Units;
        out.units = on;
        return out;
    }
    if (first.compare(QLatin1String("QUIET"), Qt::CaseInsensitive) == 0) {
        const bool on = rest.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
        if (!on && rest.compare(QLatin1String("OFF"), Qt::CaseInsensitive) != 0) {
            out.error = QStringLiteral("QUIET takes ON or OFF");
            return out;
        }
        out.kind = RemoteLine::Command;
        out.command = RemoteCommand::Quiet;
        out.quiet = on;
        return out;
    }
    for (const auto& c : kCommands) {
        if (line.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            out.kind = RemoteLine::Command;
            out.command = c.command;
            return out;
        }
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
        for (const auto& q : kScpiQueries) {
            if (name.compare(QLatin1String(q.name), Qt::CaseInsensitive) == 0) {
                out.kind = RemoteLine::Query;
                out.query = q.query;
                return out;
            }
        }
        // "Current?" stays the query of old, which reads the same word.
        if (const ReadBack* r = FindReadBack(name)) {
            out.kind = RemoteLine::Query;
            out.query = RemoteQuery::Setting;
            out.readBack = r;
            out.keyword = QString::fromLatin1(r->keyword);
            return out;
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
    QString value = line.mid(eq + 1).trimmed();
    // The editor reads a missing value as 0, which would ramp the current down.
    if (value.isEmpty()) {
        out.error = QStringLiteral("\"%1\" has no value").arg(keyword);
        return out;
    }
    if (TakesNumber(keyword)) {
        // The editor's reading takes "0x10" as 0, "12 mA" as 12 and "0,5" as 0:
        // from a script only a plain number, and the keyword's own unit after it.
        qsizetype cut = 0;
        while (cut < value.size() && !isBlank(value.at(cut)))
            ++cut;
        const QString number = value.left(cut);
        const QString unit = value.mid(cut).trimmed();
        const QStringList units = RemoteUnits(keyword);
        if (!IsPlainDecimal(number) || (!unit.isEmpty() && !units.contains(unit))) {
            out.error = QStringLiteral("\"%1\" is not a number for \"%2\" (a plain decimal number%3)")
                            .arg(Excerpt(value), keyword,
                                 units.isEmpty()
                                     ? QString()
                                     : QStringLiteral(", optionally followed by \" %1\"").arg(units.first()));
            return out;
        }
        value = number;
    }
    out.kind = RemoteLine::Setting;
    out.keyword = keyword;
    out.value = value;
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
