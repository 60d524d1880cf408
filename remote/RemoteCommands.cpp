#include "remote/RemoteCommands.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "link/SerialPort.h"
#include "platform/EventTexts.h"
#include "platform/ScreenHost.h"
#include "platform/TextExcerpt.h"
#include "programs/ModValue.h"
#include "programs/RunProgress.h"
#include "remote/Readings.h"
#include "remote/RemoteLine.h"
#include "remote/RoutingDialogs.h"

#include <QApplication>
#include <QCoreApplication>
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
    : m_host(host), m_dialogs(dialogs), m_screen(std::make_unique<HiddenScreen>(host)),
      m_readings(std::make_unique<Readings>(host.comm())) {
    m_host.comm().addObserver(this);
    m_dialogs.opened = [this] { boxOpened(); };
}

RemoteCommands::~RemoteCommands() {
    m_dialogs.opened = {};
    m_host.comm().removeObserver(this);
}

void RemoteCommands::setName(const QString& peer, const QString& name) {
    if (name.isEmpty())
        m_names.remove(peer);
    else
        m_names.insert(peer, name);
}

QString RemoteCommands::who(const QString& peer) const {
    const QString name = m_names.value(peer);
    return name.isEmpty() ? peer : name;
}

QString RemoteCommands::shown(const QString& peer) const {
    const QString name = m_names.value(peer);
    return name.isEmpty() ? peer : QStringLiteral("%1 (%2)").arg(name, peer);
}

QString RemoteCommands::rampText(qint64 present) const {
    return QCoreApplication::translate("RemoteCommands", "Ramp by %1 to %2 A\ncurrent: %3 A")
        .arg(who(m_runningPeer), ScaledText(m_rampTarget, 2), ScaledText(present, 2));
}

void RemoteCommands::acknowledged(int code, const QVector<quint16>& sent) {
    // The operator follows a script's ramp step by step, as a program's.
    if (code == Cmd::SetCurrent && m_rampProgress && !sent.isEmpty() && m_rampProgress->due())
        m_rampProgress->show(rampText(sent[0]));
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

void RemoteCommands::abort(const QString& from, const QString& target, int waiting) {
    int stopped = waiting;
    // The target's lines still waiting here for their turn: nothing of them has been sent.
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        const auto w = *it;
        if (w->peer != target || w->answered) {
            ++it;
            continue;
        }
        it = m_waiting.erase(it);
        w->answered = true;
        ++stopped;
        w->reply(
            ErrorReply(QStringLiteral("stopped"),
                       QStringLiteral("ABORT from %1 before it ran; nothing has been sent").arg(who(from))));
    }
    QStringList done;
    if (m_running && m_runningPeer == target) {
        if (m_abortedBy.isEmpty()) {
            m_abortedBy = who(from);
            // A ramp or a wait ends after the exchange in flight, as with the operator's Stop.
            if (m_host.comm().stoppable()) m_host.comm().requestStop();
        }
        done << QStringLiteral("the running line \"%1\"").arg(Excerpt(m_runningText, LoggedChars));
    }
    if (stopped > 0)
        done << (stopped == 1 ? QStringLiteral("1 waiting line")
                              : QStringLiteral("%1 waiting lines").arg(stopped));
    const QString of = target == from ? QString() : QStringLiteral(" of %1").arg(shown(target));
    m_host.recordEvent(QStringLiteral("remote"),
                       done.isEmpty() ? EventTexts::Text(EventTexts::AbortNothing, {shown(from)})
                                      : QStringLiteral("%1: ABORT -> stops %2%3")
                                            .arg(shown(from), done.join(QStringLiteral(" and ")), of));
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
    if (m_host.comm().lineLost()) return QStringLiteral("the line is lost");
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
        abort(peer, m_running ? m_runningPeer : peer);
        reply(QStringLiteral("OK"));
        return;
    }
    const QString now = atOnce(parsed, units);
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
        !(answer.startsWith(QLatin1String("ERR ")) && !answer.startsWith(QLatin1String("ERR busy")) &&
          !answer.startsWith(QLatin1String("ERR stale"))))
        return;
    // Excerpts: a script's long line or long refusal must not swell the log.
    m_host.recordEvent(QStringLiteral("remote"), QStringLiteral("%1: %2 -> %3")
                                                     .arg(shown(peer), Excerpt(ShownLine(line), LoggedChars),
                                                          Excerpt(answer, LoggedChars)));
}

