#pragma once
// The exchange with the controller: one command frame out, one acknowledgement
// or data reply back, checked, with every failure reported in a message box.
// One exchange at a time: a call made while another exchange (or its message
// box) is in progress is refused without touching the port.
//
// Handlers that talk to the controller run through run(): one at a time, first
// come first served, each to its end. Their exchanges are awaited (the *Async
// operations), so the user-interface thread keeps answering while the line
// works. A handler started from inside another one's code (a control the
// running handler changed) runs before the rest of the one that started it,
// exactly where a plain call would have run it.

#include "link/FrameCodec.h"
#include "link/LinkObserver.h"

#include <QObject>
#include <QPointer>
#include <QVector>
#include <array>
#include <coroutine>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class Dialogs;
class QTimer;
class SerialPort;

// Thrown at an await when the handler's screen has closed or the program
// ends: the handler goes no further and nothing more is sent for it.
struct HandlerEnded {};

// One handler run through the queue (internal to ModComm).
struct HandlerRun;

using ReplyTable = std::array<double, MaxFrameWords>;

class ModComm : public QObject {
    Q_OBJECT
public:
    // Generous for a real controller at 19,200 baud: the longest reply is 133
    // characters, about 70 ms on the wire.
    static constexpr int DefaultTimeoutMs = 1500;

    explicit ModComm(Dialogs& dialogs, QObject* parent = nullptr);
    ~ModComm() override;

    void setPort(std::unique_ptr<SerialPort> port);
    SerialPort* port() const { return m_port.get(); }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }
    Dialogs& dialogs() const { return m_dialogs; }

    // The three operations of the exchange. Bytes must be 0..255, the word
    // count 0..31 and the code 0..127; anything else is refused before a frame
    // is built, and the following wait fails.
    void SendCommand(int wordCount, int commandCode, const QVector<int>& highBytes,
                     const QVector<int>& lowBytes);
    void WaitAck(int commandCode);
    ReplyTable ReadReply(int expectedWords, int expectedCode);

    bool CommOk() const { return m_commOk; }
    // The line is lost: the port's device has gone (an adapter pulled out).
    // Until lineBack(), every exchange fails at once without touching the
    // port; the time-out box is shown for the first failure of the outage only.
    bool lineLost() const { return m_lost; }
    void markLineLost();
    // The port has been opened again on its device.
    void lineBack();
    // True while an exchange runs, including while its message box is open,
    // while a handler of the queue is running or waiting its turn, and while
    // any handler's box is open (its handler is still running).
    bool busy() const;
    // True once the operator chose Cancel in the time-out box; the main window closes.
    bool closing() const { return m_closing; }
    // A long operation (a motor wait) holds the link between its own exchanges,
    // so timer refreshes leave it alone; the holder's exchanges still run.
    void holdLink() { ++m_holds; }
    void releaseLink() {
        if (m_holds > 0) --m_holds;
    }
    bool held() const { return m_holds > 0; }

    // Conveniences built on the three operations: a setting command with whole
    // words (each 0..65535), and a reading command. Both return CommOk.
    bool setCommand(int code, std::initializer_list<qint64> words);
    bool setCommand(int code, const QVector<qint64>& words);
    std::optional<ReplyTable> query(int code, int replyWords, std::initializer_list<qint64> words = {});
    // One word of controller memory at a byte address (command 127).
    std::optional<int> readMemoryWord(int address);

    // The handler queue. `handler` is called when its turn comes and returns
    // the coroutine to await (a member or free coroutine, never a capturing
    // lambda that is itself a coroutine). `owner` is the screen or object the
    // handler works on: once it has closed or gone, the handler ends at its
    // next await. Null: the handler belongs to the program.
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
    // True while the operator's held input waits to be replayed.
    bool operatorWaiting() const { return m_operatorWaiting && m_operatorWaiting(); }
    // True while a handler of the queue runs or waits its turn.
    bool handlerLive() const { return !m_live.empty() || !m_pending.empty(); }
    // True while a handler owned by `owner` runs (or waits for the line, a
    // box or its turn inside the run): the owner must not go yet.
    bool ownerLive(const QObject* owner) const;
    // Awaited forms of the exchange. Inside a handler only.
    QCoro::Task<> SendCommandAsync(int wordCount, int commandCode, QVector<int> highBytes,
                                   QVector<int> lowBytes);
    QCoro::Task<> WaitAckAsync(int commandCode);
    QCoro::Task<ReplyTable> ReadReplyAsync(int expectedWords, int expectedCode);
    QCoro::Task<bool> setCommandAsync(int code, QVector<qint64> words);
    QCoro::Task<std::optional<ReplyTable>> queryAsync(int code, int replyWords, QVector<qint64> words = {});
    QCoro::Task<std::optional<int>> readMemoryWordAsync(int address);
    // The same with the words as arguments: a braced list inside a co_await
    // trips GCC 12, so handlers write co_await comm.set(9, word).
    template <class... W> QCoro::Task<bool> set(int code, W... words) {
        return setCommandAsync(code, QVector<qint64>{qint64(words)...});
    }
    template <class... W> QCoro::Task<std::optional<ReplyTable>> ask(int code, int replyWords, W... words) {
        return queryAsync(code, replyWords, QVector<qint64>{qint64(words)...});
    }
    // Lets time pass inside a handler; a stop request ends it early.
    QCoro::Task<> sleep(int ms);

    // Stop: a long operation asks stopRequested() after each exchange and
    // ends there, saying where it stopped. requestStop() is the Stop button
    // and Escape; only a handler that declared itself stoppable is asked.
    void setStoppable(bool on);
    bool stoppable() const;
    void requestStop();
    bool stopRequested() const;
    // The program ends: every waiting handler ends at its await.
    void endHandlers();
    // Calls `again` once the link is free: no handler runs or waits, no
    // exchange or box is open. One call per key; a later one replaces it.
    // A timer tick that found the link busy comes back this way, once, as a
    // timer that came due during a long call fires once after it.
    void whenFree(QObject* key, std::function<void()> again);

    // Observers of every good reply and failure (not owned; remove before deleting).
    void addObserver(LinkObserver* observer);
    void removeObserver(LinkObserver* observer);
    // The code and data words of the last frame handed to SendCommand.
    int lastCode() const { return m_lastCode; }
    const QVector<quint16>& lastWords() const { return m_lastWords; }

