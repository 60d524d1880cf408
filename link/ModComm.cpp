#include "link/ModComm.h"

#include "link/SerialPort.h"
#include "platform/AppInfo.h"
#include "platform/Dialogs.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVariant>

namespace {
const QString ErrorCaption = QStringLiteral("Error !");

QString statusMessage(char digit) {
    switch (digit) {
    case '1': return QStringLiteral("Checksum Error");
    case '2': return QStringLiteral("Number of word Overflow Error");
    case '3': return QStringLiteral("Wrong Length Error");
    case '4': return QStringLiteral("Invalid Command Code Error");
    case '5': return QStringLiteral("Data Value Out Of range Error");
    case '6': return QStringLiteral("Motor Driver Busy... So Command Ignored");
    default: return QString();
    }
}

// A byte's two hex digits; a value that is no byte gives "??", which no reply matches.
QByteArray twoDigits(int byte) {
    if (byte < 0 || byte > 255) return QByteArrayLiteral("??");
    return (HexChar(byte / 16) + HexChar(byte % 16)).toLatin1();
}
bool isUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
} // namespace

// Keeps busy() true for the whole exchange, message boxes included.
class ModComm::Depth {
public:
    explicit Depth(ModComm* c) : m_c(c) { ++m_c->m_depth; }
    ~Depth() {
        if (--m_c->m_depth == 0) m_c->depthDropped();
    }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;

private:
    ModComm* m_c;
};

ModComm::ModComm(Dialogs& dialogs, QObject* parent) : QObject(parent), m_dialogs(dialogs) {
    m_lineTimer = new QTimer(this);
    m_lineTimer->setSingleShot(true);
    connect(m_lineTimer, &QTimer::timeout, this, [this] { onActivity(true); });
}

ModComm::~ModComm() {
    endHandlers();
    if (m_port) m_port->setActivityCallback({});
}

void ModComm::setPort(std::unique_ptr<SerialPort> port) {
    if (m_port) m_port->setActivityCallback({});
    m_port = std::move(port);
    if (m_port) m_port->setActivityCallback([this] { onActivity(false); });
}

void ModComm::addObserver(LinkObserver* observer) {
    if (observer && !m_observers.contains(observer)) m_observers.append(observer);
}

void ModComm::removeObserver(LinkObserver* observer) { m_observers.removeAll(observer); }

void ModComm::notifyFailure(LinkFault fault, const QString& text, int status) {
    const ExchangeFailure failure{m_lastCode, fault, status, text};
    for (LinkObserver* o : std::as_const(m_observers)) o->failed(failure);
}

void ModComm::SendCommand(int wordCount, int commandCode, const QVector<int>& highBytes,
                          const QVector<int>& lowBytes) {
    // Refused silently while another exchange or its message box is open, or
    // once the program is closing: the waiting handler owns the port.
    if (syncRefused()) return;
    Depth guard(this);
    QByteArray frame;
    sendPrepared(wordCount, commandCode, highBytes, lowBytes, &frame);
    if (frame.isEmpty()) return;
    m_port->discardInput();
    m_port->discardOutput();
    m_port->setRts(true);
    const bool written = m_port->write(frame);
    m_port->setRts(false);
    // A frame that never left (an adapter pulled out) gets no answer: the wait
    // reports it at once instead of sitting out its time.
    m_writeFailed = !written;
    m_sendRefused = false;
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
        notifyFailure(LinkFault::PortClosed, QStringLiteral("Communication Port is not Open. Check CommPort and Retry"));
        m_dialogs.message(QStringLiteral("Communication Port is not Open. Check CommPort and Retry"),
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
        const QString text =
            QStringLiteral("Command %1 was not sent: its data does not fit the frame.").arg(commandCode);
        notifyFailure(LinkFault::NotSent, text);
        m_dialogs.message(text, ErrorCaption, MsgIcon::Critical);
        return;
    }
    m_lastWords = words;
    *frame = EncodeFrame(commandCode, words);
}

bool ModComm::portReady() {
    if (m_port && m_port->isOpen()) return true;
    m_commOk = false;
    notifyFailure(LinkFault::PortClosed, QStringLiteral("Communication Port is not Open. Please Retry"));
    m_dialogs.message(QStringLiteral("Communication Port is not Open. Please Retry"),
                      QString::fromLatin1(kAppTitle), MsgIcon::Critical);
    m_commOk = false;
    return false;
}

