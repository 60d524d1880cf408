// Everything that speaks Tango: the device class LaserController, its
// attributes and commands, the events it pushes, and main(). A newer Tango
// is a change to this file only.

#include "tango/DoorBridge.h"
#include "tango/ServerOptions.h"

#include <tango.h>
// After tango.h, which it needs first: the heartbeat fix below reaches into it.
#include <eventsupplier.h>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Filled once by main before Tango starts; configure reads it, so a port or token file given there
// overrides the database properties.
ServerOptions gOptions;

// The kind picks the Tango type (TypeOf), how Extract reads the door's text, and how write formats
// a setting.
enum class Kind { Double, Long, Bool, Enum, String };

// One scalar attribute: the door's name for it in Snapshot?, and for the
// writable ones the setting keyword and its decimals.
struct Def {
    const char* name;
    // The key looked up in the snapshot; it must match exactly the name ParseSnapshot takes from
    // the door's reply.
    const char* door;
    Kind kind;
    const char* unit;
    const char* format;
    // Min and max go to Tango as text default properties; nullptr sets none.
    const char* min;
    const char* max;
    // ScalarAttr makes the attribute writable exactly when this is set, so write only runs for a
    // Def that has a keyword to send.
    const char* setting; // nullptr: read only
    // Places after the point in a written value and in alarm messages: 2 turns 12.4 into "12.40".
    int decimals;
    const char* on;  // Bool / Enum: the door's word for true (enum 1)
    const char* off; // ... for false (enum 0)
    const char* description;
};

// The temperatures' door names, in the controller's order.
const char* const kTemperatureDoor[8] = {"DioTemp", "ChillTemp", "SHGtemp",  "THGtemp",
                                         "4HGtemp", "5HGtemp",   "Crystemp", "QswTemp"};

// An attribute's index here is the index its ScalarAttr carries. Current must stay first, since
// read, write and pushChanges treat index 0 as the ramped current.
const Def kDefs[] = {
    {"Current", "Current", Kind::Double, "A", "%6.2f", "0", "655.35", "Current", 2, nullptr, nullptr,
     "set diode current; a write ramps 0.01 A a step and the State is MOVING until it ends"},
    {"MeasuredCurrent", "Measured Current", Kind::Double, "A", "%6.2f", nullptr, nullptr, nullptr, 2, nullptr,
     nullptr, "diode current as measured"},
    {"AveragePower", "Average Power", Kind::Double, "W", "%5.2f", "0", "40", "Average Power", 2, nullptr,
     nullptr, "set average power"},
    {"Power", "Power", Kind::Double, "W", "%5.2f", nullptr, nullptr, nullptr, 2, nullptr, nullptr,
     "measured power"},
    {"RepRate", "Rep Rate", Kind::Long, "Hz", "%6d", "10", "200000", "Rep Rate", 0, nullptr, nullptr,
     "internal repetition rate"},
    {"QswOfftime", "QSW Offtime", Kind::Long, "ns", "%5d", "0", "10000", "QSW Offtime", 0, nullptr, nullptr,
     "Q-switch off time"},
    {"PulseEnergy", "Pulse Energy", Kind::Double, "%", "%5.1f", "0", "100", "Pulse Energy", 1, nullptr,
     nullptr, "pulse energy"},
    {"AttPower", "Att Power %", Kind::Double, "%", "%5.1f", "0", "100", "Att Power %", 1, nullptr, nullptr,
     "power attenuator setting"},
    {"PivFirstDelay", "PIV First Delay", Kind::Double, "us", "%6.1f", "0", "1000", "PIV First Delay", 1,
     nullptr, nullptr, "twin pulse: first delay"},
    {"PivPulseSeparation", "PIV Pulse Seperation", Kind::Double, "us", "%5.1f", "0", "500",
     "PIV Pulse Seperation", 1, nullptr, nullptr, "twin pulse: pulse separation"},
    {"PivSecondOfftime", "PIV Second Offtime", Kind::Long, "ns", "%4d", "100", "3000", "PIV Second Offtime",
     0, nullptr, nullptr, "twin pulse: second off time"},
    {"PivFirstEnergy", "PIV First Energy", Kind::Double, "%", "%5.1f", "0", "100", "PIV First Energy", 1,
     nullptr, nullptr, "twin pulse: first pulse energy"},
    {"DiodeMode", "Diode Mode", Kind::Enum, "", "", nullptr, nullptr, "Diode Mode", 0, "P", "I",
     "I: constant current, P: constant power"},
    {"FrequencySource", "Frequency Source", Kind::Enum, "", "", nullptr, nullptr, "Frequency Source", 0,
     "EXT", "INT", "INT: internal repetition rate, EXT: external trigger"},
    {"FPS", "FPS", Kind::Bool, "", "", nullptr, nullptr, "FPS", 0, "ON", "OFF", "first pulse suppression"},
    {"PIV", "PIV", Kind::Bool, "", "", nullptr, nullptr, "PIV", 0, "ON", "OFF", "twin pulse mode"},
    {"Gate", "Gate", Kind::Bool, "", "", nullptr, nullptr, nullptr, 0, "ON", "OFF", "gate"},
    {"Diode", "Diode", Kind::Bool, "", "", nullptr, nullptr, nullptr, 0, "ON", "OFF",
     "diodes on (commands On, Off)"},
    {"Shutter", "Shutter", Kind::Bool, "", "", nullptr, nullptr, nullptr, 0, "ON", "OFF",
     "shutter open (commands Open, Close)"},
    {"Qsw", "Qsw", Kind::Bool, "", "", nullptr, nullptr, nullptr, 0, "ON", "OFF",
     "Q-switch on (commands QswOn, QswOff)"},
    {"LaserEnable", "Laser Enable", Kind::Bool, "", "", nullptr, nullptr, nullptr, 0, "ON", "OFF",
     "laser enable"},
    {"AccessMode", "Access Mode", Kind::String, "", "", nullptr, nullptr, nullptr, 0, nullptr, nullptr,
     "Remote (keypad locked) or Dual"},
    {"DioTemp", "DioTemp", Kind::Double, "degC", "%5.1f", nullptr, nullptr, nullptr, 1, nullptr, nullptr,
     "diode temperature"},
    {"ChillTemp", "ChillTemp", Kind::Double, "degC", "%5.1f", nullptr, nullptr, nullptr, 1, nullptr, nullptr,
     "chiller temperature"},
    {"SHGTemp", "SHGtemp", Kind::Double, "degC", "%5.1f", nullptr, nullptr, nullptr, 1, nullptr, nullptr,
     "second harmonic crystal temperature"},
    {"THGTemp", "THGtemp", Kind::Double, "degC", "%5.1f", nullptr, nullptr, nullptr, 1, nullptr, nullptr,
     "third harmonic crystal temperature"},
    {"FourHGTemp", "4HGtemp", Kind::Double, "degC", "%5.1f", nullptr, nullptr, nullptr, 1, nullptr, nullptr,
     "fourth harmonic crystal temperature"},
    {"FiveHGTemp", "5HGtemp", Kind::Double, "degC", "%5.1f", nullptr, nullptr, nullptr, 1, nullptr, nullptr,
     "fifth harmonic crystal temperature"},
    {"CrysTemp", "Crystemp", Kind::Double, "degC", "%5.1f", nullptr, nullptr, nullptr, 1, nullptr, nullptr,
     "crystal temperature"},
    {"QswTemp", "QswTemp", Kind::Double, "degC", "%5.1f", nullptr, nullptr, nullptr, 1, nullptr, nullptr,
     "Q-switch temperature"},
    {"Activity", "Activity", Kind::String, "", "", nullptr, nullptr, nullptr, 0, nullptr, nullptr,
     "what holds the program's line: idle, ramp ..., program ..., box ..., line lost"},
};
// Indices below kScalars go to kDefs, and the three just above it go to the attributes built
// outside the table.
constexpr size_t kScalars = sizeof kDefs / sizeof kDefs[0];
// Attributes not in the table, by the index the generic attribute carries.
constexpr size_t kIdentity = kScalars, kTemperatures = kScalars + 1, kWarnings = kScalars + 2;

