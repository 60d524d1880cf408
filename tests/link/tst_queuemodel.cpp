// The exchange and the handler queue against a plain model of the queue:
// generated runs of clicks, timer ticks, script lines, boxes, screens closed,
// a long operation with the status reads slipped in and Stop, and the program
// leaving, with the line answering each frame at a random moment among them.
// Every frame written, and its order, must be the model's. A case that fails
// prints RapidCheck's seed and the shrunk list of commands; RC_PARAMS="seed=N"
// replays it.

#include "link/FrameCodec.h"
#include "link/ModComm.h"
#include "link/SerialPort.h"
#include "platform/ScriptedDialogs.h"

#include <QPointer>
#include <QtTest>
#include <deque>
#include <optional>
#include <rapidcheck.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kScreens = 3; // screens 0..2 have handlers and timers
constexpr int kMonitor = 3; // the status monitor: its reads slip in, or tick as any timer
constexpr int kSetCode = 9;
constexpr int kReadCode = 10;

// One thing that happens to the program.
struct Cmd {
    enum Kind {
        Click,    // a screen's handler: 1-3 exchanges, maybe one started from inside it
        Box,      // a screen's handler whose first exchange ends in a box
        Tick,     // a screen's timer: one read now when the link is free, else once when it is
        SlipTick, // the status monitor's timer: its two reads slip into a long operation
        Script,   // a script's line: gives way to everything else
        Op,       // a long operation: stoppable, 2-5 exchanges, back to back or with a pause after each
        Hold,     // the operator's input is held (it waits to be replayed)
        Release,  // the held input has been delivered
        Stop,     // the Stop button
        Close,    // a screen closes (or is deleted) and opens again as a new one
        Leave,    // the program is asked to leave
        Reply,    // the line answers the frame in flight
        Answer,   // the operator answers the open box
    } kind = Reply;
    int screen = 0;
    int count = 1;   // exchanges
    int nestAt = -1; // Click: after so many of its exchanges a handler starts from inside (-1: none)
    int nestCount = 1;
    int box = 0; // Box: 0 a bad reply, 1 no reply (time-out), 2 the handler's own box between two exchanges
    bool flag = false; // Close: deleted; Answer: Cancel; Op: a pause after each exchange
};

void showValue(const Cmd& c, std::ostream& os) {
    static const char* names[] = {"Click",   "Box",  "Tick",  "SlipTick", "Script", "Op",    "Hold",
                                  "Release", "Stop", "Close", "Leave",    "Reply",  "Answer"};
    static const char* boxes[] = {"bad reply", "time-out", "own box"};
    os << names[c.kind];
    switch (c.kind) {
    case Cmd::Click:
        os << "(screen " << c.screen << ", " << c.count << " exchanges";
        if (c.nestAt >= 0) os << ", after " << c.nestAt << " starts one of " << c.nestCount;
        os << ")";
        break;
    case Cmd::Box:
        os << "(screen " << c.screen << ", " << boxes[c.box] << ")";
        break;
    case Cmd::Tick:
        os << "(screen " << c.screen << ")";
        break;
    case Cmd::Script:
    case Cmd::Op:
        os << "(" << (c.kind == Cmd::Op ? "screen " + std::to_string(c.screen) + ", " : std::string())
           << c.count << " exchanges" << (c.flag ? ", pausing)" : ")");
        break;
    case Cmd::Close:
        os << "(" << (c.screen == kMonitor ? std::string("monitor") : "screen " + std::to_string(c.screen))
           << (c.flag ? ", deleted)" : ")");
        break;
    case Cmd::Answer:
        os << (c.flag ? "(Cancel)" : "(OK)");
        break;
    default:
        break;
    }
}

// How the line answers a frame.
enum class Reply { Good, Bad, None };

// One exchange of a handler; its frame carries `id` as its data word.
struct Ex {
    std::string label; // "c4.2": the second exchange of the handler command 4 started
    Reply reply = Reply::Good;
    bool read = false; // a reading command (data reply) rather than a setting one
    int id = -1;
};

