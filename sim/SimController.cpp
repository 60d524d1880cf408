/*
 * Simulates the laser controller at the far end of the serial line: a byte-addressed memory of
 * big-endian words, plus a SimState holding switches, settings, temperatures and motor positions.
 * respond() takes one request frame, logs it and brings the simulation up to the present with
 * update(). It then checks the frame, runs the command through execute() and lets the head of the
 * injected-fault queue spoil the reply. Time comes from a replaceable millisecond clock plus an
 * offset that advance() adds to; update() turns each elapsed interval into temperature approach,
 * motor travel and hour-counter growth. Measured values are worked out from the settings on each
 * read, with optional noise.
 */
#include "sim/SimController.h"

#include "link/Commands.h"
#include "link/FrameCodec.h"
#include "link/MemoryMap.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <numbers>

namespace {
// How fast measured temperatures follow their settings.
constexpr double TempTimeConstantMs = 4000.0;
// Hour counters count tenths of an hour.
constexpr qint64 MsPerTenthHour = 360000;
// Upper bounds checked by the set commands below; a value beyond them is refused with OutOfRange
// and the state stays as it was.
constexpr int MaxCurrentLimit = 7000;   // A x 100
constexpr int MaxPowerLimit = 10000;    // W x 100
constexpr quint32 MaxRepRate = 1000000; // Hz
constexpr int MaxTime = 10000;          // ns, or us x 10
constexpr int MaxPercent = 1000;        // % x 10
constexpr int MaxTemperature = 2500;    // tenths of a degree
constexpr quint32 MaxIndex = 0xFFFFFF;  // motor indexes travel in 24 bits
// Diode model: 1 W of pump power per ampere above an 8 A threshold.
constexpr int ThresholdCurrent = 800;

// Two uppercase hex digits for the low eight bits of byte; for example, 0x3C gives "3C".
void appendByte(QByteArray& out, int byte) {
    static const char digits[] = "0123456789ABCDEF";
    out.append(digits[(byte >> 4) & 15]);
    out.append(digits[byte & 15]);
}

// A frame with whatever count and checksum the caller wants, for spoiled replies.
QByteArray rawFrame(int count, int code, const QVector<quint16>& words, int checksum) {
    // Built without checks: count, code, each word high byte first, the 16-bit checksum high byte
    // first, then FrameEnd. A count or checksum that disagrees with the words goes out as given.
    QByteArray out;
    appendByte(out, count);
    appendByte(out, code);
    for (quint16 w : words) {
        appendByte(out, w >> 8);
        appendByte(out, w & 0xFF);
    }
    appendByte(out, (checksum >> 8) & 0xFF);
    appendByte(out, checksum & 0xFF);
    out.append(FrameEnd);
    return out;
}

// The byte spelled by the hex characters at i and i+1; for example, "1F" gives 31. The callers
// check that both characters exist.
int byteAt(const QByteArray& chars, int i) {
    return HexValue(chars.at(i)) * 16 + HexValue(chars.at(i + 1));
}

// Switch commands accept only these two words; setSwitch refuses any other with OutOfRange.
bool isSwitch(quint16 w) {
    return w == 0 || w == Cmd::OnWord;
}

// Data words each command carries: -1 not in the catalogue, -2 checked by the command itself.
int requestWords(int code) {
    // execute() checks a request's word count against this table before dispatching, so each
    // command case can index w up to its count; a code that returns -2 checks its own count.
    switch (code) {
    case 8:
    case 10:
    case 11:
    case 13:
    case 14:
    case 17:
    case 18:
    case 19:
    case 25:
    case 27:
    case 40:
    case 87:
    case 89:
    case 100:
    case 109:
    case 110:
    case 113:
    case 116:
    case 119:
    case 120:
    case 121:
    case 124:
    case 125:
        return 0;
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 9:
    case 12:
    case 16:
    case 26:
    case 32:
    case 35:
    case 37:
    case 38:
    case 39:
    case 86:
    case 93:
    case 95:
    case 98:
    case 104:
    case 105:
    case 106:
    case 107:
    case 108:
    case 112:
    case 115:
        return 1;
    case 24:
    case 96:
    case 97:
    case 99:
    case 101:
    case 102:
    case 103:
    case 117:
    case 118:
    case 127:
        return 2;
    case 88:
        return 5;
    case 94:
        return 6;
    case 123:
    case 126:
        return -2;
    default:
        return -1;
    }
}
} // namespace

SimController::SimController(SimPreset preset) : m_mem(Mem::Size, '\0') {
    // The lambda shares ownership of the timer, so the default clock runs for as long as m_clock
    // holds it; it counts milliseconds from construction.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    m_clock = [timer] { return timer->elapsed(); };
    m_last = now();
    // m_last marks how far update() has got; m_epoch fixes the phase of the temperature drift.
    m_epoch = m_last;
    loadDefaults(preset);
}

// ---------------------------------------------------------------- defaults

