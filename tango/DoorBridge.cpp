/*
 * Connects to the remote door of the laser-controller program over TCP and keeps two threads, each
 * with its own Connection. readLoop polls Snapshot? into the shared DoorView. settingLoop sends
 * one setting line at a time, plus ABORT when asked. All shared state lives under m_mutex. m_wake
 * wakes both loops on new config, pending work or quit; m_settled wakes the callers of set and
 * abort; m_fresh tells settingLoop that another snapshot has arrived. Judge turns a DoorView into
 * a LaserState and a status text, and the destructor sets m_quit and joins whichever threads start
 * created.
 */
#include "tango/DoorBridge.h"

#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>

#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

std::string DefaultTokenFile() {
    // Where the program keeps it (its organisation and application names).
    return (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QStringLiteral("/LaserController/LASER Controller/remote-token"))
        .toStdString();
}

// Failure is signalled by an empty result, with the reason in *why. why is dereferenced
// unconditionally, so it must not be null. At most 4096 bytes are read and surrounding whitespace
// is trimmed, so a trailing newline in the file is not part of the token.
std::string ReadToken(const std::string& configured, std::string* why) {
    const std::string path = configured.empty() ? DefaultTokenFile() : configured;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        *why = "cannot read the door's token file " + path + " (" + file.errorString().toStdString() +
               "); remote control has to be turned on in the program once";
        return {};
    }
    const std::string token = QString::fromUtf8(file.read(4096)).trimmed().toStdString();
    if (token.empty()) *why = "the door's token file " + path + " is empty";
    return token;
}

// One connection to the door, used by one thread only, in blocking calls.
class Connection {
public:
    // The steps run in a fixed order: connect within connectMs, read the token, then AUTH, CLIENT
    // and UNITS OFF, each within replyMs. Any failure closes the socket and returns false with
    // *why set. Calling open on a live connection drops it first.
    bool open(const DoorConfig& c, std::string* why) {
        close();
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(QString::fromStdString(c.host), quint16(c.port));
        const std::string where = c.host + ":" + std::to_string(c.port);
        if (!m_socket->waitForConnected(c.connectMs)) {
            *why = "cannot reach the program's remote door at " + where + " (" +
                   m_socket->errorString().toStdString() +
                   "): is the program running with remote control on?";
            close();
            return false;
        }
        const std::string token = ReadToken(c.tokenFile, why);
        if (token.empty()) {
            close();
            return false;
        }
        // A missing reply (nullopt) also compares unequal to "OK", so it fails and the reason
        // reads "no answer".
        const std::optional<std::string> auth = ask("AUTH " + token, c.replyMs);
        if (auth != "OK") {
            *why = "the remote door at " + where +
                   " did not take the token: " + (auth ? *auth : std::string("no answer"));
            close();
            return false;
        }
        // An older door knows no CLIENT: it answers ERR and nothing else changes.
        if (!ask("CLIENT " + c.clientName, c.replyMs) || !ask("UNITS OFF", c.replyMs)) {
            *why = "the remote door at " + where + " closed the connection";
            close();
            return false;
        }
        return true;
    }

    // abort() drops the socket at once without flushing. The buffer is cleared so a partial line
    // from the old connection is never read as a reply on the next one.
    void close() {
        if (m_socket) m_socket->abort();
        m_socket.reset();
        m_buffer.clear();
    }

    bool alive() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }

    // Returning alive() after the flush reports a write that broke the socket as failed. It does
    // not confirm that the door received the line.
    bool send(const std::string& line) {
        if (!alive()) return false;
        m_socket->write(QByteArray::fromStdString(line + "\n"));
        m_socket->flush();
        return alive();
    }

    // The next reply line, or nullopt when none came within ms (or the door went).
    std::optional<std::string> readLine(int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            // Lines already buffered are served before the liveness check, so replies that arrived
            // before the door went are still returned. ms bounds the whole call, not each wait.
            // For example, with ms 200 and nothing arriving, left counts down to 0 and nullopt is
            // returned.
            const qsizetype end = m_buffer.indexOf('\n');
            if (end >= 0) {
                std::string line = m_buffer.left(end).toStdString();
                m_buffer.remove(0, end + 1);
                // One trailing CR is stripped, so CRLF and bare LF endings give the same line.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return line;
            }
            if (!alive()) return std::nullopt;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            // Data already waiting is taken even when the wait itself reports false.
            if (m_socket->waitForReadyRead(int(left)) || m_socket->bytesAvailable() > 0)
                m_buffer += m_socket->readAll();
        }
    }

    // The result is simply the next line read; it is not matched to the request in any other way.
    std::optional<std::string> ask(const std::string& line, int ms) {
        if (!send(line)) return std::nullopt;
        return readLine(ms);
    }

