#pragma once
// Generators of the lines a script or a program sends, shared by the door's
// model (RemoteModel.h) and the generated tests of the line parser and the
// interpreter, with a small oracle of what a written number means.
// - Settings(): the settings as doc/remote.md lists them, written down apart
//   from the code so that a spelling, a bound or a reading lost there shows.
// - AnyCase, Spaced, GenNumber: a keyword in any case, blanks where a line
//   may have them, and numbers around a keyword's bounds written every way a
//   script or an operator might (signs, points, exponents, units, run-on text).
// - ReadAt: the exact value of such a number at a keyword's decimals, its
//   floor and its rounding half to even, by decimal digits alone.
// A generator takes `pick(n)`, a choice in [0, n): the model passes a seeded
// std::mt19937, the tests RapidCheck (which then shrinks a failing case; a
// choice of 0 is always the plainest).

#include <QList>
#include <QString>
#include <QStringList>
#include <iterator>

namespace line_gen {

// Number: a value sent as it is; Ramp: the current, ramped and bounded by the
// laser's maximum; SwitchOff: 10.00 A first when switched off; Wait: no frame.
enum class Kind { Number, Switch, Ramp, SwitchOff, Wait };

struct Setting {
    QStringList spellings; // every form, the one named first
    int decimals;
    qint64 low, high; // what the operator's screens allow, x 10^-decimals (not for Ramp)
    QString unit;     // as replies carry it; empty for a switch or a count
    QList<int> codes; // the frames a setting sends, in order (not for Ramp or SwitchOff)
    int readCode;     // the query's reading command; -1: it has no query
    QString on, off;  // a switch's two forms
    Kind kind = Kind::Number;
    qint64 most = 65535; // the interpreter: the largest word it sends, after scaling
};

inline const QList<Setting>& Settings() {
    static const QList<Setting> table = {
        {{"Rep Rate", "Rep. Rate", "Internal Frequency"},
         0,
         10,
         200000,
         "Hz",
         {24},
         25,
         {},
         {},
         Kind::Number,
         0xFFFFFF},
        {{"QSW Offtime", "Qsw Offtime"}, 0, 0, 10000, "ns", {26}, 27, {}, {}},
        {{"Pulse Energy"}, 1, 0, 1000, "%", {86}, 87, {}, {}},
        {{"Att Power %", "Att Power Percentage"}, 1, 0, 1000, "%", {112}, 113, {}, {}},
        {{"PIV First Energy"}, 1, 0, 1000, "%", {115}, 116, {}, {}},
        {{"Average Power"}, 2, 0, 4000, "W", {16}, 17, {}, {}},
        {{"PIV First Delay"}, 1, 0, 10000, "us", {119, 117}, 119, {}, {}},
        {{"PIV Pulse Seperation"}, 1, 0, 5000, "us", {119, 117}, 119, {}, {}},
        {{"PIV Second Offtime", "PIV Offtime2"}, 0, 100, 3000, "ns", {120, 118}, 120, {}, {}},
        {{"FPS"}, 0, 0, 0, {}, {35}, 40, "ON", "OFF", Kind::Switch},
        {{"PIV"}, 0, 0, 0, {}, {37}, 40, "ON", "OFF", Kind::Switch},
        {{"Diode Mode"}, 0, 0, 0, {}, {32}, 40, "P", "I", Kind::Switch},
        {{"Frequency Source"}, 0, 0, 0, {}, {38}, 40, "EXT", "INT", Kind::Switch},
        {{"Current"}, 2, 0, 0, "A", {}, 10, {}, {}, Kind::Ramp},
        {{"Qsw"}, 0, 0, 0, {}, {}, 8, "ON", "OFF", Kind::SwitchOff},
        {{"Shutter"}, 0, 0, 0, {}, {}, 8, "ON", "OFF", Kind::SwitchOff},
        {{"Diode"}, 0, 0, 0, {}, {}, 8, "ON", "OFF", Kind::SwitchOff},
        {{"WAIT"}, 0, 0, 3600, "s", {}, -1, {}, {}, Kind::Wait, 3600},
        {{"Fire Burst No. of Cycle"}, 0, 0, 65535, {}, {93}, -1, {}, {}},
    };
    return table;
}

inline bool TakesNumber(const Setting& s) {
    return s.kind != Kind::Switch && s.kind != Kind::SwitchOff;
}

// The row holding `spelling` in any case, or nullptr.
inline const Setting* FindSetting(const QString& spelling) {
    for (const Setting& s : Settings())
        for (const QString& form : s.spellings)
            if (form.compare(spelling, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

// The units a number may carry after a blank ("us" may be written "µs").
inline QStringList Units(const Setting& s) {
    if (s.unit.isEmpty()) return {};
    if (s.unit == QLatin1String("us")) return {QStringLiteral("us"), QStringLiteral("\u00b5s")};
    return {s.unit};
}

// `scaled` x 10^-decimals written out exactly.
inline QString Decimal(qint64 scaled, int decimals) {
    if (decimals == 0) return QString::number(scaled);
    qint64 unit = 1;
    for (int k = 0; k < decimals; ++k)
        unit *= 10;
    return QStringLiteral("%1.%2").arg(scaled / unit).arg(scaled % unit, decimals, 10, QLatin1Char('0'));
}

// The text in a random case: as written, all lower, all upper, or mixed.
template <typename Pick> QString AnyCase(const QString& s, Pick&& pick) {
    switch (pick(4)) {
    case 0:
        return s;
    case 1:
        return s.toLower();
    case 2:
        return s.toUpper();
    default: {
        QString out = s;
        for (QChar& c : out)
            if (pick(2)) c = c.isUpper() ? c.toLower() : c.toUpper();
        return out;
    }
    }
}

// A run of spaces and tabs, at least `least` long.
template <typename Pick> QString Blanks(int least, Pick&& pick) {
    QString out;
    const int n = least + pick(3);
    for (int k = 0; k < n; ++k)
        out += pick(4) == 3 ? u'\t' : u' ';
    return out;
}

// A name in any case with every space in it a run of blanks.
template <typename Pick> QString Spaced(const QString& name, Pick&& pick) {
    QString out;
    for (const QChar c : AnyCase(name, pick))
        out += c == u' ' ? Blanks(1, pick) : QString(c);
    return out;
}

// A number as written, and what it is.
struct Number {
    QString text;       // the whole value as written, with what follows the number
    QString written;    // the number alone, up to the first blank after it
    bool plain = true;  // a plain decimal a script may send: sign, digits, one point, an "e" exponent
    bool unitOk = true; // nothing follows, or a blank and one of the keyword's units
    bool runOn = false; // an exponent, or text run on into it: what an entry refuses
    bool minus = false; // written with a minus sign
    QString digits;     // the magnitude as the leading-number rule reads it: digits x 10^exponent
    int exponent = 0;
};

namespace detail {
inline QString pow10Text(qint64 k) {
    return QStringLiteral("1") + QString(int(k), u'0');
}
// digits x 10^power as decimal text, the point where it falls (none when power >= 0).
inline QString placed(QString digits, int power) {
    if (power >= 0) return digits + QString(power, u'0');
    while (digits.size() <= -power)
        digits.prepend(u'0');
    return digits.left(digits.size() + power) + u'.' + digits.mid(digits.size() + power);
}
} // namespace detail

// A value for a keyword whose screens allow [low, high] (x 10^-decimals):
// mostly at and beside the bounds, halves that round across them, inside and
// far outside, written in many ways; now and then a unit, another unit, a
// blank inside or text run on, hexadecimal, or no number at all.
template <typename Pick>
Number GenNumber(int decimals, qint64 low, qint64 high, const QStringList& units, Pick&& pick) {
    Number n;
    const int form = pick(20);
    if (form == 19) {
        // No number at all: the leading-number rule reads 0.
        static const char* const none[] = {"abc", ".", "-", "+", "e5", "E", "-.", "x", "&H"};
        n.text = n.written = QString::fromLatin1(none[pick(int(std::size(none)))]);
        n.plain = false;
        return n;
    }
    if (form == 18) {
        // Hexadecimal: a whole number to the leading-number rule, no plain decimal.
        const qint64 v = pick(int(qMin<qint64>(high, 100000)) + 3);
        n.text = n.written =
            (pick(2) ? QStringLiteral("&H") : QStringLiteral("&h")) + QString::number(v, 16).toUpper();
        n.plain = false;
        n.digits = QString::number(v);
        return n;
    }
    if (form == 17) {
        // Far too many digits for any word.
        n.digits = QStringLiteral("1") + QString(20 + pick(10), u'7');
        n.text = n.written = pick(2) ? n.digits : QStringLiteral("1e%1").arg(25 + pick(300));
        if (n.text.startsWith(QLatin1String("1e"))) {
            n.runOn = true;
            n.digits = QStringLiteral("1");
            n.exponent = n.text.mid(2).toInt();
        }
        return n;
    }
    // The magnitude: a bound, beside one, inside or beyond, and up to three
    // more digits than the keyword keeps, often an exact half.
    qint64 base;
    switch (pick(8)) {
    case 0:
        base = low;
        break;
    case 1:
        base = high;
        break;
    case 2:
        base = low - 1;
        break;
    case 3:
        base = high + 1;
        break;
    case 4:
        base = high + 1 + pick(int(qMin<qint64>(high, 1000000)) + 10);
        break;
    case 5:
        base = 0;
        break;
    default:
        base = low + pick(int(qMin<qint64>(high - low, 10000000)) + 1);
        break;
    }
    const int extra = pick(4);
    qint64 fraction = 0;
    if (extra > 0) {
        const qint64 ten = detail::pow10Text(extra).toLongLong();
        fraction = pick(3) == 0 ? ten / 2 : pick(int(ten));
    }
    int sign = pick(6); // 0: none, 1: "-", 2: "+"
    if (base < 0) {
        base = -base;
        sign = 1;
    }
    if (sign > 2) sign = 0;
    n.minus = sign == 1;
    n.digits = QString::number(base) +
               (extra > 0 ? QStringLiteral("%1").arg(fraction, extra, 10, QLatin1Char('0')) : QString());
    n.exponent = -(decimals + extra);
    // Written with an exponent now and then, the point moved to match.
    int shift = 0;
    QString exponentText;
    if (pick(5) == 0) {
        shift = pick(7) - 3;
        const int letter = pick(5);
        const QString e = letter == 4   ? QStringLiteral("D")
                          : letter == 3 ? QStringLiteral("E")
                                        : QStringLiteral("e");
        if (letter == 4) n.plain = false; // the leading-number rule's, not a script's
        n.runOn = true;
        exponentText = e +
                       (shift < 0 ? QStringLiteral("-")
                        : pick(2) ? QStringLiteral("+")
                                  : QString()) +
                       QString::number(qAbs(shift));
    }
    QString body = detail::placed(n.digits, n.exponent - shift);
    // The same value written another way: leading zeros, trailing zeros, no
    // zero before the point, a point with nothing after it.
    switch (pick(6)) {
    case 1:
        body.prepend(QStringLiteral("00"));
        break;
    case 2:
        body += body.contains(u'.') ? QStringLiteral("00") : QStringLiteral(".0");
        break;
    case 3:
        if (body.startsWith(QLatin1String("0."))) body.remove(0, 1);
        break;
    case 4:
        if (!body.contains(u'.')) body += u'.';
        break;
    default:
        break;
    }
    n.written = (sign == 1   ? QStringLiteral("-")
                 : sign == 2 ? QStringLiteral("+")
                             : QString()) +
                body + exponentText;
    n.text = n.written;
    // What follows the number.
    switch (pick(8)) {
    case 4:
        if (!units.isEmpty()) {
            n.text += QString(1 + pick(2), u' ') + units.at(pick(int(units.size())));
            break;
        }
        [[fallthrough]];
    case 5: {
        static const char* const others[] = {"mA", "kHz", "V", "A", "%", "s", "ns", "W"};
        const QString unit = QString::fromLatin1(others[pick(int(std::size(others)))]);
        n.text += u' ' + unit;
        n.unitOk = units.contains(unit);
        break;
    }
    case 6: {
        // Run on into characters that stop the leading-number rule, no plain decimal.
        static const char* const runOns[] = {"x10", ",5", "abc", "A", "/2", "_000", "'5",
                                             "e",   "E",  "e+",  "d", "#",  ";",    ".3"};
        QString runOn = QString::fromLatin1(runOns[pick(int(std::size(runOns)))]);
        // A second point ends the number only after a first one (or an exponent).
        if (runOn == QLatin1String(".3") && !n.written.contains(u'.') && exponentText.isEmpty())
            runOn = QStringLiteral("x");
        n.text += runOn;
        n.written = n.text;
        n.plain = false;
        // Signs that cannot continue a number end it, as a unit does.
        n.runOn = n.runOn || (runOn != QLatin1String("#") && runOn != QLatin1String(";"));
        break;
    }
    case 7:
        // A blank inside: the leading-number rule skips it, a script may not write it.
        if (n.written.size() >= 2) {
            const int at = 1 + pick(int(n.written.size()) - 1);
            n.text.insert(at, u' ');
            n.written = n.text.left(at);
            n.plain = false;
        }
        break;
    default:
        break;
    }
    return n;
}

// A number's exact value at `decimals`, by its digits: its floor, and its
// rounding half to even. `huge`: more than 17 digits before the point.
struct Reading {
    bool negative = false; // below zero, however little
    bool huge = false;
    qint64 floor = 0;
    qint64 rounded = 0;
    bool fraction = false;
};

inline Reading ReadAt(const Number& n, int decimals) {
    Reading r;
    QString digits = n.digits;
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.isEmpty()) return r;
    r.negative = n.minus;
    const int power = n.exponent + decimals;
    QString whole, part;
    if (power >= 0) {
        whole = digits + QString(power, u'0');
    } else if (digits.size() + power > 0) {
        whole = digits.left(digits.size() + power);
        part = digits.mid(digits.size() + power);
    } else {
        part = QString(-power - int(digits.size()), u'0') + digits;
    }
    while (part.endsWith(u'0'))
        part.chop(1);
    if (whole.size() > 17) {
        r.huge = true;
        return r;
    }
    r.floor = whole.isEmpty() ? 0 : whole.toLongLong();
    r.fraction = !part.isEmpty();
    const int first = part.isEmpty() ? 0 : part.at(0).digitValue();
    const bool above = first > 5 || (first == 5 && part.size() > 1);
    const bool half = first == 5 && part.size() == 1;
    r.rounded = r.floor + ((above || (half && r.floor % 2 != 0)) ? 1 : 0);
    return r;
}

} // namespace line_gen
