#pragma once
// The program's latest reading of every value a script may ask for, with the
// time it was taken. Fed by the link's tap: every good reply of a reading
// command, and every setting the controller acknowledged (the value it now
// holds; a ramp's present current is its last step taken). Nothing here
// starts an exchange, so a query answered from it never waits for the line.

#include "link/LinkObserver.h"

#include <QElapsedTimer>
#include <QString>
#include <array>
#include <optional>

class ModComm;
struct ReadBack;

class Readings : private LinkObserver {
public:
    enum Key {
        Current,         // set current, hundredths of an ampere
        MaxCurrent,      // hundredths
        MeasuredCurrent, // hundredths
        AveragePower,    // set power, hundredths of a watt
        Power,           // measured power, hundredths
        RepRate,         // Hz
        QswOfftime,      // ns
        PulseEnergy,     // tenths of a percent
        AttPower,        // tenths
        PivFirstDelay,   // tenths of a microsecond
        PivPulseSeparation,
        PivSecondOfftime, // ns
        PivFirstEnergy,   // tenths
        DiodeMode,        // 1: constant power (P)
        FrequencySource,  // 1: external
        Fps,
        Piv,
        Gate,
        Diode,
        Shutter,
        Qsw,
        LaserEnable,
        AccessMode,                // 1: remote (keypad locked)
        Temperature0,              // eight in the controller's order, tenths of a degree
        Faults = Temperature0 + 8, // the fault word
        Fitted,                    // the warning-enable word: the channels the laser has
        Count
    };

    // A value never read is older than any limit.
    static constexpr qint64 Never = -1;
    // Past this a value no longer counts as the present one.
    static constexpr int FreshMs = 10 * 1000;

    explicit Readings(ModComm& comm);
    ~Readings() override;
    Readings(const Readings&) = delete;
    Readings& operator=(const Readings&) = delete;

    // The raw value, or nullopt when it was never read.
    std::optional<qint64> value(Key key) const;
    // Milliseconds since it was read, or Never.
    qint64 ageMs(Key key) const;
    // Read within the freshness limit.
    bool fresh(Key key) const;
    int freshMs() const { return m_freshMs; }
    void setFreshMs(int ms) { m_freshMs = ms; }
    // Forgets everything (another laser may be on the line).
    void clear();

    // The key a settable keyword's read-back is kept under.
    static std::optional<Key> KeyOf(const ReadBack& readBack);

private:
    void acknowledged(int code, const QVector<quint16>& sent) override;
    void answered(int code, const QVector<quint16>& sent, const ObservedReply& reply,
                  int replyWords) override;
    void put(Key key, qint64 value);

    ModComm& m_comm;
    QElapsedTimer m_clock;
    struct Entry {
        qint64 value = 0;
        qint64 at = Never;
    };
    std::array<Entry, Count> m_entries{};
    int m_freshMs = FreshMs;
};