bool ModComm::waitForCharacters(qint64 count) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (m_port->bytesAvailable() >= count) return true;
        const qint64 left = m_timeoutMs - clock.elapsed();
        if (left <= 0) return false;
        // Blocks in the port until characters arrive; returns early on news.
        if (!m_port->waitForReadyRead(int(left)) && m_port->bytesAvailable() < count &&
            clock.elapsed() < m_timeoutMs) {
            // The port gave up without news (an error): no point waiting further.
            return m_port->bytesAvailable() >= count;
        }
    }
}

void ModComm::fail(const QString& text, const QString& caption, int icon, int buttons) {
    m_commOk = false;
    m_dialogs.message(text, caption, MsgIcon(icon), MsgButtons(buttons));
    m_commOk = false;
}

void ModComm::WaitAck(int commandCode) {
    if (syncRefused()) {
        m_commOk = false;
        return;
    }
    Depth guard(this);
    if (!ackPrecheck()) return;
    ackCheck(commandCode, !m_writeFailed && waitForCharacters(13));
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
        notifyFailure(LinkFault::BadResponse, QStringLiteral("Bad response..Command Error. Resend command !"));
        fail(QStringLiteral("Bad response..Command Error. Resend command !"), ErrorCaption,
             int(MsgIcon::Critical));
        return;
    }
    const QByteArray echo = twoDigits(commandCode);
    if (at(4) != echo.at(0) || at(5) != echo.at(1) || at(6) != '0' || at(7) != '0') {
        const QString status = statusMessage(at(7));
        m_commOk = false;
        if (status.isEmpty())
            notifyFailure(LinkFault::BadResponse, QStringLiteral("Bad response..Acknowledgement Error"));
        else
            notifyFailure(LinkFault::Refused, status, at(7) - '0');
        if (!status.isEmpty()) m_dialogs.message(status, ErrorCaption, MsgIcon::Warning);
        fail(QStringLiteral("Bad response..Acknowledgement Error"), ErrorCaption, int(MsgIcon::Warning));
        return;
    }
    const int sum = 256 + commandCode;
    const QByteArray expected = twoDigits(sum / 256) + twoDigits(sum % 256);
    if (a.mid(8, 4) != expected) {
        notifyFailure(LinkFault::Checksum, QStringLiteral("CheckSum Error"));
        fail(QStringLiteral("CheckSum Error"), ErrorCaption, int(MsgIcon::Critical));
        return;
    }
    m_commOk = true;
    for (LinkObserver* o : std::as_const(m_observers)) o->acknowledged(commandCode, m_lastWords);
}

ReplyTable ModComm::ReadReply(int expectedWords, int expectedCode) {
    if (syncRefused()) {
        m_commOk = false;
        return ReplyTable{};
    }
    Depth guard(this);
    if (!replyPrecheck()) return ReplyTable{};
    return replyCheck(expectedWords, expectedCode,
                      !m_writeFailed && waitForCharacters(4LL * expectedWords + 9));
}

bool ModComm::replyPrecheck() {
    if (lostWait(true)) return false;
    return ackPrecheck();
}

void ModComm::markLineLost() {
    if (m_lost) return;
    m_lost = true;
    m_lostShown = false;
    emit lineLostChanged(true);
}

void ModComm::lineBack() {
    if (!m_lost) return;
    m_lost = false;
    emit lineLostChanged(false);
}

bool ModComm::lostWait(bool reply) {
    if (!m_lost && m_port && m_port->deviceGone()) markLineLost();
    if (!m_lost) return false;
    m_commOk = false;
    // One box per outage, not one per tick: the rest fail quietly.
    if (!m_lostShown) {
        m_lostShown = true;
        timedOut(reply);
    }
    return true;
}

