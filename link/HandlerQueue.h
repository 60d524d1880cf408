#pragma once
// The handler queue. Handlers that talk to the controller run through it one
// at a time, first come first served, each to its end; their exchanges are
// awaited, so the user-interface thread keeps answering while the line works.
// A handler started from inside another one's code (a control the running
// handler changed) runs before the rest of the one that started it, exactly
// where a plain call would have run it.
//
// The queue also keeps what waits on it: timer ticks put off while the line
// was busy, a script's lines that give way to the operator, the Stop request
// of a long operation, the watch kept on the laser during one, and the end of
// handlers whose screen has closed.

#include <QObject>
#include <QPointer>
#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class Dialogs;
class QTimer;

// Thrown at an await when the handler's screen has closed or the program
// ends: the handler goes no further and nothing more is sent for it.
struct HandlerEnded {};

// One handler run through the queue (internal to the queue).
struct HandlerRun;

class HandlerQueue : public QObject {
    Q_OBJECT
public:
    // `dialogs`: while one of its boxes is open, whoever opened it still waits
    // for the answer, and no queued handler starts.
    explicit HandlerQueue(Dialogs& dialogs, QObject* parent = nullptr);
    ~HandlerQueue() override;

    // `handler` is called when its turn comes and returns the coroutine to
    // await (a member or free coroutine, never a capturing lambda that is
    // itself a coroutine). `owner` is the screen or object the handler works
    // on: once it has closed or gone, the handler ends at its next await.
    // Null: the handler belongs to the program.
    using Handler = std::function<QCoro::Task<>()>;
    void run(QObject* owner, Handler handler);
    // A handler that gives way to the operator (a script's line): it starts
    // only when no other handler runs or waits, no held input of the operator
    // waits to be replayed (operatorWaiting) and put-off ticks have had their
    // turn. Waiting lines of this kind do not count in handlerLive().
    void runAfterOperator(QObject* owner, Handler handler);
    // Asked before a handler of runAfterOperator starts; the answerer calls
    // operatorDone() once what it holds has been delivered.
    void setOperatorWaiting(std::function<bool()> waiting) { m_operatorWaiting = std::move(waiting); }
    void operatorDone() { pump(); }
    bool operatorWaiting() const { return m_operatorWaiting && m_operatorWaiting(); }
    // True while a handler runs or waits its turn.
    bool handlerLive() const { return !m_live.empty() || !m_pending.empty(); }
    // True while a handler owned by `owner` runs (or waits for the line, a
    // box or its turn inside the run): the owner must not go yet.
    bool ownerLive(const QObject* owner) const;
    // Calls `again` once the queue is free: no handler runs or waits, no
    // exchange or box is open. One call per key; a later one replaces it.
    // A timer tick that found the link busy comes back this way, once, as a
    // timer that came due during a long call fires once after it. Once the
    // program leaves, a tick is dropped instead.
    void whenFree(QObject* key, std::function<void()> again);

    // Keeps the laser watched while a long (stoppable) operation holds the
    // line: `handler` (the status monitor's reads) runs at the operation's next
    // pause between two of its exchanges, its own exchanges together, and the
    // operation goes on after it. False when no such operation runs (the
    // caller's ordinary way applies); true also when one is already due or
    // running, so a tick meanwhile is skipped.
    bool slipIn(QObject* owner, Handler handler);
    // True while a slipped-in handler waits for its pause or runs.
    bool slipLive() const { return m_slip.has_value() || m_slipRun; }

    // Stop: a long operation asks stopRequested() after each exchange and
    // ends there. requestStop() is the Stop button and Escape; only a handler
    // that declared itself stoppable is asked. The cause lets the operation
    // say what stopped it.
    enum class StopCause { Operator, ProgramClosed, EndSignal };
    void setStoppable(bool on);
    bool stoppable() const { return m_stoppable > 0; }
    void requestStop(StopCause cause = StopCause::Operator);
    bool stopRequested() const { return m_stopRequested; }
    StopCause stopCause() const { return m_stopCause; }
    // Lets time pass inside a handler; a stop request ends it early.
    QCoro::Task<> sleep(int ms);

    // The program closes (the operator chose it in a time-out box): no new
    // exchange starts and no put-off tick runs.
    void setClosing() { m_closing = true; }
    bool closing() const { return m_closing; }
    // The program ends: every waiting handler ends at its await.
    void endHandlers();
    bool ending() const { return m_ending; }
    // The program is asked to leave: handlers waiting for their turn never
    // start, put-off ticks are dropped, and the running ones end after the
    // exchange in flight (a stoppable operation is left to its stop request,
    // so that it says where it stopped). Handlers run after this call (the
    // closing frames the screens owe) go out as usual.
    void leave();
    bool leaving() const { return m_leaving; }

