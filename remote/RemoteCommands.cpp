#include "remote/RemoteCommands.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "link/SerialPort.h"
#include "platform/ScreenHost.h"
#include "platform/TextExcerpt.h"
#include "programs/ModValue.h"
#include "programs/RunProgress.h"
#include "remote/RemoteLine.h"
#include "remote/RoutingDialogs.h"

#include <QApplication>
#include <QMetaObject>
#include <QStringList>

namespace {

// A remote line and its reply in an event-log row.
constexpr int LoggedChars = 80;

// The status monitor's names, in the controller's temperature order.
const char* const kTemperatureNames[TempIndex::Count] = {"DioTemp", "ChillTemp", "SHGtemp",  "THGtemp",
                                                         "4HGtemp", "5HGtemp",   "Crystemp", "QswTemp"};
// The status monitor's flow and level lamps by fault-word bit.
const struct {
    int bit;
    const char* name;
} kLamps[] = {{FaultBit::Flow1, "WaterFlow"},
              {FaultBit::Flow2, "Waterflow2"},
              {FaultBit::Level1, "Level"},
              {FaultBit::Level2, "Level2"}};

bool bit(int word, int n) {
    return ((word >> n) & 1) != 0;
}

QString onOff(bool on) {
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// Fault-word bits of the temperature channels: bit k is temperature k; the
// error-enable word has bits 6 and 7 the other way round.
int fittedBit(int faultBit) {
    if (faultBit == TempIndex::LaserCrystal) return 7;
    if (faultBit == TempIndex::QSwitch) return 6;
    return faultBit;
}

// A text of controller memory, two characters a word, high byte first.
QString memoryText(const ReplyTable& t, int first, int words) {
    QString s;
    for (int i = first; i < first + words; ++i) {
        const int w = int(t[size_t(i)]);
        for (int c : {w / 256, w % 256})
            if (c >= 0x20 && c < 0x7F && c != ',') s += QChar(c);
    }
    s = s.simplified();
    return s.isEmpty() ? QStringLiteral("0") : s;
}

class HiddenScreen : public ScreenBase {
public:
    explicit HiddenScreen(ScreenHost& host) : ScreenBase(host) { resize(600, 400); }
};

} // namespace

struct RemoteCommands::Waiting {
    RemoteLine parsed;
    QString line;
    QString peer;
    Reply reply;
    bool answered = false;
};

RemoteCommands::RemoteCommands(ScreenHost& host, RoutingDialogs& dialogs)
    : m_host(host), m_dialogs(dialogs), m_screen(std::make_unique<HiddenScreen>(host)) {
    m_host.comm().addObserver(this);
    m_dialogs.opened = [this] { boxOpened(); };
}

RemoteCommands::~RemoteCommands() {
    m_dialogs.opened = {};
    m_host.comm().removeObserver(this);
}

void RemoteCommands::boxOpened() {
    const QString why = waitsForSomeone();
    if (why.isEmpty()) return;
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto& w : waiting) {
        if (w->answered) continue;
        w->answered = true;
        const QString answer = ErrorReply(QStringLiteral("busy"), why);
        record(w->parsed, w->line, w->peer, answer);
        w->reply(answer);
    }
}

void RemoteCommands::abort(const QString& peer) {
    QStringList done;
    // The client's own lines still waiting for their turn: nothing of them has been sent.
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        const auto w = *it;
        if (w->peer != peer || w->answered) {
            ++it;
            continue;
        }
        it = m_waiting.erase(it);
        w->answered = true;
        const QString answer = ErrorReply(QStringLiteral("stopped"),
                                          QStringLiteral("ABORT before it ran; nothing has been sent"));
        record(w->parsed, w->line, w->peer, answer);
        w->reply(answer);
        done << QStringLiteral("a waiting line");
    }
    if (m_running && m_abortedBy.isEmpty()) {
        m_abortedBy = peer;
        // A ramp or a wait ends after the exchange in flight, as with the operator's Stop.
        if (m_host.comm().stoppable()) m_host.comm().requestStop();
        done << QStringLiteral("the running line");
    }
    m_host.recordEvent(QStringLiteral("remote"),
                       QStringLiteral("%1: ABORT -> %2")
                           .arg(peer, done.isEmpty()
                                          ? QStringLiteral("nothing to stop")
                                          : QStringLiteral("stops ") + done.join(QStringLiteral(", "))));
}