// A scalar's value as Tango wants it, from one view.
struct Value {
    // False when the door gave no value or its text did not parse; only the field for the
    // attribute's kind is filled.
    bool known = false;
    Tango::DevDouble d = 0;
    Tango::DevLong l = 0;
    Tango::DevBoolean b = false;
    Tango::DevShort e = 0;
    std::string s;
    // Stands for the whole value in pushChanges' change test: an unknown value is "?", so losing a
    // value pushes an event even when the old fields were zeros.
    std::string key() const {
        return known ? std::to_string(d) + "|" + std::to_string(l) + "|" + std::to_string(b) + "|" +
                           std::to_string(e) + "|" + s
                     : std::string("?");
    }
};

// Reads one attribute's value from the view: a missing or never-read entry, or text that does not
// fit the kind, leaves known false.
Value Extract(const Def& def, const DoorView& view) {
    Value v;
    const auto it = view.values.find(def.door);
    if (it == view.values.end() || !it->second.known()) return v;
    const std::string& text = it->second.text;
    switch (def.kind) {
    case Kind::Double:
        if (const auto n = ParseNumber(text)) v.d = *n, v.known = true;
        break;
    case Kind::Long:
        // Rounds to the nearest whole number, so "1000.6" gives 1001.
        if (const auto n = ParseNumber(text)) v.l = Tango::DevLong(std::llround(*n)), v.known = true;
        break;
    case Kind::Bool:
        if (const auto s = ParseSwitch(text, def.on, def.off)) v.b = *s, v.known = true;
        break;
    case Kind::Enum:
        // The door's on word is 1 and its off word 0, matching the labels {off, on} that
        // ScalarAttr sets: DiodeMode "P" reads 1, labelled P.
        if (const auto s = ParseSwitch(text, def.on, def.off)) v.e = *s ? 1 : 0, v.known = true;
        break;
    case Kind::String:
        v.s = text, v.known = true;
        break;
    }
    return v;
}

// Always gives eight values in kTemperatureDoor's order. A missing or unparsed one becomes 0.0 and
// clears *known, so the spectrum's quality covers all eight at once.
std::vector<double> Temperatures(const DoorView& view, bool* known) {
    std::vector<double> t;
    *known = true;
    for (const char* name : kTemperatureDoor) {
        const auto it = view.values.find(name);
        const auto n =
            it == view.values.end() || !it->second.known() ? std::nullopt : ParseNumber(it->second.text);
        t.push_back(n ? *n : 0.0);
        if (!n) *known = false;
    }
    return t;
}

