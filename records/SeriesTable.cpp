/*
 * Maps reply and setting words to named, scaled series through a fixed table of rows. Each row
 * names a command code, which reply word or memory words to read, how to assemble them, and the
 * key, English label, unit, scale and group of the result. DecodeReply tries every row with the
 * reply's code, so one reply can give several samples. DecodeSetting reuses it by decoding an
 * acknowledged setting's words as if the command that reads that value back had replied with them.
 * Labels, units and groups are stored in English and translated only when shown, by the *Text
 * functions at the end; the file also builds the watched fault and status bits and the event-log
 * text of setting commands.
 */
#include "records/SeriesTable.h"

#include "link/CommandNames.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"

#include <QCoreApplication>
#include <QStringList>
#include <iterator>

namespace {

// QT_TRANSLATE_NOOP only marks these group names for extraction; they are stored and returned in
// English, and SeriesGroupText translates them for display.
const char* const kTemps = QT_TRANSLATE_NOOP("SeriesTable", "Temperatures");
const char* const kPower = QT_TRANSLATE_NOOP("SeriesTable", "Currents and powers");
const char* const kPulse = QT_TRANSLATE_NOOP("SeriesTable", "Pulse");
const char* const kPositions = QT_TRANSLATE_NOOP("SeriesTable", "Positions");
const char* const kHours = QT_TRANSLATE_NOOP("SeriesTable", "Hours");
const char* const kStatus = QT_TRANSLATE_NOOP("SeriesTable", "Status words");

enum class Form {
    Word,       // one word
    Wide,       // two words, high 16 bits first
    Position,   // the high byte, counted from 0: shown from 1
    MotorIndex, // 24 bits: low byte of word 0, then word 1; numbered by the motor sent
    MemWord,    // a memory word at `address` (command 127)
    MemWide,    // two memory words from `address`
    MemTable,   // `count` memory words from `address`, numbered from 1
};

// One table entry: code is the command whose reply it reads, and key, label, unit, scale, decimals
// and group become the SeriesDef that def builds; address and count matter only for the memory
// forms.
struct Row {
    int code;
    int word;     // reply word (for memory forms: unused)
    Form form;
    int address;  // memory forms
    int count;    // MemTable
    const char* key;
    const char* label;
    const char* unit;
    double scale;
    int decimals;
    const char* group;
};

// The same index k serves as the k-th word of a temperature reply or setting and as fault bit k in
// WatchedBits, so these names follow that order.
const char* const kTempNames[TempIndex::Count] = {"Diode",  "Chiller", "SHG",           "THG",
                                                  "4HG",    "5HG",     "Laser crystal", "Q-switch"};

// Reading commands and the memory words that the screens read anyway.
const Row kRows[] = {
    {Cmd::ReadSetCurrent, 0, Form::Word, 0, 0, "current.set", QT_TRANSLATE_NOOP("SeriesTable", "Set current"),
     "A", 0.01, 2, kPower},
    {Cmd::ReadMeasCurrent, 0, Form::Word, 0, 0, "current.measured",
     QT_TRANSLATE_NOOP("SeriesTable", "Measured current"), "A", 0.01, 2, kPower},
    {Cmd::ReadMaxCurrent, 0, Form::Word, 0, 0, "current.max",
     QT_TRANSLATE_NOOP("SeriesTable", "Maximum current"), "A", 0.01, 2, kPower},
    {Cmd::ReadVoltage, 0, Form::Word, 0, 0, "voltage", QT_TRANSLATE_NOOP("SeriesTable", "Diode voltage"), "V",
     0.01, 2, kPower},
    {Cmd::ReadSetPower, 0, Form::Word, 0, 0, "power.set", QT_TRANSLATE_NOOP("SeriesTable", "Set power"), "W",
     0.01, 2, kPower},
    {Cmd::ReadMeasPower, 0, Form::Word, 0, 0, "power.measured",
     QT_TRANSLATE_NOOP("SeriesTable", "Measured power"), "W", 0.01, 2, kPower},
    {Cmd::ReadPowerMonitors, 0, Form::Word, 0, 0, "power.diode1",
     QT_TRANSLATE_NOOP("SeriesTable", "Diode 1 power"), "W", 0.01, 2, kPower},
    {Cmd::ReadPowerMonitors, 1, Form::Word, 0, 0, "power.diode2",
     QT_TRANSLATE_NOOP("SeriesTable", "Diode 2 power"), "W", 0.01, 2, kPower},
    {Cmd::ReadPowerMonitors, 2, Form::Word, 0, 0, "power.diode3",
     QT_TRANSLATE_NOOP("SeriesTable", "Diode 3 power"), "W", 0.01, 2, kPower},
    {Cmd::ReadPowerMonitors, 3, Form::Word, 0, 0, "power.diode4",
     QT_TRANSLATE_NOOP("SeriesTable", "Diode 4 power"), "W", 0.01, 2, kPower},
    {Cmd::ReadPowerMonitors, 4, Form::Word, 0, 0, "power.laser",
     QT_TRANSLATE_NOOP("SeriesTable", "Laser power"), "W", 0.01, 2, kPower},
    {Cmd::ReadPowerMonitors, 5, Form::Word, 0, 0, "power.shg", QT_TRANSLATE_NOOP("SeriesTable", "SHG power"),
     "W", 0.01, 2, kPower},
    {Cmd::ReadRepRate, 0, Form::Wide, 0, 0, "pulse.rate", QT_TRANSLATE_NOOP("SeriesTable", "Repetition rate"),
     "Hz", 1, 0, kPulse},
    {Cmd::ReadOffTime, 0, Form::Word, 0, 0, "pulse.offtime",
     QT_TRANSLATE_NOOP("SeriesTable", "Q-switch off time"), "ns", 1, 0, kPulse},
    {Cmd::ReadEnergy, 0, Form::Word, 0, 0, "pulse.energy", QT_TRANSLATE_NOOP("SeriesTable", "Pulse energy"),
     "%", 0.1, 1, kPulse},
    {Cmd::ReadAttenuation, 0, Form::Word, 0, 0, "pulse.attenuation",
     QT_TRANSLATE_NOOP("SeriesTable", "Attenuation"), "%", 0.1, 1, kPulse},
    {Cmd::ReadEnergyShare, 0, Form::Word, 0, 0, "twin.share",
     QT_TRANSLATE_NOOP("SeriesTable", "Twin first-pulse share"), "%", 0.1, 1, kPulse},
    {Cmd::ReadTwinDelays, 0, Form::Word, 0, 0, "twin.delay",
     QT_TRANSLATE_NOOP("SeriesTable", "Twin first-pulse delay"), "µs", 0.1, 1, kPulse},
    {Cmd::ReadTwinDelays, 1, Form::Word, 0, 0, "twin.separation",
     QT_TRANSLATE_NOOP("SeriesTable", "Twin pulse separation"), "µs", 0.1, 1, kPulse},
    {Cmd::ReadTwinOffTimes, 0, Form::Word, 0, 0, "twin.off1",
     QT_TRANSLATE_NOOP("SeriesTable", "Twin off time 1"), "ns", 1, 0, kPulse},
    {Cmd::ReadTwinOffTimes, 1, Form::Word, 0, 0, "twin.off2",
     QT_TRANSLATE_NOOP("SeriesTable", "Twin off time 2"), "ns", 1, 0, kPulse},
    {Cmd::ReadMotorIndex, 0, Form::MotorIndex, 0, 0, "motor.",
     QT_TRANSLATE_NOOP("SeriesTable", "Motor %1 index"), QT_TRANSLATE_NOOP("SeriesTable", "steps"), 1, 0,
     kPositions},
    {Cmd::ReadCrystalPos, 0, Form::Position, 0, 0, "position.crystal",
     QT_TRANSLATE_NOOP("SeriesTable", "Crystal position"), "", 1, 0, kPositions},
    {Cmd::ReadBeamPos, 0, Form::Position, 0, 0, "position.beam",
     QT_TRANSLATE_NOOP("SeriesTable", "Beam separation position"), "", 1, 0, kPositions},
    {Cmd::ReadStatus, 0, Form::Word, 0, 0, "status.control",
     QT_TRANSLATE_NOOP("SeriesTable", "Control status word"), "", 1, 0, kStatus},
    {Cmd::ReadPulseStatus, 0, Form::Word, 0, 0, "status.pulse",
     QT_TRANSLATE_NOOP("SeriesTable", "Pulse status word"), "", 1, 0, kStatus},
    {Cmd::ReadFaults, 0, Form::Word, 0, 0, "status.faults", QT_TRANSLATE_NOOP("SeriesTable", "Fault word"),
     "", 1, 0, kStatus},
    {Cmd::ReadMemory, 0, Form::MemWide, Mem::DiodeHours, 0, "hours.diode",
     QT_TRANSLATE_NOOP("SeriesTable", "Diode hours"), "h", 0.1, 1, kHours},
    {Cmd::ReadMemory, 0, Form::MemTable, Mem::CrystalHours, 36, "hours.crystal.",
     QT_TRANSLATE_NOOP("SeriesTable", "Crystal hours, position %1"), "h", 0.1, 1, kHours},
    {Cmd::ReadMemory, 0, Form::MemTable, Mem::BeamHours, 10, "hours.beam.",
     QT_TRANSLATE_NOOP("SeriesTable", "Beam separation hours, position %1"), "h", 0.1, 1, kHours},
};

// Builds a series description from a row. A number of 0 or more makes the row a numbered series:
// it is appended to the key and fills %1 in the label, so the motor row with number 2 gives key
// "motor.2" and label "Motor 2 index". The label stays in English.
SeriesDef def(const Row& r, int number = -1) {
    SeriesDef s;
    s.key = QString::fromLatin1(r.key);
    s.label = QString::fromUtf8(r.label);
    if (number >= 0) {
        s.key += QString::number(number);
        s.label = s.label.arg(number);
    }
    s.unit = QString::fromUtf8(r.unit);
    s.scale = r.scale;
    s.decimals = r.decimals;
    s.group = QString::fromLatin1(r.group);
    return s;
}

// The set points' names as the picker shows them (the temperatures' are the
// fault names of the watched bits below).
[[maybe_unused]] const char* const kSetPointNames[] = {
    QT_TRANSLATE_NOOP("SeriesTable", "Diode set point"),
    QT_TRANSLATE_NOOP("SeriesTable", "Chiller set point"),
    QT_TRANSLATE_NOOP("SeriesTable", "SHG set point"),
    QT_TRANSLATE_NOOP("SeriesTable", "THG set point"),
    QT_TRANSLATE_NOOP("SeriesTable", "4HG set point"),
    QT_TRANSLATE_NOOP("SeriesTable", "5HG set point"),
    QT_TRANSLATE_NOOP("SeriesTable", "Laser crystal set point"),
    QT_TRANSLATE_NOOP("SeriesTable", "Q-switch set point")};

// Temperature series k, as a reading or as its set point; k must lie in 0..TempIndex::Count-1
// because it indexes kTempNames. For k = 1 the reading is key "temp.1", label "Chiller
// temperature", and its raw words count tenths of a degree.
SeriesDef temperature(int k, bool setPoint) {
    SeriesDef s;
    s.key = QString::fromLatin1(setPoint ? "tempset." : "temp.") + QString::number(k);
    s.label = QString::fromLatin1(kTempNames[k]) + QString::fromLatin1(setPoint ? " set point" : " temperature");
    s.unit = QStringLiteral("°C");
    s.scale = 0.1;
    s.decimals = 1;
    s.group = QString::fromLatin1(kTemps);
    return s;
}

} // namespace