void RemoteCommands::refreshScreens(const RemoteLine& parsed) {
    const ReadBack* r = FindReadBack(parsed.keyword);
    if (!r) return;
    // The screens whose own timers do not re-read the value within a second.
    const char* screen = nullptr;
    const char* method = nullptr;
    switch (r->code) {
    case Cmd::ReadRepRate:
    case Cmd::ReadOffTime:
    case Cmd::ReadEnergy:
        screen = "frmPulse", method = "PulseRefresh";
        break;
    case Cmd::ReadTwinDelays:
    case Cmd::ReadTwinOffTimes:
    case Cmd::ReadEnergyShare:
        screen = "frmTwin", method = "PIVRefresh";
        break;
    case Cmd::ReadAttenuation:
        screen = "frmPow", method = "UpdatePowerPow";
        break;
    case Cmd::ReadPulseStatus:
        if (r->bit == PulseBit::TwinPulse) screen = "frmTwin", method = "PIVRefresh";
        break;
    default:
        break;
    }
    if (!screen) return;
    if (QWidget* w = m_host.findScreen(QString::fromLatin1(screen)))
        QMetaObject::invokeMethod(w, method, Qt::QueuedConnection);
}

void RemoteCommands::failed(const ExchangeFailure&) {
    if (m_running) ++m_failures;
}

QString RemoteCommands::holder() const {
    if (m_running) return QStringLiteral("another remote line is running");
    if (const QString why = waitsForSomeone(); !why.isEmpty()) return why;
    if (RunProgress::active()) return QStringLiteral("a program is running");
    if (m_host.comm().busy()) return QStringLiteral("an exchange is running");
    return {};
}

QString RemoteCommands::waitsForSomeone() const {
    const ModComm& comm = m_host.comm();
    if (comm.closing()) return QStringLiteral("the program is closing");
    // An exchange's own box keeps the exchange running: the box is what the operator sees.
    if (m_dialogs.anyOpen()) return QStringLiteral("a message box is open (%1)").arg(m_dialogs.openBox());
    if (comm.held()) return QStringLiteral("a motor is moving");
    if (const QWidget* w = QApplication::activeModalWidget())
        return QStringLiteral("a message box is open (\"%1\")").arg(Excerpt(w->windowTitle()));
    return {};
}

void RemoteCommands::run(const QString& line, const QString& peer, bool units, Reply reply) {
    const RemoteLine parsed = ParseRemoteLine(line);
    if (parsed.kind == RemoteLine::Command && parsed.command == RemoteCommand::Abort) {
        abort(peer);
        reply(QStringLiteral("OK"));
        return;
    }
    const QString now = atOnce(parsed);
    if (!now.isNull()) {
        record(parsed, line, peer, now);
        reply(now);
        return;
    }
    auto waiting = std::make_shared<Waiting>(Waiting{parsed, line, peer, std::move(reply)});
    m_waiting.push_back(waiting);
    // The operator first: a script's stream of lines never starves the clicks.
    m_host.comm().runAfterOperator(m_screen.get(), [this, parsed, line, peer, units, waiting] {
        return carryOut(parsed, line, peer, units, waiting);
    });
}

void RemoteCommands::record(const RemoteLine& parsed, const QString& line, const QString& peer,
                            const QString& answer) {
    // A script polling would fill the log: a query is a row only when the
    // controller failed it (the client's summary row counts the others).
    if (parsed.kind == RemoteLine::Query &&
        !(answer.startsWith(QLatin1String("ERR ")) && !answer.startsWith(QLatin1String("ERR busy"))))
        return;
    // Excerpts: a script's long line or long refusal must not swell the log.
    m_host.recordEvent(QStringLiteral("remote"),
                       QStringLiteral("%1: %2 -> %3")
                           .arg(peer, Excerpt(ShownLine(line), LoggedChars), Excerpt(answer, LoggedChars)));
}

QString RemoteCommands::atOnce(const RemoteLine& parsed) const {
    switch (parsed.kind) {
    case RemoteLine::Invalid:
        return ErrorReply(QStringLiteral("syntax"), parsed.error);
    case RemoteLine::Auth:
    case RemoteLine::Units:
    case RemoteLine::Command:
        return QStringLiteral("OK"); // the server answers these itself
    default:
        break;
    }
    // Answered whatever holds the link: a client polls it to know when to send.
    if (parsed.kind == RemoteLine::Query && parsed.query == RemoteQuery::Busy)
        return holder().isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
    // The server answers these for its client; here for a caller without one.
    if (parsed.kind == RemoteLine::Query && parsed.query == RemoteQuery::Opc) return QStringLiteral("1");
    if (parsed.kind == RemoteLine::Query && parsed.query == RemoteQuery::Error)
        return QStringLiteral("0,\"No error\"");
    SerialPort* port = m_host.comm().port();
    if (m_host.user().isEmpty() || !port || (!port->isOpen() && !m_host.comm().lineLost()))
        return ErrorReply(QStringLiteral("denied"), QStringLiteral("nobody is logged in"));
    // A line does not queue behind what waits for the operator or for a
    // motor: the client is told and sends again.
    if (const QString why = waitsForSomeone(); !why.isEmpty()) return ErrorReply(QStringLiteral("busy"), why);
    return QString();
}

