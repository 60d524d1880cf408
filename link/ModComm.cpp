#include "link/ModComm.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/Dialogs.h"
#include "link/SerialPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
QString errorCaption() {
    return QCoreApplication::translate("ModComm", "Error !");
}

// The controller's refusal in English, for the tap; shown in the operator's words.
const char* statusMessage(char digit) {
    switch (digit) {
    case '1':
        return QT_TRANSLATE_NOOP("ModComm", "Checksum Error");
    case '2':
        return QT_TRANSLATE_NOOP("ModComm", "Number of word Overflow Error");
    case '3':
        return QT_TRANSLATE_NOOP("ModComm", "Wrong Length Error");
    case '4':
        return QT_TRANSLATE_NOOP("ModComm", "Invalid Command Code Error");
    case '5':
        return QT_TRANSLATE_NOOP("ModComm", "Data Value Out Of range Error");
    case '6':
        return QT_TRANSLATE_NOOP("ModComm", "Motor Driver Busy... So Command Ignored");
    default:
        return nullptr;
    }
}

// A byte's two hex digits; a value that is no byte gives "??", which no reply matches.
QByteArray twoDigits(int byte) {
    if (byte < 0 || byte > 255) return QByteArrayLiteral("??");
    return (HexChar(byte / 16) + HexChar(byte % 16)).toLatin1();
}
bool isUpperHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
} // namespace

// Keeps busy() true for the whole exchange, message boxes included, and
// every other exchange waiting.
class ModComm::Exchange {
public:
    explicit Exchange(HandlerQueue* q) : m_q(q) { m_q->exchangeBegan(); }
    ~Exchange() { m_q->exchangeEnded(); }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

private:
    HandlerQueue* m_q;
};