QVector<DecodedSample> DecodeReply(int code, const QVector<quint16>& sent, const ObservedReply& reply,
                                   int replyWords) {
    QVector<DecodedSample> out;
    // Reply words are 16 bits, so any present word is 0..65535 as qint32; -1 marks an index at or
    // beyond replyWords, and every case below uses a negative result to skip a series whose word
    // was not received.
    auto word = [&](int i) { return i < replyWords ? qint32(reply[size_t(i)]) : -1; };
    // Temperature readings and set points share one layout: word k is temperature k, for as many
    // words as were received, up to TempIndex::Count.
    if (code == Cmd::ReadTemperatures || code == Cmd::ReadTempSettings) {
        for (int k = 0; k < TempIndex::Count && k < replyWords; ++k)
            out.append({temperature(k, code == Cmd::ReadTempSettings), word(k)});
        return out;
    }
    // Several rows may share a code (six power monitor words, three memory ranges), so every row
    // is tried and each adds its samples in table order.
    for (const Row& r : kRows) {
        if (r.code != code) continue;
        switch (r.form) {
        case Form::Word:
            if (word(r.word) >= 0) out.append({def(r), word(r.word)});
            break;
        case Form::Wide:
            // Only the second word is checked: word() fails only for an index at or past
            // replyWords, so a present second word implies the first. Example: 0x0001 and 0x86A0
            // give 65536 + 34464 = 100000.
            if (word(r.word + 1) >= 0) out.append({def(r), qint32(quint32(word(r.word)) << 16 | quint32(word(r.word + 1)))});
            break;
        case Form::Position:
            // Only the high byte is the position, counted from 0: a word of 0x0300 (768) gives 768
            // / 256 + 1 = 4.
            if (word(r.word) >= 0) out.append({def(r), word(r.word) / 256 + 1});
            break;
        case Form::MotorIndex:
            // The high byte of the first sent word is the motor number and numbers the series. The
            // value puts the low byte of reply word 0 in bits 16..23, above reply word 1. Example:
            // sent 0x0200 with reply 0x0001, 0x0005 gives series motor.2 with 65541.
            if (!sent.isEmpty() && word(1) >= 0)
                out.append({def(r, sent[0] >> 8), qint32((quint32(word(0)) & 0xFF) << 16 | quint32(word(1)))});
            break;
        case Form::MemWord:
        case Form::MemWide:
        case Form::MemTable: {
            // The first sent word is the start address of the read; with fewer than two sent words
            // no memory sample is made.
            if (sent.size() < 2) break;
            const int from = sent[0];
            auto memWord = [&](int address) {
                // Addresses step by 2 per word, so an address maps to reply word (address - from)
                // / 2, and only even offsets at or after from count. With from = 100, address 104
                // is word 2, while 103 and 98 give -1. An address past the words received also
                // gives -1, through word().
                const int i = (address - from) / 2;
                return (address - from) % 2 == 0 && i >= 0 ? word(i) : -1;
            };
            if (r.form == Form::MemTable) {
                // Each table entry present in the reply becomes its own series, numbered from 1.
                // The crystal table gives hours.crystal.1 up to hours.crystal.36, for as many of
                // its words as the read covered.
                for (int p = 0; p < r.count; ++p)
                    if (const int w = memWord(r.address + 2 * p); w >= 0) out.append({def(r, p + 1), w});
            } else if (r.form == Form::MemWide) {
                // The high word sits at the address and the low word two addresses on; both must
                // be in the reply.
                const int hi = memWord(r.address), lo = memWord(r.address + 2);
                if (hi >= 0 && lo >= 0) out.append({def(r), qint32(quint32(hi) << 16 | quint32(lo))});
            } else if (const int w = memWord(r.address); w >= 0) {
                out.append({def(r), w});
            }
            break;
        }
        }
    }
    return out;
}