void SimController::loadDefaults(SimPreset preset) {
    // Clearing first removes anything left by an earlier image or memory write, not only the
    // fields set below.
    m_mem.fill('\0');
    // Text fields are padded with spaces and cut to their length, so "Ready" in 10 bytes is
    // followed by five spaces.
    auto setText = [this](int address, int length, const char* text) {
        const QByteArray t = QByteArray(text).leftJustified(length, ' ', true);
        for (int i = 0; i < length; ++i)
            m_mem[address + i] = t.at(i);
    };
    const bool full = preset == SimPreset::Full;

    setMemoryWord(Mem::MaxMeasCurrent, 4500);
    setMemoryWord(Mem::VoltageLimit, 2500);
    const quint16 powers[6] = {3000, 3000, 3000, 3000, 1200, 600};
    for (int i = 0; i < 6; ++i)
        setMemoryWord(Mem::PowerValues + 2 * i, powers[i]);
    setMemoryWord(Mem::MaxSetCurrent, 4000);
    setText(Mem::InfoText1, 60, "Simulated laser controller, serial SIM-0001");
    setText(Mem::InfoText2, 80, "Diode-pumped Q-switched laser with harmonics up to 5HG");
    setText(Mem::WelcomeLine3, 20, "Simulated Laser");
    setText(Mem::WelcomeLine4, 10, "Ready");
    setMemoryWord(Mem::FpsDelay, 10 << 8);
    setMemoryWord(Mem::ShutterCurrentLimit, 1000);
    setMemoryWord(Mem::SwitchWord, 0);
    setMemoryWord(Mem::GateDelay, 20 << 8);
    for (int i = 0; i < 4; ++i)
        setMemoryWord(Mem::TempCalibration + 2 * i, (100 << 8) | 100);

    if (full) {
        setMemoryWord(Mem::Availability1, 0);
        // 0xF0FF sets enable bits 0 to 7 and 12 to 15 and leaves 8 to 11 clear. faultWord() raises
        // a temperature bit only when its enable bit is set.
        setMemoryWord(Mem::ErrorEnable, 0xF0FF);
        // High byte: every screen; low byte: 4 monitors, harmonic window version 3, chiller monitoring.
        setMemoryWord(Mem::Option1,
                      0xFF00 | (1 << Opt1::ChillerMonitoring) | (2 << Opt1::HarmonicVersionShift) | 4);
        setMemoryWord(Mem::Option2, 3 | (1 << Opt2::Burst) | (1 << Opt2::Program) | (1 << Opt2::PulseEnergy));
        setMemoryWord(Mem::Availability2, 0);
    } else {
        // powerMonitors() takes a set bit of Availability1 to mean that the monitor is not fitted.
        setMemoryWord(Mem::Availability1, 0x00FF);
        // Diode and chiller temperatures, laser crystal, flow 1.
        setMemoryWord(Mem::ErrorEnable,
                      (1 << 0) | (1 << 1) | (1 << ErrEnable::CrystalTemp) | (1 << ErrEnable::Flow1));
        setMemoryWord(Mem::Option1, quint16((0x01 | 0x02 | 0x04 | 0x40 | 0x80) << 8));
        setMemoryWord(Mem::Option2, 1 << Opt2::Program);
        setMemoryWord(Mem::Availability2, 0x0003);
    }

    // 765 nm calibration, nm x 10000 in 32 bits.
    setMemoryWord(Mem::CalWavelength, quint16(7650000u >> 16));
    // The 32-bit value goes high word first: 7650000 is 116 x 65536 + 47824, so the words are 116
    // and 47824.
    setMemoryWord(Mem::CalWavelength + 2, quint16(7650000u & 0xFFFF));

    // Each of the eight FPS sets holds 10 bytes of n*16 + k*3; for example, byte 3 of set 2 is 41.
    // FpsOffered then sets bits 0 to 7 in the full preset and bits 0 and 1 otherwise.
    setMemoryWord(Mem::FpsSelected, 1);
    for (int n = 1; n <= 8; ++n)
        for (int k = 0; k < 10; ++k)
            m_mem[Mem::FpsSetAddress(n) + k] = char(n * 16 + k * 3);
    setMemoryWord(Mem::FpsOffered, full ? 0x00FF : 0x0003);
    for (int i = 0; i < 100; ++i)
        setMemoryWord(Mem::PivTable + 2 * i, quint16(i * 40));

    // Diode hours are a 32-bit count of tenths, high word first; addHours() carries into the high
    // word.
    setMemoryWord(Mem::DiodeHours, 0);
    setMemoryWord(Mem::DiodeHours + 2, 12345); // 1234.5 h
    // Crystal spot p gets (p*7 mod 50) x 10 tenths; for spot 8, 56 mod 50 is 6, stored as 60.
    for (int p = 0; p < 36; ++p)
        setMemoryWord(Mem::CrystalHours + 2 * p, quint16(p * 7 % 50 * 10));
    for (int p = 0; p < 10; ++p)
        setMemoryWord(Mem::BeamHours + 2 * p, quint16(p * 25));

    for (int m = 0; m < SimMotorCount; ++m)
        m_mem[Mem::StepRates + m] = char(100); // 1000 steps/s
    setMemoryWord(Mem::PhaseHighLimit, 60000);
    setMemoryWord(Mem::PhaseLowLimit, 1000);
    for (int i = 0; i < 8; ++i) {
        setMemoryWord(Mem::HighTempLimits + 2 * i, 20); // 2.0 degrees either side
        setMemoryWord(Mem::LowTempLimits + 2 * i, 20);
    }

    // State returns to its defaults. Temperatures start at their settings, and m_tempExact and
    // m_tempShown are set to match, so update() neither warms from zero nor takes them for
    // hand-set values.
    m_s = SimState{};
    m_s.tempSettings = {250, 200, 550, 600, 650, 700, 300, 250}; // harmonic ovens run warm
    m_s.temperatures = m_s.tempSettings;
    for (int i = 0; i < 8; ++i) {
        m_tempExact[i] = m_s.temperatures[i];
        m_tempShown[i] = m_s.temperatures[i];
    }
    // Five motor indexes. The X and Y tables step by 2000 from 10000 to 20000, and the beam table
    // by 1500 from 5000 to 18500.
    m_s.motorIndex = {32767, 5000, 10000, 10000, 0};
    for (int i = 0; i < 6; ++i) {
        m_s.xTable[i] = 10000 + 2000u * i;
        m_s.yTable[i] = 10000 + 2000u * i;
    }
    for (int i = 0; i < 10; ++i)
        m_s.beamTable[i] = 5000 + 1500u * i;
    // The active FPS words are set 1 read as big-endian byte pairs, so the first is 16 << 8 | 19 =
    // 0x1013.
    for (int k = 0; k < 5; ++k)
        m_s.fpsSet[k] = quint16(quint8(m_mem[Mem::FpsSetAddress(1) + 2 * k]) << 8 |
                                quint8(m_mem[Mem::FpsSetAddress(1) + 2 * k + 1]));
    // Each burst entry carries its number, counted from 1, in the high byte of its first word,
    // which is where command 94 reads it.
    for (int i = 0; i < SimBurstEntries; ++i)
        m_s.burst[i][0] = quint16((i + 1) << 8);
}

