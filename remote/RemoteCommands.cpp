#include "remote/RemoteCommands.h"

#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "link/SerialPort.h"
#include "platform/AppInfo.h"
#include "platform/ScreenHost.h"
#include "platform/TextExcerpt.h"
#include "programs/ModValue.h"
#include "programs/RunProgress.h"
#include "remote/RemoteLine.h"
#include "remote/RoutingDialogs.h"

#include <QApplication>
#include <QEventLoop>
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

// A remote setting line carried out as a handler of the link's queue, so
// timers and the operator's clicks wait their turn; the outcome goes back
// through the pointers, whose owner waits for `done`.
struct LineOutcome {
    bool ok = false;
    bool stopped = false;
    bool finished = false;
    QEventLoop* done = nullptr;
};

QCoro::Task<> CarryOutLine(ScreenBase* screen, QString text, LineOutcome* out) {
    try {
        out->ok = co_await CarryOutParameterText(*screen, text, &out->stopped);
    } catch (const HandlerEnded&) {
        out->finished = true;
        out->done->quit();
        throw;
    }
    out->finished = true;
    out->done->quit();
}

class HiddenScreen : public ScreenBase {
public:
    explicit HiddenScreen(ScreenHost& host) : ScreenBase(host) { resize(600, 400); }
};

} // namespace

RemoteCommands::RemoteCommands(ScreenHost& host, RoutingDialogs& dialogs)
    : m_host(host), m_dialogs(dialogs), m_screen(std::make_unique<HiddenScreen>(host)) {
    m_host.comm().addObserver(this);
}

RemoteCommands::~RemoteCommands() {
    m_host.comm().removeObserver(this);
}

void RemoteCommands::failed(const ExchangeFailure&) {
    if (m_running) ++m_failures;
}

QString RemoteCommands::holder() const {
    const ModComm& comm = m_host.comm();
    if (m_running) return QStringLiteral("another remote line is running");
    if (comm.closing()) return QStringLiteral("the program is closing");
    // An exchange's own box keeps the exchange running: the box is what the operator sees.
    if (m_dialogs.anyOpen()) return QStringLiteral("a message box is open (%1)").arg(m_dialogs.openBox());
    if (comm.held()) return QStringLiteral("a motor is moving");
    if (RunProgress::active()) return QStringLiteral("a program is running");
    if (const QWidget* w = QApplication::activeModalWidget())
        return QStringLiteral("a message box is open (\"%1\")").arg(Excerpt(w->windowTitle()));
    if (comm.busy()) return QStringLiteral("an exchange is running");
    return {};
}

QString RemoteCommands::run(const QString& line, const QString& peer, bool units) {
    const QString reply = execute(line, units);
    // Excerpts: a script's long line or long refusal must not swell the log.
    m_host.recordEvent(QStringLiteral("remote"),
                       QStringLiteral("%1: %2 -> %3")
                           .arg(peer, Excerpt(ShownLine(line), LoggedChars), Excerpt(reply, LoggedChars)));
    return reply;
}

QString RemoteCommands::execute(const QString& line, bool units) {
    const RemoteLine parsed = ParseRemoteLine(line);
    switch (parsed.kind) {
    case RemoteLine::Invalid:
        return ErrorReply(QStringLiteral("syntax"), parsed.error);
    case RemoteLine::Auth:
    case RemoteLine::Units:
        return QStringLiteral("OK"); // the server answers these itself
    default:
        break;
    }
    // Answered whatever holds the link: a client polls it to know when to send.
    if (parsed.kind == RemoteLine::Query && parsed.query == RemoteQuery::Busy)
        return holder().isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
    SerialPort* port = m_host.comm().port();
    if (m_host.user().isEmpty() || !port || !port->isOpen())
        return ErrorReply(QStringLiteral("denied"), QStringLiteral("nobody is logged in"));
    const QString why = holder();
    if (!why.isEmpty()) return ErrorReply(QStringLiteral("busy"), why);

    m_running = true;
    m_failures = 0;
    m_dialogs.beginCapture();
    const QString reply = parsed.kind == RemoteLine::Query ? query(parsed, units) : setting(parsed);
    m_dialogs.endCapture();
    m_running = false;
    return reply;
}

QString RemoteCommands::failure(const QStringList& messages, const QString& fallback) const {
    // The link's own failure first, then what the interpreter made of it.
    const QString text = messages.isEmpty() ? fallback : messages.join(QStringLiteral(" / "));
    return ErrorReply(m_failures > 0 ? QStringLiteral("link") : QStringLiteral("value"), text);
}