private:
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_buffer;
};

const DoorValue* Find(const DoorView& v, const char* name) {
    const auto it = v.values.find(name);
    return it == v.values.end() ? nullptr : &it->second;
}

// A missing name and a value not yet known both give an empty string, so callers cannot tell the
// two apart.
std::string Text(const DoorView& v, const char* name) {
    const DoorValue* d = Find(v, name);
    return d && d->known() ? d->text : std::string();
}

} // namespace

// The first branch that matches decides the state, so the order is the priority: door
// reachability, snapshot support, serial line, the operator holding the line, the own setting, a
// stale line, warnings, then the diodes.
Judgement Judge(const DoorView& v, const DoorConfig& config) {
    Judgement j;
    auto say = [&](LaserState s, std::string why) {
        j.state = s;
        j.status = std::move(why);
    };
    const std::string activity = Text(v, "Activity");
    const std::string line = Text(v, "Line");
    const std::string warnings = Text(v, "Warnings");
    const DoorValue* faults = Find(v, "Warnings");
    if (!v.reachable) {
        say(LaserState::Unknown, v.unreachable);
    } else if (!v.snapshotOffered) {
        say(LaserState::Unknown, "the program's remote door at port " + std::to_string(config.port) +
                                     " does not answer Snapshot? (" + v.unreachable +
                                     "): this server needs a newer laser-controller");
    } else if (line == "lost") {
        say(LaserState::Fault, "the program has lost the laser's serial line and is reopening it");
    } else if (line != "ok") {
        say(LaserState::Disable, "nobody is logged in at the program (its serial line is closed)");
    } else if (activity.rfind("box ", 0) == 0) {
        say(LaserState::Disable, "the operator holds the line: a " + activity + " waits for an answer");
    } else if (activity == "motor") {
        say(LaserState::Disable, "the operator holds the line: a motor moves");
    } else if (!v.ownLine.empty()) {
        say(LaserState::Moving,
            (v.ownRamp ? "ramping: " : "setting: ") + v.ownLine +
                (activity.empty() || activity == "idle" ? std::string() : " (" + activity + ")"));
    } else if (faults && faults->known() && faults->ageMs > 10000 && activity == "idle") {
        say(LaserState::Fault, "the laser has not answered the program for " +
                                   std::to_string(faults->ageMs / 1000) + " s: the serial line is failing");
    } else if (!warnings.empty() && warnings != "none") {
        // Commas get a following space: "Flow1,Temp" is shown as "Flow1, Temp".
        std::string lit;
        for (const char c : warnings)
            lit += c == ',' ? std::string(", ") : std::string(1, c);
        say(LaserState::Alarm, "warning lamps lit: " + lit);
    } else if (Text(v, "Diode") == "ON") {
        say(LaserState::On, "the diodes are on at " + Text(v, "Current") + " A");
    } else {
        say(LaserState::Off,
            Text(v, "Diode") == "OFF" ? "the diodes are off" : "the diodes' state has not been read yet");
    }
    // The busy suffix is added only to Fault, Alarm, On and Off. Moving and Disable already name
    // the activity, and Unknown has no fresh activity to report.
    if (j.state != LaserState::Unknown && !activity.empty() && activity != "idle" &&
        j.state != LaserState::Moving && j.state != LaserState::Disable)
        j.status += "; the program is busy: " + activity;
    if (!v.lastRefusal.empty()) j.status += "\nlast setting: " + v.lastRefusal;
    if (!v.reconnected.empty()) j.status += "\n" + v.reconnected;
    return j;
}

// The view is unreachable with this reason until readLoop's first attempt replaces it.
DoorBridge::DoorBridge(DoorConfig config) : m_config(std::move(config)) {
    m_view.unreachable = "not connected yet";
}