QVector<DecodedSample> DecodeSetting(int code, const QVector<quint16>& sent) {
    QVector<DecodedSample> out;
    // A temperature setting carries the set points directly, one word per temperature, so no
    // read-back command is needed.
    if (code == Cmd::SetTemperatures) {
        for (int k = 0; k < TempIndex::Count && k < sent.size(); ++k) out.append({temperature(k, true), sent[k]});
        return out;
    }
    // A setting and the reading command that reads it back, word for word.
    static constexpr std::pair<int, int> readBack[] = {
        {Cmd::SetCurrent, Cmd::ReadSetCurrent},   {Cmd::SetMaxCurrent, Cmd::ReadMaxCurrent},
        {Cmd::SetPower, Cmd::ReadSetPower},       {Cmd::SetRepRate, Cmd::ReadRepRate},
        {Cmd::SetOffTime, Cmd::ReadOffTime},      {Cmd::SetEnergy, Cmd::ReadEnergy},
        {Cmd::SetAttenuation, Cmd::ReadAttenuation}, {Cmd::SetEnergyShare, Cmd::ReadEnergyShare},
        {Cmd::SetTwinDelays, Cmd::ReadTwinDelays}, {Cmd::SetTwinOffTimes, Cmd::ReadTwinOffTimes},
    };
    // Only codes listed in readBack produce samples; any other setting returns an empty list.
    for (const auto& [set, read] : readBack) {
        if (set != code) continue;
        // The sent words are copied into a reply-shaped buffer and decoded as the read command's
        // reply. No sent words are passed, since the rows of those read commands are plain or wide
        // words. Example: SetTwinDelays with 50 and 120 yields twin.delay 50 (5.0 µs) and
        // twin.separation 120 (12.0 µs).
        ObservedReply words{};
        for (int i = 0; i < sent.size() && i < int(words.size()); ++i) words[size_t(i)] = sent[i];
        return DecodeReply(read, {}, words, int(sent.size()));
    }
    return out;
}

