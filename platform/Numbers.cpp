#include "platform/Numbers.h"

#include <cfenv>
#include <cmath>

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Reads a number starting at pos; returns the value and where reading stopped.
// Spaces inside the number are skipped, as the operator's habits expect.
struct Scan {
    double value = 0;
    bool any = false;      // at least one digit was read
    bool overflow = false; // too large for a double: read as 0
    bool exponent = false; // an exponent was read
    int end = 0;
    int digitsEnd = 0; // just past the last character of the number before any exponent
};

Scan scanRadix(const QString& t, int pos, int radix) {
    Scan s;
    quint64 acc = 0;
    int i = pos;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (isBlank(c)) continue;
        const int d = (c.isDigit() && c.unicode() < 128) ? c.digitValue()
                      : (radix == 16 && c.toUpper() >= u'A' && c.toUpper() <= u'F')
                          ? c.toUpper().unicode() - 'A' + 10
                          : -1;
        if (d < 0 || d >= radix) break;
        s.digitsEnd = i + 1;
        if (acc < (quint64(1) << 56))
            acc = acc * radix + d;
        else
            s.overflow = true; // read as 0, as a decimal too large to hold
        s.any = true;
    }
    s.value = s.overflow ? 0.0 : double(acc);
    s.end = i;
    return s;
}

Scan scanDecimal(const QString& t, int pos) {
    Scan s;
    QString digits;
    int i = pos;
    auto skipBlanks = [&] {
        while (i < t.size() && isBlank(t.at(i))) ++i;
    };
    skipBlanks();
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-')) {
        digits += t.at(i);
        ++i;
    }
    bool seenPoint = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (isBlank(c)) continue;
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            s.any = true;
            s.digitsEnd = i + 1;
        } else if (c == u'.' && !seenPoint) {
            digits += c;
            seenPoint = true;
            s.digitsEnd = i + 1;
        } else {
            break;
        }
    }
    s.end = i;
    if (s.any && i < t.size()) {
        const QChar e = t.at(i).toUpper();
        if (e == u'E' || e == u'D') {
            int j = i + 1;
            QString exp;
            while (j < t.size() && isBlank(t.at(j))) ++j;
            if (j < t.size() && (t.at(j) == u'+' || t.at(j) == u'-')) exp += t.at(j++);
            bool expDigits = false;
            for (; j < t.size(); ++j) {
                const QChar c = t.at(j);
                if (isBlank(c)) continue;
                if (!(c.isDigit() && c.unicode() < 128)) break;
                exp += c;
                expDigits = true;
            }
            if (expDigits) {
                digits += u'e' + exp;
                s.end = j;
                s.exponent = true;
            }
        }
    }
    if (s.any) {
        bool ok = false;
        s.value = digits.toDouble(&ok);
        if (!ok || !std::isfinite(s.value)) {
            s.value = 0;
            s.overflow = true;
        }
    }
    return s;
}

Scan scanNumber(const QString& t) {
    int i = 0;
    while (i < t.size() && isBlank(t.at(i))) ++i;
    if (i + 1 < t.size() && t.at(i) == u'&') {
        const QChar p = t.at(i + 1).toUpper();
        if (p == u'H') return scanRadix(t, i + 2, 16);
        if (p == u'O') return scanRadix(t, i + 2, 8);
    }
    return scanDecimal(t, i);
}

} // namespace

double LeadingNumber(const QString& text) {
    const Scan s = scanNumber(text);
    return s.any ? s.value : 0.0;
}

LeadingKind LeadingNumberKind(const QString& text) {
    const Scan s = scanNumber(text);
    if (!s.any) return LeadingKind::None;
    return s.overflow ? LeadingKind::TooLarge : LeadingKind::Number;
}

LeadingKind StrictNumberKind(const QString& text) {
    const Scan s = scanNumber(text);
    if (!s.any) return LeadingKind::None;
    if (s.overflow) return LeadingKind::TooLarge;
    // An exponent, even a well-formed one, is not how an operator types a
    // setting: "5E3" is far more likely a slip than 5000.
    if (s.exponent) return LeadingKind::RunOn;
    if (s.digitsEnd >= text.size()) return LeadingKind::Number;
    const QChar next = text.at(s.digitsEnd);
    const bool digitAfter = s.digitsEnd + 1 < text.size() && text.at(s.digitsEnd + 1).isDigit();
    // Letters ("0x10", "5e", "12abc"), a digit the radix does not take ("&O19"),
    // or a separator with digits after it ("1,5", "1.2.3", "1_000", "1/2").
    if (next.isLetter() || next.isDigit()) return LeadingKind::RunOn;
    if (digitAfter && (next == u',' || next == u'.' || next == u'_' || next == u'\'' || next == u'/'))
        return LeadingKind::RunOn;
    return LeadingKind::Number;
}

bool IsNumeric(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    const Scan s = scanNumber(t);
    // A number too large for a double is no number the program can use.
    return s.any && !s.overflow && s.end == t.size();
}

qint64 RoundHalfEven(double value) {
    if (!std::isfinite(value)) return 0;
    value = qBound(-9.0e18, value, 9.0e18);
    // nearbyint follows the current rounding mode; make sure it is to-nearest-even.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(saved);
    return static_cast<qint64>(r);
}

QString PlainDecimal(double value) {
    if (value == 0 || !std::isfinite(value)) return QStringLiteral("0");
    // Fifteen significant digits, as a double holds them, written without an
    // exponent and without trailing zeros.
    const double rounded = QString::number(value, 'g', 15).toDouble();
    const int intDigits = int(std::floor(std::log10(std::fabs(rounded)))) + 1;
    QString text = QString::number(rounded, 'f', qBound(0, 15 - intDigits, 30));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text;
}

WordBytes SplitWord(qint64 word) {
    // floor(x / 256) and x mod 256, also for the negative numbers callers must refuse.
    WordBytes b;
    b.lo = int(((word % 256) + 256) % 256);
    b.hi = int((word - b.lo) / 256);
    return b;
}

QString ToBitString(qint64 number) {
    QString text;
    qint64 n = number < 0 ? 0 : number;
    for (;;) {
        text.prepend(QChar(u'0' + int(n % 2)));
        n /= 2;
        if (n <= 1) {
            text.prepend(QChar(u'0' + int(n)));
            break;
        }
    }
    return text;
}

qint64 FromBitDigits(qint64 number) {
    qint64 sum = 0;
    qint64 weight = 1;
    for (qint64 v = number < 0 ? 0 : number; v > 0; v /= 10) {
        sum += (v % 10) * weight;
        weight *= 2;
    }
    return sum;
}

QString NotANumberMessage(const QString& subject, const QString& typed) {
    return QStringLiteral("%1 \"%2\" is not a number ").arg(subject, typed.trimmed());
}
