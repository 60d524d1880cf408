#pragma once
// Seeded random trouble on the line, for soak runs of the program against
// laser-sim: replies dropped, spoiled or cut short, garbage, a reply to another
// command, and silences of a few seconds. The same seed gives the same faults
// for the same traffic. It also counts the frames from the program that are
// not well formed (there should be none).

#include <QByteArray>
#include <QString>
#include <array>
#include <random>

class LineFaults {
public:
    enum Kind { Dropped, BadChecksum, Garbage, Truncated, WrongCode, Silence, KindCount };

    // rate: the chance (0..1) that a reply is spoiled.
    LineFaults(double rate, unsigned seed);

    // The characters to send for a reply (with its CR) to `request` at time
    // nowMs (any monotonic clock); may be empty.
    QByteArray apply(const QByteArray& request, const QByteArray& reply, qint64 nowMs);

    // The length of a silence the last apply() began, once; 0 when none began.
    int takeNewSilence() {
        const int ms = m_newSilence;
        m_newSilence = 0;
        return ms;
    }

    int injected() const;
    int injected(Kind k) const { return m_counts[k]; }
    int malformedRequests() const { return m_malformed; }
    int requests() const { return m_requests; }
    // One line: the figures of the run.
    QString report() const;

    // Silences last between these bounds.
    static constexpr int MinSilenceMs = 1000;
    static constexpr int MaxSilenceMs = 3000;

private:
    double m_rate;
    std::mt19937 m_rng;
    std::array<int, KindCount> m_counts{};
    int m_malformed = 0;
    int m_requests = 0;
    qint64 m_silentUntil = -1;
    int m_newSilence = 0;
};