// Splits the door's Warnings text on commas: "none" gives an empty but known list, and " Temp,
// Flow" gives Temp and Flow, with leading spaces dropped and empty names skipped.
std::vector<std::string> Warnings(const DoorView& view, bool* known) {
    std::vector<std::string> lit;
    const auto it = view.values.find("Warnings");
    *known = it != view.values.end() && it->second.known();
    if (!*known || it->second.text == "none") return lit;
    size_t from = 0;
    const std::string& text = it->second.text;
    while (from <= text.size()) {
        size_t end = text.find(',', from);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(from, end - from);
        while (!name.empty() && name.front() == ' ')
            name.erase(0, 1);
        if (!name.empty()) lit.push_back(name);
        from = end + 1;
    }
    return lit;
}

Tango::DevState ToTango(LaserState s) {
    switch (s) {
    case LaserState::Unknown:
        return Tango::UNKNOWN;
    case LaserState::Fault:
        return Tango::FAULT;
    case LaserState::Disable:
        return Tango::DISABLE;
    case LaserState::Moving:
        return Tango::MOVING;
    case LaserState::Alarm:
        return Tango::ALARM;
    case LaserState::On:
        return Tango::ON;
    case LaserState::Off:
        return Tango::OFF;
    }
    // Reached only for a value outside the enumerators.
    return Tango::UNKNOWN;
}

// Throws DevFailed, which Tango hands back to the client as the failed call's error.
[[noreturn]] void Refuse(const std::string& reason, const std::string& text, const char* where) {
    Tango::Except::throw_exception(reason, text, where);
}

} // namespace

class LaserController : public Tango::Device_5Impl {
public:
    // init_device runs here and again on each Init command; delete_device does nothing, so the
    // bridge lives from the first call until the destructor.
    LaserController(Tango::DeviceClass* cl, std::string& name) : Tango::Device_5Impl(cl, name.c_str()) {
        init_device();
    }
    ~LaserController() override {
        // The pusher reads the bridge: it ends first. (The bridge's pointer is
        // null while the bridge is being destroyed, and its threads may still
        // wake the pusher then.)
        {
            std::lock_guard lock(m_pushMutex);
            m_pushQuit = true;
        }
        m_pushWake.notify_all();
        if (m_pusher.joinable()) m_pusher.join();
        // Reset explicitly here because m_bridge is declared first and would otherwise be
        // destroyed last, after m_pushMutex and m_pushWake, which its threads' listener still
        // uses.
        m_bridge.reset();
    }

    void init_device() override {
        // Read before either branch, so an Init also picks up changed properties or options.
        const DoorConfig config = configure();
        if (!m_bridge) {
            m_bridge = std::make_unique<DoorBridge>(config);
            for (const Def& d : kDefs) {
                // With implemented true and detect false, Tango leaves the pushing to the device
                // and does not check change criteria itself; pushChanges does the pushing.
                set_change_event(d.name, true, false);
                set_archive_event(d.name, true, false);
            }
            // The attributes outside kDefs, plus State, which pushChanges pushes when the judged
            // state changes.
            for (const char* name : {"Temperatures", "Warnings", "Identity", "State"}) {
                set_change_event(name, true, false);
                set_archive_event(name, true, false);
            }
            // The bridge's threads only wake the pusher: they never wait for the
            // device's monitor, which a client's Stop holds while it waits for them.
            m_pusher = std::thread([this] { pushLoop(); });
            // The listener only raises a flag and notifies, so the bridge's thread returns at
            // once; any number of views before the pusher wakes collapse into one push.
            m_bridge->setListener([this] {
                {
                    std::lock_guard lock(m_pushMutex);
                    m_pushWanted = true;
                }
                m_pushWake.notify_all();
            });
            // Started after the listener is set, so the first views already reach the pusher.
            m_bridge->start();
        } else {
            // Init: read the properties again and connect afresh.
            m_bridge->reconnect(config);
        }
        // A provisional state until dev_state judges a view; dev_state overwrites state and status
        // on every call.
        set_state(Tango::UNKNOWN);
        set_status("connecting to the program's remote door");
    }

    void delete_device() override {}

    Tango::DevState dev_state() override {
        // Judge works from the view alone; the alarm-limit check below can only raise On or Off to
        // ALARM, putting the offending value's text before the status.
        const Judgement j = Judge(m_bridge->view(), m_bridge->config());
        set_state(ToTango(j.state));
        m_status = j.status;
        // A value beyond the alarm limits a site set makes the state ALARM.
        if (j.state == LaserState::On || j.state == LaserState::Off) {
            if (const std::string beyond = beyondAlarmLimits(m_bridge->view()); !beyond.empty()) {
                m_status = beyond + "\n" + m_status;
                set_state(Tango::ALARM);
            }
        }
        return get_state();
    }

    Tango::ConstDevString dev_status() override {
        // Judges afresh so that status and state come from the same view; the returned pointer
        // stays valid until the next dev_state replaces m_status.
        dev_state();
        return m_status.c_str();
    }