ModComm::ModComm(Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_dialogs(dialogs), m_queue(new HandlerQueue(dialogs, this)) {
    connect(m_queue, &HandlerQueue::handlersLiveChanged, this, &ModComm::handlersLiveChanged);
    connect(m_queue, &HandlerQueue::stoppableChanged, this, &ModComm::stoppableChanged);
}

ModComm::~ModComm() {
    m_queue->endHandlers();
    if (m_port) m_port->setActivityCallback({});
}

void ModComm::setPort(std::unique_ptr<SerialPort> port) {
    if (m_port) m_port->setActivityCallback({});
    m_port = std::move(port);
    if (m_port) m_port->setActivityCallback([this] { onActivity(); });
}

bool ModComm::busy() const {
    return m_queue->exchangeOpen() || m_queue->handlerLive() || m_dialogs.anyOpen();
}

void ModComm::notifyFailure(LinkFault fault, const QString& text, int status) {
    m_tap.failed(ExchangeFailure{m_lastCode, fault, status, text});
}

void ModComm::sendPrepared(int wordCount, int commandCode, const QVector<int>& highBytes,
                           const QVector<int>& lowBytes, QByteArray* frame) {
    m_sendRefused = true;
    m_lastCode = commandCode;
    m_lastWords.clear();
    // Nothing is written to a device that has gone; the wait reports it.
    if (!m_lost && m_port && m_port->deviceGone()) markLineLost();
    if (m_lost) return;
    if (!m_port || !m_port->isOpen()) {
        notifyFailure(LinkFault::PortClosed,
                      QStringLiteral("Communication Port is not Open. Check CommPort and Retry"));
        m_dialogs.message(say(QT_TR_NOOP("Communication Port is not Open. Check CommPort and Retry")),
                          QString::fromLatin1(kAppTitle), MsgIcon::Critical);
        return;
    }
    bool valid = wordCount >= 0 && wordCount <= MaxFrameWords && commandCode >= 0 && commandCode <= 127 &&
                 highBytes.size() >= wordCount && lowBytes.size() >= wordCount;
    QVector<quint16> words;
    for (int i = 0; valid && i < wordCount; ++i) {
        const int hi = highBytes.at(i), lo = lowBytes.at(i);
        if (hi < 0 || hi > 255 || lo < 0 || lo > 255) valid = false;
        words.append(quint16(hi * 256 + lo));
    }
    if (!valid) {
        // A caller's fault, not the operator's: nothing malformed ever reaches the line.
        notifyFailure(
            LinkFault::NotSent,
            QStringLiteral("Command %1 was not sent: its data does not fit the frame.").arg(commandCode));
        m_dialogs.message(
            say(QT_TR_NOOP("Command %1 was not sent: its data does not fit the frame.")).arg(commandCode),
            errorCaption(), MsgIcon::Critical);
        return;
    }
    m_lastWords = words;
    *frame = EncodeFrame(commandCode, words);
}

QString ModComm::say(const char* english) const {
    return m_dialogs.forScript() ? QString::fromUtf8(english) : tr(english);
}

bool ModComm::portReady() {
    if (m_port && m_port->isOpen()) return true;
    m_commOk = false;
    notifyFailure(LinkFault::PortClosed, QStringLiteral("Communication Port is not Open. Please Retry"));
    m_dialogs.message(say(QT_TR_NOOP("Communication Port is not Open. Please Retry")),
                      QString::fromLatin1(kAppTitle), MsgIcon::Critical);
    m_commOk = false;
    return false;
}

void ModComm::failWith(LinkFault fault, const char* english, int icon) {
    // The observers read the English text; the operator reads it in the program's language.
    notifyFailure(fault, QString::fromLatin1(english));
    fail(say(english), errorCaption(), icon);
}

void ModComm::fail(const QString& text, const QString& caption, int icon, int buttons) {
    m_commOk = false;
    m_dialogs.message(text, caption, MsgIcon(icon), MsgButtons(buttons));
    m_commOk = false;
}

bool ModComm::ackPrecheck() {
    if (lostWait(false)) return false;
    if (!portReady()) return false;
    if (m_sendRefused) {
        // The send was refused and already reported; there is nothing to wait for.
        m_commOk = false;
        return false;
    }
    return true;
}

void ModComm::ackCheck(int commandCode, bool arrived) {
    if (!arrived) {
        if (!lostWait(false)) timedOut(false);
        return;
    }
    const QByteArray a = m_port->read(12);
    auto at = [&](int i) { return i < a.size() ? a.at(i) : '\0'; };
    if (!(at(0) == '0' && at(1) == '1' && at(2) == 'F' && at(3) == 'F')) {
        failWith(LinkFault::BadResponse, QT_TR_NOOP("Bad response..Command Error. Resend command !"),
                 int(MsgIcon::Critical));
        return;
    }
    const QByteArray echo = twoDigits(commandCode);
    if (at(4) != echo.at(0) || at(5) != echo.at(1) || at(6) != '0' || at(7) != '0') {
        const char* status = statusMessage(at(7));
        m_commOk = false;
        if (!status)
            notifyFailure(LinkFault::BadResponse, QStringLiteral("Bad response..Acknowledgement Error"));
        else
            notifyFailure(LinkFault::Refused, QString::fromLatin1(status), at(7) - '0');
        if (status)
            m_dialogs.message(m_dialogs.forScript() ? QString::fromLatin1(status)
                                                    : QCoreApplication::translate("ModComm", status),
                              errorCaption(), MsgIcon::Warning);
        fail(say(QT_TR_NOOP("Bad response..Acknowledgement Error")), errorCaption(), int(MsgIcon::Warning));
        return;
    }
    const int sum = 256 + commandCode;
    const QByteArray expected = twoDigits(sum / 256) + twoDigits(sum % 256);
    if (a.mid(8, 4) != expected) {
        failWith(LinkFault::Checksum, QT_TR_NOOP("CheckSum Error"), int(MsgIcon::Critical));
        return;
    }
    m_commOk = true;
    m_tap.acknowledged(commandCode, m_lastWords);
}

bool ModComm::replyPrecheck() {
    if (lostWait(true)) return false;
    return ackPrecheck();
}

void ModComm::markLineLost() {
    if (m_lost) return;
    m_lost = true;
    m_lostShown = false;
    m_scriptWaitEnded.invalidate();
    emit lineLostChanged(true);
}

void ModComm::lineBack() {
    if (!m_lost) return;
    m_lost = false;
    emit lineLostChanged(false);
    // The outage's box, still open, would keep the screens from polling until
    // the operator answers a question the line has answered: it goes as its
    // OK would. Only when it is the box on top (one opened inside it is the
    // operator's business).
    if (m_lostBoxDepth > 0 && m_dialogs.openCount() == m_lostBoxDepth) m_dialogs.closeMessage(MsgAnswer::Ok);
}

bool ModComm::lostWait(bool reply) {
    if (!m_lost && m_port && m_port->deviceGone()) markLineLost();
    if (!m_lost) return false;
    m_commOk = false;
    // One box per outage, not one per tick: the rest fail quietly. Nothing
    // timed out: the loss is logged once, as lost and back, by whoever keeps
    // the line.
    if (!m_lostShown) {
        m_lostShown = true;
        m_lostBoxDepth = m_dialogs.openCount() + 1;
        timedOut(reply, false);
        m_lostBoxDepth = 0;
    }
    return true;
}

void ModComm::timedOut(bool reply, bool tell) {
    m_commOk = false;
    if (tell)
        notifyFailure(LinkFault::TimeOut,
                      QStringLiteral("Communication Error. Please Check Cable Connection. "));
    if (!reply) {
        fail(say(QT_TR_NOOP("Communication Error. Please Check Cable Connection. ")), errorCaption(),
             int(MsgIcon::Critical));
        return;
    }
    const MsgAnswer a = m_dialogs.message(
        say(QT_TR_NOOP("Communication Error. Please Check Cable Connection. Press 'OK' to resume, or "
                       "Press CANCEL to close the program. ")),
        errorCaption(), MsgIcon::Critical, MsgButtons::OkCancel, MsgAnswer::Ok);
    m_commOk = false;
    if (a == MsgAnswer::Cancel) {
        m_queue->setClosing();
        QMetaObject::invokeMethod(this, &ModComm::closeRequested, Qt::QueuedConnection);
    }
}

ReplyTable ModComm::replyCheck(int expectedWords, int expectedCode, bool arrived) {
    ReplyTable table{};
    if (!arrived) {
        if (!lostWait(true)) timedOut(true);
        return table;
    }
    // A character that is not a hex digit would read as 0 and could pass a
    // checksum that happens to agree: such a reply is damaged, whatever its sum.
    bool damaged = false;
    auto byte = [this, &damaged]() {
        const QByteArray d = m_port->read(2);
        if (d.size() != 2 || !isUpperHexDigit(d.at(0)) || !isUpperHexDigit(d.at(1))) damaged = true;
        return HexValue(d.size() > 0 ? d.at(0) : '\0') * 16 + HexValue(d.size() > 1 ? d.at(1) : '\0');
    };
    const QByteArray head = m_port->read(4);
    const QByteArray countDigits = head.left(2), codeDigits = head.mid(2, 2);
    const int count =
        HexValue(head.size() > 0 ? head.at(0) : '\0') * 16 + HexValue(head.size() > 1 ? head.at(1) : '\0');
    const int code =
        HexValue(head.size() > 2 ? head.at(2) : '\0') * 16 + HexValue(head.size() > 3 ? head.at(3) : '\0');
    if (count > MaxFrameWords) {
        // More words than the table holds: refused without reading past it.
        failWith(LinkFault::BadResponse, QT_TR_NOOP("Bad response..Command Error"), int(MsgIcon::Critical));
        return ReplyTable{};
    }
    int sum = count + code;
    for (int i = 0; i < count; ++i) {
        const int hi = byte();
        const int lo = byte();
        sum += hi + lo;
        table[i] = hi * 256 + lo;
    }
    const QByteArray check = m_port->read(4);
    const QByteArray expected = twoDigits(sum / 256) + twoDigits(sum % 256);
    if (damaged || check != expected) {
        failWith(LinkFault::Checksum, QT_TR_NOOP("CheckSum Error1..Check Cable and Try again"),
                 int(MsgIcon::Critical));
        return ReplyTable{};
    }
    if (countDigits != twoDigits(expectedWords) || codeDigits != twoDigits(expectedCode)) {
        failWith(LinkFault::BadResponse, QT_TR_NOOP("Bad response..Command Error"), int(MsgIcon::Critical));
        return ReplyTable{};
    }
    m_commOk = true;
    m_tap.answered(m_lastCode, m_lastWords, table, expectedWords);
    return table;
}

void ModComm::splitWords(const QVector<qint64>& words, QVector<int>& hi, QVector<int>& lo) {
    for (qint64 w : words) {
        // Out of a word's range: handed on as bytes outside 0..255, which
        // the send refuses with its message.
        if (w < 0 || w > 65535) {
            hi.append(-1);
            lo.append(-1);
            continue;
        }
        hi.append(int(w / 256));
        lo.append(int(w % 256));
    }
}

// ---- Waiting for the line -------------------------------------------------------

void ModComm::onActivity() {
    if (!m_queue->lineWaiting()) return;
    // A reply arrives a few characters at a time: wake the waiter only once
    // it has what it waits for, or the port has failed.
    if (m_port && m_port->isOpen() && !m_port->deviceGone()) {
        const bool ready =
            m_lineNeed < 0 ? m_port->bytesToWrite() == 0 : m_port->bytesAvailable() >= m_lineNeed;
        if (!ready) return;
    }
    m_queue->lineNews();
}

QCoro::Task<bool> ModComm::awaitCharacters(qint64 count) {
    // Whichever way the wait ends, the port stops holding its news back.
    struct Expecting {
        ModComm* comm;
        ~Expecting() {
            if (comm->m_port) comm->m_port->expectCharacters(0);
        }
    } expecting{this};
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (!m_port || !m_port->isOpen() || m_port->deviceGone()) co_return false;
        if (m_port->bytesAvailable() >= count) co_return true;
        const qint64 left = m_timeoutMs - clock.elapsed();
        if (left <= 0) {
            // What the system holds is taken before the reply is called
            // missing: after a stall of the program the time-out can be heard
            // before the news of characters that are all there.
            m_port->waitAbandoned();
            co_return m_port->isOpen() && m_port->bytesAvailable() >= count;
        }
        int ms = int(left);
        if (const int hint = m_port->pollHintMs(); hint >= 0) ms = std::min(ms, hint);
        m_lineNeed = count;
        m_port->expectCharacters(count);
        co_await HandlerQueue::Wait(m_queue, HandlerQueue::Wait::Line, ms, true, &m_commOk);
    }
}