// What a handler does, in order.
struct Step {
    enum Type { Exchange, Nest, OwnBox, Pause } type = Exchange;
    Ex ex;                 // Exchange
    std::vector<Ex> child; // Nest: the exchanges of the handler it starts, each after a pause
};

std::vector<Ex> exchanges(const std::string& handler, int n, bool read = false) {
    std::vector<Ex> out;
    for (int k = 1; k <= n; ++k)
        out.push_back({handler + "." + std::to_string(k), Reply::Good, read});
    return out;
}

// The handler a command starts, the same for the program and the model.
std::vector<Step> stepsOf(const Cmd& c, int index) {
    const std::string n = std::to_string(index);
    std::vector<Step> steps;
    auto plain = [&steps](const std::vector<Ex>& exs) {
        for (const Ex& e : exs)
            steps.push_back({Step::Exchange, e, {}});
    };
    switch (c.kind) {
    case Cmd::Click: {
        const std::vector<Ex> own = exchanges("c" + n, c.count);
        for (int k = 0; k <= c.count; ++k) {
            if (k == c.nestAt) steps.push_back({Step::Nest, {}, exchanges("c" + n + "n", c.nestCount)});
            if (k < c.count) plain({own[k]});
        }
        break;
    }
    case Cmd::Box: {
        std::vector<Ex> two = exchanges("b" + n, 2);
        if (c.box == 0) two[0].reply = Reply::Bad;
        if (c.box == 1) {
            two[0].reply = Reply::None;
            two[0].read = true; // a read's time-out box offers Cancel: the program closes
        }
        plain({two[0]});
        if (c.box == 2) steps.push_back({Step::OwnBox, {}, {}});
        plain({two[1]});
        break;
    }
    case Cmd::Tick:
        plain(exchanges("t" + n, 1, true));
        break;
    case Cmd::SlipTick:
        plain(exchanges("m" + n, 2, true));
        break;
    case Cmd::Script:
        plain(exchanges("s" + n, c.count));
        break;
    case Cmd::Op:
        for (const Ex& e : exchanges("o" + n, c.count)) {
            plain({e});
            if (c.flag) steps.push_back({Step::Pause, {}, {}});
        }
        break;
    default:
        break;
    }
    return steps;
}

// A box as the frames' list shows it.
std::string BoxLabel(const QString& text) {
    if (text.startsWith(QStringLiteral("Communication Error"))) return "[time-out]";
    if (text.startsWith(QStringLiteral("Bad response"))) return "[bad reply]";
    if (text == QStringLiteral("Go on?")) return "[own box]";
    return "[" + text.toStdString() + "]";
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v)
        out += (out.empty() ? "" : " ") + s;
    return out;
}

// ---- The model -------------------------------------------------------------------
// One handler at a time, each to its end; one started from inside another runs
// there (its exchanges inline); the others wait in order. When the line is
// free, put-off ticks go first (once per timer, as its latest tick), then the
// waiting handlers, then a script's lines; ticks and lines also wait for the
// operator's held input. A box holds everything until it is answered; Cancel
// in a time-out box closes the program and nothing more is sent. A closed
// screen's handler sends nothing after the frame in flight, and its waiting
// ones never start. A long operation lets due status reads go at its next
// pause and ends at Stop after the exchange under way. Leaving drops what
// waits; the running handler ends after its frame in flight, a long operation
// goes on to its Stop.
class Model {
public:
    std::vector<std::string> frames; // and boxes