    // Tango 9.3 without a database ends the server on a client's
    // set_attribute_config: refused here instead.
    void set_attribute_config_5(const Tango::AttributeConfigList_5& c, const Tango::ClntIdent& id) override {
        // Throws before the base call, so a -nodb server keeps its properties unchanged; with a
        // database, each of the four versions passes straight through.
        refuseConfigWithoutDatabase();
        Tango::Device_5Impl::set_attribute_config_5(c, id);
    }
    void set_attribute_config_4(const Tango::AttributeConfigList_3& c, const Tango::ClntIdent& id) override {
        refuseConfigWithoutDatabase();
        Tango::Device_5Impl::set_attribute_config_4(c, id);
    }
    void set_attribute_config_3(const Tango::AttributeConfigList_3& c) override {
        refuseConfigWithoutDatabase();
        Tango::Device_5Impl::set_attribute_config_3(c);
    }
    void set_attribute_config(const Tango::AttributeConfigList& c) override {
        refuseConfigWithoutDatabase();
        Tango::Device_5Impl::set_attribute_config(c);
    }

    // index is the one the attribute class carries: below kScalars for kDefs, or kIdentity,
    // kTemperatures or kWarnings.
    void read(size_t index, Tango::Attribute& att) {
        // One copy of the view per read, so every part of the answer comes from the same moment.
        const DoorView view = m_bridge->view();
        if (index == kTemperatures) {
            bool known = false;
            m_temperatures = Temperatures(view, &known);
            // Passes a pointer into the member vector, which outlives this call so Tango can copy
            // from it.
            att.set_value(m_temperatures.data(), long(m_temperatures.size()));
            att.set_quality(known ? Tango::ATTR_VALID : Tango::ATTR_INVALID);
            return;
        }
        if (index == kWarnings) {
            bool known = false;
            setStrings(Warnings(view, &known));
            att.set_value(m_strings.data(), long(m_strings.size()));
            // Only an unknown list is marked; a known empty list stays valid and means no lamp is
            // lit.
            if (!known) att.set_quality(Tango::ATTR_INVALID);
            return;
        }
        if (index == kIdentity) {
            m_text = view.identity;
            // The string set_value takes the address of a char pointer; m_textPtr keeps that
            // pointer alive past the return.
            m_textPtr = const_cast<char*>(m_text.c_str());
            att.set_value(&m_textPtr);
            if (m_text.empty()) att.set_quality(Tango::ATTR_INVALID);
            return;
        }
        const Def& def = kDefs[index];
        m_value = Extract(def, view);
        setValue(def, m_value, att);
        if (!m_value.known)
            att.set_quality(Tango::ATTR_INVALID);
        else if (index == 0 && view.ownRamp)
            att.set_quality(Tango::ATTR_CHANGING);
    }

    // Turns the client's written value into "<keyword> = <value>" and sends it: a Current of 12.4
    // becomes "Current = 12.40". Only Current is sent as a ramp.
    void write(size_t index, Tango::WAttribute& att) {
        const Def& def = kDefs[index];
        std::string value;
        char number[64];
        switch (def.kind) {
        case Kind::Double: {
            Tango::DevDouble d = 0;
            att.get_write_value(d);
            // Checked before formatting, so a current above the laser's maximum is refused and
            // nothing is sent.
            if (index == 0) checkMaximum(d);
            std::snprintf(number, sizeof number, "%.*f", def.decimals, d);
            value = number;
            break;
        }
        case Kind::Long: {
            Tango::DevLong l = 0;
            att.get_write_value(l);
            value = std::to_string(l);
            break;
        }
        case Kind::Bool: {
            Tango::DevBoolean b = false;
            att.get_write_value(b);
            // The door's own words: FPS true is sent as "FPS = ON".
            value = b ? def.on : def.off;
            break;
        }
        case Kind::Enum: {
            Tango::DevShort e = 0;
            att.get_write_value(e);
            // Only 0 and 1 have labels.
            if (e != 0 && e != 1) Refuse("LaserValue", "no such choice", "LaserController::write");
            value = e ? def.on : def.off;
            break;
        }
        case Kind::String:
            // String attributes have no setting keyword, so nothing is sent.
            return;
        }
        send(std::string(def.setting) + " = " + value, index == 0);
    }

    void stop() {
        // The reply must be exactly "OK"; anything else, including the reason it could not be
        // sent, fails the Stop command.
        const std::string reply = m_bridge->abort();
        if (reply != "OK") Refuse("LaserStop", "ABORT: " + reply, "LaserController::Stop");
    }
    // A Done or Running outcome returns normally; only a refusal throws.
    void on() { send("Diode = ON", false); }
    // Switching off goes to 10.00 A first: a ramp.
    void off() { send("Diode = OFF", true); }
    void open() { send("Shutter = ON", false); }
    // Close and QswOff also take the short wait, so a line still running after 100 ms returns at
    // once and shows as MOVING.
    void close() { send("Shutter = OFF", true); }
    void qswOn() { send("Qsw = ON", false); }
    void qswOff() { send("Qsw = OFF", true); }

private:
    // Defaults come first, then the database's DoorPort and TokenFile, then the server options,
    // each later source overriding the earlier.
    DoorConfig configure() {
        DoorConfig config;
        if (Tango::Util::_UseDb) {
            Tango::DbData data;
            data.push_back(Tango::DbDatum("DoorPort"));
            data.push_back(Tango::DbDatum("TokenFile"));
            get_db_device()->get_property(data);
            Tango::DevLong port = 0;
            // A port outside 1 to 65535, or one that is not a number, keeps the default 5025.
            if (!data[0].is_empty() && (data[0] >> port) && port > 0 && port < 65536) config.port = int(port);
            std::string token;
            if (!data[1].is_empty() && (data[1] >> token)) config.tokenFile = token;
        }
        if (gOptions.doorPort) config.port = *gOptions.doorPort;
        if (gOptions.tokenFile) config.tokenFile = *gOptions.tokenFile;
        return config;
    }

