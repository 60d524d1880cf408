#include "motion/frmMotorStat.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/Dialogs.h"
#include "link/MemoryMap.h"
#include "link/ModComm.h"
#include "platform/Accessible.h"
#include "platform/Numbers.h"
#include "platform/ScreenHost.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace {
double g_timeScale = 1.0;

// Ten steps a second for each unit of the rate byte's bits 0-6.
constexpr qint64 kStepsPerSecondPerUnit = 10;
constexpr qint64 kFloorMs = 5000;
// A move of unknown distance: the operator may stop waiting after a minute, and
// the wait ends after three.
constexpr qint64 kUnknownExpectedMs = 60000;
constexpr qint64 kUnknownLimitMs = 180000;

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

QString motorCaption(int busyValue) {
    switch (busyValue) {
    case 256:
        return frmMotorStat::tr("Phase Match");
    case 512:
        return frmMotorStat::tr("Horizontal");
    case 1024:
        return frmMotorStat::tr("Wavelength Tuning");
    case 2048:
        return frmMotorStat::tr("Vertical");
    default:
        return QString();
    }
}

QString durationText(qint64 ms) {
    if (ms >= 120000) return frmMotorStat::tr("%1 minutes").arg(PlainDecimal(std::round(ms / 6000.0) / 10.0));
    const double seconds = std::round(ms / 100.0) / 10.0;
    return seconds == 1 ? frmMotorStat::tr("1 second")
                        : frmMotorStat::tr("%1 seconds").arg(PlainDecimal(seconds));
}

// The moving motor of a busy value 256 << m, or -1.
int busyMotor(int busyValue) {
    for (int m = 0; m < 4; ++m)
        if (busyValue == (256 << m)) return m;
    return -1;
}
} // namespace

MotorWaitTimes MotorWaitBound(qint64 steps, int rateByte) {
    const qint64 rate = qMax<qint64>(1, rateByte & 0x7F);
    const qint64 distance = qMax<qint64>(0, steps);
    MotorWaitTimes t;
    t.expectedMs = distance * 1000 / (rate * kStepsPerSecondPerUnit);
    t.limitMs = qMax(kFloorMs, 2 * t.expectedMs + kFloorMs);
    return t;
}

MotorWaitTimes UnknownMoveWait() {
    return {kUnknownExpectedMs, kUnknownLimitMs};
}

void frmMotorStat::setTimeScale(double scale) {
    g_timeScale = scale;
}

double frmMotorStat::timeScale() {
    return g_timeScale;
}

frmMotorStat::frmMotorStat(ScreenHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_host(host) {
    setObjectName(QStringLiteral("frmMotorStat"));
    setWindowTitle(tr("Wait.."));
    setModal(true);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    lblMessage = new QLabel(tr("Motor is moving, please wait"), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setWordWrap(true);
    lblElapsed = new QLabel(this);
    lblElapsed->setObjectName(QStringLiteral("lblElapsed"));
    lblElapsed->setAlignment(Qt::AlignCenter);
    accessible::setReadoutName(lblElapsed, tr("Time waited"));
    Text1->setAccessibleName(tr("Motor busy value"));
    cmdStopWait = new QPushButton(tr("Stop waiting"), this);
    cmdStopWait->setObjectName(QStringLiteral("cmdStopWait"));
    cmdStopWait->setToolTip(tr("Ends the wait only: the motor is not stopped"));
    cmdStopWait->hide();
    // Passes the input gate while the wait's handler awaits a poll.
    cmdStopWait->setProperty("lcStop", true);
    connect(cmdStopWait, &QPushButton::clicked, this, [this] {
        if (!m_finished) finish(Outcome::Abandoned);
    });
    setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; font-size: 11pt; }"));
    setFixedSize(340, 160);

    auto* v = new QVBoxLayout(this);
    v->addStretch(1);
    v->addWidget(lblMessage);
    v->addWidget(lblElapsed);
    v->addWidget(cmdStopWait, 0, Qt::AlignHCenter);
    v->addStretch(1);
}

QCoro::Task<frmMotorStat::Outcome> frmMotorStat::waitWhileBusy() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_finished = false;
    m_outcome = Outcome::Stopped;
    m_startMs = m_statusMs = nowMs();
    cmdStopWait->hide();
    showElapsed(0);
    ModComm& comm = m_host.comm();
    // Timer refreshes of other screens skip their ticks until the wait is over.
    LinkHold hold(comm);
    // Modal to the whole program, as exec() made it, but the thread is not held.
    show();
    while (!m_finished) {
        const std::optional<ReplyTable> reply = co_await comm.ask(Cmd::ReadMotorBusy, 1);
        // "Stop waiting" was pressed while the poll was on the line.
        if (m_finished) break;
        const int value = reply ? int((*reply)[0]) : 0;
        if (m_host.shared().MotorPassword) {
            const QString caption = motorCaption(value);
            if (!caption.isEmpty()) setWindowTitle(caption);
        } else {
            setWindowTitle(tr("Wait"));
        }
        if (!reply) {
            finish(Outcome::ReadFailed);
            break;
        }
        if (value != Text1->text().toInt()) {
            finish(Outcome::Stopped);
            break;
        }
        const qint64 now = nowMs();
        const qint64 waited = now - m_startMs;
        if (waited >= m_times.limitMs) {
            finish(Outcome::TimedOut);
            break;
        }
        showElapsed(waited);
        // Past the time the move should take, the operator may stop waiting.
        if (waited >= m_times.expectedMs && cmdStopWait->isHidden()) cmdStopWait->show();
        // The status monitor polls at its own pace between two busy polls.
        if (now - m_statusMs >= StatusIntervalMs) {
            m_statusMs = now;
            co_await m_host.refreshStatusMonitor();
            // The operator chose to close the program in the exchange's box.
            if (comm.closing()) {
                finish(Outcome::ReadFailed);
                break;
            }
        }
        // A short pause lets the window paint and the operator press "Stop waiting".
        co_await comm.sleep(PollIntervalMs);
    }
    hide();
    co_return m_outcome;
}