    void apply(const Cmd& c, int index) {
        const std::vector<Step> steps = stepsOf(c, index);
        switch (c.kind) {
        case Cmd::Click:
        case Cmd::Box:
        case Cmd::Op:
            // Behind a modal box the screens get no clicks.
            if (closing || box) return;
            start(work(instance[c.screen], steps, c.kind == Cmd::Op));
            break;
        case Cmd::Tick:
            tick(work(instance[c.screen], steps));
            break;
        case Cmd::SlipTick:
            if (!opRunning()) {
                tick(work(instance[kMonitor], steps));
            } else if (!leaving && !slipDue && !(cur && cur->slip)) {
                slipDue = work(instance[kMonitor], steps);
                slipDue->slip = true;
            }
            break;
        case Cmd::Script:
            if (closing) return;
            scripts.push_back(work(-1, steps));
            advance();
            break;
        case Cmd::Hold:
            held = true;
            break;
        case Cmd::Release:
            held = false;
            advance();
            break;
        case Cmd::Stop:
            if (opRunning()) stop = true;
            break;
        case Cmd::Close:
            closed.insert(instance[c.screen]);
            instance[c.screen] = nextInstance++;
            advance();
            break;
        case Cmd::Leave:
            if (leaving) return;
            leaving = true;
            pending.clear();
            scripts.clear();
            ticks.clear();
            slipDue.reset();
            // A long operation is left to its Stop, so that it says where it stopped.
            if (cur && !opRunning()) cur->cut = true;
            advance();
            break;
        case Cmd::Reply:
            reply();
            break;
        case Cmd::Answer:
            answer(c.flag);
            break;
        }
    }

    // The operator answers the box with OK and is done, and the line answers every frame.
    void drain() {
        answer(false);
        held = false;
        advance();
        for (int i = 0; i < 1000 && (inFlight || box); ++i) {
            if (box)
                answer(false);
            else
                reply();
        }
    }

private:
    struct Step1 {
        std::string label; // empty: the handler's own box
        Reply reply = Reply::Good;
    };
    struct Work {
        int owner = -1; // the screen's instance; -1: the program's
        std::deque<Step1> steps;
        bool op = false, pausing = false, slip = false, cut = false;
    };

    static Work work(int owner, const std::vector<Step>& steps, bool op = false) {
        Work w;
        w.owner = owner;
        w.op = op;
        for (const Step& s : steps) {
            if (s.type == Step::Pause) w.pausing = true;
            if (s.type == Step::Exchange) w.steps.push_back({s.ex.label, s.ex.reply});
            if (s.type == Step::OwnBox) w.steps.push_back({std::string(), Reply::Good});
            for (const Ex& e : s.child) // started from inside: runs where a call would have
                w.steps.push_back({e.label, e.reply});
        }
        return w;
    }

    bool ended(const Work& w) const { return w.cut || (w.owner >= 0 && closed.count(w.owner)); }
    bool opRunning() const { return (cur && cur->op) || underSlip.has_value(); }

    void start(Work w) {
        if (!cur)
            cur = std::move(w);
        else
            pending.push_back(std::move(w));
        advance();
    }

    // At once when the link is free; else once when it is, as the latest tick
    // of that timer; never once the program closes or leaves.
    void tick(Work w) {
        if (closing) return;
        if (!cur && pending.empty() && !held) {
            start(std::move(w));
            return;
        }
        if (leaving) return;
        for (auto& t : ticks)
            if (t.first == w.owner) {
                t.second = std::move(w);
                return;
            }
        ticks.emplace_back(w.owner, std::move(w));
    }

    void reply() {
        if (!inFlight) return;
        inFlight = false;
        if (!ended(*cur)) {
            if (flight != Reply::Good) {
                box = true;
                cancelable = flight == Reply::None;
                frames.push_back(cancelable ? "[time-out]" : "[bad reply]");
                return;
            }
            // A long operation's pause: it ends on Stop, or lets due reads go
            // first; the exchange it then goes on with is already under way.
            // One that lets time pass lets them go after its last exchange too.
            if (cur->op) {
                if (stop) cur->steps.clear();
                if (slipDue && (!cur->steps.empty() || (cur->pausing && !stop))) {
                    Work s = std::move(*slipDue);
                    slipDue.reset();
                    if (!closed.count(s.owner)) {
                        if (cur->steps.empty()) {
                            finish();
                        } else {
                            underSlip = std::move(cur);
                        }
                        cur = std::move(s);
                    }
                }
            }
        }
        advance();
    }

    void answer(bool cancel) {
        if (!box) return;
        box = false;
        if (cancel && cancelable) closing = true; // the program closes: nothing more is sent
        advance();
    }

    void finish() {
        Work done = std::move(*cur);
        cur.reset();
        if (done.slip && underSlip) {
            cur = std::move(underSlip);
            underSlip.reset();
            return;
        }
        if (!done.op) return;
        stop = false;
        // Reads that found no pause take their turn as any handler.
        if (slipDue) {
            Work s = std::move(*slipDue);
            slipDue.reset();
            s.slip = false;
            if (!closed.count(s.owner)) pending.push_back(std::move(s));
        }
    }