// The listener is cleared under the lock, so later publish calls find none. Notifying both
// condition variables ends the loops' waits and any blocked set or abort before the joins.
DoorBridge::~DoorBridge() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_listener = nullptr;
    }
    m_wake.notify_all();
    m_settled.notify_all();
    if (m_reader.joinable()) m_reader.join();
    if (m_setter.joinable()) m_setter.join();
}

// The listener is called from the reader and setter threads, outside the mutex, after every
// publish.
void DoorBridge::setListener(std::function<void()> listener) {
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

// Each loop opens its own Connection, so a long setting never stalls polling.
void DoorBridge::start() {
    m_reader = std::thread([this] { readLoop(); });
    m_setter = std::thread([this] { settingLoop(); });
}

// Bumping m_generation makes each loop close its connection on its next pass and reopen with the
// new config. The notify cuts short their one-second and poll waits.
void DoorBridge::reconnect(DoorConfig config) {
    {
        std::lock_guard lock(m_mutex);
        m_config = std::move(config);
        ++m_generation;
    }
    m_wake.notify_all();
}

DoorView DoorBridge::view() const {
    std::lock_guard lock(m_mutex);
    return m_view;
}

DoorConfig DoorBridge::config() const {
    std::lock_guard lock(m_mutex);
    return m_config;
}

bool DoorBridge::stopping() const {
    std::lock_guard lock(m_mutex);
    return m_quit;
}

// serial grows by one per publish, so a reader of view() can tell a new state from an old one. The
// listener is copied and called outside the lock, so it may call view() without deadlocking.
void DoorBridge::publish() {
    std::function<void()> listener;
    {
        std::lock_guard lock(m_mutex);
        ++m_view.serial;
        listener = m_listener;
    }
    if (listener) listener();
}

// down and downSince track an outage, and everUp keeps the first successful connection from being
// reported as a reconnection. noted and upAgainAt time the note's one-minute life.
void DoorBridge::readLoop() {
    Connection door;
    unsigned generation = 0;
    bool everUp = false;
    // Plain time points with flags: GCC 12 sees optional<time_point> as maybe uninitialised.
    bool down = false, noted = false;
    Clock::time_point downSince{}, upAgainAt{};
    for (;;) {
        DoorConfig config;
        {
            std::lock_guard lock(m_mutex);
            if (m_quit) return;
            config = m_config;
            if (generation != m_generation) {
                generation = m_generation;
                door.close();
            }
        }
        if (!door.alive()) {
            std::string why;
            if (!door.open(config, &why)) {
                {
                    std::lock_guard lock(m_mutex);
                    // The view is rewritten only when the reason changes or the door was up.
                    // Values and identity are cleared so no stale reading is judged.
                    if (m_view.reachable || m_view.unreachable != why) {
                        m_view.reachable = false;
                        m_view.unreachable = why;
                        m_view.values.clear();
                        m_view.identity.clear();
                    }
                }
                if (!down) down = true, downSince = Clock::now();
                publish();
                std::unique_lock lock(m_mutex);
                // A failed open is retried once a second, or sooner on reconfiguration or quit.
                m_wake.wait_for(lock, std::chrono::seconds(1),
                                [&] { return m_quit || generation != m_generation; });
                continue;
            }
            if (everUp && down) {
                const auto s =
                    std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - downSince).count();
                std::lock_guard lock(m_mutex);
                m_view.reconnected =
                    "reconnected to the program's remote door after " + std::to_string(s) + " s";
                upAgainAt = Clock::now();
                noted = true;
            }
            everUp = true;
            down = false;
        }
        // The reconnection note stays a minute.
        if (noted && Clock::now() - upAgainAt > std::chrono::minutes(1)) {
            std::lock_guard lock(m_mutex);
            m_view.reconnected.clear();
            noted = false;
        }
        std::string identity;
        {
            std::lock_guard lock(m_mutex);
            identity = m_view.identity;
        }
        // The identity is asked for until it is obtained. Each loss clears it, so it is read again
        // after a reconnection.
        if (identity.empty()) {
            // Answered from what the program read at login; ERR until then.
            const std::optional<std::string> idn = door.ask("*IDN?", config.replyMs);
            if (idn && !ParseError(*idn)) identity = *idn;
        }
        const std::optional<std::string> reply =
            door.alive() ? door.ask("Snapshot?", config.replyMs) : std::nullopt;
        // A missing Snapshot? reply closes the connection. The next pass reopens it at once rather
        // than after a second.
        if (!reply) {
            door.close();
            if (!down) down = true, downSince = Clock::now();
            {
                std::lock_guard lock(m_mutex);
                m_view.reachable = false;
                m_view.unreachable = "the program's remote door at " + config.host + ":" +
                                     std::to_string(config.port) + " stopped answering";
                m_view.values.clear();
                m_view.identity.clear();
            }
            publish();
            continue;
        }
        {
            std::lock_guard lock(m_mutex);
            m_view.reachable = true;
            m_view.identity = identity;
            // m_snapshots counts every reply, parseable or not; settingLoop waits on this count.
            ++m_snapshots;
            if (std::optional<DoorSnapshot> snapshot = ParseSnapshot(*reply)) {
                m_view.snapshotOffered = true;
                m_view.unreachable.clear();
                m_view.values = std::move(*snapshot);
            } else {
                m_view.snapshotOffered = false;
                m_view.unreachable = *reply;
                m_view.values.clear();
            }
        }
        m_fresh.notify_all();
        publish();
        std::unique_lock lock(m_mutex);
        // settingLoop sets m_pollNow when a line ends, so the next snapshot is asked at once
        // instead of after pollMs.
        m_wake.wait_for(lock, std::chrono::milliseconds(config.pollMs),
                        [&] { return m_quit || m_pollNow || generation != m_generation; });
        m_pollNow = false;
    }
}