// A controller reset switches the outputs off and stops the motors; settings and memory stay.
void SimController::reset() {
    // Moves in flight are dropped, leaving each index where the last update() put it, and a
    // crystal or beam position still pending is never taken.
    m_s.diodesOn = m_s.shutterOpen = m_s.qswitchOn = false;
    m_s.remote = m_s.motorScreen = false;
    m_s.faultWord = 0;
    m_moves.clear();
    m_pendingCrystal = m_pendingBeam = -1;
}

// ---------------------------------------------------------------- time

qint64 SimController::now() const {
    return m_clock() + m_offset;
}

void SimController::setClock(std::function<qint64()> msNow) {
    // The gap between the two clocks at this moment is added to m_last and to each started move,
    // so a clock switch does not count as elapsed time. A move with start -1 has not begun and
    // gets its start later.
    const qint64 before = now();
    m_clock = std::move(msNow);
    const qint64 shift = now() - before;
    // Keep what is in progress where it was on the old clock.
    m_last += shift;
    for (Move& mv : m_moves)
        if (mv.start >= 0) mv.start += shift;
}

void SimController::advance(qint64 ms) {
    // Skips time forward at once. update() then treats the whole step as one interval, so a long
    // step can finish several queued moves in one call.
    m_offset += ms;
    update();
}

SimState& SimController::state() {
    // Brought up to date first. Changes made through the returned reference take effect at the
    // next update(), where a changed temperature is taken as set by hand.
    update();
    return m_s;
}

void SimController::addHours(int address, bool wide, qint64& carryMs, qint64 dt) {
    // The carry keeps the milliseconds short of a tenth of an hour, so frequent small updates
    // still add up: 200000 ms carried plus a 200000 ms step gives one tenth and leaves 40000.
    carryMs += dt;
    const qint64 tenths = carryMs / MsPerTenthHour;
    if (tenths == 0) return;
    carryMs %= MsPerTenthHour;
    // A wide counter spans two words, high word first, and wraps past 2^32; a narrow one stops at
    // 65535.
    if (wide) {
        const quint32 v = (quint32(memoryWord(address)) << 16 | memoryWord(address + 2)) + quint32(tenths);
        setMemoryWord(address, quint16(v >> 16));
        setMemoryWord(address + 2, quint16(v & 0xFFFF));
    } else {
        setMemoryWord(address, quint16(std::min<qint64>(65535, memoryWord(address) + tenths)));
    }
}

void SimController::update() {
    const qint64 t = now();
    const qint64 dt = t - m_last;
    // Nothing happens until the clock passes m_last, which includes any time after it has been set
    // back.
    if (dt <= 0) return;
    m_last = t;

    // First-order approach: each step closes the fraction k of the gap to the setting plus drift.
    // dt = 4000 ms gives k of about 0.63, and two steps of 2000 ms give the same result as one
    // step of 4000.
    const double k = 1.0 - std::exp(-double(dt) / TempTimeConstantMs);
    for (int i = 0; i < 8; ++i) {
        // A value that differs from the one last shown was written through state(), so the
        // approach restarts from it. Otherwise the exact value keeps its fraction, so rounding
        // cannot stall a slow approach.
        if (m_s.temperatures[i] != m_tempShown[i]) m_tempExact[i] = m_s.temperatures[i]; // set by hand
        m_tempExact[i] += (m_s.tempSettings[i] + drift(i, t) - m_tempExact[i]) * k;
        m_s.temperatures[i] = m_tempShown[i] = int(std::lround(m_tempExact[i]));
    }

    // Moves run one at a time, in queue order. A finished move hands its end time to the next, so
    // time left over in this interval carries into it.
    while (!m_moves.isEmpty()) {
        Move& mv = m_moves.first();
        // A head move with no start time counts as started at the beginning of this interval.
        if (mv.start < 0) mv.start = t - dt;
        // A stuck motor holds its own move and every move behind it. Its start time is kept, so
        // once freed it jumps to the position the elapsed time gives, or straight to its end.
        if (m_stuck[mv.motor]) break;
        const qint64 end = mv.start + mv.durationMs;
        if (t >= end) {
            m_s.motorIndex[mv.motor] = mv.to;
            m_moves.removeFirst();
            if (!m_moves.isEmpty()) m_moves.first().start = end;
            continue;
        }
        // Linear travel: a move from 10000 to 12000 over 2000 ms is at 10500 after 500 ms.
        const double done = double(t - mv.start) / double(mv.durationMs);
        m_s.motorIndex[mv.motor] = quint32(std::llround(mv.from + (double(mv.to) - mv.from) * done));
        break;
    }
    // A spot or beam position chosen by 107 or 108 becomes current only when every queued move is
    // done, so reads during travel return the old one.
    if (m_moves.isEmpty()) {
        if (m_pendingCrystal >= 0) m_s.crystalPosition = m_pendingCrystal;
        if (m_pendingBeam >= 0) m_s.beamPosition = m_pendingBeam;
        m_pendingCrystal = m_pendingBeam = -1;
    }

    // Hours grow only while the diodes are on: the diode total, plus the counters of the current
    // crystal spot and beam position. Each carry is shared across spots or positions, so changing
    // spot passes the remainder on to the new one.
    if (m_s.diodesOn) {
        addHours(Mem::DiodeHours, true, m_diodeCarry, dt);
        addHours(Mem::CrystalHours + 2 * m_s.crystalPosition, false, m_crystalCarry, dt);
        addHours(Mem::BeamHours + 2 * m_s.beamPosition, false, m_beamCarry, dt);
    }
}