    void advance() {
        for (;;) {
            if (closing || box || inFlight) return;
            if (cur) {
                if (ended(*cur) || cur->steps.empty()) {
                    finish();
                    continue;
                }
                const Step1 s = cur->steps.front();
                cur->steps.pop_front();
                if (s.label.empty()) {
                    box = true;
                    cancelable = false;
                    frames.push_back("[own box]");
                    return;
                }
                frames.push_back(s.label);
                inFlight = true;
                flight = s.reply;
                return;
            }
            if (!ticks.empty() && !held) {
                Work w = std::move(ticks.front().second);
                ticks.erase(ticks.begin());
                if (!ended(w)) cur = std::move(w);
                continue;
            }
            if (!pending.empty()) {
                Work w = std::move(pending.front());
                pending.pop_front();
                if (!ended(w)) cur = std::move(w);
                continue;
            }
            if (!scripts.empty() && ticks.empty() && !held) {
                cur = std::move(scripts.front());
                scripts.pop_front();
                continue;
            }
            return;
        }
    }

    std::optional<Work> cur;       // running
    std::optional<Work> underSlip; // the long operation, while reads slipped in run
    std::optional<Work> slipDue;
    std::deque<Work> pending, scripts;
    std::vector<std::pair<int, Work>> ticks; // per timer (its screen's instance), in order put off
    std::set<int> closed;
    int instance[kScreens + 1] = {0, 1, 2, 3};
    int nextInstance = kScreens + 1;
    bool inFlight = false;
    Reply flight = Reply::Good;
    bool box = false, cancelable = false;
    bool closing = false, leaving = false, stop = false;
    bool held = false; // the operator's input waits: ticks and script lines wait for it
};

// ---- The program -------------------------------------------------------------------

// A line that answers each frame only when the test says so.
class LatePort : public SerialPort {
public:
    std::function<void()> onWrite, onAbandon;
    QByteArrayList written;
    bool inFlight = false;
    bool overlapped = false; // the last frame was written while another still waited for its reply

    bool open() override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    QString errorString() const override { return {}; }
    QString name() const override { return QStringLiteral("late"); }
    void discardInput() override { m_in.clear(); }
    void discardOutput() override {}
    void setRts(bool) override {}
    bool write(const QByteArray& data) override {
        overlapped = inFlight;
        written.append(data);
        inFlight = true;
        if (onWrite) onWrite();
        return true;
    }
    qint64 bytesAvailable() override { return m_in.size(); }
    QByteArray read(qint64 maxBytes) override {
        const QByteArray out = m_in.left(maxBytes);
        m_in.remove(0, out.size());
        return out;
    }
    void waitAbandoned() override {
        if (onAbandon) onAbandon();
    }
    void answer(const QByteArray& chars) {
        inFlight = false;
        m_in += chars;
        activity();
    }
    void silence() { inFlight = false; }

private:
    QByteArray m_in;
};

class Rig;
QCoro::Task<> Work(Rig* rig, QPointer<QObject> owner, std::vector<Step> steps);
QCoro::Task<> Operation(Rig* rig, std::vector<Step> steps);

class Rig {
public:
    explicit Rig(std::vector<Cmd> commands) : m_cmds(std::move(commands)) {
        auto port = std::make_unique<LatePort>();
        m_port = port.get();
        m_comm.setPort(std::move(port));
        m_comm.setTimeoutMs(kTimeoutMs);
        // A time-out the test caused lasts for that one wait.
        m_port->onWrite = [this] {
            m_comm.setTimeoutMs(kTimeoutMs);
            const auto d = DecodeFrame(m_port->written.last().chopped(1));
            const int id = d && !d->words.isEmpty() ? d->words[0] : -1;
            const std::string label = id >= 0 && id < int(m_ex.size()) ? m_ex[id].label : "?";
            m_seen.push_back(m_port->overlapped ? "!" + label : label);
        };
        m_port->onAbandon = [this] { m_comm.setTimeoutMs(kTimeoutMs); };
        // A box is open: the commands go on inside it, as the event loop does
        // inside a modal box, until one answers it.
        m_dialogs.onShow = [this](const ShownDialog& box) {
            m_seen.push_back(BoxLabel(box.text));
            ++m_depth;
            runFrom();
            --m_depth;
        };
        m_comm.setOperatorWaiting([this] { return m_held; });
        for (int s = 0; s <= kMonitor; ++s)
            m_screens[s] = newScreen();
    }