void frmMotorStat::showElapsed(qint64 waitedMs) {
    lblElapsed->setText(tr("%1 s of about %2 s").arg(waitedMs / 1000).arg((m_times.expectedMs + 999) / 1000));
}

void frmMotorStat::finish(Outcome outcome) {
    m_finished = true;
    m_outcome = outcome;
    // Hidden, not closed: the move that opened the screen goes on.
    hide();
}

void frmMotorStat::reject() {
    if (!m_finished && cmdStopWait->isVisible()) cmdStopWait->click();
}

void frmMotorStat::closeEvent(QCloseEvent* event) {
    if (m_finished)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void frmMotorStat::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xd0, 0x20, 0x20));
    g.setColorAt(1, QColor(0x80, 0x08, 0x08));
    p.fillRect(rect(), g);
}

QCoro::Task<frmMotorStat::Outcome> WaitForMotor(ScreenHost& host, int busyValue,
                                                std::optional<qint64> steps) {
    // Held through the message as well: the move is not over until it is answered.
    LinkHold hold(host.comm());
    MotorWaitTimes times = UnknownMoveWait();
    if (steps) {
        // The moving motor's rate, read for this move: its byte in the word holding two motors.
        // An unknown rate counts as the slowest.
        int rateByte = 1;
        if (const int m = busyMotor(busyValue); m >= 0) {
            const std::optional<int> word =
                co_await host.comm().readMemoryWordAsync(Mem::StepRates + 2 * (m / 2));
            if (word) rateByte = m % 2 == 0 ? *word / 256 : *word % 256;
        }
        times = MotorWaitBound(*steps, rateByte);
    }
    // The operator chose to close the program in an exchange's box: no wait.
    if (host.comm().closing()) co_return frmMotorStat::Outcome::ReadFailed;
    times.expectedMs = qint64(double(times.expectedMs) * frmMotorStat::timeScale());
    times.limitMs = qint64(double(times.limitMs) * frmMotorStat::timeScale());
    frmMotorStat wait(host);
    wait.Text1->setText(QString::number(busyValue));
    wait.setTimes(times);
    const frmMotorStat::Outcome outcome = co_await wait.waitWhileBusy();
    if (outcome == frmMotorStat::Outcome::TimedOut)
        host.dialogs().message(frmMotorStat::tr("The motor did not stop within %1. Check the motor and its "
                                                "driver before moving it again.")
                                   .arg(durationText(times.limitMs)),
                               frmMotorStat::tr("Error !"), MsgIcon::Warning);
    if (outcome == frmMotorStat::Outcome::Abandoned)
        host.dialogs().message(
            frmMotorStat::tr("You stopped waiting for the motor. This only ends the wait: the "
                             "motor was not stopped and may still be moving. Check it before "
                             "moving it again."),
            QString::fromLatin1(kAppTitle), MsgIcon::Warning);
    co_return outcome;
}
