/*
 * Builds and parses line frames: each byte is two upper-case hex digits, laid out as count, code,
 * words high byte first, then a 16-bit checksum. Decoding never rejects; it reports digit, length
 * and checksum flags instead.
 */
#include "link/FrameCodec.h"

// Any other character reads as 0, so DecodeFrame tracks bad digits separately.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

int HexValue(QChar c) { return c.unicode() < 128 ? HexValue(char(c.unicode())) : 0; }

QString HexChar(int value) {
    if (value < 0 || value > 15) return QString();
    return QString(QChar(value < 10 ? u'0' + value : u'A' + value - 10));
}

static void appendByte(QByteArray& out, int byte) {
    static const char digits[] = "0123456789ABCDEF";
    out.append(digits[(byte >> 4) & 15]);
    out.append(digits[byte & 15]);
}

// Unreduced; only its low 16 bits are sent.
int FrameChecksum(int code, const QVector<quint16>& words) {
    int sum = int(words.size()) + code;
    for (quint16 w : words) sum += (w >> 8) + (w & 0xFF);
    return sum;
}

QByteArray EncodeFrame(int code, const QVector<quint16>& words) {
    QByteArray out;
    out.reserve(words.size() * 4 + 9);
    appendByte(out, int(words.size()));
    appendByte(out, code);
    for (quint16 w : words) {
        appendByte(out, w >> 8);
        appendByte(out, w & 0xFF);
    }
    const int sum = FrameChecksum(code, words);
    appendByte(out, (sum >> 8) & 0xFF);
    appendByte(out, sum & 0xFF);
    out.append(FrameEnd);
    return out;
}

QByteArray EncodeAck(int commandCode, int status) {
    // E.g. (9, 0): word 0x0900, checksum 1+255+9+0 = 265 = 0x0109, giving "01FF09000109" plus the
    // carriage return, 13 characters.
    return EncodeFrame(255, {quint16((commandCode << 8) | (status & 0xFF))});
}

static bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

std::optional<DecodedFrame> DecodeFrame(const QByteArray& chars) {
    // Eight characters is count, code and checksum with no words.
    if (chars.size() < 8) return std::nullopt;
    DecodedFrame f;
    f.digitsOk = true;
    for (char c : chars)
        if (!isUpperHex(c)) f.digitsOk = false;
    auto byteAt = [&](int i) { return HexValue(chars.at(i)) * 16 + HexValue(chars.at(i + 1)); };
    f.count = byteAt(0);
    f.code = byteAt(2);
    f.lengthOk = chars.size() == 4 * f.count + 8;
    // On a length mismatch, as many whole words as fit are read: 14 characters give (14-8)/4 = 1.
    const int words = f.lengthOk ? f.count : qMax(0, int(chars.size() - 8) / 4);
    for (int i = 0; i < words; ++i) f.words.append(quint16(byteAt(4 + 4 * i) * 256 + byteAt(6 + 4 * i)));
    const int cs = int(chars.size()) - 4;
    f.checksum = byteAt(cs) * 256 + byteAt(cs + 2);
    int sum = f.count + f.code;
    for (quint16 w : f.words) sum += (w >> 8) + (w & 0xFF);
    // Invalid digits read as 0 and could match by chance.
    f.checksumOk = f.digitsOk && sum == f.checksum;
    return f;
}