void ModComm::timedOut(bool reply) {
    m_commOk = false;
    notifyFailure(LinkFault::TimeOut, QStringLiteral("Communication Error. Please Check Cable Connection. "));
    if (!reply) {
        fail(QStringLiteral("Communication Error. Please Check Cable Connection. "), ErrorCaption,
             int(MsgIcon::Critical));
        return;
    }
    const MsgAnswer a = m_dialogs.message(
        QStringLiteral("Communication Error. Please Check Cable Connection. Press 'OK' to resume, or "
                       "Press CANCEL to close the program. "),
        ErrorCaption, MsgIcon::Critical, MsgButtons::OkCancel, MsgAnswer::Ok);
    m_commOk = false;
    if (a == MsgAnswer::Cancel) {
        m_closing = true;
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
    const int count = HexValue(head.size() > 0 ? head.at(0) : '\0') * 16 +
                      HexValue(head.size() > 1 ? head.at(1) : '\0');
    const int code = HexValue(head.size() > 2 ? head.at(2) : '\0') * 16 +
                     HexValue(head.size() > 3 ? head.at(3) : '\0');
    if (count > MaxFrameWords) {
        // More words than the table holds: refused without reading past it.
        notifyFailure(LinkFault::BadResponse, QStringLiteral("Bad response..Command Error"));
        fail(QStringLiteral("Bad response..Command Error"), ErrorCaption, int(MsgIcon::Critical));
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
        notifyFailure(LinkFault::Checksum, QStringLiteral("CheckSum Error1..Check Cable and Try again"));
        fail(QStringLiteral("CheckSum Error1..Check Cable and Try again"), ErrorCaption,
             int(MsgIcon::Critical));
        return ReplyTable{};
    }
    if (countDigits != twoDigits(expectedWords) || codeDigits != twoDigits(expectedCode)) {
        notifyFailure(LinkFault::BadResponse, QStringLiteral("Bad response..Command Error"));
        fail(QStringLiteral("Bad response..Command Error"), ErrorCaption, int(MsgIcon::Critical));
        return ReplyTable{};
    }
    m_commOk = true;
    for (LinkObserver* o : std::as_const(m_observers)) o->answered(m_lastCode, m_lastWords, table, expectedWords);
    return table;
}

bool ModComm::splitWords(const QVector<qint64>& words, QVector<int>& hi, QVector<int>& lo) {
    for (qint64 w : words) {
        // Out of a word's range: handed on as bytes outside 0..255, which
        // SendCommand refuses with its message.
        if (w < 0 || w > 65535) {
            hi.append(-1);
            lo.append(-1);
            continue;
        }
        hi.append(int(w / 256));
        lo.append(int(w % 256));
    }
    return true;
}

bool ModComm::setCommand(int code, const QVector<qint64>& words) {
    QVector<int> hi, lo;
    splitWords(words, hi, lo);
    SendCommand(int(words.size()), code, hi, lo);
    WaitAck(code);
    return m_commOk;
}

bool ModComm::setCommand(int code, std::initializer_list<qint64> words) {
    return setCommand(code, QVector<qint64>(words));
}

std::optional<ReplyTable> ModComm::query(int code, int replyWords, std::initializer_list<qint64> words) {
    QVector<int> hi, lo;
    splitWords(QVector<qint64>(words), hi, lo);
    SendCommand(int(words.size()), code, hi, lo);
    const ReplyTable t = ReadReply(replyWords, code + 128);
    if (!m_commOk) return std::nullopt;
    return t;
}

std::optional<int> ModComm::readMemoryWord(int address) {
    const auto t = query(127, 1, {address, 256});
    if (!t) return std::nullopt;
    return int((*t)[0]);
}

// ---- The handler queue -------------------------------------------------------

struct HandlerRun {
    HandlerRun* parent = nullptr;
    quint64 order = 0; // when it started: earlier handlers go first
    QPointer<QObject> owner;
    bool hasOwner = false;
    bool done = false;
    // Its screen closed or went: the handler goes no further.
    bool ended() const { return hasOwner && (!owner || owner->property("lcClosed").toBool()); }
};

// The one way a handler's coroutine waits: for its turn, for the line, or for
// time to pass. Whoever resumes it says whose code runs (m_running).
class ModComm::Suspend {
public:
    enum Kind { Turn, Line, Sleep };
    // A wait that must not be cut short when the handler's screen goes (a
    // frame half written, a reply owed) passes endable = false; it still
    // ends at the program's end.
    Suspend(ModComm* c, Kind kind, int ms = 0, bool endable = true)
        : m_c(c), m_kind(kind), m_ms(ms), m_endable(endable) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        m_run = m_c->m_running;
        const Waiter w{h, m_run};
        switch (m_kind) {
        case Turn:
            m_c->m_turnWaiters.push_back(w);
            break;
        case Line:
            m_c->m_lineWaiter = w;
            m_c->m_lineTimer->start(std::max(0, m_ms));
            break;
        case Sleep: {
            auto* t = new QTimer(m_c);
            t->setSingleShot(true);
            t->setTimerType(Qt::PreciseTimer);
            QObject::connect(t, &QTimer::timeout, m_c, [c = m_c, t] {
                for (auto it = c->m_sleepers.begin(); it != c->m_sleepers.end(); ++it)
                    if (it->second == t) {
                        const Waiter w = it->first;
                        c->m_sleepers.erase(it);
                        c->resumeLater(w.handle, w.run);
                        break;
                    }
                t->deleteLater();
            });
            m_c->m_sleepers.push_back({w, t});
            t->start(std::max(0, m_ms));
            break;
        }
        }
        m_c->liveCheck();
    }
    void await_resume() const {
        if (!m_c->m_ending && !(m_endable && m_run && m_run->ended())) return;
        // An exchange left before its reply was read did not succeed.
        if (m_kind == Line) m_c->m_commOk = false;
        throw HandlerEnded{};
    }

private:
    ModComm* m_c;
    Kind m_kind;
    int m_ms;
    bool m_endable;
    HandlerRun* m_run = nullptr;
};

