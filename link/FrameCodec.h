#pragma once
// Frames on the line: every byte as two upper-case hex digits, a frame ends with
// a carriage return. Command and data-reply frames share one layout:
// word count, code, the data words (high byte first), a 16-bit checksum.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

inline constexpr int MaxFrameWords = 31;
inline constexpr char FrameEnd = '\r';

// "0"-"9" -> 0-9, "A"-"F" -> 10-15; anything else (lower case included) -> 0.
int HexValue(QChar c);
int HexValue(char c);
// 0-15 -> "0"-"9", "A"-"F"; anything else -> "".
QString HexChar(int value);

// The plain byte sum of count, code and every data byte.
int FrameChecksum(int code, const QVector<quint16>& words);

// The full frame with its carriage return. Count and code must be 0..255 and
// words.size() <= 255; callers check their ranges before building.
QByteArray EncodeFrame(int code, const QVector<quint16>& words);
// The 13-character acknowledgement of a command with a status (0 = accepted).
QByteArray EncodeAck(int commandCode, int status);

// A frame read back from characters (without its carriage return).
struct DecodedFrame {
    int count = 0;
    int code = 0;
    QVector<quint16> words;
    int checksum = 0;    // as received
    bool checksumOk = false;
    bool lengthOk = false; // characters match the announced word count
    bool digitsOk = false; // only upper-case hex digits
};
std::optional<DecodedFrame> DecodeFrame(const QByteArray& chars);
