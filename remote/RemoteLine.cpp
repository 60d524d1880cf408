/*
 * Parses one line of the remote language into a RemoteLine and holds the tables behind it: reading
 * and SCPI query names, connection commands, setting spellings with decimals and ranges,
 * read-backs and units. ParseRemoteLine tries its tests in a fixed order: AUTH, CLIENT, UNITS and
 * QUIET by first word, then whole-line commands, then lines ending in "?", then "keyword = value".
 * A setting's keyword is first mapped to its table spelling by SettingKeyword, because
 * SettingDecimals, RangeOf and RemoteUnits compare exactly. A number is scaled to an integer at
 * the keyword's decimals, range-checked and written back as exact text. ShownLine, ReplyBytes and
 * ErrorReply shape text for the log and the socket.
 */
#include "remote/RemoteLine.h"

#include "link/Commands.h"
#include "platform/TextExcerpt.h"
#include "programs/ModValue.h"

#include <QRegularExpression>

#include <QStringList>

namespace {

// Compared with the line minus its "?", simplified and in any case, so "max   current?" matches
// "MAX CURRENT".
constexpr RemoteQueryName kQueries[] = {
    {"*IDN", RemoteQuery::Idn},
    {"CURRENT", RemoteQuery::Current},
    {"POWER", RemoteQuery::Power},
    {"TEMPERATURES", RemoteQuery::Temperatures},
    {"STATUS", RemoteQuery::Status},
    {"WARNINGS", RemoteQuery::Warnings},
    {"BUSY", RemoteQuery::Busy},
    {"MAX CURRENT", RemoteQuery::MaxCurrent},
    {"MEASURED CURRENT", RemoteQuery::MeasuredCurrent},
    {"GATE", RemoteQuery::Gate},
    {"ACTIVITY", RemoteQuery::Activity},
    {"SNAPSHOT", RemoteQuery::Snapshot},
};

// Every spelling of a setting keyword the interpreter knows, with the
// decimals its number is sent with and the range the operator's screens
// allow (in units of 10^-decimals). Where two spellings differ only in case
// the first is the one handed on.
const SettingSpelling kSettings[] = {
    {"Current", 2, 0, 65535},
    {"Average Power", 2, 0, 4000},
    {"Internal Frequency", 0, 10, 200000},
    {"Rep. Rate", 0, 10, 200000},
    {"Rep Rate", 0, 10, 200000},
    {"QSW Offtime", 0, 0, 10000},
    {"Qsw Offtime", 0, 0, 10000},
    {"Diode Mode", 0, 0, 0},
    {"FPS", 0, 0, 0},
    {"PIV", 0, 0, 0},
    {"Frequency Source", 0, 0, 0},
    {"Pulse Energy", 1, 0, 1000},
    {"PIV First Delay", 1, 0, 10000},
    {"PIV Pulse Seperation", 1, 0, 5000},
    {"PIV Second Offtime", 0, 100, 3000},
    {"PIV Offtime2", 0, 100, 3000},
    {"Qsw", 0, 0, 0},
    {"Shutter", 0, 0, 0},
    {"Diode", 0, 0, 0},
    {"WAIT", 0, 0, 3600},
    {"PIV First Energy", 1, 0, 1000},
    {"Fire Burst No. of Cycle", 0, 0, 65535},
    {"Att Power %", 1, 0, 1000},
    {"Att Power Percentage", 1, 0, 1000},
};

// The queries and commands of SCPI habit, in their short and long forms.
const RemoteQueryName kScpiQueries[] = {
    {"*OPC", RemoteQuery::Opc},
    {"SYST:ERR", RemoteQuery::Error},
    {"SYSTEM:ERROR", RemoteQuery::Error},
    {"SYST:ERR:NEXT", RemoteQuery::Error},
    {"SYSTEM:ERROR:NEXT", RemoteQuery::Error},
};
// Compared with the whole trimmed line, so "ABORT now" is no command and falls through to the
// parameter-line test, where it fails.
const RemoteCommandName kCommands[] = {
    {"*WAI", RemoteCommand::Wait},   {"*CLS", RemoteCommand::Clear}, {"*RST", RemoteCommand::Reset},
    {"ABORT", RemoteCommand::Abort}, {"ABOR", RemoteCommand::Abort},
};

// Only space and tab part words; any other whitespace stays inside the word it touches.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

} // namespace

// A function-local static built once, so the pointers FindReadBack returns, and that
// RemoteLine::readBack keeps, stay valid for the program's life. WAIT and "Fire Burst No. of
// Cycle" have no row, so asking for them with "?" is an unknown query.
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