bool ModComm::busy() const {
    return m_depth > 0 || !m_live.empty() || !m_pending.empty() || m_dialogs.anyOpen();
}

namespace {
quint64 g_runsStarted = 0; // numbers the handlers in the order they start
bool g_inWhenFree = false; // put-off ticks are being given their turn

// A handler starting now: numbered, and on record until it and those it started have ended.
HandlerRun* Enlist(std::vector<std::unique_ptr<HandlerRun>>& live, QObject* owner, bool hasOwner,
                   HandlerRun* parent = nullptr) {
    auto r = std::make_unique<HandlerRun>();
    r->order = ++g_runsStarted;
    r->parent = parent;
    r->owner = owner;
    r->hasOwner = hasOwner;
    live.push_back(std::move(r));
    return live.back().get();
}

// A waiting handler whose screen closed meanwhile is dropped unstarted.
template <class P> bool OwnerClosed(const P& p) {
    return p.hasOwner && (!p.owner || p.owner->property("lcClosed").toBool());
}
} // namespace

bool ModComm::syncRefused() {
    if (m_depth > 0 || m_closing || m_ending) return true;
    if (mayExchange(m_running)) return false;
    // Inside a handler whose turn it is not: refused, as inside an exchange's box.
    if (m_running) return true;
    // Plain code that is not a handler of the queue (a screen not yet made
    // one) while handlers wait: it waits for them to end, the thread serving
    // the window meanwhile, rather than losing its exchange.
    QEventLoop queueEmpty;
    connect(this, &ModComm::handlersLiveChanged, &queueEmpty, [&queueEmpty](bool live) {
        if (!live) queueEmpty.quit();
    });
    if (handlerLive()) queueEmpty.exec();
    return m_depth > 0 || m_closing || m_ending || !mayExchange(m_running);
}

bool ModComm::mayExchange(const HandlerRun* run) const {
    if (m_depth > 0) return false;
    // The order plain calls would have had: a handler goes after those it
    // started (they ran inside it) and after the branches started before its
    // own; its ancestors wait for it. A handler's place is the start numbers
    // of its ancestors and its own, compared as words in a dictionary.
    auto place = [](const HandlerRun* r) {
        std::vector<quint64> p;
        for (; r; r = r->parent)
            p.insert(p.begin(), r->order);
        return p;
    };
    auto startsWith = [](const std::vector<quint64>& whole, const std::vector<quint64>& head) {
        return head.size() <= whole.size() && std::equal(head.begin(), head.end(), whole.begin());
    };
    const std::vector<quint64> mine = place(run);
    for (const auto& r : m_live) {
        const HandlerRun* other = r.get();
        if (other == run || other->done) continue;
        const std::vector<quint64> theirs = place(other);
        if (startsWith(mine, theirs)) continue;     // it runs this one inside it
        if (startsWith(theirs, mine)) return false; // this one started it
        if (theirs < mine) return false;            // an earlier branch
    }
    return true;
}