// Matched by key text, not by table row: "tempset." set points, the ".set" keys current.set and
// power.set, current.max, and every pulse. and twin. key, including pulse.rate.
bool IsHeldSeries(const QString& key) {
    return key.startsWith(QLatin1String("tempset.")) || key.endsWith(QLatin1String(".set")) ||
           key == QLatin1String("current.max") || key.startsWith(QLatin1String("pulse.")) ||
           key.startsWith(QLatin1String("twin."));
}

// Temperatures come first, as pairs of reading and set point, then the table rows in order. Motor
// index and memory table rows are left out because their keys need a number that only a sent
// command supplies.
QVector<SeriesDef> KnownSeries() {
    QVector<SeriesDef> out;
    for (int k = 0; k < TempIndex::Count; ++k) {
        out.append(temperature(k, false));
        out.append(temperature(k, true));
    }
    for (const Row& r : kRows)
        if (r.form != Form::MotorIndex && r.form != Form::MemTable) out.append(def(r));
    return out;
}

// This order is the picker's and differs from table order: Positions precedes Pulse.
QStringList SeriesGroups() {
    return {QString::fromLatin1(kTemps),     QString::fromLatin1(kPower), QString::fromLatin1(kPositions),
            QString::fromLatin1(kPulse),     QString::fromLatin1(kHours), QString::fromLatin1(kStatus)};
}