QString RemoteCommands::aboveMaximumText(qint64 max) {
    return ErrorReply(
        QStringLiteral("range"),
        QStringLiteral("the maximum current is %1 A; nothing has been sent").arg(ScaledText(max, 2)));
}

QString RemoteCommands::atOnce(const RemoteLine& parsed, bool units) const {
    switch (parsed.kind) {
    case RemoteLine::Invalid:
        return ErrorReply(parsed.errorCode, parsed.error);
    case RemoteLine::Auth:
    case RemoteLine::Units:
    case RemoteLine::Client:
    case RemoteLine::Command:
        return QStringLiteral("OK"); // the server answers these itself
    default:
        break;
    }
    // Answered whatever holds the link: a client polls it to know when to send.
    if (parsed.kind == RemoteLine::Query && parsed.query == RemoteQuery::Busy)
        return holder().isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
    if (parsed.kind == RemoteLine::Query && parsed.query == RemoteQuery::Activity) return activity();
    if (parsed.kind == RemoteLine::Query && parsed.query == RemoteQuery::Snapshot) return snapshot();
    // The server answers these for its client; here for a caller without one.
    if (parsed.kind == RemoteLine::Query && parsed.query == RemoteQuery::Opc) return QStringLiteral("1");
    if (parsed.kind == RemoteLine::Query && parsed.query == RemoteQuery::Error)
        return QStringLiteral("0,\"No error\"");
    SerialPort* port = m_host.comm().port();
    if (m_host.user().isEmpty() || !port || (!port->isOpen() && !m_host.comm().lineLost()))
        return ErrorReply(QStringLiteral("denied"), QStringLiteral("nobody is logged in"));
    // A line does not queue behind what waits for the operator or for a
    // motor: the client is told and sends again.
    // While the port is lost a query says so, as the exchange it gets does; Snapshot? shows the last values.
    if (parsed.kind == RemoteLine::Query && !m_host.comm().lineLost()) {
        // From the latest readings, without waiting for the line.
        QString missing;
        const QString now = fromTable(parsed, units, false, &missing);
        if (!now.isNull()) return now;
        // Not read lately: one exchange in turn, unless something long holds
        // the line, which a control system's query must not wait for.
        const QString holding = activity();
        if (holding != QLatin1String("idle"))
            return ErrorReply(
                QStringLiteral("stale"),
                QStringLiteral("%1 and the line is held (%2); Snapshot? gives every value with its age")
                    .arg(missing, holding));
    }
    if (const QString why = waitsForSomeone(); !why.isEmpty()) return ErrorReply(QStringLiteral("busy"), why);
    // Above a maximum read lately: refused before the line is asked for anything.
    if (parsed.kind == RemoteLine::Setting && parsed.keyword == QLatin1String("Current") &&
        m_readings->fresh(Readings::MaxCurrent)) {
        const qint64 max = *m_readings->value(Readings::MaxCurrent);
        const ExactScaled v = ScaleExact(parsed.value, 2);
        if (!v.negative && (v.tooLarge || v.rounded() > max)) return aboveMaximumText(max);
    }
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
    m_runningPeer = peer;
    m_runningText = ShownLine(line);
    m_rampTarget =
        parsed.kind == RemoteLine::Setting && parsed.keyword == QLatin1String("Current") ? parsed.scaled : -1;
    m_abortedBy.clear();
    m_failures = 0;
    if (m_rampTarget >= 0 && m_progressParent) {
        // On the operator's screen as a program run shows, with Stop (Escape stops it too).
        m_rampProgress = std::make_unique<RunProgress>(m_progressParent.data(), m_dialogs.real(),
                                                       [c = &m_host.comm()] { c->requestStop(); });
        m_rampProgress->show(rampText(m_readings->value(Readings::Current).value_or(0)), true);
    }
    m_dialogs.beginCapture();
    QString answer;
    if (parsed.kind == RemoteLine::Query)
        answer = co_await query(parsed, units);
    else
        answer = co_await setting(parsed);
    m_dialogs.endCapture();
    m_rampProgress.reset();
    m_running = false;
    m_rampTarget = -1;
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
    // The operator's entry stops at the laser's maximum current: read it now
    // unless it was read lately, it may have been changed since.
    if (!m_readings->fresh(Readings::MaxCurrent)) {
        std::optional<ReplyTable> t = co_await m_host.comm().ask(Cmd::ReadMaxCurrent, 1);
        if (!t) co_return failure(m_dialogs.captured(), QStringLiteral("the controller did not answer"));
    }
    const qint64 max = m_readings->value(Readings::MaxCurrent).value_or(0);
    const ExactScaled v = ScaleExact(parsed.value, 2);
    if (v.negative || (!v.tooLarge && v.rounded() <= max)) co_return QString();
    co_return aboveMaximumText(max);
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
    // Each reading goes through the tap into the table; the reply is made from there.
    switch (parsed.query) {
    case RemoteQuery::Idn: {
        // The welcome screen's third line and the first half of its fourth name the laser.
        std::optional<ReplyTable> t = co_await comm.readMemoryAsync(Mem::WelcomeLine3, 15);
        if (!t) co_return failedRead();
        QString version = QString::fromLatin1(kMainCaption).section(u' ', -1);
        if (version.startsWith(u'V')) version.remove(0, 1);
        m_idn =
            QStringLiteral("%1,%2,%3,%4")
                .arg(QString::fromLatin1(kAppTitle), version, memoryText(*t, 0, 10), memoryText(*t, 10, 5));
        co_return m_idn;
    }
    case RemoteQuery::Current:
        if (!(co_await comm.ask(Cmd::ReadSetCurrent, 1)).has_value()) co_return failedRead();
        break;
    case RemoteQuery::MaxCurrent:
        if (!(co_await comm.ask(Cmd::ReadMaxCurrent, 1)).has_value()) co_return failedRead();
        break;
    case RemoteQuery::MeasuredCurrent:
        if (!(co_await comm.ask(Cmd::ReadMeasCurrent, 1)).has_value()) co_return failedRead();
        break;
    case RemoteQuery::Power:
        if (!(co_await comm.ask(Cmd::ReadMeasPower, 1)).has_value()) co_return failedRead();
        break;
    case RemoteQuery::Gate:
        if (!(co_await comm.ask(Cmd::ReadPulseStatus, 1)).has_value()) co_return failedRead();
        break;
    case RemoteQuery::Temperatures:
        if (!(co_await comm.ask(Cmd::ReadTemperatures, TempIndex::Count)).has_value()) co_return failedRead();
        break;
    case RemoteQuery::Status:
    case RemoteQuery::Warnings:
        if (parsed.query == RemoteQuery::Status && !(co_await comm.ask(Cmd::ReadStatus, 1)).has_value())
            co_return failedRead();
        if (!(co_await comm.ask(Cmd::ReadFaults, 1)).has_value()) co_return failedRead();
        // The channels the laser has, as the status monitor shows them.
        if (!(co_await comm.readMemoryWordAsync(Mem::ErrorEnable)).has_value()) co_return failedRead();
        break;
    case RemoteQuery::Setting:
        if (!(co_await comm.ask(parsed.readBack->code, parsed.readBack->words)).has_value())
            co_return failedRead();
        break;
    case RemoteQuery::Busy:
    case RemoteQuery::Opc:
    case RemoteQuery::Error:
    case RemoteQuery::Activity:
    case RemoteQuery::Snapshot:
        co_return ErrorReply(QStringLiteral("syntax"), QStringLiteral("unknown query"));
    }
    co_return fromTable(parsed, units, true);
}