std::span<const SettingSpelling> SettingSpellings() {
    return kSettings;
}

const std::vector<RemoteQueryName>& RemoteQueryNames() {
    // Reading names first, then SCPI names, copied once into one list; ParseRemoteLine searches
    // the two arrays directly in the same order.
    static const std::vector<RemoteQueryName> names = [] {
        std::vector<RemoteQueryName> all(std::begin(kQueries), std::end(kQueries));
        all.insert(all.end(), std::begin(kScpiQueries), std::end(kScpiQueries));
        return all;
    }();
    return names;
}

std::span<const RemoteCommandName> RemoteCommandNames() {
    return kCommands;
}

// Whitespace runs are collapsed and case is ignored, so "rep  rate" finds the "Rep Rate" row; the
// first row in table order wins.
const ReadBack* FindReadBack(const QString& keyword) {
    const QString name = keyword.simplified();
    for (const ReadBack& r : ReadBacks())
        if (name.compare(QLatin1String(r.keyword), Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

// Returns the table's own text. Where two rows differ only in case the earlier wins, so "qsw
// offtime" gives "QSW Offtime". An empty result means unknown.
QString SettingKeyword(const QString& keyword) {
    const QString name = keyword.simplified();
    for (const auto& k : kSettings)
        if (name.compare(QLatin1String(k.keyword), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(k.keyword);
    return {};
}

// Exact, case-sensitive comparison: pass a spelling from SettingKeyword, since any other text
// gives 0 decimals.
int SettingDecimals(const QString& keyword) {
    for (const auto& k : kSettings)
        if (keyword == QLatin1String(k.keyword)) return k.decimals;
    return 0;
}

// Also exact; an unknown keyword gives {0, 0}, under which every nonzero value lies out of range.
SettingRange RangeOf(const QString& keyword) {
    for (const auto& k : kSettings)
        if (keyword == QLatin1String(k.keyword)) return {k.low, k.high};
    return {};
}

// Builds the text from integer parts, not floating point. For example, 1240 with 2 decimals gives
// unit 100, then 12 and 40, so "12.40". 1205 gives "12.05" because the fraction is zero-padded to
// the decimals' width, and -5 with 1 decimal gives "-0.5".
QString ScaledText(qint64 scaled, int decimals) {
    if (decimals <= 0) return QString::number(scaled);
    qint64 unit = 1;
    for (int k = 0; k < decimals; ++k)
        unit *= 10;
    const qint64 m = scaled < 0 ? -scaled : scaled;
    return QStringLiteral("%1%2.%3")
        .arg(scaled < 0 ? QStringLiteral("-") : QString())
        .arg(m / unit)
        .arg(m % unit, decimals, 10, QLatin1Char('0'));
}

bool IsClientName(const QString& name) {
    // The size counts UTF-16 units, and leading or trailing whitespace is refused.
    if (name.isEmpty() || name.size() > MaxClientName || name != name.trimmed()) return false;
    for (const QChar c : name)
        if (!c.isPrint() || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return false;
    return true;
}

bool IsPlainDecimal(const QString& text) {
    // Anchored at both ends: "12", "12.", ".5" and "+1e3" pass, while "0x10", "1,5", " 12" and an
    // empty text do not.
    static const QRegularExpression plain(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    return plain.match(text).hasMatch();
}

QStringList RemoteUnits(const QString& keyword) {
    // Exact comparison, as with the other keyword tables. A list's first unit is named in the
    // syntax error and its last in the range error, so the delays accept "µs" or "us" and report
    // "us".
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
    // Trimming first means surrounding whitespace, including a CR left on the line, never matters.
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
    // AUTH and CLIENT keep the rest unchecked and possibly empty; the server compares the token
    // and checks the name with IsClientName.
    if (first.compare(QLatin1String("AUTH"), Qt::CaseInsensitive) == 0) {
        out.kind = RemoteLine::Auth;
        out.token = rest;
        return out;
    }
    if (first.compare(QLatin1String("CLIENT"), Qt::CaseInsensitive) == 0) {
        out.kind = RemoteLine::Client;
        out.token = rest;
        return out;
    }
    if (first.compare(QLatin1String("UNITS"), Qt::CaseInsensitive) == 0) {
        // Only ON or OFF in any case is accepted, so a bare "UNITS" is an error.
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
        // QUIET comes back as a Command, not a kind of its own.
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
        // Reading names are tried before SCPI names and read-backs, so a reading and a setting
        // sharing a word resolve to the reading.
        const QString name = line.chopped(1).simplified();
        for (const RemoteQueryName& q : kQueries) {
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
    const QString written = line.left(eq).trimmed();
    // Any case from a script; the interpreter gets its own spelling.
    const QString keyword = SettingKeyword(written);
    // Known spelling alone is not enough: IsParameterKeyword must also accept it.
    if (keyword.isEmpty() || !IsParameterKeyword(keyword)) {
        out.error = QStringLiteral("unknown keyword \"%1\"").arg(written);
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
        // The value splits at its first space or tab. "12.5 A" gives "12.5" and "A", while "12.5A"
        // fails IsPlainDecimal.
        while (cut < value.size() && !isBlank(value.at(cut)))
            ++cut;
        const QString number = value.left(cut);
        const QString unit = value.mid(cut).trimmed();
        const QStringList units = RemoteUnits(keyword);
        // The unit must equal a listed one exactly, so "12.5 a" is refused; a keyword with no
        // units accepts a bare number only.
        if (!IsPlainDecimal(number) || (!unit.isEmpty() && !units.contains(unit))) {
            out.error = QStringLiteral("\"%1\" is not a number for \"%2\" (a plain decimal number%3)")
                            .arg(Excerpt(value), keyword,
                                 units.isEmpty()
                                     ? QString()
                                     : QStringLiteral(", optionally followed by \" %1\"").arg(units.first()));
            return out;
        }
        // One rule for every keyword: half to even at the controller's
        // resolution, then the range of the operator's screens on what would be sent.
        const int decimals = SettingDecimals(keyword);
        const ExactScaled exact = ScaleExact(number, decimals);
        // A negative result with a whole or fractional part skips scaling and the range check, and
        // is handed on as written.
        if (exact.negative && (exact.whole > 0 || exact.fraction)) {
            value = number; // the interpreter refuses it, as it always has
        } else {
            const SettingRange range = RangeOf(keyword);
            // A number too large to scale becomes high + 1, so every keyword but Current fails the
            // range check below.
            out.scaled = exact.tooLarge ? range.high + 1 : exact.rounded();
            // The current's top is the laser's maximum: checked when the line has its turn.
            const bool current = keyword == QLatin1String("Current");
            // For example, "Rep Rate = 5" scales to 5, below 10, and gets "Rep Rate lies between
            // 10 and 200000 Hz; nothing has been sent".
            if (!current && (out.scaled < range.low || out.scaled > range.high)) {
                const QString unit = units.isEmpty() ? QString() : u' ' + units.last();
                out.errorCode = QStringLiteral("range");
                out.error = QStringLiteral("%1 lies between %2 and %3%4; nothing has been sent")
                                .arg(keyword, ScaledText(range.low, decimals),
                                     ScaledText(range.high, decimals), unit);
                return out;
            }
            // The sent text is rebuilt from the scaled integer, so "Current = 1.25e1" goes on as
            // "12.50". Only an oversized Current keeps the number as written.
            value = exact.tooLarge ? number : ScaledText(out.scaled, decimals);
        }
    } else {
        // ON / OFF, P / I, EXT / INT in any case; anything else as written, for the refusal.
        static const QStringList forms = {QStringLiteral("ON"), QStringLiteral("OFF"), QStringLiteral("P"),
                                          QStringLiteral("I"),  QStringLiteral("EXT"), QStringLiteral("INT")};
        // Only the six switch forms are upper-cased; any other text is passed through unchanged.
        if (forms.contains(value.toUpper())) value = value.toUpper();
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
    // The line is parsed again only to hide an AUTH token; every other line, invalid ones too, is
    // shown trimmed.
    const RemoteLine parsed = ParseRemoteLine(line);
    return parsed.kind == RemoteLine::Auth ? QStringLiteral("AUTH ...") : line.trimmed();
}

// Each run of control characters (CR, LF, tab) or line and paragraph separators becomes one space.
// Leading and trailing runs vanish, and no space is doubled, so "ERR x\r\n more" becomes "ERR x
// more\n".
QByteArray ReplyBytes(const QString& reply) {
    QString one;
    one.reserve(reply.size());
    bool space = false;
    for (const QChar c : reply) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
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
    // simplified() joins a multi-line text and collapses its whitespace; an empty text gives "ERR
    // <code>" with no trailing space. For example, ("range", " a\n b ") gives "ERR range a b".
    return t.isEmpty() ? QStringLiteral("ERR ") + code : QStringLiteral("ERR %1 %2").arg(code, t);
}
