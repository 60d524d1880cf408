/*
 * Spoils the simulator's replies at a seeded random rate and counts what it did. apply() is called
 * once per request, with the reply about to be sent. It first tallies the request and whether it
 * decodes cleanly. It then passes the reply on, withholds it during a silence, or replaces it with
 * one spoiled form, and counts each kind in m_counts for injected() and report().
 */
#include "sim/LineFaults.h"

#include "link/FrameCodec.h"

LineFaults::LineFaults(double rate, unsigned seed) : m_rate(rate), m_rng(seed) {}

int LineFaults::injected() const {
    int n = 0;
    for (int c : m_counts)
        n += c;
    return n;
}

QByteArray LineFaults::apply(const QByteArray& request, const QByteArray& reply, qint64 nowMs) {
    ++m_requests;
    const auto frame = DecodeFrame(request);
    if (!frame || !frame->digitsOk || !frame->lengthOk || !frame->checksumOk) ++m_malformed;

    // A silence swallows every reply until it ends, though requests are still counted;
    // m_silentUntil starts at -1, so none is active at first.
    if (nowMs < m_silentUntil) return {};
    // The random draw is taken only for non-empty replies, so which replies are spoiled depends on
    // both the seed and which replies are empty.
    if (reply.isEmpty() || std::uniform_real_distribution<double>(0, 1)(m_rng) >= m_rate) return reply;

    const Kind kind = Kind(std::uniform_int_distribution<int>(0, KindCount - 1)(m_rng));
    ++m_counts[kind];
    QByteArray out = reply;
    const int body = int(out.size()) - 1; // without the CR
    switch (kind) {
    case Dropped:
        return {};
    case Silence:
        m_newSilence = std::uniform_int_distribution<int>(MinSilenceMs, MaxSilenceMs)(m_rng);
        m_silentUntil = nowMs + m_newSilence;
        return {};
    case BadChecksum: {
        // Changes the last checksum digit before the CR: '0' becomes '1' and any other digit
        // becomes '0', so the checksum never matches.
        char& c = out[body - 1];
        c = c == '0' ? '1' : '0';
        return out;
    }
    case Garbage: {
        const int n = std::uniform_int_distribution<int>(1, 40)(m_rng);
        QByteArray junk;
        for (int i = 0; i < n; ++i)
            junk.append(char(std::uniform_int_distribution<int>(0, 255)(m_rng)));
        return junk;
    }
    case Truncated:
        // Keeps 1 to body-1 characters, so the CR and at least the last body character are always
        // cut.
        return out.left(std::uniform_int_distribution<int>(1, body - 1)(m_rng));
    case WrongCode: {
        // A well-formed frame, checksum and all, with another code.
        auto f = DecodeFrame(out.left(body));
        if (!f) return {};
        // Adding 1 to 101, modulo 256, never gives back the original code.
        return EncodeFrame((f->code + 1 + std::uniform_int_distribution<int>(0, 100)(m_rng)) % 256, f->words);
    }
    case KindCount:
        break;
    }
    return out;
}

QString LineFaults::report() const {
    return QStringLiteral(
               "faults injected: %1 (dropped %2, bad checksum %3, garbage %4, truncated %5, wrong code %6, "
               "silences %7); frames received: %8, malformed: %9")
        .arg(injected())
        .arg(m_counts[Dropped])
        .arg(m_counts[BadChecksum])
        .arg(m_counts[Garbage])
        .arg(m_counts[Truncated])
        .arg(m_counts[WrongCode])
        .arg(m_counts[Silence])
        .arg(m_requests)
        .arg(m_malformed);
}