// ---------------------------------------------------------------- motors

int SimController::stepsPerSecond(int motor) const {
    // The low seven bits of the motor's rate byte, times ten, at least 10: 100 gives 1000 steps/s,
    // 0xC8 gives 720 and 0 gives 10.
    const int rate = quint8(m_mem.at(Mem::StepRates + motor)) & 0x7F;
    return std::max(1, rate) * 10;
}

void SimController::queueMove(int motor, quint32 to) {
    // A move starts from the last queued target of the same motor, so queued moves chain. A move
    // to where the motor will already be is dropped.
    quint32 from = m_s.motorIndex[motor];
    for (const Move& mv : m_moves)
        if (mv.motor == motor) from = mv.to;
    if (from == to) return;
    const qint64 steps = std::abs(qint64(to) - qint64(from));
    // The move starts now only if nothing is queued; otherwise it starts when the move ahead ends.
    // Its duration is steps over rate, divided by m_motorSpeedup, and at least 1 ms: 2000 steps at
    // 1000 steps/s with m_motorSpeedup 1 take 2000 ms.
    Move mv{motor, from, to, m_moves.isEmpty() ? now() : -1,
            std::max<qint64>(1, steps * 1000 / stepsPerSecond(motor) / m_motorSpeedup)};
    m_moves.append(mv);
}

void SimController::setMotorStuck(int motor, bool stuck) {
    if (motor < 0 || motor >= SimMotorCount) return;
    // Updating first lets the time up to now run with the motor's old state.
    update();
    m_stuck[motor] = stuck;
}

int SimController::movingMotor() const {
    return m_moves.isEmpty() ? -1 : m_moves.first().motor;
}

quint16 SimController::busyWord() const {
    const int m = movingMotor();
    // Sets bit 8 + m for the motor of the head move, so motor 2 gives 0x0400; motors queued behind
    // it are not shown.
    return m < 0 ? 0 : quint16(256 << m);
}

// ---------------------------------------------------------------- measured values

int SimController::noise(int amplitude) {
    // Zero when noise is off, so tests see exact values; otherwise uniform in
    // -amplitude..amplitude, drawn from m_rng.
    if (!m_noise || amplitude <= 0) return 0;
    return std::uniform_int_distribution<int>(-amplitude, amplitude)(m_rng);
}

int SimController::diodeCount() const {
    return (memoryWord(Mem::Option2) & Opt2::DiodeCountMask) + 1;
}

int SimController::measuredCurrent() {
    if (!m_s.diodesOn) return 0;
    // In constant power the current follows the set power plus the 8 A threshold, capped at
    // maxCurrent, and is 0 when no power is set. For example, setPower 1500 gives 2300.
    const int target = m_s.constantPower
                           ? std::min(m_s.maxCurrent, m_s.setPower > 0 ? m_s.setPower + ThresholdCurrent : 0)
                           : m_s.setCurrent;
    return std::max(0, target + noise(2));
}

int SimController::measuredPower() {
    if (!m_s.diodesOn) return 0;
    // The same model run the other way: setCurrent 2000 gives 1200, which is 12 W, and any current
    // below the threshold gives 0.
    const int target = m_s.constantPower ? m_s.setPower : std::max(0, m_s.setCurrent - ThresholdCurrent);
    return std::max(0, target + noise(3));
}

int SimController::measuredVoltage() {
    if (!m_s.diodesOn) return 0;
    // Two diodes at 2300 give 2 x (180 + 23) = 406, plus noise; measuredCurrent() draws its own
    // noise again.
    return diodeCount() * (180 + measuredCurrent() / 100) + noise(1);
}

std::array<int, 6> SimController::powerMonitors() {
    std::array<int, 6> p{};
    const int power = measuredPower();
    const int diodes = diodeCount();
    // The first min(diodes, monitors, 4) diode monitors each read an equal share: 1200 over 4
    // diodes gives 300 each.
    const int monitors = std::min(4, memoryWord(Mem::Option1) & Opt1::MonitorMask);
    for (int i = 0; i < std::min(diodes, monitors); ++i)
        p[i] = power / diodes;
    // The output monitors read only while diodes, shutter and Q-switch are all on. For 1200 at
    // attenuation 250, the output monitor gives 480 x 750 / 1000 = 360 and the SHG monitor half
    // that, 180.
    if (m_s.diodesOn && m_s.shutterOpen && m_s.qswitchOn) {
        // The output power monitor reads only where one is fitted.
        const bool monitor = !(memoryWord(Mem::Availability1) & (1 << Avail1::HarmonicPowerMonitor));
        p[4] = monitor ? power * 4 / 10 * (MaxPercent - m_s.attenuation) / MaxPercent : 0;
        const bool shg = !(memoryWord(Mem::Availability1) & (1 << Avail1::ShgPower));
        p[5] = shg ? p[4] / 2 : 0;
    }
    return p;
}