QCoro::Task<> RemoteCommands::carryOut(RemoteLine parsed, QString line, QString peer, bool units,
                                       std::shared_ptr<Waiting> waiting) {
    std::erase(m_waiting, waiting);
    if (waiting->answered) co_return;
    waiting->answered = true;
    const Reply reply = waiting->reply;
    // A box opened while the line waited (one the operator's held click opened).
    if (const QString why = waitsForSomeone(); !why.isEmpty()) {
        const QString answer = ErrorReply(QStringLiteral("busy"), why);
        record(parsed, line, peer, answer);
        reply(answer);
        co_return;
    }
    m_running = true;
    m_abortedBy.clear();
    m_failures = 0;
    m_dialogs.beginCapture();
    QString answer;
    if (parsed.kind == RemoteLine::Query)
        answer = co_await query(parsed, units);
    else
        answer = co_await setting(parsed);
    m_dialogs.endCapture();
    m_running = false;
    m_abortedBy.clear();
    record(parsed, line, peer, answer);
    if (parsed.kind == RemoteLine::Setting) refreshScreens(parsed);
    reply(answer);
}

QString RemoteCommands::failure(const QStringList& messages, const QString& fallback) const {
    // The link's own failure first, then what the interpreter made of it.
    if (m_host.comm().lineLost())
        return ErrorReply(QStringLiteral("link"), QStringLiteral("the port is lost"));
    const QString text = messages.isEmpty() ? fallback : messages.join(QStringLiteral(" / "));
    return ErrorReply(m_failures > 0 ? QStringLiteral("link") : QStringLiteral("value"), text);
}

QCoro::Task<QString> RemoteCommands::aboveMaximum(RemoteLine parsed) {
    if (parsed.keyword != QLatin1String("Current")) co_return QString();
    // The operator's entry stops at the laser's maximum current: read it now,
    // it may have been changed since any screen showed it.
    std::optional<ReplyTable> t = co_await m_host.comm().ask(Cmd::ReadMaxCurrent, 1);
    if (!t) co_return failure(m_dialogs.captured(), QStringLiteral("the controller did not answer"));
    const qint64 max = qint64((*t)[0]);
    const ExactScaled v = ScaleExact(parsed.value, 2);
    if (v.negative || (!v.tooLarge && (v.whole < max || (v.whole == max && !v.fraction))))
        co_return QString();
    co_return ErrorReply(QStringLiteral("range"),
                         QStringLiteral("the maximum current is %1 A; nothing has been sent")
                             .arg(QString::number(double(max) / 100.0, 'f', 2)));
}

QCoro::Task<QString> RemoteCommands::setting(RemoteLine parsed) {
    const QString refused = co_await aboveMaximum(parsed);
    if (!refused.isEmpty()) co_return refused;
    // Aborted while the maximum was read: nothing is sent.
    if (!m_abortedBy.isEmpty())
        co_return ErrorReply(
            QStringLiteral("stopped"),
            QStringLiteral("Stopped by ABORT from %1 before anything was sent").arg(m_abortedBy));
    bool stopped = false;
    const bool ok = co_await CarryOutParameterText(*m_screen, parsed.text, &stopped);
    const QStringList& messages = m_dialogs.captured();
    // Stopped (the operator's Stop or Escape, or ABORT): the laser stays where the last exchange left it.
    if (stopped) {
        QString why = messages.isEmpty() ? QStringLiteral("stopped by the operator") : messages.last();
        if (!m_abortedBy.isEmpty())
            why.replace(QLatin1String("Stopped by the operator"),
                        QStringLiteral("Stopped by ABORT from ") + m_abortedBy);
        co_return ErrorReply(QStringLiteral("stopped"), why);
    }
    if (ok) co_return QStringLiteral("OK");
    // A refusal and a failed command both showed a message. With none, nothing
    // went wrong in this line: a WAIT reports the outcome of an earlier exchange.
    if (messages.isEmpty() && m_failures == 0 && !m_host.comm().lineLost()) co_return QStringLiteral("OK");
    co_return failure(messages, QStringLiteral("the line was not carried out"));
}

