#include "motion/frmMotorStat.h"

#include "link/Commands.h"
#include "link/ModComm.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/ScreenHost.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
int g_timeLimitMs = frmMotorStat::DefaultTimeLimitMs;

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

QString motorCaption(int busyValue) {
    switch (busyValue) {
    case 256:
        return QStringLiteral("Phase Match");
    case 512:
        return QStringLiteral("Horizontal");
    case 1024:
        return QStringLiteral("Wavelength Tuning");
    case 2048:
        return QStringLiteral("Vertical");
    default:
        return QString();
    }
}
QString limitText(int ms) {
    if (ms >= 60000 && ms % 60000 == 0) return QStringLiteral("%1 minutes").arg(ms / 60000);
    if (ms == 1000) return QStringLiteral("1 second");
    return QStringLiteral("%1 seconds").arg(PlainDecimal(ms / 1000.0));
}
} // namespace

void frmMotorStat::setTimeLimitMs(int ms) {
    g_timeLimitMs = ms;
}

int frmMotorStat::timeLimitMs() {
    return g_timeLimitMs;
}

frmMotorStat::frmMotorStat(ScreenHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_host(host) {
    setObjectName(QStringLiteral("frmMotorStat"));
    setWindowTitle(QStringLiteral("Wait.."));
    setModal(true);
    setFixedSize(340, 120);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    lblMessage = new QLabel(QStringLiteral("Motor is moving, please wait"), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setWordWrap(true);
    lblElapsed = new QLabel(this);
    lblElapsed->setObjectName(QStringLiteral("lblElapsed"));
    lblElapsed->setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; font-size: 11pt; }"));

    auto* v = new QVBoxLayout(this);
    v->addStretch(1);
    v->addWidget(lblMessage);
    v->addWidget(lblElapsed);
    v->addStretch(1);

    m_pollTimer = new QTimer(this);
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer, &QTimer::timeout, this, &frmMotorStat::poll);
}

frmMotorStat::Outcome frmMotorStat::waitWhileBusy() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_finished = false;
    m_outcome = Outcome::Stopped;
    m_startMs = nowMs();
    lblElapsed->setText(QStringLiteral("0 s"));
    // Timer refreshes of other screens skip their ticks until the wait is over.
    LinkHold hold(m_host.comm());
    m_pollTimer->start(0);
    exec();
    m_pollTimer->stop();
    return m_outcome;
}

void frmMotorStat::poll() {
    if (m_finished) return;
    ModComm& comm = m_host.comm();
    const auto reply = comm.query(Cmd::ReadMotorBusy, 1);
    const int value = reply ? int((*reply)[0]) : 0;
    if (m_host.shared().MotorPassword) {
        const QString caption = motorCaption(value);
        if (!caption.isEmpty()) setWindowTitle(caption);
    } else {
        setWindowTitle(QStringLiteral("Wait"));
    }
    if (!reply) return finish(Outcome::ReadFailed);
    if (value != Text1->text().toInt()) return finish(Outcome::Stopped);
    const qint64 waited = nowMs() - m_startMs;
    if (waited >= g_timeLimitMs) return finish(Outcome::TimedOut);
    lblElapsed->setText(QStringLiteral("%1 s").arg(waited / 1000));
    m_pollTimer->start(PollIntervalMs);
}

void frmMotorStat::finish(Outcome outcome) {
    m_finished = true;
    m_outcome = outcome;
    // Hidden, not closed: the move that opened the screen goes on.
    hide();
    done(0);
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

frmMotorStat::Outcome WaitForMotor(ScreenHost& host, int busyValue) {
    // Held through the message as well: the move is not over until it is answered.
    LinkHold hold(host.comm());
    frmMotorStat wait(host);
    wait.Text1->setText(QString::number(busyValue));
    const frmMotorStat::Outcome outcome = wait.waitWhileBusy();
    if (outcome == frmMotorStat::Outcome::TimedOut)
        host.dialogs().message(QStringLiteral("The motor did not stop within %1. Check the motor and its "
                                              "driver before moving it again.")
                                   .arg(limitText(frmMotorStat::timeLimitMs())),
                               QStringLiteral("Error !"), MsgIcon::Warning);
    return outcome;
}
