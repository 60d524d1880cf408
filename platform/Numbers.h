#pragma once
// Number conventions shared by every screen: reading what an operator typed,
// rounding, showing received values and packing words into bytes and bits.

#include <QString>
#include <QtGlobal>

// The leading number of a text, 0 when there is none. Leading spaces are skipped,
// spaces inside the number are ignored; a sign, digits, "." and fraction, and an
// exponent ("E" or "D") are read; "&H" and "&O" read hexadecimal and octal.
double LeadingNumber(const QString& text);

// What the leading-number rule finds at the start of a text: no number, a number,
// or digits too large for the reader (a decimal beyond a double's range, a
// hexadecimal number from 2^60 or an octal one from 2^59), which LeadingNumber reads as 0.
// RunOn comes from StrictNumberKind only.
enum class LeadingKind { None, Number, TooLarge, RunOn };
LeadingKind LeadingNumberKind(const QString& text);

// The same reading for entries that move optics or store a limit, where a typo
// must never be acted on: a number run on directly into characters that could
// continue a number written another way is RunOn ("0x10", "1,5", "5e", "5E3",
// "12abc"), not the digits before them. A space and then a unit ("12.5 A") is
// still the number. The value, when taken, is LeadingNumber's.
LeadingKind StrictNumberKind(const QString& text);
inline bool HoldsStrictNumber(const QString& text) {
    return StrictNumberKind(text) == LeadingKind::Number;
}

// The refusal for a RunOn entry, naming what was typed: `Index position "0x10" is not a number `.
QString NotANumberMessage(const QString& subject, const QString& typed);

// True when the text starts with a number the program can use ("12.5 A" does;
// "", "abc", "1e400" and "&H10000000000000000" do not). Every entry that moves
// optics or stores a setting asks this first, so a typo is never acted on as 0.
inline bool HoldsNumber(const QString& text) {
    return LeadingNumberKind(text) == LeadingKind::Number;
}

// True when the whole text (surrounding spaces aside) is one number.
bool IsNumeric(const QString& text);

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
qint64 RoundHalfEven(double value);

// A received value as plain decimal text without trailing zeros (12.5, 12, 0.05).
QString PlainDecimal(double value);

// High byte floor(x / 256) and low byte x mod 256 of a 16-bit word.
struct WordBytes {
    int hi = 0;
    int lo = 0;
};
WordBytes SplitWord(qint64 word);

// Base-2 digits of a non-negative number, most significant first, at least two
// digits: 0 -> "00", 1 -> "01", 6 -> "110".
QString ToBitString(qint64 number);

// A number written with the decimal digits 0 and 1, read as base 2: 1011 -> 11.
qint64 FromBitDigits(qint64 number);

// Bit k (0 = least significant) of a word: the same answer as decimal digit k of
// ToBitString's text read as a number.
inline bool BitOf(qint64 word, int k) { return ((word >> k) & 1) != 0; }
