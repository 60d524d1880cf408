#pragma once
// A substitute laser controller: answers every command of the catalogue with
// the frames a controller sends, keeps its state so that reads follow writes,
// keeps the 2 KB parameter memory, and lets time pass (temperatures settle,
// motors take time to move, hour counters run). Tests drive it in-process
// through SimPort; laser-sim serves it on a pseudo-terminal.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <functional>
#include <random>

enum class SimPreset {
    Full,   // every option fitted
    Minimal // one diode, no monitors, no harmonics, twin pulse or attenuator
};

// A reply spoiled on purpose, for the next `count` replies.
struct SimFault {
    enum Kind {
        None,
        NoReply,     // the command is carried out, the reply is lost
        Late,        // the reply arrives after value ms
        Partial,     // only the first value characters of the reply arrive
        BadChecksum, // the checksum digits are off by one
        WrongCode,   // a valid frame with another code (an ack echoes another command)
        WrongCount,  // a valid frame with one more data word than due
        LowerCase,   // the hex digits come in lower case
        Status       // the command is refused: an ack with status value
    } kind = None;
    int value = 0;
    int count = 1;
};

inline constexpr int SimMotorCount = 5;
inline constexpr int SimBurstEntries = 20;

struct SimState {
    // Control status (command 8)
    bool diodesOn = false;
    bool shutterOpen = false;
    bool qswitchOn = false;
    bool remote = false;
    bool laserEnable = true;  // status bits 14 and 15
    bool motorScreen = false; // command 4
    // Pulse status (command 40)
    bool constantPower = false;
    bool fps = false;
    bool twinPulse = false;
    bool externalTrigger = false;
    bool gate = false;

    int setCurrent = 2500;   // A x 100
    int maxCurrent = 4000;   // A x 100
    int setPower = 1500;     // W x 100
    quint32 repRate = 10000; // Hz
    int offTime = 1000;      // ns
    int energy = 1000;       // % x 10
    int attenuation = 0;     // % x 10
    int energyShare = 500;   // % x 10, first pulse of a twin pulse
    int twinDelay = 100;     // us x 10
    int twinSeparation = 50;
    int twinOff1 = 500; // ns
    int twinOff2 = 500;
    int burstCycles = 1;

    std::array<int, 8> tempSettings{}; // tenths of a degree, temperature-index order
    std::array<int, 8> temperatures{}; // measured, tenths
    // Faults raised by hand; temperature faults of fitted channels are added when read.
    quint16 faultWord = 0;

    std::array<quint32, SimMotorCount> motorIndex{}; // 24-bit step counts
    std::array<quint32, 6> xTable{};
    std::array<quint32, 6> yTable{};
    std::array<quint32, 10> beamTable{};
    int crystalPosition = 0; // 0-based, 0..35
    int beamPosition = 0;    // 0-based, 0..9

    std::array<quint16, 5> fpsSet{}; // the working FPS set, as command 88 carries it
    std::array<std::array<quint16, 6>, SimBurstEntries> burst{}; // as command 94 carries them
};

// What the line carries back for one frame: characters (with CR) and when.
struct SimReply {
    QByteArray chars; // empty: nothing is sent
    int delayMs = 0;
};

class SimController {
public:
    // Refusal statuses carried in the acknowledgement.
    enum Status {
        Accepted = 0,
        BadChecksum = 1,
        TooManyWords = 2,
        WrongLength = 3,
        UnknownCode = 4,
        OutOfRange = 5,
        MotorBusy = 6
    };

    explicit SimController(SimPreset preset = SimPreset::Full);

    // One frame's characters without the CR; the reply with its CR, or empty
    // (reset, or an injected NoReply).
    QByteArray handleFrame(const QByteArray& chars);
    // The same, with the delay of an injected Late fault.
    SimReply respond(const QByteArray& chars);

    SimState& state();
    const SimState& state() const { return m_s; }