void ModComm::run(QObject* owner, Handler handler) {
    if (m_ending || !handler) return;
    // Ticks put off while the link was busy came before this handler: one of
    // them takes its turn first, so a stream of handlers (a script's lines)
    // never starves a screen's refresh.
    if (!m_running && m_live.empty() && m_pending.empty() && m_depth == 0 && !m_whenFree.empty() &&
        !g_inWhenFree)
        callWhenFree();
    if (m_running || (m_live.empty() && m_pending.empty() && m_depth == 0)) {
        // Now: either nothing else is at work, or the running handler's own
        // code started this one, which then runs where a call would have.
        startRun(Enlist(m_live, owner, owner != nullptr, m_running), std::move(handler));
        return;
    }
    m_pending.push_back({owner, owner != nullptr, std::move(handler)});
    liveCheck();
}

QCoro::Task<> ModComm::drive(ModComm* self, HandlerRun* run, Handler handler) {
    try {
        if (!run->ended() && !self->m_ending) co_await handler();
    } catch (const HandlerEnded&) {
        // Its screen went, or the program ends: nothing more is done for it.
    }
    self->runFinished(run);
}

void ModComm::startRun(HandlerRun* run, Handler handler) {
    HandlerRun* const before = m_running;
    m_running = run;
    drive(this, run, std::move(handler)); // runs to its first wait, or to its end
    m_running = before;
    liveCheck();
}

void ModComm::runFinished(HandlerRun* run) {
    run->done = true;
    // A finished handler stays on record while handlers it started still run.
    for (bool swept = true; swept;) {
        swept = false;
        for (auto it = m_live.begin(); it != m_live.end(); ++it) {
            if (!(*it)->done) continue;
            const bool parentOfLive = std::any_of(m_live.begin(), m_live.end(), [&](const auto& other) {
                return !other->done && other->parent == it->get();
            });
            const bool parentOfAny = std::any_of(
                m_live.begin(), m_live.end(), [&](const auto& other) { return other->parent == it->get(); });
            if (parentOfLive || parentOfAny) continue;
            m_live.erase(it);
            swept = true;
            break;
        }
    }
    wakeWaiters();
    if (m_live.empty()) pump();
}

void ModComm::pump() {
    if (m_pumpQueued || (m_pending.empty() && m_afterOperator.empty())) {
        liveCheck();
        return;
    }
    // Started from the event loop, so one handler's end never nests the next.
    m_pumpQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pumpQueued = false;
            // A put-off tick came before the handlers now waiting: it goes first.
            if (!m_whenFree.empty() && m_live.empty() && m_depth == 0 && !m_ending && !m_dialogs.anyOpen()) {
                auto waiting = std::move(m_pending);
                m_pending.clear();
                callWhenFree();
                for (auto& p : waiting)
                    m_pending.push_back(std::move(p));
            }
            while (!m_pending.empty() && m_live.empty() && m_depth == 0 && !m_ending) {
                Pending p = std::move(m_pending.front());
                m_pending.pop_front();
                if (OwnerClosed(p)) continue;
                startRun(Enlist(m_live, p.owner, p.hasOwner), std::move(p.handler));
            }
            liveCheck();
            startAfterOperator();
        },
        Qt::QueuedConnection);
}

bool ModComm::startAfterOperator() {
    // The operator comes first: held clicks and keys, put-off ticks and
    // handlers of the program's own go before a script's next line.
    while (!m_afterOperator.empty()) {
        if (!m_live.empty() || !m_pending.empty() || m_depth > 0 || m_ending || m_dialogs.anyOpen())
            return false;
        if (!m_whenFree.empty() || operatorWaiting()) return false;
        Pending p = std::move(m_afterOperator.front());
        m_afterOperator.pop_front();
        if (OwnerClosed(p)) continue;
        startRun(Enlist(m_live, p.owner, p.hasOwner), std::move(p.handler));
        return true;
    }
    return false;
}

void ModComm::runAfterOperator(QObject* owner, Handler handler) {
    if (m_ending || !handler) return;
    m_afterOperator.push_back({owner, owner != nullptr, std::move(handler)});
    // Never inside the code that asked: it starts from the event loop.
    if (m_live.empty()) pump();
}

bool ModComm::ownerLive(const QObject* owner) const {
    if (!owner) return false;
    return std::any_of(m_live.begin(), m_live.end(),
                       [owner](const auto& r) { return !r->done && r->owner.data() == owner; });
}