QString RemoteCommands::fromTable(const RemoteLine& parsed, bool units, bool anyAge, QString* missing) const {
    const Readings& r = *m_readings;
    QString lacking;
    auto have = [&](Readings::Key k, const QString& name) {
        if (anyAge ? r.value(k).has_value() : r.fresh(k)) return true;
        if (lacking.isEmpty()) {
            const qint64 age = r.ageMs(k);
            lacking = age == Readings::Never
                          ? QStringLiteral("%1 has not been read yet").arg(name)
                          : QStringLiteral("%1 was last read %2 s ago").arg(name).arg(age / 1000);
        }
        return false;
    };
    auto number = [&](Readings::Key k, int decimals, const char* unit) {
        QString text = ScaledText(*r.value(k), decimals);
        if (units && *unit) text += u' ' + QString::fromLatin1(unit);
        return text;
    };
    auto on = [&](Readings::Key k, const char* yes, const char* no) {
        return QString::fromLatin1(*r.value(k) ? yes : no);
    };
    auto give = [&](const QString& answer) {
        if (!lacking.isEmpty()) {
            if (missing) *missing = lacking;
            return QString();
        }
        return answer;
    };
    using K = Readings;
    switch (parsed.query) {
    case RemoteQuery::Idn:
        if (m_idn.isEmpty()) {
            if (missing) *missing = QStringLiteral("the laser's name has not been read yet");
            return {};
        }
        return m_idn;
    case RemoteQuery::Current:
        return have(K::Current, QStringLiteral("Current")) ? number(K::Current, 2, "A") : give({});
    case RemoteQuery::MaxCurrent:
        return have(K::MaxCurrent, QStringLiteral("Max Current")) ? number(K::MaxCurrent, 2, "A") : give({});
    case RemoteQuery::MeasuredCurrent:
        return have(K::MeasuredCurrent, QStringLiteral("Measured Current"))
                   ? number(K::MeasuredCurrent, 2, "A")
                   : give({});
    case RemoteQuery::Power:
        return have(K::Power, QStringLiteral("Power")) ? number(K::Power, 2, "W") : give({});
    case RemoteQuery::Gate:
        return have(K::Gate, QStringLiteral("Gate")) ? on(K::Gate, "ON", "OFF") : give({});
    case RemoteQuery::Setting: {
        const ReadBack& b = *parsed.readBack;
        const std::optional<Readings::Key> k = Readings::KeyOf(b);
        if (!k || !have(*k, QString::fromLatin1(b.keyword))) return give({});
        if (b.bit >= 0) return on(*k, b.on, b.off);
        return number(*k, b.decimals, b.unit);
    }
    case RemoteQuery::Temperatures: {
        for (int t = 0; t < TempIndex::Count; ++t)
            if (!have(Readings::Key(K::Temperature0 + t), QString::fromLatin1(kTemperatureNames[t])))
                return give({});
        QStringList parts;
        for (int t = 0; t < TempIndex::Count; ++t) {
            const QString v = ScaledText(*r.value(Readings::Key(K::Temperature0 + t)), 1);
            // Without units: the bare values in the same order, as a VISA client reads a list.
            parts << (units ? QStringLiteral("%1=%2 C").arg(QString::fromLatin1(kTemperatureNames[t]), v)
                            : v);
        }
        return parts.join(units ? QStringLiteral(", ") : QStringLiteral(","));
    }
    case RemoteQuery::Status:
    case RemoteQuery::Warnings: {
        const bool status = parsed.query == RemoteQuery::Status;
        if (status) {
            for (const auto k : {K::Diode, K::Shutter, K::Qsw, K::LaserEnable, K::AccessMode})
                if (!have(k, QStringLiteral("Status"))) return give({});
        }
        if (!have(K::Faults, QStringLiteral("Warnings"))) return give({});
        // The channels fitted do not change: any reading of them will do.
        if (!r.value(K::Fitted)) {
            if (missing) *missing = QStringLiteral("the fitted warning lamps have not been read yet");
            return {};
        }
        QStringList parts;
        if (status)
            parts << QStringLiteral("Diode=") + on(K::Diode, "ON", "OFF")
                  << QStringLiteral("Shutter=") + on(K::Shutter, "ON", "OFF")
                  << QStringLiteral("Qsw=") + on(K::Qsw, "ON", "OFF")
                  << QStringLiteral("Laser Enable=") + on(K::LaserEnable, "ON", "OFF")
                  << QStringLiteral("Access Mode=") + on(K::AccessMode, "Remote", "Dual");
        const QStringList lit =
            litLamps(int(*r.value(K::Faults)), int(*r.value(K::Fitted)), status ? &parts : nullptr);
        if (!status) return lit.isEmpty() ? QStringLiteral("none") : lit.join(QStringLiteral(", "));
        return parts.join(QStringLiteral(", "));
    }
    case RemoteQuery::Busy:
    case RemoteQuery::Opc:
    case RemoteQuery::Error:
    case RemoteQuery::Activity:
    case RemoteQuery::Snapshot:
        break;
    }
    return {};
}

