// The number rules every screen shares: reading typed text, rounding, showing
// received values and the bit helpers.

#include "platform/Numbers.h"
#include "tests/remote/LineGen.h"

#include <QtTest>
#include <rapidcheck.h>

// Each table-driven slot checks one number rule; generatedEntries then checks the same rules with
// RapidCheck against random typed text.
class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void leadingNumber_data();
    void leadingNumber();
    void isNumeric_data();
    void isNumeric();
    void holdsNumber_data();
    void holdsNumber();
    void strictNumber_data();
    void strictNumber();
    void roundHalfEven_data();
    void roundHalfEven();
    void plainDecimal_data();
    void plainDecimal();
    void splitWord_data();
    void splitWord();
    void bits_data();
    void bits();
    void fromBitDigits_data();
    void fromBitDigits();
    void bitOfMatchesBitStringDigits();
    void generatedEntries();
};

// LeadingNumber reads as much of a number as it can from the start and ignores the rest. Spaces
// before and inside the number are skipped, so 1 2.5 reads 12.5. &H and &O start hexadecimal and
// octal, and D works like E for the exponent. A second point or any other character ends the
// reading, and an exponent without digits is dropped, so 1e gives 1. Text with no digits,
// including a lone sign or &H, reads as 0.
void TestNumbers::leadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("decimal") << "12.34" << 12.34;
    QTest::newRow("leading spaces, trailing text") << "   7 A" << 7.0;
    QTest::newRow("hex") << "&H1F" << 31.0;
    QTest::newRow("hex lower case") << "&hff" << 255.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("D exponent") << "1D3" << 1000.0;
    QTest::newRow("negative exponent") << "5E-2" << 0.05;
    QTest::newRow("space inside") << "1 2.5" << 12.5;
    QTest::newRow("signed exponent, text after") << "-3.5e1x" << -35.0;
    QTest::newRow("plus sign") << "+4" << 4.0;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("second point ends it") << "1.2.3" << 1.2;
    QTest::newRow("exponent without digits") << "1e" << 1.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("hex prefix only") << "&H" << 0.0;
}

void TestNumbers::leadingNumber() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(LeadingNumber(text), expected);
}

// IsNumeric needs the whole text, apart from surrounding spaces, to be one number. Trailing text,
// a second point or a dangling exponent fails it, and so does a value too large for a double or a
// hex number too long to hold.
void TestNumbers::isNumeric_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("decimal") << "12.34" << true;
    QTest::newRow("surrounding spaces") << "  40 " << true;
    QTest::newRow("negative") << "-1" << true;
    QTest::newRow("hex") << "&H1F" << true;
    QTest::newRow("exponent") << "1D3" << true;
    QTest::newRow("text after the number") << "12abc" << false;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("dangling exponent") << "1e" << false;
    QTest::newRow("point only") << "." << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("too large for a double") << "1e400" << false;
    QTest::newRow("hex too long to hold") << "&H10000000000000000" << false;
}

void TestNumbers::isNumeric() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsNumeric(text), expected);
}

// LeadingNumberKind sorts what LeadingNumber would read into None, Number or TooLarge, and
// HoldsNumber is true only for Number. Hex stops at 60 bits: fifteen F digits, 2^60 - 1, still
// read, while 2^60 is too large. Decimals stop where a double overflows, so 1e308 reads and 1e400
// does not, with either sign. Text that starts with a letter is None even with digits after it.
void TestNumbers::holdsNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    const int none = int(LeadingKind::None), number = int(LeadingKind::Number),
              tooLarge = int(LeadingKind::TooLarge);
    QTest::newRow("decimal") << "12.5" << number;
    QTest::newRow("number then a unit") << "12.5 A" << number;
    QTest::newRow("zero") << "0" << number;
    QTest::newRow("negative") << "-3" << number;
    QTest::newRow("hex") << "&H1F" << number;
    QTest::newRow("largest hex read") << "&HFFFFFFFFFFFFFFF" << number;
    QTest::newRow("largest decimal") << "1e308" << number;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("blank") << "   " << none;
    QTest::newRow("letters") << "abc" << none;
    QTest::newRow("sign only") << "-" << none;
    QTest::newRow("point only") << "." << none;
    QTest::newRow("hex prefix only") << "&H" << none;
    QTest::newRow("letters then digits") << "x12" << none;
    QTest::newRow("decimal beyond a double") << "1e400" << tooLarge;
    QTest::newRow("negative beyond a double") << "-1e400" << tooLarge;
    QTest::newRow("hex of 2^60") << "&H1000000000000000" << tooLarge;
    QTest::newRow("hex of 2^64") << "&H10000000000000000" << tooLarge;
    QTest::newRow("octal too long") << "&O7777777777777777777777" << tooLarge;
}