void ModComm::depthDropped() {
    wakeWaiters();
    if (m_live.empty()) pump();
}

void ModComm::wakeWaiters() {
    for (auto it = m_turnWaiters.begin(); it != m_turnWaiters.end();) {
        if (m_ending || mayExchange(it->run)) {
            const Waiter w = *it;
            it = m_turnWaiters.erase(it);
            resumeLater(w.handle, w.run);
        } else {
            ++it;
        }
    }
}

void ModComm::resumeLater(std::coroutine_handle<> h, HandlerRun* run) {
    m_ready.push_back({h, run});
    QMetaObject::invokeMethod(
        this,
        [this, h] {
            for (auto it = m_ready.begin(); it != m_ready.end(); ++it) {
                if (it->handle != h) continue;
                const Waiter w = *it;
                m_ready.erase(it);
                HandlerRun* const before = m_running;
                m_running = w.run;
                w.handle.resume();
                m_running = before;
                liveCheck();
                return;
            }
        },
        Qt::QueuedConnection);
}

void ModComm::onActivity(bool timedOut) {
    if (!m_lineWaiter) return;
    // A reply arrives a few characters at a time: wake the waiter only once
    // it has what it waits for (or the port has failed).
    if (!timedOut && m_port && m_port->isOpen() && !m_port->deviceGone()) {
        const bool ready =
            m_lineNeed < 0 ? m_port->bytesToWrite() == 0 : m_port->bytesAvailable() >= m_lineNeed;
        if (!ready) return;
    }
    m_lineTimer->stop();
    const Waiter w = *m_lineWaiter;
    m_lineWaiter.reset();
    resumeLater(w.handle, w.run);
}

void ModComm::liveCheck() {
    const bool live = handlerLive();
    if (live != m_wasLive) {
        m_wasLive = live;
        emit handlersLiveChanged(live);
    }
    // Also after a handler that never waited (one that sat in a box): ticks
    // put off meanwhile come back now.
    if (!live && !m_whenFree.empty() && !m_freeCallQueued) {
        m_freeCallQueued = true;
        QMetaObject::invokeMethod(this, &ModComm::callWhenFree, Qt::QueuedConnection);
    }
}

void ModComm::whenFree(QObject* key, std::function<void()> again) {
    for (auto& w : m_whenFree)
        if (w.first == key) {
            w.second = std::move(again);
            return;
        }
    m_whenFree.push_back({key, std::move(again)});
}

void ModComm::callWhenFree() {
    m_freeCallQueued = false;
    // Still busy (a box, a handler started meanwhile): they wait for the next
    // time. The operator's held input goes first: it calls again when done.
    if (busy() || m_closing || m_ending || g_inWhenFree || operatorWaiting()) return;
    g_inWhenFree = true;
    auto calls = std::move(m_whenFree);
    m_whenFree.clear();
    for (auto& c : calls) {
        if (!c.first) continue;
        // One of them may start a handler: the rest then wait for its end.
        if (handlerLive()) {
            m_whenFree.push_back(std::move(c));
            continue;
        }
        c.second();
    }
    g_inWhenFree = false;
    // A script's line waited for these ticks.
    if (!m_afterOperator.empty() && m_live.empty()) pump();
}

void ModComm::endHandlers() {
    if (m_ending) return;
    m_ending = true;
    m_pending.clear();
    m_afterOperator.clear();
    m_lineTimer->stop();
    // Each waiting handler is resumed once more and ends at its await.
    for (;;) {
        std::optional<Waiter> w;
        if (m_lineWaiter) {
            w = m_lineWaiter;
            m_lineWaiter.reset();
        } else if (!m_turnWaiters.empty()) {
            w = m_turnWaiters.front();
            m_turnWaiters.erase(m_turnWaiters.begin());
        } else if (!m_sleepers.empty()) {
            w = m_sleepers.front().first;
            delete m_sleepers.front().second;
            m_sleepers.erase(m_sleepers.begin());
        } else if (!m_ready.empty()) {
            w = m_ready.front();
            m_ready.erase(m_ready.begin());
        }
        if (!w) break;
        HandlerRun* const before = m_running;
        m_running = w->run;
        w->handle.resume();
        m_running = before;
    }
    liveCheck();
}