    int pausing = 0; // handlers letting time pass

    // The labels of the frames written and the boxes shown, in order; "!"
    // marks a frame written while another waited for its reply, "(busy)" a
    // queue that never ran empty.
    std::vector<std::string> run() {
        runFrom();
        std::vector<std::string> out = m_seen;
        if (m_stuck) out.push_back("(busy)");
        return out;
    }
    bool clean() {
        return !m_comm.handlerLive() && !m_queue().exchangeOpen() && !m_queue().slipLive() &&
               !m_dialogs.anyOpen();
    }

    ModComm& comm() { return m_comm; }
    Dialogs& dialogs() { return m_dialogs; }

    void tickOn(QObject* screen, const ModComm::Handler& handler) {
        // As a screen's timer does: a tick that finds the link busy comes back
        // once when it is free, unless the screen has closed meanwhile.
        if (m_comm.closing()) return;
        if (!m_comm.busy() && !m_comm.operatorWaiting()) {
            m_comm.run(screen, handler);
            return;
        }
        QPointer<QObject> s(screen);
        m_comm.whenFree(screen->findChild<QObject*>(QStringLiteral("timer")), [this, s, handler] {
            if (s && !s->property("lcClosed").toBool()) tickOn(s, handler);
        });
    }

private:
    static constexpr int kTimeoutMs = 60000;
    HandlerQueue& m_queue() { return m_comm.queue(); }

    std::unique_ptr<QObject> newScreen() {
        auto s = std::make_unique<QObject>();
        auto* timer = new QObject(s.get());
        timer->setObjectName(QStringLiteral("timer"));
        return s;
    }

    std::vector<Step> prepare(std::vector<Step> steps) {
        auto number = [this](Ex& e) {
            e.id = int(m_ex.size());
            m_ex.push_back(e);
        };
        for (Step& s : steps) {
            if (s.type == Step::Exchange) number(s.ex);
            for (Ex& e : s.child)
                number(e);
        }
        return steps;
    }

    void apply(const Cmd& c, int index) {
        std::vector<Step> steps = prepare(stepsOf(c, index));
        switch (c.kind) {
        case Cmd::Click:
        case Cmd::Box:
        case Cmd::Op: {
            if (m_dialogs.anyOpen()) return; // modal: the screens get no clicks
            QPointer<QObject> owner(m_screens[c.screen].get());
            if (c.kind == Cmd::Op)
                m_comm.run(owner, [this, steps] { return Operation(this, steps); });
            else
                m_comm.run(owner, [this, owner, steps] { return Work(this, owner, steps); });
            break;
        }
        case Cmd::Tick: {
            QPointer<QObject> owner(m_screens[c.screen].get());
            tickOn(owner, [this, owner, steps] { return Work(this, owner, steps); });
            break;
        }
        case Cmd::SlipTick: {
            QPointer<QObject> owner(m_screens[kMonitor].get());
            const ModComm::Handler reads = [this, owner, steps] { return Work(this, owner, steps); };
            if (!m_queue().slipIn(owner, reads)) tickOn(owner, reads);
            break;
        }
        case Cmd::Script:
            m_comm.runAfterOperator(nullptr, [this, steps] { return Work(this, nullptr, steps); });
            break;
        case Cmd::Hold:
            m_held = true;
            break;
        case Cmd::Release:
            m_held = false;
            m_comm.operatorDone();
            break;
        case Cmd::Stop:
            m_comm.requestStop();
            break;
        case Cmd::Close: {
            std::unique_ptr<QObject> old = std::move(m_screens[c.screen]);
            if (!c.flag) {
                old->setProperty("lcClosed", true);
                m_closed.push_back(std::move(old));
            }
            m_screens[c.screen] = newScreen();
            break;
        }
        case Cmd::Leave:
            m_queue().leave();
            break;
        case Cmd::Reply:
            reply();
            break;
        case Cmd::Answer:
            break;
        }
    }

