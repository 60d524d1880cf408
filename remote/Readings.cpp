/*
 * Keeps, for each Key, the last value the link reported and the time it arrived. The constructor
 * registers the object as an observer of ModComm and the destructor removes it. acknowledged()
 * stores the words a setting command sent once the controller confirmed it. answered() stores the
 * words of a reading command's reply. Both go through put(), which stamps the entry with m_clock's
 * elapsed time, and value, ageMs and fresh read that table without touching the line.
 */
#include "remote/Readings.h"

#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "link/ModComm.h"
#include "remote/RemoteLine.h"

namespace {

// Tests bit n of word: for 0x0A, n = 1 gives true and n = 2 gives false.
bool bitOf(qint64 word, int n) {
    return ((word >> n) & 1) != 0;
}

} // namespace

Readings::Readings(ModComm& comm) : m_comm(comm) {
    // Started before the observer is added, because put() stamps every entry with
    // m_clock.elapsed().
    m_clock.start();
    m_comm.addObserver(this);
}

Readings::~Readings() {
    m_comm.removeObserver(this);
}

std::optional<qint64> Readings::value(Key key) const {
    const Entry& e = m_entries[size_t(key)];
    // An entry whose time is still Never was never put, so its default value of 0 is not reported.
    if (e.at == Never) return std::nullopt;
    return e.value;
}

qint64 Readings::ageMs(Key key) const {
    const Entry& e = m_entries[size_t(key)];
    // The age comes from the same clock: a value stored at 12000 ms and read at 15500 ms is 3500
    // ms old.
    return e.at == Never ? Never : m_clock.elapsed() - e.at;
}

bool Readings::fresh(Key key) const {
    const qint64 age = ageMs(key);
    // With the default limit, an age of exactly 10000 ms is still fresh; Never always fails.
    return age != Never && age <= m_freshMs;
}

void Readings::clear() {
    // Sets every time back to Never, so each value reads as absent until it is reported again.
    m_entries.fill(Entry{});
}

void Readings::put(Key key, qint64 value) {
    // Overwrites the value and its time together, so the latest report wins whichever command
    // brought it.
    m_entries[size_t(key)] = {value, m_clock.elapsed()};
}

std::optional<Readings::Key> Readings::KeyOf(const ReadBack& r) {
    switch (r.code) {
    case Cmd::ReadSetCurrent:
        return Current;
    case Cmd::ReadSetPower:
        return AveragePower;
    case Cmd::ReadRepRate:
        return RepRate;
    case Cmd::ReadOffTime:
        return QswOfftime;
    case Cmd::ReadEnergy:
        return PulseEnergy;
    case Cmd::ReadAttenuation:
        return AttPower;
    case Cmd::ReadEnergyShare:
        return PivFirstEnergy;
    case Cmd::ReadTwinDelays:
        // One command returns both twin delays: read-back word 0 is the first delay, and any other
        // word is the separation.
        return r.word == 0 ? PivFirstDelay : PivPulseSeparation;
    case Cmd::ReadTwinOffTimes:
        return PivSecondOfftime;
    case Cmd::ReadPulseStatus:
        switch (r.bit) {
        case PulseBit::ConstantPower:
            return DiodeMode;
        case PulseBit::Fps:
            return Fps;
        case PulseBit::TwinPulse:
            return Piv;
        case PulseBit::ExternalTrigger:
            return FrequencySource;
        case PulseBit::Gate:
            return Gate;
        }
        // A bit not listed here falls through to nullopt, as any unlisted code does.
        break;
    case Cmd::ReadStatus:
        switch (r.bit) {
        case StatusBit::DiodesOn:
            return Diode;
        case StatusBit::ShutterOpen:
            return Shutter;
        case StatusBit::QSwitchOn:
            return Qsw;
        }
        break;
    default:
        break;
    }
    return std::nullopt;
}