QStringList RemoteCommands::litLamps(int faults, int fitted, QStringList* parts) {
    QStringList lit;
    auto lamp = [&](int faultBit, int fittedAt, const char* name) {
        if (!bit(fitted, fittedAt)) return;
        const QString n = QString::fromLatin1(name);
        if (parts) *parts << n + (bit(faults, faultBit) ? QStringLiteral("=WARN") : QStringLiteral("=OK"));
        if (bit(faults, faultBit)) lit << n;
    };
    for (int k = 0; k < TempIndex::Count; ++k)
        lamp(k, fittedBit(k), kTemperatureNames[k]);
    for (const auto& l : kLamps)
        lamp(l.bit, l.bit, l.name);
    return lit;
}

QString RemoteCommands::activity() const {
    const ModComm& comm = m_host.comm();
    if (comm.lineLost()) return QStringLiteral("line lost");
    if (m_dialogs.anyOpen()) return QStringLiteral("box \"%1\"").arg(m_dialogs.openCaption());
    // A motor wait shows a window of its own: the wait is what holds the line.
    if (comm.held()) return QStringLiteral("motor");
    if (const QWidget* w = QApplication::activeModalWidget())
        return QStringLiteral("box \"%1\"").arg(Excerpt(w->windowTitle()));
    if (m_running) {
        if (m_rampTarget >= 0) {
            const std::optional<qint64> now = m_readings->value(Readings::Current);
            return QStringLiteral("ramp %1 A to %2 A by %3")
                .arg(now ? ScaledText(*now, 2) : QStringLiteral("?"), ScaledText(m_rampTarget, 2),
                     who(m_runningPeer));
        }
        return QStringLiteral("remote \"%1\" by %2").arg(Excerpt(m_runningText), who(m_runningPeer));
    }
    if (const QString note = ActivityNote::current(); !note.isEmpty()) return note;
    if (RunProgress::active()) return QStringLiteral("program");
    return QStringLiteral("idle");
}