    void reply() {
        if (!m_port->inFlight) return;
        const auto d = DecodeFrame(m_port->written.last().chopped(1));
        if (!d || d->words.isEmpty() || d->words[0] >= m_ex.size()) {
            m_port->answer(QByteArray(13, '0'));
            return;
        }
        const Ex& e = m_ex[d->words[0]];
        switch (e.reply) {
        case Reply::Good:
            m_port->answer(e.read ? EncodeFrame(kReadCode + 128, {0}) : EncodeAck(kSetCode, 0));
            break;
        case Reply::Bad:
            m_port->answer(QByteArray(13, '0') + FrameEnd);
            break;
        case Reply::None:
            // The reply's time is up now.
            m_port->silence();
            m_comm.setTimeoutMs(0);
            m_queue().lineNews();
            break;
        }
    }

    // The event loop turns until nothing moves any more: a frame waits for its
    // reply, a box for its answer, or the queue is empty.
    void settle() {
        auto state = [this] {
            return std::make_tuple(m_port->written.size(), m_port->inFlight, m_comm.handlerLive(),
                                   m_queue().exchangeOpen(), m_queue().lineWaiting(), m_queue().slipLive(),
                                   m_dialogs.openCount(), m_next, pausing);
        };
        for (int round = 0, quiet = 0; round < 10000 && quiet < 4; ++round) {
            const auto before = state();
            if (pausing > 0) {
                // A pause is a timer: wait for it (the guard bounds the wait).
                QTimer guard;
                guard.start(50);
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                quiet = 0;
                continue;
            }
            QCoreApplication::processEvents();
            quiet = state() == before ? quiet + 1 : 0;
        }
    }

    void runFrom() {
        while (m_next < m_cmds.size()) {
            const int index = int(m_next);
            const Cmd c = m_cmds[m_next++];
            if (c.kind == Cmd::Answer) {
                if (m_depth == 0) continue;
                if (c.flag) m_dialogs.answer(MsgAnswer::Cancel);
                return;
            }
            apply(c, index);
            settle();
        }
        // No more commands: each box is answered OK, each frame gets its reply.
        if (m_depth > 0) return;
        settle();
        m_held = false;
        m_comm.operatorDone();
        for (int round = 0; round < 1000; ++round) {
            settle();
            if (m_port->inFlight) {
                reply();
                continue;
            }
            if (!m_comm.handlerLive()) return;
        }
        m_stuck = true;
    }

    ScriptedDialogs m_dialogs;
    std::unique_ptr<QObject> m_screens[kMonitor + 1];
    std::vector<std::unique_ptr<QObject>> m_closed;
    ModComm m_comm{m_dialogs};
    LatePort* m_port = nullptr;
    std::vector<Cmd> m_cmds;
    size_t m_next = 0;
    int m_depth = 0;
    bool m_held = false;
    bool m_stuck = false;
    std::vector<Ex> m_ex; // by id
    std::vector<std::string> m_seen;
};

QCoro::Task<> Exchange(Rig* rig, Ex e) {
    if (e.read)
        co_await rig->comm().ask(kReadCode, 1, e.id);
    else
        co_await rig->comm().set(kSetCode, e.id);
}

// Lets time pass inside a handler; the rig waits for it before the next command.
QCoro::Task<> Pause(Rig* rig) {
    struct Count {
        int& n;
        explicit Count(int& c) : n(++c) {}
        ~Count() { --n; }
    } counting(rig->pausing);
    co_await rig->comm().sleep(1);
}