QString FormatSeriesValue(double value, int decimals) { return QString::number(value, 'f', decimals); }

const QVector<WatchedBit>& WatchedBits() {
    // Built once, on the first call, by the initializer of a function-local static; every caller
    // gets a reference to the same vector.
    static const QVector<WatchedBit> bits = [] {
        QVector<WatchedBit> b;
        const int faults = Cmd::ReplyCode(Cmd::ReadFaults);
        static const char* const tempFaults[TempIndex::Count] = {
            QT_TRANSLATE_NOOP("SeriesTable", "Diode temperature"),
            QT_TRANSLATE_NOOP("SeriesTable", "Chiller temperature"),
            QT_TRANSLATE_NOOP("SeriesTable", "SHG temperature"),
            QT_TRANSLATE_NOOP("SeriesTable", "THG temperature"),
            QT_TRANSLATE_NOOP("SeriesTable", "4HG temperature"),
            QT_TRANSLATE_NOOP("SeriesTable", "5HG temperature"),
            QT_TRANSLATE_NOOP("SeriesTable", "Laser crystal temperature"),
            QT_TRANSLATE_NOOP("SeriesTable", "Q-switch temperature")};
        // Fault bit k is temperature k's fault, in kTempNames order; these and the four level and
        // flow bits are warnings, with no on or off text.
        for (int k = 0; k < TempIndex::Count; ++k)
            b.append({faults, k, tempFaults[k], true, nullptr, nullptr});
        b.append(
            {faults, FaultBit::Level2, QT_TRANSLATE_NOOP("SeriesTable", "Level 2"), true, nullptr, nullptr});
        b.append({faults, FaultBit::Flow2, QT_TRANSLATE_NOOP("SeriesTable", "Water flow 2"), true, nullptr,
                  nullptr});
        b.append(
            {faults, FaultBit::Level1, QT_TRANSLATE_NOOP("SeriesTable", "Level 1"), true, nullptr, nullptr});
        b.append({faults, FaultBit::Flow1, QT_TRANSLATE_NOOP("SeriesTable", "Water flow 1"), true, nullptr,
                  nullptr});
        // Status bits are state changes rather than warnings, so each one gives the text for its
        // set and its clear state.
        const int status = Cmd::ReplyCode(Cmd::ReadStatus);
        b.append({status, StatusBit::DiodesOn, "Pump diodes", false, "on", "off"});
        b.append({status, StatusBit::ShutterOpen, "Shutter", false, "open", "closed"});
        b.append({status, StatusBit::QSwitchOn, "Q-switch", false, "on", "off"});
        b.append({status, StatusBit::RemoteMode, "Keypad", false, "locked", "unlocked"});
        return b;
    }();
    return bits;
}