QCoro::Task<bool> ModComm::waitWriteDone(int boundMs) {
    QElapsedTimer clock;
    clock.start();
    while (m_port && m_port->isOpen() && m_port->bytesToWrite() > 0) {
        const qint64 left = boundMs - clock.elapsed();
        if (left <= 0) co_return false;
        m_lineNeed = -1;
        // A frame is sent whole, whatever happens to its screen meanwhile.
        co_await HandlerQueue::Wait(m_queue, HandlerQueue::Wait::Line, int(left), false, &m_commOk);
    }
    co_return m_port && m_port->isOpen();
}

QCoro::Task<> ModComm::takeOwedReply() {
    // The screen went while the frame was going out. Its reply is still due:
    // it is taken off the line here, up to its closing CR (or the time-out),
    // so the next exchange does not read it as its own.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (!m_port || !m_port->isOpen()) break;
        const QByteArray got = m_port->read(m_port->bytesAvailable());
        if (got.contains(FrameEnd)) break;
        const qint64 left = m_timeoutMs - clock.elapsed();
        if (left <= 0) break;
        int ms = int(left);
        if (const int hint = m_port->pollHintMs(); hint >= 0) ms = std::min(ms, hint);
        m_lineNeed = 1;
        co_await HandlerQueue::Wait(m_queue, HandlerQueue::Wait::Line, ms, false, &m_commOk);
    }
}