    // Tango checks the alarm limits only in the ON state and on a read: the
    // laser's OFF state wants them too, and events come without a read.
    std::string beyondAlarmLimits(const DoorView& view) {
        // Only double attributes are checked. The first value found beyond a limit decides, max
        // before min; an empty result means none is beyond.
        for (const Def& def : kDefs) {
            if (def.kind != Kind::Double) continue;
            const Value v = Extract(def, view);
            if (!v.known) continue;
            Tango::Attribute& a = get_device_attr()->get_attr_by_name(def.name);
            Tango::DevDouble limit = 0;
            auto say = [&](const char* where) {
                char text[160];
                std::snprintf(text, sizeof text, "%s %.*f %s is %s its alarm limit %g", def.name,
                              def.decimals, v.d, def.unit, where, limit);
                return std::string(text);
            };
            // is_alarmed tells which alarm limits are set, so an attribute without limits is never
            // compared.
            if (a.is_alarmed().test(Tango::Attribute::max_level)) {
                a.get_max_alarm(limit);
                // For example, Current at 50.00 A with a max alarm of 45 gives "Current 50.00 A is
                // above its alarm limit 45".
                if (v.d > limit) return say("above");
            }
            if (a.is_alarmed().test(Tango::Attribute::min_level)) {
                a.get_min_alarm(limit);
                if (v.d < limit) return say("below");
            }
        }
        return {};
    }

    void refuseConfigWithoutDatabase() {
        if (!Tango::Util::_UseDb)
            Refuse("LaserNoDatabase",
                   "attribute properties cannot be changed on a server started with -nodb (Tango 9.3 would "
                   "end the "
                   "server); start it with -file= or a database to keep them",
                   "LaserController::set_attribute_config");
    }