void TestNumbers::holdsNumber() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(int(LeadingNumberKind(text)), kind);
    QCOMPARE(HoldsNumber(text), kind == int(LeadingKind::Number));
}

// StrictNumberKind adds RunOn for a number followed directly by number-like text. What may follow
// is the end, white space or a sign that is no letter, such as %. A letter, a digit separator, a
// slash, a second point, a comma with a digit after it, or any exponent, even a well-formed 5E3,
// makes the text a run-on. A comma followed only by a space keeps the number. 1e400 is TooLarge
// rather than RunOn.
void TestNumbers::strictNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    const int none = int(LeadingKind::None), number = int(LeadingKind::Number),
              tooLarge = int(LeadingKind::TooLarge), runOn = int(LeadingKind::RunOn);
    QTest::newRow("decimal") << "12.5" << number;
    QTest::newRow("space, then a unit") << "12.5 A" << number;
    QTest::newRow("surrounding spaces") << " 12 " << number;
    QTest::newRow("negative") << "-3" << number;
    QTest::newRow("trailing point") << "7." << number;
    QTest::newRow("hex") << "&H1F" << number;
    QTest::newRow("a sign that is no letter") << "50%" << number;
    QTest::newRow("hex written the C way") << "0x10" << runOn;
    QTest::newRow("decimal comma") << "1,5" << runOn;
    QTest::newRow("dangling exponent") << "5e" << runOn;
    QTest::newRow("exponent") << "5E3" << runOn;
    QTest::newRow("D exponent") << "1D3" << runOn;
    QTest::newRow("letters") << "12abc" << runOn;
    QTest::newRow("unit without a space") << "12.5A" << runOn;
    QTest::newRow("second point") << "1.2.3" << runOn;
    QTest::newRow("digit separator") << "1_000" << runOn;
    QTest::newRow("fraction") << "1/2" << runOn;
    QTest::newRow("digit outside octal") << "&O19" << runOn;
    QTest::newRow("hex run into a letter") << "&H1FG" << runOn;
    QTest::newRow("comma without digits") << "5, " << number;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("letters only") << "abc" << none;
    QTest::newRow("beyond a double") << "1e400" << tooLarge;
}

// The reading entries that move optics or store a limit use: a typo is never its leading digits.
void TestNumbers::strictNumber() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(int(StrictNumberKind(text)), kind);
    QCOMPARE(HoldsStrictNumber(text), kind == int(LeadingKind::Number));
}

// Exact halves go to the even neighbour, for negatives too (-2.5 gives -2); anything off the half,
// however slightly, rounds to the nearer whole.
void TestNumbers::roundHalfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("0.5") << 0.5 << qint64(0);
    QTest::newRow("1.5") << 1.5 << qint64(2);
    QTest::newRow("2.5") << 2.5 << qint64(2);
    QTest::newRow("3.5") << 3.5 << qint64(4);
    QTest::newRow("-2.5") << -2.5 << qint64(-2);
    QTest::newRow("below a half") << 2.4999 << qint64(2);
    QTest::newRow("above a half") << 2.5001 << qint64(3);
    QTest::newRow("1234.5") << 1234.5 << qint64(1234);
    // 12.34 * 100 is 1233.9999999999998 in binary; it must still give 1234.
    QTest::newRow("scaled entry") << 12.34 * 100 << qint64(1234);
}

void TestNumbers::roundHalfEven() {
    QFETCH(double, value);
    QFETCH(qint64, expected);
    QCOMPARE(RoundHalfEven(value), expected);
}