    quint16 memoryWord(int byteAddress) const;
    void setMemoryWord(int byteAddress, quint16 w);
    QByteArray memory() const { return m_mem; } // 2048 bytes
    // A ".Mem" image: one line holding 4096 hex digits in double quotes.
    bool loadMemoryImage(const QString& memFilePath, QString* error = nullptr);

    void injectFault(const SimFault& f); // queued behind faults not yet used up
    void clearFaults() { m_faults.clear(); }

    QList<QByteArray> receivedFrames() const { return m_log; }
    QList<int> receivedCodes() const; // -1 for a frame too short to carry a code
    void clearLog() { m_log.clear(); }
    // A long-running server turns the log off so it does not grow without end.
    void setLogging(bool on) { m_logging = on; }

    // Time: a monotonic clock in ms plus whatever advance() added, so tests
    // move time without sleeping.
    void setClock(std::function<qint64()> msNow);
    void advance(qint64 ms);

    // Measured values get a little noise, and temperatures wander slowly about
    // their settings (the chiller warms while water flow 1 is in fault); tests
    // that compare exact figures switch it off.
    void setNoise(bool on) { m_noise = on; }

    // A warning raised or cleared on demand: a bit of the fault word
    // (FaultBit::Flow1, or a temperature index for its temperature fault).
    void setWarning(int faultBit, bool raised);
    // The bit raised for `lastsMs` once every `everyMs`, the first time `everyMs`
    // from now; everyMs 0 stops it.
    void setWarningCycle(int faultBit, qint64 everyMs, qint64 lastsMs);

    // The motor that is moving now, or -1.
    int movingMotor() const;
    // A jammed drive: a move of this motor never ends, so it reports busy for ever.
    void setMotorStuck(int motor, bool stuck);
    // Moves take 1/factor of their time at the set step rate; tests make them quick.
    void setMotorSpeedup(int factor) { m_motorSpeedup = std::max(1, factor); }
    // Steps per second of a motor, from its step-rate byte (bits 0..6) in memory.
    int stepsPerSecond(int motor) const;

    // Measured values as the controller reports them now.
    int measuredCurrent();
    int measuredPower();
    int measuredVoltage();
    std::array<int, 6> powerMonitors();
    quint16 statusWord() const;
    quint16 pulseStatusWord() const;
    quint16 faultWord() const; // faultWord plus the temperature faults
    quint16 busyWord() const;

private:
    struct Move {
        int motor;
        quint32 from;
        quint32 to;
        qint64 start = -1; // set when the move begins
        qint64 durationMs;
    };

    void loadDefaults(SimPreset preset);
    void reset();
    void update();
    qint64 now() const;
    void queueMove(int motor, quint32 to);
    void addHours(int address, bool wide, qint64& carryMs, qint64 dt);
    int noise(int amplitude);
    int diodeCount() const;
    // Carries out a decoded, well-formed command; returns the reply frame.
    QByteArray execute(int code, const QVector<quint16>& w, bool& reset, bool& isAck);

    SimState m_s;
    QByteArray m_mem;
    QList<QByteArray> m_log;
    QList<SimFault> m_faults;
    QList<Move> m_moves;
    int m_pendingCrystal = -1;
    int m_pendingBeam = -1;
    std::array<double, 8> m_tempExact{};
    std::array<int, 8> m_tempShown{};
    std::function<qint64()> m_clock;
    qint64 m_offset = 0;
    qint64 m_last = 0;
    qint64 m_diodeCarry = 0, m_crystalCarry = 0, m_beamCarry = 0;
    bool m_noise = true;
    quint16 cycledFaults(qint64 t) const;
    double drift(int channel, qint64 t) const;
    qint64 m_epoch = 0;
    int m_cycleBit = -1;
    qint64 m_cycleEvery = 0, m_cycleLasts = 0, m_cycleStart = 0;
    bool m_logging = true;
    std::array<bool, SimMotorCount> m_stuck{};
    int m_motorSpeedup = 1;
    std::mt19937 m_rng{20240611};
};