quint16 SimController::statusWord() const {
    quint16 w = 0;
    if (m_s.diodesOn) w |= 1 << StatusBit::DiodesOn;
    if (m_s.shutterOpen) w |= 1 << StatusBit::ShutterOpen;
    if (m_s.qswitchOn) w |= 1 << StatusBit::QSwitchOn;
    if (m_s.remote) w |= 1 << StatusBit::RemoteMode;
    if (m_s.laserEnable) w |= (1 << StatusBit::LaserEnableRefresh) | (1 << StatusBit::LaserEnableLoad);
    return w;
}

quint16 SimController::pulseStatusWord() const {
    quint16 w = 0;
    if (m_s.constantPower) w |= 1 << PulseBit::ConstantPower;
    if (m_s.fps) w |= 1 << PulseBit::Fps;
    if (m_s.twinPulse) w |= 1 << PulseBit::TwinPulse;
    if (m_s.externalTrigger) w |= 1 << PulseBit::ExternalTrigger;
    if (m_s.gate) w |= quint16(1 << PulseBit::Gate);
    return w;
}

// Slow wandering of a temperature about its setting, in tenths of a degree.
double SimController::drift(int channel, qint64 t) const {
    // Returns zero while noise is off, so the chiller warming below does not happen either.
    if (!m_noise) return 0;
    static constexpr double amplitude[8] = {3, 3, 1.5, 1.5, 1.5, 1.5, 2, 2};
    static constexpr double periodMin[8] = {23, 31, 17, 19, 29, 37, 13, 41};
    const double minutes = double(t - m_epoch) / 60000.0;
    // Each channel wanders on a sine with its own amplitude and period, counted from m_epoch; the
    // chiller swings by up to 3 tenths over 31 minutes. A flow-1 fault, whether set or cycled,
    // adds 15 tenths, and 3 + 15 = 18 still lies inside the default limit of 20.
    double d = amplitude[channel] * std::sin(2 * std::numbers::pi * minutes / periodMin[channel]);
    // Without its water flow the chiller warms, though not beyond its limits.
    if (channel == TempIndex::Chiller && ((m_s.faultWord | cycledFaults(t)) >> FaultBit::Flow1 & 1)) d += 15;
    return d;
}

void SimController::setWarning(int faultBit, bool raised) {
    // Updating first keeps the time before the change under the old fault word, which the chiller
    // drift reads; bits outside 0..15 are ignored.
    update();
    if (faultBit < 0 || faultBit > 15) return;
    if (raised)
        m_s.faultWord |= quint16(1u << faultBit);
    else
        m_s.faultWord &= quint16(~(1u << faultBit));
}

void SimController::setWarningCycle(int faultBit, qint64 everyMs, qint64 lastsMs) {
    update();
    // A period of zero or less, or a bit outside 0..15, turns cycling off. The duration is clamped
    // to 1..everyMs-1 so the bit clears within each period, and the cycle counts from now.
    m_cycleBit = everyMs > 0 && faultBit >= 0 && faultBit <= 15 ? faultBit : -1;
    m_cycleEvery = everyMs;
    m_cycleLasts = std::clamp<qint64>(lastsMs, 1, std::max<qint64>(1, everyMs - 1));
    m_cycleStart = now();
}

quint16 SimController::cycledFaults(qint64 t) const {
    if (m_cycleBit < 0) return 0;
    const qint64 since = t - m_cycleStart;
    // The bit is raised from one full period after the start, for the first lastsMs of each
    // period: every 10000 ms lasting 2000 ms raises it over 10000-11999, 20000-21999 and so on.
    return since >= m_cycleEvery && since % m_cycleEvery < m_cycleLasts ? quint16(1u << m_cycleBit) : 0;
}

quint16 SimController::faultWord() const {
    // Set and cycled bits, plus temperature bits worked out on each read from the last update(),
    // so a temperature bit clears itself once the reading is back within its limits.
    quint16 w = m_s.faultWord | cycledFaults(now());
    const quint16 enabled = memoryWord(Mem::ErrorEnable);
    for (int i = 0; i < 8; ++i) {
        // The error-enable word lists the Q-switch before the laser crystal; the fault word the other way
        // round.
        const int enableBit = i == TempIndex::LaserCrystal ? ErrEnable::CrystalTemp
                              : i == TempIndex::QSwitch    ? ErrEnable::QSwitchTemp
                                                           : i;
        // A channel whose enable bit is clear adds no temperature bit; its bit in w can come only
        // from a set or cycled fault.
        if (!(enabled & (1 << enableBit))) continue;
        const int high = m_s.tempSettings[i] + memoryWord(Mem::HighTempLimits + 2 * i);
        const int low = m_s.tempSettings[i] - memoryWord(Mem::LowTempLimits + 2 * i);
        // Limits are offsets from the setting: a setting of 250 with a high limit of 20 raises the
        // bit above 270, and a low limit of 20 raises it below 230.
        if (m_s.temperatures[i] > high || m_s.temperatures[i] < low) w |= quint16(1 << i);
    }
    return w;
}

// ---------------------------------------------------------------- memory

quint16 SimController::memoryWord(int a) const {
    // Big-endian words at any byte address. An address whose two bytes do not both lie in memory
    // reads 0, and setMemoryWord() ignores it.
    if (a < 0 || a + 1 >= Mem::Size) return 0;
    return quint16(quint8(m_mem.at(a)) << 8 | quint8(m_mem.at(a + 1)));
}