// Each pass takes a snapshot of the pending line under the lock. It then sends either a lone
// ABORT, a keep-alive, or the line, followed by an ABORT if one is wanted while the line runs. The
// outcome is published, and set and abort callers are woken.
void DoorBridge::settingLoop() {
    Connection door;
    unsigned generation = 0;
    Clock::time_point lastSent = Clock::now();
    bool first = true;
    for (;;) {
        std::string line;
        bool ramps = false;
        unsigned long long number = 0;
        bool abortOnly = false;
        DoorConfig config;
        {
            std::unique_lock lock(m_mutex);
            // Idle: look at the connection once a second, so a program that went
            // is noticed and one that came back is reconnected to. The first
            // time at once: the place is taken from the start.
            m_wake.wait_for(lock, first ? std::chrono::seconds(0) : std::chrono::seconds(1), [&] {
                return m_quit || !m_pending.empty() || m_abortWanted || generation != m_generation;
            });
            first = false;
            if (m_quit) return;
            config = m_config;
            if (generation != m_generation) {
                generation = m_generation;
                door.close();
            }
            line = m_pending;
            ramps = m_pendingRamps;
            number = m_lineNumber;
            abortOnly = line.empty() && m_abortWanted;
        }
        std::string why;
        // open runs only when the connection is not alive, and why is filled only by a failed
        // open.
        const bool ready = door.alive() || door.open(config, &why);
        if (abortOnly) {
            std::string answer = "not sent: " + why;
            if (ready) {
                const std::optional<std::string> r = door.ask("ABORT", config.replyMs);
                answer = r ? *r : "no answer";
            }
            std::lock_guard lock(m_mutex);
            m_abortWanted = false;
            m_abortReply = answer;
            m_abortDone = m_abortNumber;
            m_settled.notify_all();
            continue;
        }
        if (line.empty()) {
            // The door closes a connection silent for ten minutes: a query now and then keeps it.
            if (ready && Clock::now() - lastSent > std::chrono::minutes(5)) {
                if (!door.ask("Busy?", config.replyMs)) door.close();
                lastSent = Clock::now();
            }
            continue;
        }
        lastSent = Clock::now();
        SettingOutcome outcome;
        if (!ready || !door.send(line)) {
            outcome = {SettingOutcome::Refused, why.empty() ? "the remote door closed the connection" : why};
        } else {
            bool abortSent = false;
            std::optional<std::string> reply;
            // A setting has no reply timeout, since a ramp may run long. The loop ends only on a
            // reply, a dead connection or quit. It polls in 50 ms slices so an abort request is
            // seen quickly.
            while (!reply) {
                reply = door.readLine(50);
                if (reply) break;
                if (!door.alive()) break;
                bool wanted = false;
                {
                    std::lock_guard lock(m_mutex);
                    // Quitting here leaves m_pending set; callers of set are released by m_quit
                    // instead.
                    if (m_quit) return;
                    wanted = m_abortWanted && !abortSent;
                }
                // Read ahead by the door: it ends this line after the exchange in flight.
                if (wanted) abortSent = door.send("ABORT");
            }
            std::string abortReply;
            if (abortSent) {
                // ABORT's own answer comes after the line's reply and is read separately.
                const std::optional<std::string> r = door.readLine(config.replyMs);
                abortReply = r ? *r : "no answer";
            }
            if (!reply)
                outcome = {SettingOutcome::Refused,
                           "the remote door closed the connection before the line ended"};
            else if (const std::optional<DoorError> e = ParseError(*reply))
                outcome = {SettingOutcome::Refused, e->code + " " + e->text};
            else
                outcome = {SettingOutcome::Done, *reply};
            if (abortSent) {
                std::lock_guard lock(m_mutex);
                m_abortWanted = false;
                m_abortReply = abortReply;
                m_abortDone = m_abortNumber;
            }
        }
        unsigned long long mark = 0;
        {
            std::lock_guard lock(m_mutex);
            m_pending.clear();
            // Recording the line's number is what releases set(), whose wait compares m_lineDone
            // with its own number.
            m_lineDone = number;
            m_lastOutcome = outcome;
            m_pollNow = true;
            mark = m_snapshots;
        }
        m_settled.notify_all();
        m_wake.notify_all();
        {
            // The line stays ours until a snapshot asked after its end is in:
            // the state never says the ramp ended while the current shown is
            // still one from before (a snapshot in flight may be older: two).
            std::unique_lock lock(m_mutex);
            // Suppose mark is 7. A snapshot that was in flight brings the count to 8, and only the
            // one asked after the line's end brings it to 9. The wait is bounded at 1 s.
            if (ramps)
                m_fresh.wait_for(lock, std::chrono::seconds(1),
                                 [&] { return m_quit || m_snapshots >= mark + 2; });
            m_view.ownLine.clear();
            m_view.ownRamp = false;
            m_view.lastRefusal =
                outcome.kind == SettingOutcome::Refused ? line + ": " + outcome.text : std::string();
        }
        publish();
    }
}