namespace {
// Multiplies the raw word by scale, formats it with the given decimals, and adds a space and the
// unit: 1234 with 0.01, 2 and "A" gives "12.34 A".
QString scaled(quint16 w, double scale, int decimals, const char* unit) {
    return QString::number(w * scale, 'f', decimals) + QChar(u' ') + QString::fromUtf8(unit);
}
QString onOff(quint16 w, const char* on, const char* off) {
    // Any word at or above Cmd::OnWord reads as the on text; any lower word reads as the off text.
    return QString::fromLatin1(w >= Cmd::OnWord ? on : off);
}
// A 24-bit value from two words: the low byte of the first word above the whole second word.
// Callers check for two words before calling.
quint32 index24(const QVector<quint16>& s) { return (quint32(s[0]) & 0xFF) << 16 | s[1]; }
} // namespace

QString SettingText(int code, const QVector<quint16>& s) {
    // need guards each read of s. When a setting has too few words, value stays empty and the
    // result is the command name followed by ": " alone.
    auto need = [&](int n) { return s.size() >= n; };
    QString value;
    switch (code) {
    case Cmd::Diode: if (need(1)) value = onOff(s[0], "on", "off"); break;
    case Cmd::Shutter: if (need(1)) value = onOff(s[0], "open", "close"); break;
    case Cmd::QSwitch: if (need(1)) value = onOff(s[0], "on", "off"); break;
    case Cmd::KeypadLock: if (need(1)) value = onOff(s[0], "lock (remote mode)", "unlock (dual mode)"); break;
    case Cmd::SetDiodeMode: if (need(1)) value = onOff(s[0], "constant power", "constant current"); break;
    case Cmd::Fps:
    case Cmd::TwinPulse:
    case Cmd::Gate: if (need(1)) value = onOff(s[0], "on", "off"); break;
    case Cmd::TriggerSource: if (need(1)) value = onOff(s[0], "external", "internal"); break;
    case Cmd::SetCurrent:
    case Cmd::SetMaxCurrent: if (need(1)) value = scaled(s[0], 0.01, 2, "A"); break;
    case Cmd::SetPower: if (need(1)) value = scaled(s[0], 0.01, 2, "W"); break;
    case Cmd::SetRepRate:
        // The rate is a 32-bit count, high word first: 0x0001 and 0x86A0 give "100000 Hz".
        if (need(2)) value = QString::number(quint32(s[0]) << 16 | s[1]) + QStringLiteral(" Hz");
        break;
    case Cmd::SetOffTime: if (need(1)) value = scaled(s[0], 1, 0, "ns"); break;
    case Cmd::SetEnergy:
    case Cmd::SetAttenuation:
    case Cmd::SetEnergyShare: if (need(1)) value = scaled(s[0], 0.1, 1, "%"); break;
    case Cmd::SetBurstCycles: if (need(1)) value = QString::number(s[0]) + QStringLiteral(" cycles"); break;
    case Cmd::SetTwinDelays:
        if (need(2))
            value = QStringLiteral("delay %1, separation %2")
                        .arg(scaled(s[0], 0.1, 1, "µs"), scaled(s[1], 0.1, 1, "µs"));
        break;
    case Cmd::SetTwinOffTimes:
        if (need(2)) value = QStringLiteral("%1, %2").arg(scaled(s[0], 1, 0, "ns"), scaled(s[1], 1, 0, "ns"));
        break;
    case Cmd::SetTemperatures: {
        QStringList parts;
        for (int k = 0; k < s.size() && k < TempIndex::Count; ++k)
            parts << QString::fromLatin1(kTempNames[k]) + QChar(u' ') + scaled(s[k], 0.1, 1, "°C");
        value = parts.join(QStringLiteral(", "));
        break;
    }
    case Cmd::MotorClockwise:
    case Cmd::MotorCounterClockwise:
        // The motor or position number is the high byte of the first word, as in DecodeReply.
        if (need(2)) value = QStringLiteral("motor %1, %2 steps").arg(s[0] >> 8).arg(index24(s));
        break;
    case Cmd::SetMotorIndex:
        if (need(2)) value = QStringLiteral("motor %1, index %2").arg(s[0] >> 8).arg(s[1]);
        break;
    case Cmd::StoreXPosition:
    case Cmd::StoreYPosition:
    case Cmd::StoreBeamPosition:
        if (need(2)) value = QStringLiteral("position %1, index %2").arg(s[0] >> 8).arg(index24(s));
        break;
    case Cmd::MoveCrystal:
    // Shown from 1, as Form::Position numbers positions: a first word of 0x0300 reads "position
    // 4".
    case Cmd::MoveBeam: if (need(1)) value = QStringLiteral("position %1").arg((s[0] >> 8) + 1); break;
    case Cmd::LoadFpsSet:
    case Cmd::WriteBurstEntry: value = QStringLiteral("%1 words").arg(s.size()); break;
    case Cmd::WriteMemory:
        // The first word is the address; the remaining words are counted as data.
        if (need(2)) value = QStringLiteral("address %1, %2 words").arg(s[0]).arg(s.size() - 1);
        break;
    // Unlisted codes return an empty string, so callers can tell non-settings from settings whose
    // words were missing.
    default: return QString(); // includes the motor-screen mode, which screens send by themselves
    }
    return CommandName(code) + QStringLiteral(": ") + value;
}

