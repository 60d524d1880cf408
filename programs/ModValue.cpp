/*
 * Carries out a parameter program. Text of keyword=value pairs is cut into tokens, and every pair
 * is checked against a fixed table of settings before anything is sent. The checked steps then go
 * to the controller one by one through ModComm. Numbers are scaled exactly from their decimal
 * text, current is ramped a hundredth at a time from the value the controller reports, a
 * switch-off first lowers the current to 10.00 A, and twin-pulse settings read their pair and
 * write it back with one word changed. The event log records a refused, started, stopped or ended
 * run in English.
 */
#include "programs/ModValue.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/Dialogs.h"
#include "link/ModComm.h"
#include "platform/EventTexts.h"
#include "platform/Numbers.h"
#include "platform/ScreenHost.h"
#include "platform/TextExcerpt.h"
#include "programs/RunProgress.h"

#include <QCoreApplication>
#include <QTextEdit>
#include <QVariant>
#include <cmath>
#include <optional>

namespace {

// Milliseconds in one wait unit: 1000 unless SetWaitUnitMs changes it. A line's wait counts in
// these units.
int g_waitUnitMs = 1000;
// An hour of waiting is the most a line may ask for.
constexpr qint64 MaxWaitUnits = 3600;
// The largest value a single controller word carries; Word, Switch, twin-pulse and Current values
// must not pass it.
constexpr qint64 MaxWord = 65535;
// The rate travels in two words, but the controller counts it in 24 bits.
constexpr qint64 MaxRate = 0xFFFFFF;
constexpr qint64 SwitchOffCurrent = 1000; // 10.00 A before a switch-off

// Spaces and tabs, which the number reader skips even between digits.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// The text with surrounding spaces removed (only spaces, as the lines are cut).
QString trimSpaces(const QString& s) {
    int b = 0, e = int(s.size());
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return s.mid(b, e - b);
}

// How a row's value is checked and sent. Ramp steps the current, Word and Rate send a number,
// Switch and SwitchOff send an on or off word, the Twin kinds change one word of a pair read back
// first, and Wait only pauses.
enum class Kind { Ramp, Word, Rate, Switch, SwitchOff, TwinFirst, TwinSecond, TwinOff2, Wait };

// One setting a program line may name: the keywords that select it (matched exactly, case
// included), how its value is handled, and the command code it is sent with.
struct Row {
    QStringList keys;
    Kind kind;
    int code;
    int decimals = 0;       // the value's scale: 10^decimals
    QStringList onForms{};  // switch forms sent as 256
    QStringList offForms{}; // switch forms sent as 0
    const char* message = nullptr;     // a failed setting (or a failed write of a pair)
    const char* readMessage = nullptr; // a failed read of a twin-pulse pair
};

// The settings table, built once on first use. The messages are only marked for translation and
// stay English here, so they can go to the event log as they are and be translated for the screen.
const QVector<Row>& rows() {
    static const QStringList on{QStringLiteral("ON"), QStringLiteral("on")};
    static const QStringList off{QStringLiteral("OFF"), QStringLiteral("off")};
    static const QVector<Row> table = {
        {{QStringLiteral("Current")},
         Kind::Ramp,
         Cmd::SetCurrent,
         2,
         {},
         {},
         QT_TRANSLATE_NOOP("ModValue", "Error in setting Current. Please retry!")},
        {{QStringLiteral("Average Power")},
         Kind::Word,
         Cmd::SetPower,
         2,
         {},
         {},
         QT_TRANSLATE_NOOP("ModValue", "Error in setting Power. Please retry! ")},
        {{QStringLiteral("Internal Frequency"), QStringLiteral("Rep. Rate"), QStringLiteral("Rep Rate")},
         Kind::Rate,
         Cmd::SetRepRate,
         0,
         {},
         {},
         QT_TRANSLATE_NOOP("ModValue", "Error in setting Frequency. Please retry!")},
        {{QStringLiteral("QSW Offtime"), QStringLiteral("Qsw Offtime")},
         Kind::Word,
         Cmd::SetOffTime,
         0,
         {},
         {},
         QT_TRANSLATE_NOOP("ModValue", "Error in setting QSW Offtime. Please retry!")},
        {{QStringLiteral("Diode Mode")},
         Kind::Switch,
         Cmd::SetDiodeMode,
         0,
         {QStringLiteral("P"), QStringLiteral("p")},
         {QStringLiteral("I"), QStringLiteral("i")},
         QT_TRANSLATE_NOOP("ModValue", "Error in changing Diode Mode. Please retry!")},
        {{QStringLiteral("FPS")},
         Kind::Switch,
         Cmd::Fps,
         0,
         on,
         off,
         QT_TRANSLATE_NOOP("ModValue", "Error in changing FPS status. Please retry!")},
        {{QStringLiteral("PIV")},
         Kind::Switch,
         Cmd::TwinPulse,
         0,
         on,
         off,
         QT_TRANSLATE_NOOP("ModValue", "Error in changing PIV status. Please retry!")},
        // A refused trigger source is reported like every other setting.
        {{QStringLiteral("Frequency Source")},
         Kind::Switch,
         Cmd::TriggerSource,
         0,
         {QStringLiteral("EXT"), QStringLiteral("ext")},
         {QStringLiteral("INT"), QStringLiteral("int")},
         QT_TRANSLATE_NOOP("ModValue", "Error in setting Frequency Source. Please retry!")},
        {{QStringLiteral("Pulse Energy")},
         Kind::Word,
         Cmd::SetEnergy,
         1,
         {},
         {},
         QT_TRANSLATE_NOOP("ModValue", "Error in setting Pulse Energy. Please retry!")},
        {{QStringLiteral("PIV First Delay")},
         Kind::TwinFirst,
         Cmd::SetTwinDelays,
         1,
         {},
         {},
         QT_TRANSLATE_NOOP("ModValue", "Error in setting PIV First Delay. Please retry!"),
         QT_TRANSLATE_NOOP("ModValue", "Error in setting PIV First Delay. Please retry!")},
        {{QStringLiteral("PIV Pulse Seperation")},
         Kind::TwinSecond,
         Cmd::SetTwinDelays,
         1,
         {},
         {},
         QT_TRANSLATE_NOOP("ModValue", "Error in setting PIV Pulse Seperation. Please retry!"),
         QT_TRANSLATE_NOOP("ModValue", "Error in setting PIV Pulse seperation. Please retry!")},
        {{QStringLiteral("PIV Second Offtime"), QStringLiteral("PIV Offtime2")},
         Kind::TwinOff2,
         Cmd::SetTwinOffTimes,
         0,
         {},
         {},
         QT_TRANSLATE_NOOP("ModValue", "Error in setting PIV Offtime2. Please retry!"),
         QT_TRANSLATE_NOOP("ModValue", "Error in setting PIV Offtime1. Please retry!")},
        {{QStringLiteral("Qsw")},
         Kind::SwitchOff,
         Cmd::QSwitch,
         0,
         on,
         off,
         QT_TRANSLATE_NOOP("ModValue", "Error in changing QSW status. Please retry!")},
        {{QStringLiteral("Shutter")},
         Kind::SwitchOff,
         Cmd::Shutter,
         0,
         on,
         off,
         QT_TRANSLATE_NOOP("ModValue", "Error in changing Shutter status. Please retry!")},
        {{QStringLiteral("Diode")},
         Kind::SwitchOff,
         Cmd::Diode,
         0,
         on,
         off,
         QT_TRANSLATE_NOOP("ModValue", "Error in changing Diode status. Please retry!")},
        {{QStringLiteral("WAIT"), QStringLiteral("Wait"), QStringLiteral("wait")}, Kind::Wait, -1},
        {{QStringLiteral("PIV First Energy")},
         Kind::Word,
         Cmd::SetEnergyShare,
         1,
         {},
         {},
         QT_TRANSLATE_NOOP("ModValue", "Error in setting PIV Pulse Energy1. Please retry!")},
        {{QStringLiteral("Fire Burst No. of Cycle")},
         Kind::Word,
         Cmd::SetBurstCycles,
         0,
         {},
         {},
         QT_TRANSLATE_NOOP("ModValue", "Error in setting Burst Cycle. Please retry!")},
        {{QStringLiteral("Att Power %"), QStringLiteral("Att Power Percentage")},
         Kind::Word,
         Cmd::SetAttenuation,
         1,
         {},
         {},
         QT_TRANSLATE_NOOP("ModValue", "Error in setting Attenuation Power Percentage. Please retry!")},
    };
    return table;
}

// The first row whose keywords include this text exactly; null for an unknown or empty keyword.
const Row* findRow(const QString& keyword) {
    for (const Row& r : rows())
        if (r.keys.contains(keyword)) return &r;
    return nullptr;
}

// One pair, checked and ready to send.
struct Step {
    const Row* row;
    QString line;
    int number = 0;        // the line's number in the text
    qint64 word = 0;       // the scaled value, or the switch word
    qint64 rampFloor = 0;  // Current: the requested hundredths, rounded down
    bool rampExact = true; // ... with no part below a hundredth
    // Wait: whole units to pause, with any fraction dropped.
    qint64 waitUnits = 0;
};

// The decimal digits of the leading number of a text: sign, digits and the
// power of ten they are to be multiplied with. nullopt for &H / &O numbers.
struct DecimalText {
    bool negative = false;
    QString digits; // without leading zeros
    // The power of ten for digits: "12.5E1" gives digits 125 and exponent 0.
    qint64 exponent = 0;
    // Whether any digit was read; only then may an exponent follow.
    bool any = false;
};

// Reads the number as text, never through a double, so no digit is lost. Spaces and tabs are
// skipped before the sign and between digits, so "1 2.5" reads as 12.5. The first other character
// ends the number, and an E or D there may add an exponent.
std::optional<DecimalText> scanDecimal(const QString& t) {
    int i = 0;
    while (i < t.size() && isBlank(t.at(i)))
        ++i;
    if (i + 1 < t.size() && t.at(i) == u'&') {
        const QChar p = t.at(i + 1).toUpper();
        if (p == u'H' || p == u'O') return std::nullopt;
    }
    DecimalText d;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-')) {
        d.negative = t.at(i) == u'-';
        ++i;
    }
    bool point = false;
    qint64 fractionDigits = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (isBlank(c)) continue;
        if (c.isDigit() && c.unicode() < 128) {
            d.any = true;
            // Leading zeros are dropped, so "007" keeps the digits 7.
            if (!(d.digits.isEmpty() && c == u'0')) d.digits += c;
            // Counted even for a dropped zero, so "0.05" keeps the digits 5 with two places after
            // the point.
            if (point) ++fractionDigits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A zero after the point still moves the later digits down.
    if (d.digits.isEmpty()) fractionDigits = 0;
    qint64 exp = 0;
    // An exponent is read only after at least one digit, so "E5" alone reads as zero.
    if (d.any && i < t.size()) {
        const QChar e = t.at(i).toUpper();
        if (e == u'E' || e == u'D') {
            int j = i + 1;
            while (j < t.size() && isBlank(t.at(j)))
                ++j;
            bool negExp = false;
            if (j < t.size() && (t.at(j) == u'+' || t.at(j) == u'-')) negExp = t.at(j++) == u'-';
            qint64 v = 0;
            for (; j < t.size(); ++j) {
                const QChar c = t.at(j);
                if (isBlank(c)) continue;
                if (!(c.isDigit() && c.unicode() < 128)) break;
                // Exponent digits beyond six are read but not added, keeping v below a million;
                // such an exponent ends as too large or as less than one unit.
                if (v < 100000) v = v * 10 + c.digitValue();
            }
            exp = negExp ? -v : v;
        }
    }
    // Example: "1.25E2" gives digits 125, two places after the point and exponent 2, so the
    // exponent is 0.
    d.exponent = exp - fractionDigits;
    return d;
}

} // namespace