    // Refuses a current above the door's Max Current; with no known maximum, the write goes on
    // without this check.
    void checkMaximum(double amps) {
        const DoorView view = m_bridge->view();
        const auto it = view.values.find("Max Current");
        const auto max =
            it == view.values.end() || !it->second.known() ? std::nullopt : ParseNumber(it->second.text);
        // Hundredths as sent: 40.004 goes out as 40.00.
        if (max && std::llround(amps * 100) > std::llround(*max * 100)) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "%.2f A is above the laser's maximum current of %.2f A; nothing has been sent",
                          amps, *max);
            Refuse("LaserRange", text, "LaserController::write");
        }
    }

    // Waits 100 ms for a ramp and 2500 ms otherwise; Done and Running return normally, and Refused
    // throws with the line and the door's reason.
    void send(const std::string& line, bool ramps) {
        // A ramp returns at once and shows as MOVING; a refusal comes back within that time.
        const SettingOutcome out = m_bridge->set(line, ramps, ramps ? 100 : 2500);
        if (out.kind == SettingOutcome::Refused)
            Refuse("LaserRefused", line + ": " + out.text, "LaserController");
    }

    // v must outlive the call (it is m_value in read), since set_value keeps the address; strings
    // go through m_textPtr.
    void setValue(const Def& def, Value& v, Tango::Attribute& att) {
        switch (def.kind) {
        case Kind::Double:
            att.set_value(&v.d);
            break;
        case Kind::Long:
            att.set_value(&v.l);
            break;
        case Kind::Bool:
            att.set_value(&v.b);
            break;
        case Kind::Enum:
            att.set_value(&v.e);
            break;
        case Kind::String:
            m_textPtr = const_cast<char*>(v.s.c_str());
            att.set_value(&m_textPtr);
            break;
        }
    }

    void setStrings(const std::vector<std::string>& list) {
        // Copies first, then rebuilds every pointer from the copies, so none points into storage
        // the assignment replaced.
        m_stringStore = list;
        m_strings.clear();
        for (std::string& s : m_stringStore)
            m_strings.push_back(const_cast<char*>(s.c_str()));
    }

    void pushLoop() {
        // Tango's monitor tells threads apart by their omni_thread: this thread
        // is not omniORB's, so it gets one stand-in for its whole life, not a
        // new one (with omniORB's per-thread data made and dropped) per push.
        omni_thread::ensure_self self;
        for (;;) {
            {
                std::unique_lock lock(m_pushMutex);
                // Quit is tested before the flag, so a pending push is dropped once the destructor
                // asks the thread to end.
                m_pushWake.wait(lock, [this] { return m_pushQuit || m_pushWanted; });
                if (m_pushQuit) return;
                // Cleared before pushing, so a view that arrives during the push sets it again and
                // causes one more pass.
                m_pushWanted = false;
            }
            pushChanges();
        }
    }

    // After every new view: an event for what changed.
    void pushChanges() {
        try {
            // The device's own monitor, as a client's call holds it.
            Tango::TangoMonitor& monitor = get_dev_monitor();
            // When it cannot take the monitor in time it throws DevFailed; the catch below reports
            // it, and nothing is pushed this round.
            monitor.get_monitor();
            struct Release {
                Tango::TangoMonitor& m;
                ~Release() { m.rel_monitor(); }
            } release{monitor};
            const DoorView view = m_bridge->view();
            struct timeval now;
            // One timestamp for every event of this view.
            gettimeofday(&now, nullptr);
            // Stores the key per name in m_pushed and says whether it differs from the last one; a
            // name not yet seen compares against an empty string.
            auto changed = [&](const std::string& name, const std::string& key) {
                std::string& last = m_pushed[name];
                if (last == key) return false;
                last = key;
                return true;
            };
            for (size_t k = 0; k < kScalars; ++k) {
                const Def& def = kDefs[k];
                Value v = Extract(def, view);
                const Tango::AttrQuality q = !v.known                 ? Tango::ATTR_INVALID
                                             : k == 0 && view.ownRamp ? Tango::ATTR_CHANGING
                                                                      : Tango::ATTR_VALID;
                // The quality is part of the key, so the start or end of a ramp pushes Current
                // even when its value is unchanged.
                if (!changed(def.name, v.key() + std::to_string(int(q)))) continue;
                // Taken before the switch so its address is valid in the string case; v lives to
                // the end of this iteration.
                Tango::DevString text = const_cast<char*>(v.s.c_str());
                auto both = [&](auto* data) {
                    push_change_event(def.name, data, now, q);
                    push_archive_event(def.name, data, now, q);
                };
                switch (def.kind) {
                case Kind::Double:
                    both(&v.d);
                    break;
                case Kind::Long:
                    both(&v.l);
                    break;
                case Kind::Bool:
                    both(&v.b);
                    break;
                case Kind::Enum:
                    both(&v.e);
                    break;
                case Kind::String:
                    both(&text);
                    break;
                }
            }
            bool known = false;
            std::vector<double> t = Temperatures(view, &known);
            // The "?" prefix keeps an unknown set of zeros apart from a known one.
            std::string key = known ? "" : "?";
            for (double x : t)
                key += std::to_string(x) + ",";
            if (changed("Temperatures", key)) {
                const Tango::AttrQuality q = known ? Tango::ATTR_VALID : Tango::ATTR_INVALID;
                push_change_event("Temperatures", t.data(), now, q, long(t.size()));
                push_archive_event("Temperatures", t.data(), now, q, long(t.size()));
            }
            const std::vector<std::string> lit = Warnings(view, &known);
            key = known ? "" : "?";
            for (const std::string& w : lit)
                key += w + ",";
            if (changed("Warnings", key)) {
                // Pointers into lit, which lives until pushChanges returns.
                std::vector<Tango::DevString> ptrs;
                for (const std::string& w : lit)
                    ptrs.push_back(const_cast<char*>(w.c_str()));
                const Tango::AttrQuality q = known ? Tango::ATTR_VALID : Tango::ATTR_INVALID;
                push_change_event("Warnings", ptrs.data(), now, q, long(ptrs.size()));
                push_archive_event("Warnings", ptrs.data(), now, q, long(ptrs.size()));
            }
            if (changed("Identity", view.identity)) {
                Tango::DevString text = const_cast<char*>(view.identity.c_str());
                const Tango::AttrQuality q = view.identity.empty() ? Tango::ATTR_INVALID : Tango::ATTR_VALID;
                push_change_event("Identity", &text, now, q);
                push_archive_event("Identity", &text, now, q);
            }
            // Current's maximum follows this view before the state is judged; dev_state then fills
            // m_status and may raise ALARM.
            updateMaximum(view);
            const Tango::DevState state = dev_state();
            // Only a changed state is pushed, compared as its number.
            if (changed("State", std::to_string(int(state)))) {
                set_state(state);
                push_change_event("State");
                push_archive_event("State");
            }
        } catch (const Tango::DevFailed& e) {
            // The monitor was held too long by a client's call: the next view pushes it.
            if (e.errors.length() > 0)
                std::cerr << "laser-tango: event not pushed: " << e.errors[0].desc.in() << std::endl;
        }
    }

    // The Current attribute's maximum follows the laser's own.
    void updateMaximum(const DoorView& view) {
        const auto it = view.values.find("Max Current");
        // Goes on only when the door's text differs from the one last applied, so set_max_value
        // runs once per new maximum; unparsable text is tried again with each view.
        if (it == view.values.end() || !it->second.known() || it->second.text == m_maxShown) return;
        const auto max = ParseNumber(it->second.text);
        if (!max) return;
        m_maxShown = it->second.text;
        try {
            Tango::WAttribute& w = get_device_attr()->get_w_attr_by_name("Current");
            // Tango's own range check on a Current write then uses the laser's maximum.
            w.set_max_value(Tango::DevDouble(*max));
        } catch (const Tango::DevFailed&) {
            // Shown or not, the write checks it against the maximum itself.
        }
    }

    std::unique_ptr<DoorBridge> m_bridge;
    std::thread m_pusher;
    std::mutex m_pushMutex;
    std::condition_variable m_pushWake;
    // Guarded by m_pushMutex: the bridge's listener raises wanted, and the destructor raises quit.
    bool m_pushWanted = false, m_pushQuit = false;
    // Written by dev_state and returned by dev_status as a raw pointer.
    std::string m_status;
    // The last pushed key per attribute name, State included; only pushChanges uses it.
    std::map<std::string, std::string> m_pushed;
    // The Max Current text last applied to Current's maximum.
    std::string m_maxShown;
    // What a read hands to Tango lives here until Tango has copied it.
    Value m_value;
    std::vector<double> m_temperatures;
    std::vector<std::string> m_stringStore;
    std::vector<Tango::DevString> m_strings;
    std::string m_text;
    Tango::DevString m_textPtr = nullptr;
};