void SimController::setMemoryWord(int a, quint16 w) {
    if (a < 0 || a + 1 >= Mem::Size) return;
    m_mem[a] = char(w >> 8);
    m_mem[a + 1] = char(w & 0xFF);
}

bool SimController::loadMemoryImage(const QString& path, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    QFile f(path);
    // On any failure the memory keeps its contents and the reason goes to error when one is given.
    if (!f.open(QIODevice::ReadOnly)) return fail(QStringLiteral("%1: %2").arg(path, f.errorString()));
    // The image is the last comma-separated field, in double quotes.
    QByteArray text = f.readAll().split(',').last().trimmed();
    // Surrounding double quotes are stripped; what remains must be exactly two hex digits per
    // memory byte.
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"')) text = text.mid(1, text.size() - 2);
    if (text.size() != 2 * Mem::Size)
        return fail(QStringLiteral("%1: %2 characters of image, expected %3")
                        .arg(path)
                        .arg(text.size())
                        .arg(2 * Mem::Size));
    const QByteArray bytes = QByteArray::fromHex(text);
    // fromHex skips characters that are not hex digits, so the length checks alone would let a
    // stray character through; every character is checked as well.
    const bool allHex = std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(uchar(c)); });
    if (!allHex || bytes.size() != Mem::Size) return fail(QStringLiteral("%1: not a hex image").arg(path));
    // Only the memory is replaced; the switches, settings and positions in m_s stay as they were.
    m_mem = bytes;
    return true;
}

// ---------------------------------------------------------------- frames

void SimController::injectFault(const SimFault& f) {
    // None is ignored and a count below 1 counts as 1. Faults queue in order, and the head fault
    // acts on the next count replies before the one behind it takes over.
    if (f.kind == SimFault::None) return;
    SimFault q = f;
    q.count = std::max(1, f.count);
    m_faults.append(q);
}

QList<int> SimController::receivedCodes() const {
    QList<int> codes;
    // The code comes from characters 2 and 3 of each logged frame, or -1 for a frame shorter than
    // four characters; frames are logged only while m_logging is set.
    for (const QByteArray& f : m_log)
        codes.append(f.size() >= 4 ? byteAt(f, 2) : -1);
    return codes;
}

QByteArray SimController::handleFrame(const QByteArray& chars) {
    return respond(chars).chars;
}

SimReply SimController::respond(const QByteArray& chars) {
    if (m_logging) m_log.append(chars);
    update();

    // The code is taken even from a bad frame so that the refusal can echo it; it is 0 when the
    // frame is too short.
    const int code = chars.size() >= 4 ? byteAt(chars, 2) : 0;
    SimFault* fault = m_faults.isEmpty() ? nullptr : &m_faults.first();
    auto useFault = [this] {
        if (--m_faults.first().count <= 0) m_faults.removeFirst();
    };

    QByteArray reply;
    bool isReset = false;
    bool ack = true;
    // A Status fault answers with its own status before the frame is decoded or run, so the
    // command has no effect.
    if (fault && fault->kind == SimFault::Status) {
        reply = EncodeAck(code, fault->value);
        useFault();
        return {reply, 0};
    }

    const auto frame = DecodeFrame(chars);
    // An oversized count is refused first, then a bad length, then a bad checksum; only a frame
    // that passes all three is executed.
    if (chars.size() >= 2 && byteAt(chars, 0) > MaxFrameWords) {
        reply = EncodeAck(code, TooManyWords);
    } else if (!frame || !frame->lengthOk) {
        reply = EncodeAck(code, WrongLength);
    } else if (!frame->checksumOk) {
        reply = EncodeAck(code, BadChecksum);
    } else {
        reply = execute(frame->code, frame->words, isReset, ack);
    }
    // A reset sends nothing, and the fault at the head of the queue waits for the next frame.
    if (isReset) return {};

    SimReply out{reply, 0};
    // The remaining faults act after the command has run, so its effect stays and only the reply
    // is spoiled.
    if (m_faults.isEmpty()) return out;
    const SimFault f = m_faults.first();
    useFault();
    switch (f.kind) {
    case SimFault::NoReply:
        // NoReply withholds the reply, Late sends it after a delay of at least 0, Partial sends
        // only its first value characters, and LowerCase sends it in lower case.
        return {};
    case SimFault::Late:
        out.delayMs = std::max(0, f.value);
        return out;
    case SimFault::Partial:
        out.chars = reply.left(std::max(0, f.value));
        return out;
    case SimFault::LowerCase:
        out.chars = reply.toLower();
        return out;
    default:
        break;
    }
    // The other kinds rebuild the reply from its own decoded parts, without the CR, and then spoil
    // one of them.
    const auto d = DecodeFrame(reply.chopped(1));
    int count = d->count, rcode = d->code;
    QVector<quint16> words = d->words;
    int sum = d->checksum;
    if (f.kind == SimFault::BadChecksum) {
        sum = (sum + 1) & 0xFFFF;
    } else if (f.kind == SimFault::WrongCode) {
        // For an acknowledgement, WrongCode flips the low bit of the echoed code in the first
        // word; for a data reply it flips the low bit of the reply code. The checksum is then
        // recomputed, so only the code is wrong.
        if (ack)
            words[0] ^= 0x0100; // the echo names another command
        else
            rcode ^= 1;
        sum = FrameChecksum(rcode, words);
    } else if (f.kind == SimFault::WrongCount) {
        // WrongCount appends a zero word with a matching count and checksum, so the frame is well
        // formed but one word longer.
        words.append(0);
        count = int(words.size());
        sum = FrameChecksum(rcode, words);
    }
    out.chars = rawFrame(count, rcode, words, sum);
    return out;
}