// Only one line may be pending at a time, and a second call is refused while one runs. The caller
// waits up to waitMs. If the line has not ended by then, or on quit, Running is returned and the
// final outcome appears later in the view.
SettingOutcome DoorBridge::set(const std::string& line, bool ramps, int waitMs) {
    unsigned long long number = 0;
    {
        std::unique_lock lock(m_mutex);
        if (!m_pending.empty())
            return {SettingOutcome::Refused,
                    "\"" + m_pending + "\" from this device is still running; Stop it or wait for its end"};
        m_pending = line;
        m_pendingRamps = ramps;
        number = ++m_lineNumber;
        m_view.ownLine = line;
        m_view.ownRamp = ramps;
        m_view.lastRefusal.clear();
    }
    m_wake.notify_all();
    publish();
    std::unique_lock lock(m_mutex);
    if (m_settled.wait_for(lock, std::chrono::milliseconds(waitMs),
                           [&] { return m_quit || m_lineDone >= number; }) &&
        m_lineDone >= number)
        return m_lastOutcome;
    return {SettingOutcome::Running, {}};
}

// Calls share one m_abortWanted flag. Answering sets m_abortDone to the latest number, so one
// ABORT releases every waiter. The wait is bounded by replyMs, after which the caller gets "sent;
// no answer yet".
std::string DoorBridge::abort() {
    unsigned long long number = 0;
    int wait = 0;
    {
        std::lock_guard lock(m_mutex);
        m_abortWanted = true;
        number = ++m_abortNumber;
        wait = m_config.replyMs;
    }
    m_wake.notify_all();
    std::unique_lock lock(m_mutex);
    if (!m_settled.wait_for(lock, std::chrono::milliseconds(wait),
                            [&] { return m_quit || m_abortDone >= number; }))
        return "sent; no answer yet";
    return m_abortReply;
}