namespace {

// Enum attributes carry DevShort values, which Extract and write use for them.
Tango::CmdArgType TypeOf(Kind k) {
    switch (k) {
    case Kind::Double:
        return Tango::DEV_DOUBLE;
    case Kind::Long:
        return Tango::DEV_LONG;
    case Kind::Bool:
        return Tango::DEV_BOOLEAN;
    case Kind::Enum:
        return Tango::DEV_ENUM;
    case Kind::String:
        return Tango::DEV_STRING;
    }
    // Reached only for a value outside the enumerators.
    return Tango::DEV_DOUBLE;
}

class ScalarAttr : public Tango::Attr {
public:
    ScalarAttr(size_t index, const Def& d)
        : Tango::Attr(d.name, TypeOf(d.kind), d.setting ? Tango::READ_WRITE : Tango::READ), m_index(index) {
        Tango::UserDefaultAttrProp p;
        p.set_description(d.description);
        // An empty unit or format leaves Tango's default.
        if (*d.unit) p.set_unit(d.unit);
        if (*d.format) p.set_format(d.format);
        if (d.min) p.set_min_value(d.min);
        if (d.max) p.set_max_value(d.max);
        if (d.kind == Kind::Enum) {
            // Label 0 is the door's off word and label 1 its on word, the order Extract and write
            // map to.
            std::vector<std::string> labels{d.off, d.on};
            p.set_enum_labels(labels);
        }
        set_default_properties(p);
    }
    void read(Tango::DeviceImpl* dev, Tango::Attribute& att) override {
        static_cast<LaserController*>(dev)->read(m_index, att);
    }
    void write(Tango::DeviceImpl* dev, Tango::WAttribute& att) override {
        static_cast<LaserController*>(dev)->write(m_index, att);
    }
    // Always allowed; refusals come as DevFailed from the write itself or from the door's answer.
    bool is_allowed(Tango::DeviceImpl*, Tango::AttReqType) override { return true; }

private:
    size_t m_index;
};

class TemperaturesAttr : public Tango::SpectrumAttr {
public:
    // Eight values, as many as kTemperatureDoor holds; the description names them in that order.
    TemperaturesAttr() : Tango::SpectrumAttr("Temperatures", Tango::DEV_DOUBLE, Tango::READ, 8) {
        Tango::UserDefaultAttrProp p;
        p.set_unit("degC");
        p.set_format("%5.1f");
        p.set_description("DioTemp, ChillTemp, SHGTemp, THGTemp, FourHGTemp, FiveHGTemp, CrysTemp, QswTemp");
        set_default_properties(p);
    }
    void read(Tango::DeviceImpl* dev, Tango::Attribute& att) override {
        static_cast<LaserController*>(dev)->read(kTemperatures, att);
    }
};

class WarningsAttr : public Tango::SpectrumAttr {
public:
    // At most 16 lamp names.
    WarningsAttr() : Tango::SpectrumAttr("Warnings", Tango::DEV_STRING, Tango::READ, 16) {
        Tango::UserDefaultAttrProp p;
        p.set_description("the lit warning lamps among those the laser has; empty when none");
        set_default_properties(p);
    }
    void read(Tango::DeviceImpl* dev, Tango::Attribute& att) override {
        static_cast<LaserController*>(dev)->read(kWarnings, att);
    }
};

class IdentityAttr : public Tango::Attr {
public:
    IdentityAttr() : Tango::Attr("Identity", Tango::DEV_STRING, Tango::READ) {
        Tango::UserDefaultAttrProp p;
        p.set_description("the program's *IDN? answer: program, version, laser model, serial number");
        set_default_properties(p);
    }
    void read(Tango::DeviceImpl* dev, Tango::Attribute& att) override {
        static_cast<LaserController*>(dev)->read(kIdentity, att);
    }
};

// Runs one of LaserController's void member functions as a Tango command; a DevFailed it throws
// becomes the command's error.
class VoidCommand : public Tango::Command {
public:
    VoidCommand(const char* name, void (LaserController::*fn)())
        : Tango::Command(name, Tango::DEV_VOID, Tango::DEV_VOID), m_fn(fn) {}
    CORBA::Any* execute(Tango::DeviceImpl* dev, const CORBA::Any&) override {
        (static_cast<LaserController*>(dev)->*m_fn)();
        // An empty Any as the DEV_VOID reply.
        return new CORBA::Any();
    }
    bool is_allowed(Tango::DeviceImpl*, const CORBA::Any&) override { return true; }

private:
    void (LaserController::*m_fn)();
};

class LaserControllerClass : public Tango::DeviceClass {
public:
    static LaserControllerClass* init(const char* name) {
        // One class object for the server's life; the name counts only on the first call.
        static LaserControllerClass* instance = nullptr;
        if (!instance) {
            std::string n(name);
            instance = new LaserControllerClass(n);
        }
        return instance;
    }

protected:
    explicit LaserControllerClass(std::string& name) : Tango::DeviceClass(name) {}