    // ---- For the exchange ----------------------------------------------
    // An exchange (and its boxes) is open: no other exchange starts and no
    // queued handler begins until it has ended.
    void exchangeBegan() { ++m_exchanges; }
    void exchangeEnded();
    bool exchangeOpen() const { return m_exchanges > 0; }
    // Whose code runs at this moment (null: not a handler's).
    HandlerRun* running() const { return m_running; }
    // The handler's screen closed or went.
    static bool ended(const HandlerRun* run);
    // True when `run` may exchange now: no exchange is open and no handler
    // that comes before it (by the order plain calls would have had) waits.
    bool mayExchange(const HandlerRun* run) const;

    // The one way a handler waits: for its turn, for the line, or for time to
    // pass. A wait that must not be cut short when the handler's screen goes
    // (a frame half written, a reply owed) passes endable = false; it still
    // ends at the program's end. When a line wait ends the handler,
    // *okFlag is set false first (the exchange did not succeed).
    class Wait {
    public:
        enum Kind { Turn, Line, Sleep };
        Wait(HandlerQueue* q, Kind kind, int ms = 0, bool endable = true, bool* okFlag = nullptr)
            : m_q(q), m_kind(kind), m_ms(ms), m_endable(endable), m_okFlag(okFlag) {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h);
        void await_resume() const;

    private:
        HandlerQueue* m_q;
        Kind m_kind;
        int m_ms;
        bool m_endable;
        bool* m_okFlag;
        HandlerRun* m_run = nullptr;
    };
    // True while a handler waits for the line; lineNews() wakes it.
    bool lineWaiting() const { return m_lineWaiter.has_value(); }
    void lineNews();

signals:
    // A handler began waiting (true) or the queue ran empty (false).
    void handlersLiveChanged(bool live);
    // A stoppable operation began or ended.
    void stoppableChanged(bool on);

private:
    struct Waiter {
        std::coroutine_handle<> handle;
        HandlerRun* run;
    };
    struct Pending {
        QPointer<QObject> owner;
        bool hasOwner;
        Handler handler;
    };
    static QCoro::Task<> drive(HandlerQueue* self, HandlerRun* run, Handler handler);
    bool idle() const;
    HandlerRun* enlist(QObject* owner, bool hasOwner, HandlerRun* parent = nullptr);
    void startRun(HandlerRun* run, Handler handler);
    void runFinished(HandlerRun* run);
    void pump();
    bool startAfterOperator();
    void liveCheck();
    void wakeWaiters();
    void resumeLater(const Waiter& w);
    void resumeReady();
    void resume(const Waiter& w);
    void callWhenFree();
    bool inSlip(const HandlerRun* run) const;
    void slipCheck();
    void startSlip();

    Dialogs& m_dialogs;
    int m_exchanges = 0;
    bool m_closing = false;
    bool m_ending = false;
    bool m_leaving = false;

    // Handlers started and not ended, in start order, and those waiting for their turn.
    std::vector<std::unique_ptr<HandlerRun>> m_live;
    std::deque<Pending> m_pending;
    std::deque<Pending> m_afterOperator;
    std::function<bool()> m_operatorWaiting;
    HandlerRun* m_running = nullptr;
    std::vector<Waiter> m_turnWaiters;  // waiting for their turn to exchange
    std::optional<Waiter> m_lineWaiter; // waiting for the line (characters or a write)
    QTimer* m_lineTimer = nullptr;
    std::vector<std::pair<Waiter, QTimer*>> m_sleepers; // letting time pass
    std::deque<Waiter> m_ready;                         // woken, their resumption queued
    bool m_resumeQueued = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_whenFree;
    bool m_freeCallQueued = false;
    bool m_inWhenFree = false; // put-off ticks are being given their turn
    quint64 m_runsStarted = 0; // numbers the handlers in the order they start
    bool m_wasLive = false;
    bool m_pumpQueued = false;
    int m_stoppable = 0;
    bool m_stopRequested = false;
    StopCause m_stopCause = StopCause::Operator;
    std::optional<Pending> m_slip;   // due, waiting for the operation's pause
    HandlerRun* m_slipRun = nullptr; // running between two of the operation's exchanges
    bool m_slipCheckQueued = false;
};
