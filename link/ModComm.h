#pragma once
// The exchange with the controller: one command frame out, one acknowledgement
// or data reply back, checked, with every failure reported in a message box.
// Every exchange is awaited by a handler of the queue (link/HandlerQueue.h),
// one at a time: an exchange asked for while another one (or its message box)
// is in progress waits for its turn without touching the port. Observers
// hear of every good reply and every failure through the tap (link/LinkTap.h).

#include "link/FrameCodec.h"
#include "link/HandlerQueue.h"
#include "link/LinkTap.h"

#include <QElapsedTimer>
#include <QObject>
#include <QVector>
#include <array>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class Dialogs;
class SerialPort;

using ReplyTable = std::array<double, MaxFrameWords>;

class ModComm : public QObject {
    Q_OBJECT
public:
    // Generous for a real controller at 19,200 baud: the longest reply is 133
    // characters, about 70 ms on the wire.
    static constexpr int DefaultTimeoutMs = 1500;
    // How long a script's exchange waits for a lost line being opened again
    // (the device may be back before the next check notices it).
    static constexpr int LineBackWaitMs = 2000;

    explicit ModComm(Dialogs& dialogs, QObject* parent = nullptr);
    ~ModComm() override;

    void setPort(std::unique_ptr<SerialPort> port);
    SerialPort* port() const { return m_port.get(); }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }
    Dialogs& dialogs() const { return m_dialogs; }
    HandlerQueue& queue() { return *m_queue; }

    // The three operations of the exchange, awaited inside a handler. Bytes
    // must be 0..255, the word count 0..31 and the code 0..127; anything else
    // is refused before a frame is built, and the following wait fails.
    QCoro::Task<> SendCommandAsync(int wordCount, int commandCode, QVector<int> highBytes,
                                   QVector<int> lowBytes);
    QCoro::Task<> WaitAckAsync(int commandCode);
    QCoro::Task<ReplyTable> ReadReplyAsync(int expectedWords, int expectedCode);
    bool CommOk() const { return m_commOk; }

    // Built on the three: a setting command with whole words (each 0..65535),
    // and a reading command. Both give CommOk.
    QCoro::Task<bool> setCommandAsync(int code, QVector<qint64> words);
    QCoro::Task<std::optional<ReplyTable>> queryAsync(int code, int replyWords, QVector<qint64> words = {});
    // The same with the words as arguments: a braced list inside a co_await
    // trips GCC 12, so handlers write co_await comm.set(9, word).
    template <class... W> QCoro::Task<bool> set(int code, W... words) {
        return setCommandAsync(code, QVector<qint64>{qint64(words)...});
    }
    template <class... W> QCoro::Task<std::optional<ReplyTable>> ask(int code, int replyWords, W... words) {
        return queryAsync(code, replyWords, QVector<qint64>{qint64(words)...});
    }

    // The controller's memory (commands 127 and 126): one word at a byte
    // address, `count` words (1..15) from one, and 1..14 words written from one.
    QCoro::Task<std::optional<int>> readMemoryWordAsync(int address);
    QCoro::Task<std::optional<ReplyTable>> readMemoryAsync(int address, int count);
    QCoro::Task<bool> writeMemoryAsync(int address, QVector<qint64> words);
    template <class... W> QCoro::Task<bool> writeMemory(int address, W... words) {
        return writeMemoryAsync(address, QVector<qint64>{qint64(words)...});
    }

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
    bool closing() const { return m_queue->closing(); }
    // A long operation (a motor wait) holds the link between its own exchanges,
    // so timer refreshes leave it alone; the holder's exchanges still run.
    void holdLink() { ++m_holds; }
    void releaseLink() {
        if (m_holds > 0) --m_holds;
    }
    bool held() const { return m_holds > 0; }

    // The handler queue's own operations, here for the screens' convenience
    // (see link/HandlerQueue.h).
    using Handler = HandlerQueue::Handler;
    void run(QObject* owner, Handler handler) { m_queue->run(owner, std::move(handler)); }
    void runAfterOperator(QObject* owner, Handler handler) {
        m_queue->runAfterOperator(owner, std::move(handler));
    }
    void setOperatorWaiting(std::function<bool()> waiting) {
        m_queue->setOperatorWaiting(std::move(waiting));
    }
    void operatorDone() { m_queue->operatorDone(); }
    bool operatorWaiting() const { return m_queue->operatorWaiting(); }
    bool handlerLive() const { return m_queue->handlerLive(); }
    bool ownerLive(const QObject* owner) const { return m_queue->ownerLive(owner); }
    void whenFree(QObject* key, std::function<void()> again) { m_queue->whenFree(key, std::move(again)); }
    QCoro::Task<> sleep(int ms) { return m_queue->sleep(ms); }
    void setStoppable(bool on) { m_queue->setStoppable(on); }
    bool stoppable() const { return m_queue->stoppable(); }
    void requestStop() { m_queue->requestStop(); }
    bool stopRequested() const { return m_queue->stopRequested(); }
    void endHandlers() { m_queue->endHandlers(); }

    // Observers of every good reply and failure (not owned; remove before deleting).
    void addObserver(LinkObserver* observer) { m_tap.add(observer); }
    void removeObserver(LinkObserver* observer) { m_tap.remove(observer); }
    // The code and data words of the last frame handed to SendCommandAsync.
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
    // An exchange waits for the lost line: worth trying to open it now.
    void lineWanted();

private:
    class Exchange;
    // A box's words: the operator's language, or English when the box goes to a script.
    QString say(const char* english) const;
    void onActivity();
    QCoro::Task<bool> awaitCharacters(qint64 count);
    QCoro::Task<bool> waitWriteDone(int boundMs);
    QCoro::Task<> takeOwedReply();
    QCoro::Task<> awaitLineBack();
    void endIfClosed(const HandlerRun* run);
    bool ackPrecheck();
    void ackCheck(int commandCode, bool arrived);
    bool replyPrecheck();
    ReplyTable replyCheck(int expectedWords, int expectedCode, bool arrived);
    void sendPrepared(int wordCount, int commandCode, const QVector<int>& highBytes,
                      const QVector<int>& lowBytes, QByteArray* frame);
    bool portReady(); // shows the closed-port message of the waits
    bool lostWait(bool reply);
    void timedOut(bool reply, bool tell = true);
    void fail(const QString& text, const QString& caption, int icon, int buttons = 0);
    // A failed exchange: the tap hears it, then the operator's box with the "Error !" caption.
    void failWith(LinkFault fault, const char* english, int icon);
    void notifyFailure(LinkFault fault, const QString& text, int status = 0);
    static void splitWords(const QVector<qint64>& words, QVector<int>& hi, QVector<int>& lo);

    Dialogs& m_dialogs;
    HandlerQueue* m_queue;
    LinkTap m_tap;
    std::unique_ptr<SerialPort> m_port;
    int m_timeoutMs = DefaultTimeoutMs;
    bool m_commOk = false;
    bool m_sendRefused = false;
    bool m_writeFailed = false;
    bool m_lost = false;
    bool m_lostShown = false;        // the outage's one box has been shown
    int m_lostBoxDepth = 0;          // while it is open: how deep among the open boxes
    QElapsedTimer m_scriptWait;      // since a script's exchanges began waiting for the line
    QElapsedTimer m_scriptWaitEnded; // since the last of them stopped waiting
    static constexpr int ScriptLineGapMs = 500;
    int m_holds = 0;
    // What the line waiter needs before it is worth waking: so many
    // characters, or (-1) its frame gone out.
    qint64 m_lineNeed = 0;
    int m_lastCode = -1;
    QVector<quint16> m_lastWords;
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