QString RemoteCommands::aboveMaximum(const RemoteLine& parsed) {
    if (parsed.keyword != QLatin1String("Current")) return {};
    // The operator's entry stops at the laser's maximum current: read it now,
    // it may have been changed since any screen showed it.
    const auto t = m_host.comm().query(Cmd::ReadMaxCurrent, 1);
    if (!t) return failure(m_dialogs.captured(), QStringLiteral("the controller did not answer"));
    const qint64 max = qint64((*t)[0]);
    const ExactScaled v = ScaleExact(parsed.value, 2);
    if (v.negative || (!v.tooLarge && (v.whole < max || (v.whole == max && !v.fraction)))) return {};
    return ErrorReply(QStringLiteral("range"),
                      QStringLiteral("the maximum current is %1 A; nothing has been sent")
                          .arg(QString::number(double(max) / 100.0, 'f', 2)));
}

QString RemoteCommands::setting(const RemoteLine& parsed) {
    if (const QString refused = aboveMaximum(parsed); !refused.isEmpty()) return refused;
    // The line waits for its end here while the thread goes on serving the
    // window; Stop and Escape end it as they end a program.
    QEventLoop loop;
    LineOutcome out;
    out.done = &loop;
    m_host.comm().run(m_screen.get(), [screen = m_screen.get(), text = parsed.text, o = &out] {
        return CarryOutLine(screen, text, o);
    });
    if (!out.finished) loop.exec();
    const bool ok = out.ok;
    const QStringList& messages = m_dialogs.captured();
    if (out.stopped)
        return ErrorReply(QStringLiteral("stopped"), messages.isEmpty() ? QStringLiteral("stopped by the operator")
                                                                         : messages.last());
    if (ok) return QStringLiteral("OK");
    // A refusal and a failed command both showed a message. With none, nothing
    // went wrong in this line: a WAIT reports the outcome of an earlier exchange.
    if (messages.isEmpty() && m_failures == 0) return QStringLiteral("OK");
    return failure(messages, QStringLiteral("the line was not carried out"));
}

QString RemoteCommands::query(const RemoteLine& parsed, bool units) {
    ModComm& comm = m_host.comm();
    auto failedRead = [&] {
        return failure(m_dialogs.captured(), QStringLiteral("the controller did not answer"));
    };
    switch (parsed.query) {
    case RemoteQuery::Idn: {
        // The welcome screen's third line and the first half of its fourth name the laser.
        const auto t = comm.query(Cmd::ReadMemory, 15, {Mem::WelcomeLine3, 15 * 256});
        if (!t) return failedRead();
        QString version = QString::fromLatin1(kMainCaption).section(u' ', -1);
        if (version.startsWith(u'V')) version.remove(0, 1);
        return QStringLiteral("%1,%2,%3,%4")
            .arg(QString::fromLatin1(kAppTitle), version, memoryText(*t, 0, 10), memoryText(*t, 10, 5));
    }
    case RemoteQuery::Current: {
        const auto t = comm.query(Cmd::ReadSetCurrent, 1);
        if (!t) return failedRead();
        return QString::number((*t)[0] / 100.0, 'f', 2) + (units ? QStringLiteral(" A") : QString());
    }
    case RemoteQuery::Power: {
        const auto t = comm.query(Cmd::ReadMeasPower, 1);
        if (!t) return failedRead();
        return QString::number((*t)[0] / 100.0, 'f', 2) + (units ? QStringLiteral(" W") : QString());
    }
    case RemoteQuery::Temperatures: {
        const auto t = comm.query(Cmd::ReadTemperatures, TempIndex::Count);
        if (!t) return failedRead();
        QStringList parts;
        // Without units: the bare values in the same order, as a VISA client reads a list.
        if (!units) {
            for (int k = 0; k < TempIndex::Count; ++k)
                parts << QString::number((*t)[size_t(k)] / 10.0, 'f', 1);
            return parts.join(u',');
        }
        for (int k = 0; k < TempIndex::Count; ++k)
            parts << QStringLiteral("%1=%2 C").arg(QString::fromLatin1(kTemperatureNames[k]),
                                                 QString::number((*t)[size_t(k)] / 10.0, 'f', 1));
        return parts.join(QStringLiteral(", "));
    }
    case RemoteQuery::Status:
    case RemoteQuery::Warnings: {
        std::optional<ReplyTable> status;
        if (parsed.query == RemoteQuery::Status) {
            status = comm.query(Cmd::ReadStatus, 1);
            if (!status) return failedRead();
        }
        const auto faults = comm.query(Cmd::ReadFaults, 1);
        if (!faults) return failedRead();
        // The channels the laser has, as the status monitor shows them.
        const std::optional<int> fitted = comm.readMemoryWord(Mem::ErrorEnable);
        if (!fitted) return failedRead();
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
            return lit.isEmpty() ? QStringLiteral("none") : lit.join(QStringLiteral(", "));
        return parts.join(QStringLiteral(", "));
    }
    case RemoteQuery::Busy:
        break;
    }
    return ErrorReply(QStringLiteral("syntax"), QStringLiteral("unknown query"));
}