// Rounds half to even. With decimals 2, "12.345" is 1234 plus exactly a half and stays 1234, while
// "12.355" is 1235 plus a half and becomes 1236; anything above a half rounds up.
qint64 ExactScaled::rounded() const {
    qint64 r = whole;
    if (halfCmp > 0 || (halfCmp == 0 && fraction && (whole % 2) != 0)) ++r;
    return negative ? -r : r;
}

// Scales the decimal text of token by 10^decimals into a whole number and the part below one,
// without floating point. "12.5" with decimals 1 gives whole 125 and no fraction; "0.123" with
// decimals 2 gives whole 12 and a fraction below a half.
ExactScaled ScaleExact(const QString& token, int decimals) {
    ExactScaled out;
    const auto d = scanDecimal(token);
    if (!d) {
        // &H and &O read whole numbers, exact as they are. Digits too many for the
        // reader are no 0: such a value is refused as too large.
        if (LeadingNumberKind(token) == LeadingKind::TooLarge) {
            out.tooLarge = true;
            return out;
        }
        // Only &H and &O text goes through a double: its value times 10^decimals, cut toward zero,
        // and marked too large above 9e15, below which it fits a qint64.
        const double v = LeadingNumber(token);
        out.negative = v < 0;
        double m = std::abs(v);
        for (int k = 0; k < decimals; ++k)
            m *= 10;
        if (m > 9e15)
            out.tooLarge = true;
        else
            out.whole = qint64(m);
        return out;
    }
    if (d->digits.isEmpty()) return out; // zero, whatever its sign
    out.negative = d->negative;
    const qint64 exp = d->exponent + decimals;
    // Example: digits 123, exponent -3 and decimals 2 give exp -1 and two digits before the point.
    // More than 17 is refused, since the whole part would no longer surely fit a qint64.
    const qint64 intDigits = qint64(d->digits.size()) + exp; // digits before the point
    if (intDigits > 17) {
        out.tooLarge = true;
        return out;
    }
    QString intPart, fracPart;
    // All the digits lie below one: "0.004" with decimals 2 gives whole 0 and the part "4".
    if (intDigits <= 0) {
        fracPart = QString(int(-intDigits), u'0') + d->digits;
    } else if (exp >= 0) {
        intPart = d->digits + QString(int(exp), u'0');
    } else {
        intPart = d->digits.left(int(intDigits));
        fracPart = d->digits.mid(int(intDigits));
    }
    out.whole = intPart.isEmpty() ? 0 : intPart.toLongLong();
    // The part below one against one half: its first digit decides unless it is a 5.
    while (fracPart.endsWith(u'0'))
        fracPart.chop(1);
    out.fraction = !fracPart.isEmpty();
    if (out.fraction) {
        const int first = fracPart.at(0).digitValue();
        // Trailing zeros were cut off above, so "500" is exactly a half (0) and "501" is above it
        // (1).
        out.halfCmp = first > 5 ? 1 : first < 5 ? -1 : (fracPart.size() > 1 ? 1 : 0);
    }
    return out;
}