signals:
    // Queued: emitted after the handler that showed the time-out box has unwound.
    void closeRequested();
    // A handler began waiting (true) or the queue ran empty (false).
    void handlersLiveChanged(bool live);
    // A stoppable operation began or ended.
    void stoppableChanged(bool on);
    // The line was lost (true) or is back (false).
    void lineLostChanged(bool lost);

private:
    friend struct HandlerRun;
    class Suspend;
    class Depth;
    static QCoro::Task<> drive(ModComm* self, HandlerRun* run, Handler handler);
    void depthDropped();
    // Sync exchanges: refused while another handler owns the link.
    bool syncRefused();
    bool mayExchange(const HandlerRun* run) const;
    void startRun(HandlerRun* run, Handler handler);
    void runFinished(HandlerRun* run);
    void pump();
    bool startAfterOperator();
    void endIfClosed(const HandlerRun* run);
    void liveCheck();
    void wakeWaiters();
    void resumeLater(std::coroutine_handle<> h, HandlerRun* run);
    void onActivity(bool timedOut);
    void callWhenFree();
    QCoro::Task<bool> waitForCharactersAsync(qint64 count);
    QCoro::Task<bool> waitWriteDone(int boundMs);
    bool ackPrecheck();
    void ackCheck(int commandCode, bool arrived);
    bool replyPrecheck();
    ReplyTable replyCheck(int expectedWords, int expectedCode, bool arrived);
    void sendPrepared(int wordCount, int commandCode, const QVector<int>& highBytes,
                      const QVector<int>& lowBytes, QByteArray* frame);

    bool waitForCharacters(qint64 count);
    bool portReady(); // shows the closed-port message of the waits
    bool lostWait(bool reply);
    void timedOut(bool reply);
    void fail(const QString& text, const QString& caption, int icon, int buttons = 0);
    void notifyFailure(LinkFault fault, const QString& text, int status = 0);
    bool splitWords(const QVector<qint64>& words, QVector<int>& hi, QVector<int>& lo);

    Dialogs& m_dialogs;
    std::unique_ptr<SerialPort> m_port;
    int m_timeoutMs = DefaultTimeoutMs;
    bool m_commOk = false;
    bool m_sendRefused = false;
    bool m_writeFailed = false;
    bool m_closing = false;
    bool m_lost = false;
    bool m_lostShown = false; // the outage's one box has been shown
    int m_depth = 0;
    int m_holds = 0;
    int m_lastCode = -1;
    QVector<quint16> m_lastWords;
    QVector<LinkObserver*> m_observers;

    // The queue: handlers started and not ended, in start order, and those
    // waiting for their turn.
    std::vector<std::unique_ptr<HandlerRun>> m_live;
    struct Pending {
        QPointer<QObject> owner;
        bool hasOwner;
        Handler handler;
    };
    std::deque<Pending> m_pending;
    std::deque<Pending> m_afterOperator;
    std::function<bool()> m_operatorWaiting;
    HandlerRun* m_running = nullptr; // whose code runs at this moment
    struct Waiter {
        std::coroutine_handle<> handle;
        HandlerRun* run;
    };
    std::vector<Waiter> m_turnWaiters;  // waiting for their turn to exchange
    std::optional<Waiter> m_lineWaiter; // waiting for the line (characters or a write)
    std::vector<std::pair<Waiter, QTimer*>> m_sleepers;
    std::vector<Waiter> m_ready; // woken, their resumption queued
    QTimer* m_lineTimer = nullptr;
    // What the line waiter needs before it is worth waking: so many
    // characters, or (-1) its frame gone out.
    qint64 m_lineNeed = 0;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_whenFree;
    bool m_freeCallQueued = false;
    bool m_ending = false;
    bool m_wasLive = false;
    bool m_pumpQueued = false;
    int m_stoppable = 0;
    bool m_stopRequested = false;
};

// Marks a long operation stoppable for the length of a scope.
class StopScope {
public:
    explicit StopScope(ModComm& comm) : m_comm(comm) { m_comm.setStoppable(true); }
    ~StopScope() { m_comm.setStoppable(false); }
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;

private:
    ModComm& m_comm;
};

// Holds the link for the length of a scope.
class LinkHold {
public:
    explicit LinkHold(ModComm& comm) : m_comm(comm) { m_comm.holdLink(); }
    ~LinkHold() { m_comm.releaseLink(); }
    LinkHold(const LinkHold&) = delete;
    LinkHold& operator=(const LinkHold&) = delete;

private:
    ModComm& m_comm;
};