    void attribute_factory(std::vector<Tango::Attr*>& list) override {
        for (size_t k = 0; k < kScalars; ++k)
            list.push_back(new ScalarAttr(k, kDefs[k]));
        list.push_back(new IdentityAttr);
        list.push_back(new TemperaturesAttr);
        list.push_back(new WarningsAttr);
    }

    void command_factory() override {
        command_list.push_back(new VoidCommand("Stop", &LaserController::stop));
        command_list.push_back(new VoidCommand("On", &LaserController::on));
        command_list.push_back(new VoidCommand("Off", &LaserController::off));
        command_list.push_back(new VoidCommand("Open", &LaserController::open));
        command_list.push_back(new VoidCommand("Close", &LaserController::close));
        command_list.push_back(new VoidCommand("QswOn", &LaserController::qswOn));
        command_list.push_back(new VoidCommand("QswOff", &LaserController::qswOff));
    }

    void device_factory(const Tango::DevVarStringArray* names) override {
        for (CORBA::ULong k = 0; k < names->length(); ++k) {
            std::string name((*names)[k].in());
            auto* dev = new LaserController(this, name);
            device_list.push_back(dev);
            // With a real database, Tango names the export itself; with -nodb or -file= the
            // device's name is passed explicitly.
            if (Tango::Util::_UseDb && !Tango::Util::_FileDb)
                export_device(dev);
            else
                export_device(dev, dev->get_name().c_str());
        }
    }
};

// Tango 9.3.4 publishes the heartbeat of a server without a database under
// "...#dbase=no.heartbeat" while its own clients subscribe to the name
// without the suffix: a subscriber then loses its events after ten seconds.
// The supplier's name is private; an explicit instantiation may name it.
struct HeartbeatName {
    using type = std::string Tango::ZmqEventSupplier::*;
    friend type Member(HeartbeatName);
};
template <typename Tag, typename Tag::type M> struct Expose {
    // The friend Member defined here returns the pointer M given as the template argument;
    // argument-dependent lookup finds it through the tag type.
    friend typename Tag::type Member(Tag) { return M; }
};
// Instantiated once, so Member(HeartbeatName) has exactly one definition.
template struct Expose<HeartbeatName, &Tango::ZmqEventSupplier::heartbeat_event_name>;

void MendHeartbeatName(Tango::Util* tg) {
    Tango::ZmqEventSupplier* supplier = tg->get_zmq_event_supplier();
    if (!supplier) return;
    // Refers to the supplier's own string, so the erase below changes the name it publishes.
    std::string& name = supplier->*Member(HeartbeatName{});
    const std::string suffix = "#dbase=no";
    // Removes only the first "#dbase=no"; a name without it, as with a database, is left
    // unchanged.
    if (const size_t at = name.find(suffix); at != std::string::npos) name.erase(at, suffix.size());
}

} // namespace

// Tango calls this during server initialisation to learn the server's classes; LaserController is
// the only one.
void Tango::DServer::class_factory() {
    add_class(LaserControllerClass::init("LaserController"));
}

int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv, argv + argc);
    // Options come from the arguments and, through the getenv lookup passed here, from environment
    // variables.
    gOptions = ParseServerOptions(args, [](const char* name) -> const char* { return std::getenv(name); });
    if (gOptions.help) {
        std::cout << ServerUsage("laser-tango");
        return 0;
    }
    if (!gOptions.error.empty()) {
        std::cerr << "laser-tango: " << gOptions.error << "\n";
        // Exit code 2 is for bad options, 1 for a CORBA error below, and 0 otherwise.
        return 2;
    }
    for (const std::string& note : gOptions.notes)
        std::cerr << "laser-tango: " << note << "\n";
    std::vector<char*> tangoArgv;
    // Pointers into gOptions.tangoArgs, a global, so they stay valid for Tango's whole run.
    for (std::string& a : gOptions.tangoArgs)
        tangoArgv.push_back(a.data());
    int tangoArgc = int(tangoArgv.size());
    // argv ends with a null pointer by convention; the count excludes it.
    tangoArgv.push_back(nullptr);
    try {
        Tango::Util* tg = Tango::Util::init(tangoArgc, tangoArgv.data());
        tg->server_init();
        // Runs after server_init and before server_run starts serving; with no supplier it does
        // nothing.
        MendHeartbeatName(tg);
        std::cout << "Ready to accept request" << std::endl;
        tg->server_run();
    } catch (const CORBA::Exception& e) {
        Tango::Except::print_exception(e);
        return 1;
    }
    // Reached after server_run returns.
    Tango::Util::instance()->server_cleanup();
    return 0;
}