// ---- The three operations ---------------------------------------------------------

QCoro::Task<> ModComm::awaitLineBack() {
    // The exchanges of one script line, which follow each other at once, share
    // the wait; a line that comes later, or in another outage, waits anew.
    if (!m_scriptWaitEnded.isValid() || m_scriptWaitEnded.elapsed() > ScriptLineGapMs) m_scriptWait.start();
    while (m_lost && m_scriptWait.elapsed() < LineBackWaitMs) {
        emit lineWanted();
        if (!m_lost) break;
        co_await HandlerQueue::Wait(m_queue, HandlerQueue::Wait::Sleep, 100);
    }
    m_scriptWaitEnded.start();
}

QCoro::Task<> ModComm::SendCommandAsync(int wordCount, int commandCode, QVector<int> highBytes,
                                        QVector<int> lowBytes) {
    if (m_queue->closing() || m_queue->ending()) throw HandlerEnded{};
    // A script's line that comes while the device is being opened again
    // waits for it, a little, rather than failing on a line about to be back.
    // The operator's screens fail at once and quietly, as ever.
    if (m_lost && m_dialogs.forScript()) co_await awaitLineBack();
    if (m_queue->closing() || m_queue->ending()) throw HandlerEnded{};
    HandlerRun* const me = m_queue->running();
    // Its screen closed, or the program is leaving, while the handler sat in a
    // box or other code of its own: no new frame is begun for it.
    if (HandlerQueue::ended(me)) throw HandlerEnded{};
    while (!m_queue->mayExchange(me))
        co_await HandlerQueue::Wait(m_queue, HandlerQueue::Wait::Turn);
    // The operator may have chosen to close the program meanwhile.
    if (m_queue->closing() || m_queue->ending()) throw HandlerEnded{};
    Exchange guard(m_queue);
    QByteArray frame;
    sendPrepared(wordCount, commandCode, highBytes, lowBytes, &frame);
    if (frame.isEmpty()) co_return;
    m_port->discardInput();
    m_port->discardOutput();
    m_port->setRts(true);
    // A frame takes at most 133 characters, about 70 ms at 19,200 baud; the
    // bound leaves room for a slow USB adapter.
    bool written = m_port->startWrite(frame);
    if (written) written = co_await waitWriteDone(200 + int(frame.size()));
    m_port->setRts(false);
    m_writeFailed = !written;
    m_sendRefused = false;
    if (!written || !HandlerQueue::ended(me)) co_return;
    co_await takeOwedReply();
    m_commOk = false;
    throw HandlerEnded{};
}

