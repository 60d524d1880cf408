#pragma once
// The bridge to the running program's remote door: two connections, no more
// of the door's client places. The reading connection asks for Snapshot?
// (answered from the program's latest readings, never an exchange on the
// laser's line); the setting connection carries this device's settings and
// its ABORT, so a Stop reaches the door whoever else holds a place there.
// No Tango here: the device class turns what this gives into attributes.

#include "tango/DoorReplies.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct DoorConfig {
    std::string host = "127.0.0.1"; // the door listens on loopback only
    int port = 5025;
    std::string tokenFile;
    std::string clientName = "laser-tango";
    int pollMs = 200;
    int connectMs = 2000;
    int replyMs = 3000;
};

// What the device knows of the program and the laser, one copy at a time.
struct DoorView {
    bool reachable = false;
    std::string unreachable;     // why not, in words
    bool snapshotOffered = true; // false: the program's door is too old
    DoorSnapshot values;
    std::string identity;          // *IDN?
    std::string ownLine;           // this device's setting still running ("" when none)
    bool ownRamp = false;          // ... and it ramps the current
    std::string lastRefusal;       // the door's answer to this device's last refused or stopped setting
    std::string reconnected;       // "reconnected after 12 s" for a while after the program came back
    unsigned long long serial = 0; // grows with every new view
};

enum class LaserState { Unknown, Fault, Disable, Moving, Alarm, On, Off };
struct Judgement {
    LaserState state = LaserState::Unknown;
    std::string status;
};
// The state and its reason in words, from a view alone.
Judgement Judge(const DoorView& view, const DoorConfig& config);

// What became of a setting sent to the door.
struct SettingOutcome {
    enum Kind { Done, Refused, Running } kind = Done;
    std::string text; // Refused: the door's (or this bridge's) reason
};

class DoorBridge {
public:
    explicit DoorBridge(DoorConfig config);
    ~DoorBridge();
    DoorBridge(const DoorBridge&) = delete;
    DoorBridge& operator=(const DoorBridge&) = delete;

    // Called from the reading thread after every new view.
    void setListener(std::function<void()> listener);
    void start();
    // Drops both connections and connects again, with a new configuration.
    void reconnect(DoorConfig config);

    DoorView view() const;
    DoorConfig config() const;

    // Sends one setting line on the setting connection. Waits up to waitMs
    // for its reply; a line not answered by then runs on (a ramp) and the
    // view says so until it ends. A second line while one runs is refused.
    SettingOutcome set(const std::string& line, bool ramps, int waitMs);
    // ABORT on the setting connection: ends the running remote line after the
    // exchange in flight. Returns the door's reply, or why it could not be sent.
    std::string abort();

private:
    void readLoop();
    void settingLoop();
    void publish();
    bool stopping() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    DoorConfig m_config;
    DoorView m_view;
    std::function<void()> m_listener;
    bool m_quit = false;
    unsigned m_generation = 0; // a new one drops both connections

    // The setting connection's work, under m_mutex.
    std::string m_pending; // a line to send
    bool m_pendingRamps = false;
    bool m_abortWanted = false;
    unsigned long long m_lineNumber = 0, m_lineDone = 0;
    SettingOutcome m_lastOutcome;
    unsigned long long m_abortNumber = 0, m_abortDone = 0;
    std::string m_abortReply;
    std::condition_variable m_settled;
    bool m_pollNow = false;             // the setting connection wants a fresh snapshot
    unsigned long long m_snapshots = 0; // snapshots read so far
    std::condition_variable m_fresh;

    std::thread m_reader, m_setter;
};