// PlainDecimal never uses an exponent or leaves trailing zeros after the point, and it drops
// binary noise: 0.1 + 0.2 shows as 0.3, 1e15 is written in full, and negative zero shows as 0.
void TestNumbers::plainDecimal_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1250 / 100") << 1250 / 100.0 << "12.5";
    QTest::newRow("whole") << 12.0 << "12";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("hundredths") << 1234 / 100.0 << "12.34";
    QTest::newRow("small") << 5 / 100.0 << "0.05";
    QTest::newRow("tenths of a degree") << 253 / 10.0 << "25.3";
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("large") << 150000.0 << "150000";
    QTest::newRow("negative") << -0.5 << "-0.5";
    QTest::newRow("very small") << 0.00001 << "0.00001";
    QTest::newRow("very large, no exponent") << 1e15 << "1000000000000000";
}

void TestNumbers::plainDecimal() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(PlainDecimal(value), expected);
}

// hi is the floor of word / 256 and lo is the remainder in 0..255, so 1234 = 4 * 256 + 210 and -1
// = -1 * 256 + 255.
void TestNumbers::splitWord_data() {
    QTest::addColumn<qint64>("word");
    QTest::addColumn<int>("hi");
    QTest::addColumn<int>("lo");
    QTest::newRow("1234") << qint64(1234) << 4 << 210;
    QTest::newRow("256") << qint64(256) << 1 << 0;
    QTest::newRow("negative: floor and modulo") << qint64(-1) << -1 << 255;
    QTest::newRow("255") << qint64(255) << 0 << 255;
    QTest::newRow("65535") << qint64(65535) << 255 << 255;
    QTest::newRow("0") << qint64(0) << 0 << 0;
}

void TestNumbers::splitWord() {
    QFETCH(qint64, word);
    QFETCH(int, hi);
    QFETCH(int, lo);
    const WordBytes b = SplitWord(word);
    QCOMPARE(b.hi, hi);
    QCOMPARE(b.lo, lo);
}

// ToBitString writes the number in binary with at least two digits, so 0 and 1 are padded to 00
// and 01, while 6 is 110.
void TestNumbers::bits_data() {
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << qint64(0) << "00";
    QTest::newRow("1") << qint64(1) << "01";
    QTest::newRow("2") << qint64(2) << "10";
    QTest::newRow("3") << qint64(3) << "11";
    QTest::newRow("6") << qint64(6) << "110";
    QTest::newRow("255") << qint64(255) << "11111111";
    QTest::newRow("256") << qint64(256) << "100000000";
}

void TestNumbers::bits() {
    QFETCH(qint64, number);
    QFETCH(QString, expected);
    QCOMPARE(ToBitString(number), expected);
}

// The argument is a decimal number whose digits are read as binary digits: 1011 gives 8 + 2 + 1 =
// 11.
void TestNumbers::fromBitDigits_data() {
    QTest::addColumn<qint64>("digits");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("0") << qint64(0) << qint64(0);
    QTest::newRow("1") << qint64(1) << qint64(1);
    QTest::newRow("10") << qint64(10) << qint64(2);
    QTest::newRow("1011") << qint64(1011) << qint64(11);
    QTest::newRow("11111111") << qint64(11111111) << qint64(255);
}

void TestNumbers::fromBitDigits() {
    QFETCH(qint64, digits);
    QFETCH(qint64, expected);
    QCOMPARE(FromBitDigits(digits), expected);
}

// Screens read bit k as decimal digit k of ToBitString's text; BitOf must agree
// on the status and fault words they decode.
void TestNumbers::bitOfMatchesBitStringDigits() {
    // The sample words include zero, the top bit alone, all sixteen bits set and mixed patterns.
    // The bit text of 0xFFFF is sixteen ones, which toLongLong still holds as a decimal number for
    // the round trip below.
    for (qint64 word : {0x0000, 0x0041, 0x0700, 0x4000, 0x8000, 0xFFFF, 0x1234}) {
        const QString bits = ToBitString(word);
        for (int k = 0; k < 16; ++k) {
            // Digit k counts from the right end of the text. Positions past its length count as 0,
            // since the text carries no leading zeros beyond two digits.
            const bool digit = k < bits.size() && bits.at(bits.size() - 1 - k) == u'1';
            QVERIFY2(BitOf(word, k) == digit, qPrintable(QStringLiteral("word %1 bit %2").arg(word).arg(k)));
        }
        // Reading the bit text back as decimal digits must give the word again.
        QCOMPARE(FromBitDigits(bits.toLongLong()), word);
    }
}