namespace {
QString translated(const QString& english) {
    // Looks up the English text in the SeriesTable context. When no translation is found, Qt
    // returns the text as given, so unknown stored words show unchanged.
    return QCoreApplication::translate("SeriesTable", english.toUtf8().constData());
}
} // namespace

QString SeriesLabelText(const QString& key, const QString& label) {
    // Numbered series: the number comes from the key, the words from the table.
    for (const Row& r : kRows) {
        // A numbered series' stored label already has its number filled in, so it cannot be looked
        // up as it is. Instead the number is parsed from the key after the row's prefix and put
        // into the translated pattern: key hours.beam.3 gives the translation of "Beam separation
        // hours, position %1" with 3.
        if (r.form != Form::MotorIndex && r.form != Form::MemTable) continue;
        const QLatin1String prefix(r.key);
        bool number = false;
        // A key without the prefix, or with a non-numeric rest, leaves number false, and the next
        // row is tried.
        const int n = key.startsWith(prefix) ? key.mid(prefix.size()).toInt(&number) : 0;
        if (number) return QCoreApplication::translate("SeriesTable", r.label).arg(n);
    }
    // Fixed-name series translate their stored English label directly.
    return translated(label);
}

QString SeriesGroupText(const QString& group) {
    return translated(group);
}

QString SeriesUnitText(const QString& unit) {
    return translated(unit);
}

QString WatchedBitText(const QString& name) {
    return translated(name);
}