QCoro::Task<> Work(Rig* rig, QPointer<QObject> owner, std::vector<Step> steps) {
    for (const Step& s : steps) {
        switch (s.type) {
        case Step::Exchange:
            co_await Exchange(rig, s.ex);
            break;
        case Step::Nest:
            // A control this handler changed starts one of the screen's own.
            if (owner) {
                std::vector<Step> child;
                for (const Ex& e : s.child) {
                    child.push_back({Step::Pause, {}, {}});
                    child.push_back({Step::Exchange, e, {}});
                }
                rig->comm().run(owner, [rig, owner, child] { return Work(rig, owner, child); });
            }
            break;
        case Step::OwnBox:
            rig->dialogs().message(QStringLiteral("Go on?"), QStringLiteral("Box"), MsgIcon::Question);
            break;
        case Step::Pause:
            co_await Pause(rig);
            break;
        }
    }
}

QCoro::Task<> Operation(Rig* rig, std::vector<Step> steps) {
    StopScope stoppable(rig->comm());
    for (const Step& s : steps) {
        if (s.type == Step::Pause) {
            co_await Pause(rig); // Stop ends it at once
            continue;
        }
        if (rig->comm().stopRequested()) break;
        co_await Exchange(rig, s.ex);
    }
}

rc::Gen<Cmd> genCmd() {
    using namespace rc;
    const auto screen = gen::inRange(0, kScreens);
    return gen::weightedOneOf<Cmd>({
        {16, gen::apply(
                 [](int s, int n, int nest, int nestCount) {
                     return Cmd{.kind = Cmd::Click,
                                .screen = s,
                                .count = n,
                                .nestAt = nest > n ? -1 : nest,
                                .nestCount = nestCount};
                 },
                 screen, gen::inRange(1, 4), gen::inRange(-1, 5), gen::inRange(1, 3))},
        {7, gen::apply([](int s, int box) { return Cmd{.kind = Cmd::Box, .screen = s, .box = box}; }, screen,
                       gen::inRange(0, 3))},
        {9, gen::map(screen, [](int s) { return Cmd{.kind = Cmd::Tick, .screen = s}; })},
        {10, gen::just(Cmd{.kind = Cmd::SlipTick})},
        {6, gen::map(gen::inRange(1, 3), [](int n) { return Cmd{.kind = Cmd::Script, .count = n}; })},
        {8, gen::apply(
                [](int s, int n, bool pausing) {
                    return Cmd{.kind = Cmd::Op, .screen = s, .count = n, .flag = pausing};
                },
                screen, gen::inRange(2, 6), gen::arbitrary<bool>())},
        {3, gen::just(Cmd{.kind = Cmd::Hold})},
        {4, gen::just(Cmd{.kind = Cmd::Release})},
        {4, gen::just(Cmd{.kind = Cmd::Stop})},
        {5, gen::apply([](int s, bool del) { return Cmd{.kind = Cmd::Close, .screen = s, .flag = del}; },
                       gen::inRange(0, kMonitor + 1), gen::arbitrary<bool>())},
        {1, gen::just(Cmd{.kind = Cmd::Leave})},
        {26, gen::just(Cmd{.kind = Cmd::Reply})},
        {8, gen::map(gen::inRange(0, 6), [](int a) { return Cmd{.kind = Cmd::Answer, .flag = a == 0}; })},
    });
}

} // namespace

class TstQueueModel : public QObject {
    Q_OBJECT
private slots:
    void framesGoOutAsTheModelSays() {
        const bool ok = rc::check("every frame, and its order, as the model of the queue says", [] {
            const auto cmds = *rc::gen::container<std::vector<Cmd>>(genCmd());
            Model model;
            for (size_t i = 0; i < cmds.size(); ++i)
                model.apply(cmds[i], int(i));
            model.drain();
            Rig rig(cmds);
            const std::string seen = joined(rig.run());
            const std::string expected = joined(model.frames);
            RC_ASSERT(seen == expected);
            RC_ASSERT(rig.clean());
        });
        QVERIFY2(ok, "a generated case failed: its seed and shrunk commands are printed above");
    }
};

int main(int argc, char** argv) {
    // A fixed number of cases of at most 40 commands and, unless one is given,
    // a fixed seed: the suite's time stays bounded and a failure is the same
    // on every run.
    if (qEnvironmentVariableIsEmpty("RC_PARAMS")) qputenv("RC_PARAMS", "max_success=100 max_size=40 seed=1");
    QCoreApplication app(argc, argv);
    TstQueueModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_queuemodel.moc"