QCoro::Task<QString> RemoteCommands::query(RemoteLine parsed, bool units) {
    ModComm& comm = m_host.comm();
    auto failedRead = [&] {
        return failure(m_dialogs.captured(), QStringLiteral("the controller did not answer"));
    };
    switch (parsed.query) {
    case RemoteQuery::Idn: {
        // The welcome screen's third line and the first half of its fourth name the laser.
        std::optional<ReplyTable> t = co_await comm.readMemoryAsync(Mem::WelcomeLine3, 15);
        if (!t) co_return failedRead();
        QString version = QString::fromLatin1(kMainCaption).section(u' ', -1);
        if (version.startsWith(u'V')) version.remove(0, 1);
        co_return QStringLiteral("%1,%2,%3,%4")
            .arg(QString::fromLatin1(kAppTitle), version, memoryText(*t, 0, 10), memoryText(*t, 10, 5));
    }
    case RemoteQuery::Current: {
        std::optional<ReplyTable> t = co_await comm.ask(Cmd::ReadSetCurrent, 1);
        if (!t) co_return failedRead();
        co_return QString::number((*t)[0] / 100.0, 'f', 2) + (units ? QStringLiteral(" A") : QString());
    }
    case RemoteQuery::Power: {
        std::optional<ReplyTable> t = co_await comm.ask(Cmd::ReadMeasPower, 1);
        if (!t) co_return failedRead();
        co_return QString::number((*t)[0] / 100.0, 'f', 2) + (units ? QStringLiteral(" W") : QString());
    }
    case RemoteQuery::Temperatures: {
        std::optional<ReplyTable> t = co_await comm.ask(Cmd::ReadTemperatures, TempIndex::Count);
        if (!t) co_return failedRead();
        QStringList parts;
        // Without units: the bare values in the same order, as a VISA client reads a list.
        if (!units) {
            for (int k = 0; k < TempIndex::Count; ++k)
                parts << QString::number((*t)[size_t(k)] / 10.0, 'f', 1);
            co_return parts.join(u',');
        }
        for (int k = 0; k < TempIndex::Count; ++k)
            parts << QStringLiteral("%1=%2 C").arg(QString::fromLatin1(kTemperatureNames[k]),
                                                 QString::number((*t)[size_t(k)] / 10.0, 'f', 1));
        co_return parts.join(QStringLiteral(", "));
    }
    case RemoteQuery::Status:
    case RemoteQuery::Warnings: {
        std::optional<ReplyTable> status;
        if (parsed.query == RemoteQuery::Status) {
            status = co_await comm.ask(Cmd::ReadStatus, 1);
            if (!status) co_return failedRead();
        }
        std::optional<ReplyTable> faults = co_await comm.ask(Cmd::ReadFaults, 1);
        if (!faults) co_return failedRead();
        // The channels the laser has, as the status monitor shows them.
        std::optional<int> fitted = co_await comm.readMemoryWordAsync(Mem::ErrorEnable);
        if (!fitted) co_return failedRead();
        const int f = int((*faults)[0]);
        QStringList parts, lit;
        if (status) {
            const int s = int((*status)[0]);
            parts << QStringLiteral("Diode=") + onOff(bit(s, StatusBit::DiodesOn))
                  << QStringLiteral("Shutter=") + onOff(bit(s, StatusBit::ShutterOpen))
                  << QStringLiteral("Qsw=") + onOff(bit(s, StatusBit::QSwitchOn))
                  << QStringLiteral("Laser Enable=") + onOff(bit(s, StatusBit::LaserEnableRefresh))
                  << QStringLiteral("Access Mode=") +
                         (bit(s, StatusBit::RemoteMode) ? QStringLiteral("Remote") : QStringLiteral("Dual"));
        }
        auto lamp = [&](int faultBit, int fittedAt, const char* name) {
            if (!bit(*fitted, fittedAt)) return;
            const QString n = QString::fromLatin1(name);
            parts << n + (bit(f, faultBit) ? QStringLiteral("=WARN") : QStringLiteral("=OK"));
            if (bit(f, faultBit)) lit << n;
        };
        for (int k = 0; k < TempIndex::Count; ++k) lamp(k, fittedBit(k), kTemperatureNames[k]);
        for (const auto& l : kLamps) lamp(l.bit, l.bit, l.name);
        if (parsed.query == RemoteQuery::Warnings)
            co_return lit.isEmpty() ? QStringLiteral("none") : lit.join(QStringLiteral(", "));
        co_return parts.join(QStringLiteral(", "));
    }
    case RemoteQuery::Setting: {
        const ReadBack& r = *parsed.readBack;
        std::optional<ReplyTable> t = co_await comm.ask(r.code, r.words);
        if (!t) co_return failedRead();
        qint64 v = qint64((*t)[size_t(r.word)]);
        if (r.code == Cmd::ReadRepRate) v = v * 65536 + qint64((*t)[1]); // two words, high first
        if (r.bit >= 0) co_return QString::fromLatin1(bit(int(v), r.bit) ? r.on : r.off);
        QString text = r.decimals == 0
                           ? QString::number(v)
                           : QString::number(double(v) / (r.decimals == 2 ? 100.0 : 10.0), 'f', r.decimals);
        if (units && *r.unit) text += u' ' + QString::fromLatin1(r.unit);
        co_return text;
    }
    case RemoteQuery::Busy:
    case RemoteQuery::Opc:
    case RemoteQuery::Error:
        break;
    }
    co_return ErrorReply(QStringLiteral("syntax"), QStringLiteral("unknown query"));
}
