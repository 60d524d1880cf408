#pragma once
// The exchange with the controller: one command frame out, one acknowledgement
// or data reply back, checked, with every failure reported in a message box.
// One exchange at a time: a call made while another exchange (or its message
// box) is in progress is refused without touching the port.

#include "link/FrameCodec.h"
#include "link/LinkObserver.h"

#include <QObject>
#include <QVector>
#include <array>
#include <initializer_list>
#include <memory>
#include <optional>

class Dialogs;
class SerialPort;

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
    // True while an exchange runs, including while its message box is open.
    bool busy() const { return m_depth > 0; }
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

    // Observers of every good reply and failure (not owned; remove before deleting).
    void addObserver(LinkObserver* observer);
    void removeObserver(LinkObserver* observer);
    // The code and data words of the last frame handed to SendCommand.
    int lastCode() const { return m_lastCode; }
    const QVector<quint16>& lastWords() const { return m_lastWords; }

signals:
    // Queued: emitted after the handler that showed the time-out box has unwound.
    void closeRequested();

private:
    bool waitForCharacters(qint64 count);
    bool portReady(); // shows the closed-port message of the waits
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
    int m_depth = 0;
    int m_holds = 0;
    int m_lastCode = -1;
    QVector<quint16> m_lastWords;
    QVector<LinkObserver*> m_observers;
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