void Readings::acknowledged(int code, const QVector<quint16>& sent) {
    // A setting with no data words leaves the table unchanged.
    if (sent.isEmpty()) return;
    const qint64 w = sent[0];
    // Switch commands store 1 only when the first word equals Cmd::OnWord, and 0 for any other
    // word.
    const bool on = w == Cmd::OnWord;
    switch (code) {
    case Cmd::SetCurrent:
        put(Current, w);
        break;
    case Cmd::SetMaxCurrent:
        put(MaxCurrent, w);
        break;
    case Cmd::SetPower:
        put(AveragePower, w);
        break;
    case Cmd::SetRepRate:
        // The rate spans two words with the high one first: sent {1, 34464} gives 1*65536 + 34464
        // = 100000. With a single word, nothing is stored.
        if (sent.size() >= 2) put(RepRate, w * 65536 + sent[1]);
        break;
    case Cmd::SetOffTime:
        put(QswOfftime, w);
        break;
    case Cmd::SetEnergy:
        put(PulseEnergy, w);
        break;
    case Cmd::SetAttenuation:
        put(AttPower, w);
        break;
    case Cmd::SetEnergyShare:
        put(PivFirstEnergy, w);
        break;
    case Cmd::SetTwinDelays:
        if (sent.size() >= 2) {
            put(PivFirstDelay, w);
            put(PivPulseSeparation, sent[1]);
        }
        break;
    case Cmd::SetTwinOffTimes:
        // Only the second word is kept for this key; the first word is not stored here.
        if (sent.size() >= 2) put(PivSecondOfftime, sent[1]);
        break;
    case Cmd::SetDiodeMode:
        put(DiodeMode, on);
        break;
    case Cmd::Fps:
        put(Fps, on);
        break;
    case Cmd::TwinPulse:
        put(Piv, on);
        break;
    case Cmd::TriggerSource:
        put(FrequencySource, on);
        break;
    case Cmd::Gate:
        put(Gate, on);
        break;
    case Cmd::Diode:
        put(Diode, on);
        break;
    case Cmd::Shutter:
        put(Shutter, on);
        break;
    case Cmd::QSwitch:
        put(Qsw, on);
        break;
    case Cmd::KeypadLock:
        put(AccessMode, on);
        break;
    default:
        break;
    }
}

void Readings::answered(int code, const QVector<quint16>& sent, const ObservedReply& reply, int replyWords) {
    // A reply with no words updates nothing.
    if (replyWords < 1) return;
    const qint64 w = qint64(reply[0]);
    switch (code) {
    case Cmd::ReadSetCurrent:
        put(Current, w);
        break;
    case Cmd::ReadMeasCurrent:
        put(MeasuredCurrent, w);
        break;
    case Cmd::ReadMaxCurrent:
        put(MaxCurrent, w);
        break;
    case Cmd::ReadSetPower:
        put(AveragePower, w);
        break;
    case Cmd::ReadMeasPower:
        put(Power, w);
        break;
    case Cmd::ReadRepRate:
        // The same two-word combination as the setting; a reply of a single word stores nothing.
        if (replyWords >= 2) put(RepRate, w * 65536 + qint64(reply[1]));
        break;
    case Cmd::ReadOffTime:
        put(QswOfftime, w);
        break;
    case Cmd::ReadEnergy:
        put(PulseEnergy, w);
        break;
    case Cmd::ReadAttenuation:
        put(AttPower, w);
        break;
    case Cmd::ReadEnergyShare:
        put(PivFirstEnergy, w);
        break;
    case Cmd::ReadTwinDelays:
        if (replyWords >= 2) {
            put(PivFirstDelay, w);
            put(PivPulseSeparation, qint64(reply[1]));
        }
        break;
    case Cmd::ReadTwinOffTimes:
        if (replyWords >= 2) put(PivSecondOfftime, qint64(reply[1]));
        break;
    case Cmd::ReadPulseStatus:
        // One status word refreshes five keys at once, each from its own bit, all with the same
        // time.
        put(DiodeMode, bitOf(w, PulseBit::ConstantPower));
        put(Fps, bitOf(w, PulseBit::Fps));
        put(Piv, bitOf(w, PulseBit::TwinPulse));
        put(FrequencySource, bitOf(w, PulseBit::ExternalTrigger));
        put(Gate, bitOf(w, PulseBit::Gate));
        break;
    case Cmd::ReadStatus:
        put(Diode, bitOf(w, StatusBit::DiodesOn));
        put(Shutter, bitOf(w, StatusBit::ShutterOpen));
        put(Qsw, bitOf(w, StatusBit::QSwitchOn));
        put(LaserEnable, bitOf(w, StatusBit::LaserEnableRefresh));
        put(AccessMode, bitOf(w, StatusBit::RemoteMode));
        break;
    case Cmd::ReadFaults:
        put(Faults, w);
        break;
    case Cmd::ReadTemperatures:
        // Copies temperatures in the controller's order, stopping at TempIndex::Count or at the
        // reply's length, whichever comes first.
        for (int k = 0; k < TempIndex::Count && k < replyWords; ++k)
            put(Key(Temperature0 + k), qint64(reply[size_t(k)]));
        break;
    case Cmd::ReadMemory:
        // The warning-enable word, read on its own or at the start of a block.
        if (!sent.isEmpty() && sent[0] == Mem::ErrorEnable) put(Fitted, w);
        break;
    default:
        break;
    }
}