// Splits text at line feeds into trimmed lines and drops the empty ones. A CR before the LF is cut
// off, and spaces are trimmed on both sides of it, so "  Qsw = ON \r\n" gives "Qsw = ON".
QStringList ParameterLines(const QString& text) {
    QStringList lines;
    const QStringList pieces = text.split(u'\n');
    for (const QString& piece : pieces) {
        QString line = trimSpaces(piece);
        while (line.endsWith(u'\r'))
            line.chop(1);
        line = trimSpaces(line);
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

QVector<ParamToken> ParameterTokens(const QString& text) {
    QVector<ParamToken> tokens;
    if (!trimSpaces(text).isEmpty()) {
        // Numbered as the operator sees them, empty lines counted.
        const QStringList pieces = text.split(u'\n');
        for (int n = 0; n < pieces.size(); ++n) {
            // One line through the same trimming as ParameterLines; value(0) is empty when the
            // line is blank.
            QString line = ParameterLines(pieces.at(n)).value(0);
            if (line.isEmpty()) continue;
            const QString shown = line;
            // The "=" is added so the split always leaves an empty last piece: "Current=12.5"
            // becomes Current, 12.5 and "". A line already ending in "=" has that piece, so
            // "Wait=" gives the single token Wait.
            if (!line.endsWith(u'=')) line += u'=';
            QStringList parts = line.split(u'=');
            parts.removeLast(); // what follows the last "=" is empty
            for (const QString& p : parts)
                tokens.append({trimSpaces(p), shown, n + 1});
        }
    }
    tokens.append({QString(), QString(), 0});
    return tokens;
}

// Sets the length of one wait unit for later runs; every run shares it.
void SetWaitUnitMs(int ms) {
    g_waitUnitMs = ms;
}

namespace {

// A text in English for the event log (and a remote reply), and as the
// operator reads it.
struct Words {
    QString english, shown;
    Words arg(const QString& a) const { return {english.arg(a), shown.arg(a)}; }
    Words arg(const QString& a, const QString& b) const { return {english.arg(a, b), shown.arg(a, b)}; }
    Words arg(qint64 a) const { return {english.arg(a), shown.arg(a)}; }
};

// Checks and carries out one program. plan turns the tokens into steps or refuses them, run sends
// the steps, and the accessors then tell the event log where and why the run ended. A Runner keeps
// the line, number and set current of the step in progress for those messages.
class Runner {
public:
    // `translated`: boxes in the operator's language; else in English, as a
    // remote reply repeats them.
    Runner(ScreenBase& screen, bool translated)
        : m_screen(screen), m_comm(screen.comm()), m_dialogs(screen.dialogs()), m_translated(translated) {}

    // Every pair checked before the first frame; nullopt after a refusal.
    std::optional<QVector<Step>> plan(const QVector<ParamToken>& tokens) {
        QVector<Step> steps;
        // Tokens are taken in pairs across the whole list, keyword then value, whichever lines
        // they came from. A keyword not in the table is passed over together with the token after
        // it.
        for (int k = 0; k < tokens.size(); k += 2) {
            const Row* row = findRow(tokens[k].text);
            if (!row) continue;
            const QString value = k + 1 < tokens.size() ? tokens[k + 1].text : QString();
            Step s{row, tokens[k].line, tokens[k].number};
            // The first refused pair ends the plan, so nothing of a program is sent unless every
            // pair passed.
            if (!check(s, value)) return std::nullopt;
            steps.append(s);
        }
        return steps;
    }

    QCoro::Task<bool> run(QVector<Step> steps) {
        // The progress window's stop asks ModComm to stop; the request is read after each step and
        // between ramp steps and wait units.
        RunProgress progress(&m_screen, m_dialogs, [c = &m_comm] { c->requestStop(); });
        m_progress = &progress;
        // Stop and Escape end the run after the exchange in flight.
        StopScope stoppable(m_comm);
        // ok starts as the state of the link, and each exchange replaces it; a Wait step leaves it
        // as it was.
        bool ok = m_comm.CommOk();
        ActivityNote note; // for a script asking what holds the line
        int index = 0;
        for (const Step& s : steps) {
            note.set(QStringLiteral("program line %1 of %2").arg(++index).arg(steps.size()));
            progress.show(Excerpt(s.line), true);
            m_line = Excerpt(s.line);
            m_number = s.number;
            const bool carried = co_await carryOut(s, ok);
            // A failed step, or the program closing, ends the run as stopped; when the program is
            // closing, that is named as the reason.
            if (!carried || m_comm.closing()) {
                m_stopped = true;
                if (m_comm.closing()) m_why = QStringLiteral("the program is closing");
                co_return false;
            }
            // A stop requested during a step is acted on once the step has finished, with a box
            // naming the line and the current.
            if (m_comm.stopRequested()) {
                co_return stopped();
            }
        }
        co_return ok;
    }

    // Where a run stopped (or a plan was refused) and why, for the event log.
    bool wasStopped() const { return m_stopped; }
    bool stoppedByOperator() const { return m_byOperator; }
    QString line() const { return m_line; }
    // An ending that recorded no reason, such as a failed first read of the current, is reported
    // as the controller not taking the line.
    QString why() const { return m_why.isEmpty() ? QStringLiteral("the controller did not take it") : m_why; }

private:
    // Both wordings of a message: English for the log, and for the screen the translation when the
    // run is translated, else the English again.
    Words words(const char* english) const {
        const QString en = QString::fromUtf8(english);
        return {en, m_translated ? QCoreApplication::translate("ModValue", english) : en};
    }
    QString say(const char* english) const { return words(english).shown; }

    // Shows why a pair cannot be run, naming the line, keeps the line and the English reason for
    // the log, and returns false so that check can return it directly.
    bool refuse(const Step& s, const Words& why) {
        m_line = Excerpt(s.line);
        m_why = why.english;
        m_dialogs.message(
            words(QT_TRANSLATE_NOOP("ModValue",
                                    "The line \"%1\" cannot be carried out: %2. Nothing has been sent."))
                .shown.arg(Excerpt(s.line), why.shown),
            say(QT_TRANSLATE_NOOP("ModValue", "Error !")), MsgIcon::Critical);
        return false;
    }

    // Fills in s from value, or refuses the step. Switches take only the exact forms listed in
    // their row; numbers are scaled by the row's decimals, must not be below zero and must fit the
    // row's limit.
    bool check(Step& s, const QString& value) {
        const Row& r = *s.row;
        if (r.kind == Kind::Switch || r.kind == Kind::SwitchOff) {
            // Matched as written: for FPS, "ON" and "on" are taken but "On" is refused.
            if (r.onForms.contains(value))
                s.word = Cmd::OnWord;
            else if (r.offForms.contains(value))
                s.word = 0;
            else
                return refuse(s, words(QT_TRANSLATE_NOOP("ModValue", "the value must be %1 or %2"))
                                     .arg(r.onForms.first(), r.offForms.first()));
            return true;
        }
        const ExactScaled v = ScaleExact(value, r.decimals);
        // A minus sign alone makes nothing negative: "-0" and "-0.00" pass, "-0.001" does not.
        const bool negative = v.negative && (v.whole > 0 || v.fraction);
        if (negative)
            return refuse(s, words(QT_TRANSLATE_NOOP("ModValue", "the value must not be negative")));
        // The row's unit, so that a limit is given in the operator's terms: Current's limit of
        // 65535 goes to the message as 655.35.
        const double unit = r.decimals == 2 ? 0.01 : r.decimals == 1 ? 0.1 : 1.0;
        auto range = [&](qint64 max) {
            return words(QT_TRANSLATE_NOOP("ModValue", "the value must lie between 0 and %1"))
                .arg(PlainDecimal(double(max) * unit));
        };
        switch (r.kind) {
        case Kind::Ramp:
            // Current is kept unrounded, as its floor and whether anything lies below a hundredth,
            // so the ramp can stop at the nearest hundredth on the side it comes from.
            if (v.tooLarge || v.whole > MaxWord) return refuse(s, range(MaxWord));
            s.rampFloor = v.whole;
            s.rampExact = !v.fraction;
            return true;
        case Kind::Rate:
            // Rates round half to even and may use all 24 bits: "1000000.5" becomes 1000000.
            if (v.tooLarge || v.rounded() > MaxRate) return refuse(s, range(MaxRate));
            s.word = v.rounded();
            return true;
        case Kind::Wait:
            // A wait keeps only whole units: "2.9" waits 2 units.
            if (v.tooLarge || v.whole > MaxWaitUnits)
                return refuse(s, words(QT_TRANSLATE_NOOP("ModValue", "a wait lasts at most 3600 s")));
            s.waitUnits = v.whole;
            return true;
        default:
            // Word and twin-pulse values round half to even: Pulse Energy "12.35" with decimals 1
            // is 123 and a half, so it becomes 124.
            if (v.tooLarge || v.rounded() > MaxWord) return refuse(s, range(MaxWord));
            s.word = v.rounded();
            return true;
        }
    }

    // The run was stopped: the laser stays as the last exchange left it. The
    // message names who stopped it: the operator, or the program's end.
    bool stopped() {
        // Whatever the cause, the caller is told that the run was stopped by the operator.
        m_stopped = m_byOperator = true;
        static const char* const withCurrent[] = {
            QT_TRANSLATE_NOOP("ModValue", "Stopped by the operator at line %1, current %2 A"),
            QT_TRANSLATE_NOOP("ModValue", "Stopped by closing the program at line %1, current %2 A"),
            QT_TRANSLATE_NOOP("ModValue",
                              "Stopped by the system's request to end the program at line %1, current %2 A")};
        static const char* const withoutCurrent[] = {
            QT_TRANSLATE_NOOP("ModValue", "Stopped by the operator at line %1"),
            QT_TRANSLATE_NOOP("ModValue", "Stopped by closing the program at line %1"),
            QT_TRANSLATE_NOOP("ModValue", "Stopped by the system's request to end the program at line %1")};
        // The queue's stop cause picks the wording; its value is the index into the three messages
        // of each list.
        const auto cause = std::size_t(m_comm.queue().stopCause());
        const Words where = m_current >= 0 ? words(withCurrent[cause])
                                                 .arg(m_number)
                                                 .arg(QString::number(double(m_current) / 100.0, 'f', 2))
                                           : words(withoutCurrent[cause]).arg(m_number);
        m_why = where.english;
        if (m_progress) m_progress->finish();
        m_dialogs.message(where.shown, QString::fromLatin1(kAppTitle), MsgIcon::Information);
        return false;
    }

    // Keeps the English message as the reason, shows it in the screen's wording, and returns false
    // so a step can end with it.
    bool failed(const char* message) {
        m_why = QString::fromUtf8(message);
        // The operator chose to close the program in the exchange's box: no more boxes.
        if (m_comm.closing()) return false;
        m_dialogs.message(say(message), QString::fromLatin1(kAppTitle));
        return false;
    }

    // One pair; false ends the run. `ok` follows the last exchange.
    QCoro::Task<bool> carryOut(const Step& s, bool& ok) {
        const Row& r = *s.row;
        switch (r.kind) {
        case Kind::Ramp:
            co_return co_await ramp(s, ok);
        case Kind::Rate:
            // The rate goes as two words, high then low: 100000 (0x186A0) is sent as 1 and 34464.
            ok = co_await m_comm.set(r.code, s.word >> 16, s.word & 0xFFFF);
            break;
        case Kind::Word:
        case Kind::Switch:
            ok = co_await m_comm.set(r.code, s.word);
            break;
        case Kind::SwitchOff:
            // Switching off first sets the current to 10.00 A and records it; when that fails, the
            // switch itself is never sent.
            if (s.word == 0) {
                ok = co_await m_comm.set(Cmd::SetCurrent, SwitchOffCurrent);
                if (!ok) co_return failed(r.message);
                m_current = SwitchOffCurrent;
            }
            ok = co_await m_comm.set(r.code, s.word);
            break;
        case Kind::TwinFirst:
        case Kind::TwinSecond:
        case Kind::TwinOff2: {
            // Off-times and delays each have their own read command, and both come back as a pair
            // of words.
            const int readCode = r.kind == Kind::TwinOff2 ? Cmd::ReadTwinOffTimes : Cmd::ReadTwinDelays;
            std::optional<ReplyTable> t = co_await m_comm.ask(readCode, 2);
            ok = t.has_value();
            if (!ok) co_return failed(r.readMessage);
            qint64 w0 = qint64((*t)[0]), w1 = qint64((*t)[1]);
            (r.kind == Kind::TwinFirst ? w0 : w1) = s.word;
            ok = co_await m_comm.set(r.code, w0, w1);
            break;
        }
        case Kind::Wait:
            // One unit at a time, so a stop request ends the wait within one unit; a wait of 0
            // units shows nothing and only returns.
            for (qint64 unit = 1; unit <= s.waitUnits && !m_comm.stopRequested(); ++unit) {
                m_progress->show(QCoreApplication::translate("ModValue", "%1\nwaiting: %2 of %3 s")
                                     .arg(Excerpt(s.line))
                                     .arg(unit)
                                     .arg(s.waitUnits),
                                 true);
                co_await m_comm.sleep(g_waitUnitMs);
            }
            co_return true;
        }
        if (ok && r.code == Cmd::SetCurrent) m_current = s.word;
        co_return ok ? true : failed(r.message);
    }

    QCoro::Task<bool> ramp(const Step& s, bool& ok) {
        // The ramp starts from the current the controller reports, not from the one this run last
        // set.
        std::optional<ReplyTable> t = co_await m_comm.ask(Cmd::ReadSetCurrent, 1);
        ok = t.has_value();
        if (!ok) co_return false; // the exchange has reported it
        const qint64 p = qint64((*t)[0]);
        m_current = p;
        qint64 last = p;
        int dir = 0;
        // Upward the ramp stops at the hundredth below the request, downward at the one above, so
        // it never passes it: 12.505 A from 10.00 A ends at 12.50 A, and from 13.00 A at 12.51 A.
        // A current already equal to an exact request sends nothing.
        if (p < s.rampFloor || (p == s.rampFloor && !s.rampExact)) {
            dir = 1;
            last = s.rampFloor;
        } else if (p > s.rampFloor) {
            dir = -1;
            last = s.rampFloor + (s.rampExact ? 0 : 1);
        }
        if (dir == 0) co_return true;
        // The first frame repeats the present current, and each later one is a hundredth further
        // on, so 10.00 A to 12.50 A takes 251 frames.
        for (qint64 step = p;; step += dir) {
            // The progress text is updated only when due, not at every step.
            if (m_progress->due())
                m_progress->show(QCoreApplication::translate("ModValue", "%1\ncurrent: %2 A")
                                     .arg(Excerpt(s.line), QString::number(double(step) / 100.0, 'f', 2)));
            ok = co_await m_comm.set(Cmd::SetCurrent, step);
            if (!ok) co_return failed(s.row->message);
            m_current = step;
            if (step == last) break;
            // Stopped between two steps: the controller keeps the step just taken.
            if (m_comm.stopRequested()) co_return true;
        }
        co_return true;
    }

    ScreenBase& m_screen;
    ModComm& m_comm;
    Dialogs& m_dialogs;
    bool m_translated;
    // Set by run for its own duration; the wait and ramp steps write to it through this pointer.
    RunProgress* m_progress = nullptr;
    bool m_stopped = false;
    bool m_byOperator = false;
    int m_number = 0;
    qint64 m_current = -1; // the set current last taken by the controller, in hundredths
    QString m_line, m_why;
};

} // namespace

namespace {
QCoro::Task<bool> carryOutText(ScreenBase& screen, QString text, bool* stoppedByOperator, bool translated);
}

// Asks the operator to confirm first; any answer but Yes returns false without sending. Boxes then
// come in the operator's language.
QCoro::Task<bool> RunParameterText(ScreenBase& screen, QString text) {
    Dialogs& dialogs = screen.dialogs();
    if (dialogs.message(QCoreApplication::translate("ModValue", "Are You Sure You Want to Proceed ?"),
                        QCoreApplication::translate("ModValue", "Start ?"), MsgIcon::Question,
                        MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
        co_return false;
    co_return co_await carryOutText(screen, text, nullptr, true);
}

// Runs without asking, with every box in English, and tells the caller whether the run ended
// through a stop.
QCoro::Task<bool> CarryOutParameterText(ScreenBase& screen, QString text, bool* stoppedByOperator) {
    return carryOutText(screen, std::move(text), stoppedByOperator, false);
}

namespace {
// The event log's words stay English in every language.
QCoro::Task<bool> carryOutText(ScreenBase& screen, QString text, bool* stoppedByOperator, bool translated) {
    ScreenHost& host = screen.host();
    Runner runner(screen, translated);
    // A refused plan is logged with its line and reason, and nothing is sent.
    const auto steps = runner.plan(ParameterTokens(text));
    if (!steps) {
        host.recordEvent(QStringLiteral("program"),
                         EventTexts::Text(EventTexts::RunRefused, {runner.line(), runner.why()}));
        co_return false;
    }
    // A program naming no known setting sends and logs nothing; the result is only the state of
    // the link.
    if (steps->isEmpty()) co_return screen.comm().CommOk();
    // The log keeps English: a translated screen names itself in English for it.
    const QVariant english = screen.property(kEventTitle);
    const QString from = english.isValid() ? english.toString() : screen.windowTitle();
    // The start entry is chosen by step count and source: with one step the count is left out, and
    // without a screen title the source is left out, so values holds just what that wording takes.
    const bool one = steps->size() == 1;
    QStringList values;
    if (!one) values << QString::number(steps->size());
    if (!from.isEmpty()) values << from;
    using namespace EventTexts;
    host.recordEvent(
        QStringLiteral("program"),
        Text(from.isEmpty() ? (one ? RunOfOneLine : RunOfLines) : (one ? RunOfOneLineFrom : RunOfLinesFrom),
             values));
    const bool ok = co_await runner.run(*steps);
    if (stoppedByOperator) *stoppedByOperator = runner.stoppedByOperator();
    // A stopped or failed run is logged with the line it reached and the reason; any other run
    // logs its end.
    if (runner.wasStopped())
        host.recordEvent(QStringLiteral("program"),
                         EventTexts::Text(EventTexts::RunStopped, {runner.line(), runner.why()}));
    else
        host.recordEvent(QStringLiteral("program"), EventTexts::Text(EventTexts::RunEnded));
    co_return ok;
}
} // namespace

// Matched exactly against the table, case included: "Current" is a keyword, "current" is not.
bool IsParameterKeyword(const QString& keyword) {
    return findRow(keyword) != nullptr;
}

// True for every keyword whose value is a number, waits included; false for switches and unknown
// words.
bool TakesNumber(const QString& keyword) {
    const Row* row = findRow(keyword);
    return row && row->kind != Kind::Switch && row->kind != Kind::SwitchOff;
}

// One entry per table row, in table order, with its keywords, whether it takes a number, and its
// decimals.
QVector<ParameterKeyword> ParameterKeywords() {
    QVector<ParameterKeyword> out;
    for (const Row& r : rows())
        out.append({r.keys, r.kind != Kind::Switch && r.kind != Kind::SwitchOff, r.decimals});
    return out;
}

// Takes the program from the screen's text editor named RichTextBox1. Without one, the empty text
// still asks for confirmation and then sends nothing.
QCoro::Task<bool> RunParameters(ScreenBase& screen) {
    auto* editor = screen.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
    return RunParameterText(screen, editor ? editor->toPlainText() : QString());
}