void ModComm::setStoppable(bool on) {
    const bool was = m_stoppable > 0;
    m_stoppable = std::max(0, m_stoppable + (on ? 1 : -1));
    if (m_stoppable == 0) m_stopRequested = false;
    if (was != (m_stoppable > 0)) emit stoppableChanged(m_stoppable > 0);
}

bool ModComm::stoppable() const {
    return m_stoppable > 0;
}

void ModComm::requestStop() {
    if (m_stoppable == 0 || m_stopRequested) return;
    m_stopRequested = true;
    // A wait between exchanges ends at once; an exchange in flight is finished.
    while (!m_sleepers.empty()) {
        const Waiter w = m_sleepers.front().first;
        m_sleepers.front().second->deleteLater();
        m_sleepers.erase(m_sleepers.begin());
        resumeLater(w.handle, w.run);
    }
}

bool ModComm::stopRequested() const {
    return m_stopRequested;
}

// ---- The awaited exchange ----------------------------------------------------

QCoro::Task<bool> ModComm::waitForCharactersAsync(qint64 count) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (!m_port || !m_port->isOpen() || m_port->deviceGone()) co_return false;
        if (m_port->bytesAvailable() >= count) co_return true;
        const qint64 left = m_timeoutMs - clock.elapsed();
        if (left <= 0) {
            m_port->waitAbandoned();
            co_return false;
        }
        int ms = int(left);
        const int hint = m_port->pollHintMs();
        if (hint >= 0) ms = std::min(ms, hint);
        m_lineNeed = count;
        co_await Suspend(this, Suspend::Line, ms);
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
        co_await Suspend(this, Suspend::Line, int(left), false);
    }
    co_return m_port && m_port->isOpen();
}

QCoro::Task<> ModComm::SendCommandAsync(int wordCount, int commandCode, QVector<int> highBytes,
                                        QVector<int> lowBytes) {
    if (m_closing || m_ending) throw HandlerEnded{};
    HandlerRun* const me = m_running;
    while (!mayExchange(me))
        co_await Suspend(this, Suspend::Turn);
    // The operator may have chosen to close the program meanwhile.
    if (m_closing || m_ending) throw HandlerEnded{};
    Depth guard(this);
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
    if (!written || !me || !me->ended()) co_return;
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
        co_await Suspend(this, Suspend::Line, ms, false);
    }
    m_commOk = false;
    throw HandlerEnded{};
}

QCoro::Task<> ModComm::WaitAckAsync(int commandCode) {
    if (m_depth > 0 || m_closing) {
        m_commOk = false;
        co_return;
    }
    HandlerRun* const me = m_running;
    {
        Depth guard(this);
        if (!ackPrecheck()) co_return;
        bool arrived = false;
        if (!m_writeFailed) arrived = co_await waitForCharactersAsync(13);
        ackCheck(commandCode, arrived);
    }
    endIfClosed(me);
}

QCoro::Task<ReplyTable> ModComm::ReadReplyAsync(int expectedWords, int expectedCode) {
    if (m_depth > 0 || m_closing) {
        m_commOk = false;
        co_return ReplyTable{};
    }
    HandlerRun* const me = m_running;
    ReplyTable table{};
    {
        Depth guard(this);
        if (!replyPrecheck()) co_return ReplyTable{};
        bool arrived = false;
        if (!m_writeFailed) arrived = co_await waitForCharactersAsync(4LL * expectedWords + 9);
        table = replyCheck(expectedWords, expectedCode, arrived);
    }
    endIfClosed(me);
    co_return table;
}

void ModComm::endIfClosed(const HandlerRun* run) {
    // The exchange is over, but its screen went meanwhile (inside the
    // exchange's own box, say): the handler goes no further, so nothing
    // after this touches a closed screen.
    if (!run || !run->ended()) return;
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

QCoro::Task<std::optional<int>> ModComm::readMemoryWordAsync(int address) {
    QVector<qint64> words;
    words << address << 256;
    std::optional<ReplyTable> t = co_await queryAsync(127, 1, words);
    if (!t) co_return std::nullopt;
    co_return int((*t)[0]);
}

QCoro::Task<> ModComm::sleep(int ms) {
    if (m_closing || m_ending) throw HandlerEnded{};
    if (m_stopRequested || ms <= 0) co_return;
    co_await Suspend(this, Suspend::Sleep, ms);
}