QCoro::Task<> ModComm::WaitAckAsync(int commandCode) {
    if (m_queue->exchangeOpen() || m_queue->closing()) {
        m_commOk = false;
        co_return;
    }
    HandlerRun* const me = m_queue->running();
    {
        Exchange guard(m_queue);
        if (!ackPrecheck()) co_return;
        bool arrived = false;
        if (!m_writeFailed) arrived = co_await awaitCharacters(13);
        ackCheck(commandCode, arrived);
    }
    endIfClosed(me);
}

QCoro::Task<ReplyTable> ModComm::ReadReplyAsync(int expectedWords, int expectedCode) {
    if (m_queue->exchangeOpen() || m_queue->closing()) {
        m_commOk = false;
        co_return ReplyTable{};
    }
    HandlerRun* const me = m_queue->running();
    ReplyTable table{};
    {
        Exchange guard(m_queue);
        if (!replyPrecheck()) co_return ReplyTable{};
        bool arrived = false;
        if (!m_writeFailed) arrived = co_await awaitCharacters(4LL * expectedWords + 9);
        table = replyCheck(expectedWords, expectedCode, arrived);
    }
    endIfClosed(me);
    co_return table;
}

void ModComm::endIfClosed(const HandlerRun* run) {
    // The exchange is over, but its screen went meanwhile (inside the
    // exchange's own box, say): the handler goes no further, so nothing
    // after this touches a closed screen.
    if (!HandlerQueue::ended(run)) return;
    m_commOk = false;
    throw HandlerEnded{};
}

QCoro::Task<bool> ModComm::setCommandAsync(int code, QVector<qint64> words) {
    QVector<int> hi, lo;
    splitWords(words, hi, lo);
    co_await SendCommandAsync(int(words.size()), code, hi, lo);
    co_await WaitAckAsync(code);
    co_return m_commOk;
}

QCoro::Task<std::optional<ReplyTable>> ModComm::queryAsync(int code, int replyWords, QVector<qint64> words) {
    QVector<int> hi, lo;
    splitWords(words, hi, lo);
    co_await SendCommandAsync(int(words.size()), code, hi, lo);
    const ReplyTable t = co_await ReadReplyAsync(replyWords, code + 128);
    if (!m_commOk) co_return std::nullopt;
    co_return t;
}

QCoro::Task<std::optional<ReplyTable>> ModComm::readMemoryAsync(int address, int count) {
    QVector<qint64> words;
    words << address << qint64(count) * 256;
    co_return co_await queryAsync(Cmd::ReadMemory, count, words);
}

QCoro::Task<std::optional<int>> ModComm::readMemoryWordAsync(int address) {
    const std::optional<ReplyTable> t = co_await readMemoryAsync(address, 1);
    if (!t) co_return std::nullopt;
    co_return int((*t)[0]);
}

QCoro::Task<bool> ModComm::writeMemoryAsync(int address, QVector<qint64> words) {
    words.prepend(address);
    co_return co_await setCommandAsync(Cmd::WriteMemory, words);
}