QString RemoteCommands::snapshot() const {
    const Readings& r = *m_readings;
    using K = Readings;
    QStringList items;
    auto item = [&](const QString& name, QString value, qint64 age) {
        // "|" parts the items; nothing a value holds may part them.
        value.replace(u'|', u'/');
        items << QStringLiteral("%1=%2;%3").arg(name, value).arg(age);
    };
    auto number = [&](const char* name, Readings::Key k, int decimals) {
        const std::optional<qint64> v = r.value(k);
        item(QString::fromLatin1(name), v ? ScaledText(*v, decimals) : QString(), r.ageMs(k));
    };
    auto on = [&](const char* name, Readings::Key k, const char* yes, const char* no) {
        const std::optional<qint64> v = r.value(k);
        item(QString::fromLatin1(name), v ? QString::fromLatin1(*v ? yes : no) : QString(), r.ageMs(k));
    };
    number("Current", K::Current, 2);
    number("Max Current", K::MaxCurrent, 2);
    number("Measured Current", K::MeasuredCurrent, 2);
    number("Average Power", K::AveragePower, 2);
    number("Power", K::Power, 2);
    number("Rep Rate", K::RepRate, 0);
    number("QSW Offtime", K::QswOfftime, 0);
    number("Pulse Energy", K::PulseEnergy, 1);
    number("Att Power %", K::AttPower, 1);
    number("PIV First Delay", K::PivFirstDelay, 1);
    number("PIV Pulse Seperation", K::PivPulseSeparation, 1);
    number("PIV Second Offtime", K::PivSecondOfftime, 0);
    number("PIV First Energy", K::PivFirstEnergy, 1);
    on("Diode Mode", K::DiodeMode, "P", "I");
    on("Frequency Source", K::FrequencySource, "EXT", "INT");
    on("FPS", K::Fps, "ON", "OFF");
    on("PIV", K::Piv, "ON", "OFF");
    on("Gate", K::Gate, "ON", "OFF");
    on("Diode", K::Diode, "ON", "OFF");
    on("Shutter", K::Shutter, "ON", "OFF");
    on("Qsw", K::Qsw, "ON", "OFF");
    on("Laser Enable", K::LaserEnable, "ON", "OFF");
    on("Access Mode", K::AccessMode, "Remote", "Dual");
    for (int t = 0; t < TempIndex::Count; ++t)
        number(kTemperatureNames[t], Readings::Key(K::Temperature0 + t), 1);
    // The lit lamps among those fitted (all of them while the fitted ones are unknown).
    const std::optional<qint64> faults = r.value(K::Faults);
    const QStringList lit =
        faults ? litLamps(int(*faults), r.value(K::Fitted) ? int(*r.value(K::Fitted)) : 0xFFFF, nullptr)
               : QStringList();
    item(QStringLiteral("Warnings"),
         faults ? (lit.isEmpty() ? QStringLiteral("none") : lit.join(u',')) : QString(), r.ageMs(K::Faults));
    // What holds the line now: no age.
    item(QStringLiteral("Activity"), activity(), 0);
    item(QStringLiteral("Busy"), holder().isEmpty() ? QStringLiteral("0") : QStringLiteral("1"), 0);
    const ModComm& comm = m_host.comm();
    const SerialPort* port = comm.port();
    item(QStringLiteral("Line"),
         comm.lineLost()          ? QStringLiteral("lost")
         : port && port->isOpen() ? QStringLiteral("ok")
                                  : QStringLiteral("closed"),
         0);
    return items.join(u'|');
}