namespace {
// A number as an operator types it: sign, digits, maybe a point and a fraction.
rc::Gen<QString> genTyped() {
    using namespace rc;
    // The fraction is cut to fractionDigits digits and padded with zeros: fraction 7 with 3 digits
    // gives .007, and 123456 with 3 gives .456. inRange excludes its upper bound, so whole runs
    // from 0 to 99999 and there are at most four fraction digits. With 0 digits the text has no
    // point.
    return gen::apply(
        [](bool minus, int whole, int fraction, int fractionDigits) {
            QString t = minus ? QStringLiteral("-") : QString();
            t += QString::number(whole);
            if (fractionDigits > 0)
                t += u'.' + QStringLiteral("%1").arg(fraction % int(std::pow(10, fractionDigits)), fractionDigits, 10,
                                                     QLatin1Char('0'));
            return t;
        },
        gen::arbitrary<bool>(), gen::inRange(0, 100000), gen::inRange(0, 1000000), gen::inRange(0, 5));
}

// Text that may follow a number: what keeps it a number, and what makes it a
// run-on an entry that moves optics must refuse.
const QStringList kUnits{QStringLiteral(" A"), QStringLiteral(" %"), QStringLiteral(" Hz"), QStringLiteral(" us"),
                         QStringLiteral("  mm"), QStringLiteral("\t"), QStringLiteral(" "), QString()};
// Each text, appended right after the digits, must make the strict rule answer RunOn while the
// lenient reading still finds the leading number.
const QStringList kRunOns{QStringLiteral("x10"), QStringLiteral(",5"), QStringLiteral("e"), QStringLiteral("E3"),
                          QStringLiteral("e-2"), QStringLiteral("D2"), QStringLiteral("abc"), QStringLiteral(".5"),
                          QStringLiteral("_000"), QStringLiteral("/2"), QStringLiteral("'5"), QStringLiteral("A")};
} // namespace