QByteArray SimController::execute(int code, const QVector<quint16>& w, bool& isReset, bool& isAck) {
    // isAck stays true unless data() builds the reply; respond() uses it to decide which code a
    // WrongCode fault changes.
    isAck = true;
    auto ack = [code] { return EncodeAck(code, Accepted); };
    auto refuse = [code](int status) { return EncodeAck(code, status); };
    auto data = [code, &isAck](const QVector<quint16>& words) {
        isAck = false;
        return EncodeFrame(Cmd::ReplyCode(code), words);
    };
    // A 24-bit index from the low byte of w[0] and all of w[1]: 0x0201 and 0x86A0 give 0x0186A0 =
    // 100000. The high byte of w[0] names the motor or position.
    auto index24 = [&] { return quint32(w[0] & 0xFF) << 16 | w[1]; };
    // The reverse: the high byte of the first word names the motor or position, and its low byte
    // holds index bits 16 to 23.
    auto indexWords = [](int high, quint32 index) {
        return QVector<quint16>{quint16(high << 8 | ((index >> 16) & 0xFF)), quint16(index & 0xFFFF)};
    };
    auto setSwitch = [&](bool& flag) {
        if (!isSwitch(w[0])) return refuse(OutOfRange);
        flag = w[0] == Cmd::OnWord;
        return ack();
    };
    // w[0] is compared unsigned with max, so a limit set by another command, such as maxCurrent,
    // also bounds it.
    auto setValue = [&](int& value, int max) {
        if (w[0] > max) return refuse(OutOfRange);
        value = w[0];
        return ack();
    };

    // A code the table does not know is refused as unknown, and a word count that differs is
    // refused as wrong length; -2 lets any count through to the case.
    const int expected = requestWords(code);
    if (expected == -1) return refuse(UnknownCode);
    if (expected >= 0 && w.size() != expected) return refuse(WrongLength);

    SimState& s = m_s;
    switch (code) {
    case 0:
        return setSwitch(s.diodesOn);
    case 1:
        return setSwitch(s.shutterOpen);
    case 2:
        return setSwitch(s.qswitchOn);
    case 3:
        return setSwitch(s.remote);
    case 4:
        return setSwitch(s.motorScreen);
    case 7:
        // respond() sees isReset and sends nothing back.
        reset();
        isReset = true;
        return {};
    case 8:
        return data({statusWord()});
    case 9:
        return setValue(s.setCurrent, s.maxCurrent);
    case 10:
        return data({quint16(s.setCurrent)});
    case 11:
        return data({quint16(measuredCurrent())});
    case 12:
        // Lowering the limit pulls the set current down with it: a limit of 3000 with 3500 set
        // leaves 3000.
        if (w[0] > MaxCurrentLimit) return refuse(OutOfRange);
        s.maxCurrent = w[0];
        s.setCurrent = std::min(s.setCurrent, s.maxCurrent);
        return ack();
    case 13:
        return data({quint16(s.maxCurrent)});
    case 14:
        return data({quint16(measuredVoltage())});
    case 16:
        return setValue(s.setPower, MaxPowerLimit);
    case 17:
        return data({quint16(s.setPower)});
    case 18:
        return data({quint16(measuredPower())});
    case 19: {
        QVector<quint16> words;
        for (int p : powerMonitors())
            words.append(quint16(p));
        return data(words);
    }
    case 24: {
        // Rate in Hz, high word first, accepted from 1 to 1000000.
        const quint32 rate = quint32(w[0]) << 16 | w[1];
        if (rate < 1 || rate > MaxRepRate) return refuse(OutOfRange);
        s.repRate = rate;
        return ack();
    }
    case 25:
        return data({quint16(s.repRate >> 16), quint16(s.repRate & 0xFFFF)});
    case 26:
        return setValue(s.offTime, MaxTime);
    case 27:
        return data({quint16(s.offTime)});
    case 32:
        return setSwitch(s.constantPower);
    case 35:
        return setSwitch(s.fps);
    case 37:
        return setSwitch(s.twinPulse);
    case 38:
        return setSwitch(s.externalTrigger);
    case 39:
        return setSwitch(s.gate);
    case 40:
        return data({pulseStatusWord()});
    case 86:
        return setValue(s.energy, MaxPercent);
    case 87:
        return data({quint16(s.energy)});
    case 88:
        std::copy(w.begin(), w.end(), s.fpsSet.begin());
        return ack();
    case 89:
        return data(QVector<quint16>(s.fpsSet.begin(), s.fpsSet.end()));
    case 93:
        s.burstCycles = w[0];
        return ack();
    case 94: {
        // Entries are numbered from 1; the end mark carries the number after the last entry.
        const int number = w[0] >> 8;
        if (number < 1 || number > SimBurstEntries) return refuse(OutOfRange);
        // All six words are kept, the number word included, at index number - 1.
        std::copy(w.begin(), w.end(), s.burst[number - 1].begin());
        return ack();
    }
    case 95: {
        // Reads address entries from 0, so index 0 returns entry number 1.
        const int i = w[0] >> 8;
        if (i >= SimBurstEntries) return refuse(OutOfRange);
        return data(QVector<quint16>(s.burst[i].begin(), s.burst[i].end()));
    }
    case 96:
    case 97: {
        const int motor = w[0] >> 8;
        if (motor >= SimMotorCount) return refuse(OutOfRange);
        // Refused while any motor is moving, not only this one.
        if (movingMotor() >= 0) return refuse(MotorBusy);
        const qint64 steps = index24();
        // Clockwise lowers the index.
        const qint64 target = s.motorIndex[motor] + (code == 96 ? -steps : steps);
        // The target must lie in 0..0xFFFFFF: from 10000, 500 steps aim at 10500 with 97 or 9500
        // with 96.
        if (target < 0 || target > MaxIndex) return refuse(OutOfRange);
        queueMove(motor, quint32(target));
        return ack();
    }
    case 98: {
        const int motor = w[0] >> 8;
        if (motor >= SimMotorCount) return refuse(OutOfRange);
        return data(indexWords(motor, s.motorIndex[motor]));
    }
    case 99: {
        const int motor = w[0] >> 8;
        if (motor >= SimMotorCount) return refuse(OutOfRange);
        if (movingMotor() >= 0) return refuse(MotorBusy);
        // Sets the index outright, with no travel.
        s.motorIndex[motor] = index24();
        return ack();
    }
    case 100:
        return data({busyWord()});
    case 101:
    case 102:
    case 103: {
        const int pos = w[0] >> 8;
        // 101 and 104 use the X table and 102 and 105 the Y table, six positions each; 103 and 106
        // use the beam table of ten.
        quint32* table = code == 101 ? s.xTable.data() : code == 102 ? s.yTable.data() : s.beamTable.data();
        if (pos >= (code == 103 ? 10 : 6)) return refuse(OutOfRange);
        table[pos] = index24();
        return ack();
    }
    case 104:
    case 105:
    case 106: {
        const int pos = w[0] >> 8;
        const quint32* table = code == 104   ? s.xTable.data()
                               : code == 105 ? s.yTable.data()
                                             : s.beamTable.data();
        if (pos >= (code == 106 ? 10 : 6)) return refuse(OutOfRange);
        return data(indexWords(pos, table[pos]));
    }
    case 107: {
        // 36 spots in rows of six: the X motor (2) picks the column, then the Y motor (3) the row.
        const int p = w[0] >> 8;
        if (p >= 36) return refuse(OutOfRange);
        if (movingMotor() >= 0) return refuse(MotorBusy);
        // Y waits in the queue until X arrives. With the defaults, spot 13 sends X to xTable[1] =
        // 12000 and then Y to yTable[2] = 14000.
        queueMove(2, s.xTable[p % 6]);
        queueMove(3, s.yTable[p / 6]);
        // Already there: nothing moves, the spot is taken at once.
        (m_moves.isEmpty() ? s.crystalPosition : m_pendingCrystal) = p;
        return ack();
    }
    case 108: {
        const int p = w[0] >> 8;
        if (p >= 10) return refuse(OutOfRange);
        if (movingMotor() >= 0) return refuse(MotorBusy);
        // Only the beam motor, motor 1, moves, and the position is taken at once if the motor is
        // already there.
        queueMove(1, s.beamTable[p]);
        (m_moves.isEmpty() ? s.beamPosition : m_pendingBeam) = p;
        return ack();
    }
    case 109:
        return data({quint16(s.crystalPosition << 8)});
    case 110:
        return data({quint16(s.beamPosition << 8)});
    case 112:
        return setValue(s.attenuation, MaxPercent);
    case 113:
        return data({quint16(s.attenuation)});
    case 115:
        return setValue(s.energyShare, MaxPercent);
    case 116:
        return data({quint16(s.energyShare)});
    case 117:
    case 118:
        // Both words must be within MaxTime; 117 sets the delay and separation, 118 the two off
        // times.
        if (w[0] > MaxTime || w[1] > MaxTime) return refuse(OutOfRange);
        (code == 117 ? s.twinDelay : s.twinOff1) = w[0];
        (code == 117 ? s.twinSeparation : s.twinOff2) = w[1];
        return ack();
    case 119:
        return data({quint16(s.twinDelay), quint16(s.twinSeparation)});
    case 120:
        return data({quint16(s.twinOff1), quint16(s.twinOff2)});
    case 121:
        return data({faultWord()});
    case 123:
        // The chiller screen sends only the first six settings.
        if (w.size() != 6 && w.size() != 8) return refuse(WrongLength);
        // Six words leave the last two settings as they were, and any word above 2500 tenths
        // refuses the whole request.
        if (std::any_of(w.begin(), w.end(), [](quint16 v) { return v > MaxTemperature; }))
            return refuse(OutOfRange);
        std::copy(w.begin(), w.end(), s.tempSettings.begin());
        return ack();
    case 124:
        return data(QVector<quint16>(s.tempSettings.begin(), s.tempSettings.end()));
    case 125: {
        // Each read adds fresh noise to every channel, floored at 0.
        QVector<quint16> words;
        for (int t : s.temperatures)
            words.append(quint16(std::max(0, t + noise(1))));
        return data(words);
    }
    case 126: {
        const int n = int(w.size()) - 1;
        // w[0] is the byte address, and the n = size - 1 words after it are written from there; n
        // must be 1..MaxWriteWords and the last byte must lie in memory.
        if (n < 1 || n > Mem::MaxWriteWords || w[0] + 2 * n > Mem::Size) return refuse(OutOfRange);
        for (int i = 0; i < n; ++i)
            setMemoryWord(w[0] + 2 * i, w[1 + i]);
        return ack();
    }
    case 127: {
        // w[0] is the address and the high byte of w[1] the word count, so 0x0400 reads four
        // words.
        const int n = w[1] >> 8;
        if (n < 1 || n > Mem::MaxReadWords || w[0] + 2 * n > Mem::Size) return refuse(OutOfRange);
        QVector<quint16> words;
        for (int i = 0; i < n; ++i)
            words.append(memoryWord(w[0] + 2 * i));
        return data(words);
    }
    }
    // Reached only by a code that the word table lists but no case handles.
    return refuse(UnknownCode);
}