// Random typed texts against what the rules promise, whichever way they are
// written: leading spaces and spaces inside a number change nothing, a unit
// after a space keeps the number, a run-on is refused, and a number shown
// plainly reads back as itself. A failing case prints its seed and text.
void TestNumbers::generatedEntries() {
    bool ok = rc::check("a typed number, spaced and with a unit, reads as itself", [] {
        const QString typed = *genTyped();
        const double value = typed.toDouble();
        const QString unit = kUnits[*rc::gen::inRange(0, int(kUnits.size()))];
        // Spaces before the number and between its characters (after a sign too).
        QString spaced = QString(*rc::gen::inRange(0, 3), u' ');
        // Each character is followed by a space one time in four, so a sign can be split from its
        // digits and the digits broken apart.
        for (const QChar c : typed) {
            spaced += c;
            if (*rc::gen::inRange(0, 4) == 0) spaced += u' ';
        }
        for (const QString& text : {typed + unit, spaced + unit}) {
            RC_ASSERT(LeadingNumberKind(text) == LeadingKind::Number);
            RC_ASSERT(LeadingNumber(text) == value);
            RC_ASSERT(HoldsNumber(text));
        }
        // The strict rule is checked only on the unspaced text.
        RC_ASSERT(StrictNumberKind(typed + unit) == LeadingKind::Number);
        RC_ASSERT(IsNumeric(typed) && IsNumeric(spaced));
        // IsNumeric accepts spaces inside the number but refuses a trailing unit.
        RC_ASSERT(!IsNumeric(typed + QStringLiteral(" A")));
    });
    // rc::check runs before && ok is evaluated, so every property runs even after an earlier one
    // failed, and ok gathers the results.
    ok = rc::check("a number run on into more number-like text is refused by the strict rule", [] {
        const QString typed = *genTyped();
        const QString runOn = kRunOns[*rc::gen::inRange(0, int(kRunOns.size()))];
        // ".5" after a number that already has its point is a second point.
        RC_PRE(!(runOn == QStringLiteral(".5") && !typed.contains(u'.')));
        const QString text = typed + runOn;
        RC_ASSERT(StrictNumberKind(text) == LeadingKind::RunOn);
        RC_ASSERT(!HoldsStrictNumber(text));
        // The lenient reading still finds the leading number.
        RC_ASSERT(LeadingNumberKind(text) == LeadingKind::Number);
    }) && ok;
    ok = rc::check("a value shown plainly reads back as itself and rounds half to even", [] {
        // Up to a million either way, counted in hundredths. The value shown and read back, times
        // 100 and rounded half to even, must give the same count of hundredths.
        const qint64 hundredths = *rc::gen::inRange<qint64>(-100'000'000, 100'000'000);
        const double value = double(hundredths) / 100.0;
        const QString shown = PlainDecimal(value);
        RC_ASSERT(!shown.contains(u'e') && !shown.contains(u'E'));
        RC_ASSERT(!(shown.contains(u'.') && shown.endsWith(u'0')));
        RC_ASSERT(StrictNumberKind(shown) == LeadingKind::Number);
        RC_ASSERT(RoundHalfEven(LeadingNumber(shown) * 100.0) == hundredths);
        const qint64 whole = *rc::gen::inRange<qint64>(-1'000'000, 1'000'000);
        // whole + 0.5 is an exact half, so it must land on whichever of whole and whole + 1 is
        // even: 3.5 gives 4, 2.5 gives 2, and -2.5 gives -2.
        const qint64 half = RoundHalfEven(double(whole) + 0.5);
        RC_ASSERT(half % 2 == 0);
        RC_ASSERT(half == whole || half == whole + 1);
    }) && ok;
    ok = rc::check("every way of writing a number, against the strict rule",
                   [] {
                       // The door's generator: bounds, halves, signs, points, exponents, units,
                       // run-on text, blanks inside, hexadecimal, no number, far too many digits.
                       const auto pick = [](int n) { return *rc::gen::resize(100, rc::gen::inRange(0, n)); };
                       const int decimals = pick(3);
                       const line_gen::Number n =
                           line_gen::GenNumber(decimals, 0, 65535, {QStringLiteral("A")}, pick);
                       const QString digits = n.digits.isEmpty() ? QStringLiteral("0") : n.digits;
                       const double value = (n.minus ? -1 : 1) *
                                            QStringLiteral("%1e%2").arg(digits).arg(n.exponent).toDouble();
                       const bool none = n.digits.isEmpty(); // no number at all
                       // TooLarge is decided before RunOn, so an overflowing number followed by
                       // run-on text is expected to be TooLarge.
                       const LeadingKind kind = none                    ? LeadingKind::None
                                                : !std::isfinite(value) ? LeadingKind::TooLarge
                                                : n.runOn               ? LeadingKind::RunOn
                                                                        : LeadingKind::Number;
                       // The text is logged, so a failing case shows exactly what was checked.
                       RC_LOG() << n.text.toStdString() << std::endl;
                       RC_ASSERT(int(StrictNumberKind(n.text)) == int(kind));
                       RC_ASSERT(HoldsStrictNumber(n.text) == (kind == LeadingKind::Number));
                       // Only when digits were found must the lenient reading agree with the
                       // rebuilt value; a run-on still reads its leading number.
                       if (kind == LeadingKind::Number || kind == LeadingKind::RunOn)
                           RC_ASSERT(LeadingNumber(n.text) == value);
                   }) &&
         ok;
    // rc::check reports its own failures but does not fail the Qt test, so the combined result is
    // checked here.
    QVERIFY2(ok, "a generated case failed: its seed and shrunk case are printed above");
}

int main(int argc, char** argv) {
    // A fixed number of cases and seed unless RC_PARAMS says otherwise.
    if (qEnvironmentVariableIsEmpty("RC_PARAMS")) qputenv("RC_PARAMS", "max_success=400 seed=1");
    TestNumbers test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_numbers.moc"
