/*
 * Builds the status bar's labels and a Reconnect button and keeps them current in two ways. A
 * one-second timer calls refresh, which reads the port, role, keypad mode and warning count from
 * the main window and then repaints the lamp. The LinkObserver callbacks move the line state as
 * exchanges succeed or fail. setLost overrides that state with Lost until it is cleared. Every
 * path ends in showLine, which turns the state into a theme lamp colour and one text for the
 * label, its tooltip and its accessible description.
 */
#include "shell/LineStatusBar.h"

#include "link/SerialPort.h"
#include "platform/PanelTheme.h"
#include "shell/frm1Main.h"
#include "shell/frmWarn.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
QLabel* field(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setContentsMargins(6, 0, 6, 0);
    return l;
}

// Any role other than the three known ones, empty included, reads as not logged in.
QString roleName(const QString& role) {
    if (role == QLatin1String("admin")) return QCoreApplication::translate("LineStatusBar", "Administrator");
    if (role == QLatin1String("subadmin"))
        return QCoreApplication::translate("LineStatusBar", "Sub-administrator");
    if (role == QLatin1String("user")) return QCoreApplication::translate("LineStatusBar", "User");
    return QCoreApplication::translate("LineStatusBar", "not logged in");
}
} // namespace

LineStatusBar::LineStatusBar(frm1Main& main) : QStatusBar(&main), m_main(main) {
    setObjectName(QStringLiteral("LineStatusBar"));
    setSizeGripEnabled(false);
    m_lamp = field("lblLineLamp", this);
    m_lamp->setContentsMargins(0, 0, 0, 0);
    // With the 7-pixel radius set in showLine, the 14-by-14 label paints as a round lamp.
    m_lamp->setFixedSize(14, 14);
    m_lamp->setAccessibleName(tr("Line state"));
    m_lineText = field("lblLine", this);
    m_port = field("lblPort", this);
    m_role = field("lblRole", this);
    m_keypad = field("lblKeypad", this);
    m_warnings = field("lblWarnings", this);
    addWidget(m_lamp);
    addWidget(m_lineText);
    addWidget(m_port);
    addWidget(m_role);
    addWidget(m_keypad);
    addWidget(m_warnings);
    m_reconnect = new QPushButton(tr("Reconnect"), this);
    m_reconnect->setObjectName(QStringLiteral("cmdReconnect"));
    m_reconnect->setToolTip(tr("Open the lost serial port again now"));
    // Kept to the labels' height, and in the bar only while the line is lost,
    // so the bar (and the area the screens are fitted to) keeps its height.
    m_reconnect->setMaximumHeight(m_lineText->sizeHint().height() + 4);
    m_reconnect->setStyleSheet(QStringLiteral("padding: 0 8px;"));
    m_reconnect->hide();
    // The button only signals; LineKeeper::attach connects the signal to its reconnect.
    connect(m_reconnect, &QPushButton::clicked, this, &LineStatusBar::reconnectRequested);

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &LineStatusBar::refresh);
    m_clock->start();
    // The lamp's colour is the theme's: a new theme shows at once.
    connect(&theme::notifier(), &theme::Notifier::changed, this, &LineStatusBar::showLine);
    // Filled once now rather than a second later.
    refresh();
}

QString LineStatusBar::ageText(qint64 ms) {
    const qint64 s = ms / 1000;
    // 125000 ms gives s = 125, shown as "2 min 5 s"; 3780000 ms gives 3780 s, shown as "1 h 3
    // min", with seconds dropped above an hour.
    if (s < 60) return tr("%1 s").arg(s);
    if (s < 3600) return tr("%1 min %2 s").arg(s / 60).arg(s % 60);
    return tr("%1 h %2 min").arg(s / 3600).arg(s / 60 % 60);
}

void LineStatusBar::goodReply() {
    m_line = Line::Good;
    m_sinceGood.start();
    showLine();
}

void LineStatusBar::setLost(const QString& port, const QString& text) {
    m_lostPort = port;
    m_lostText = port.isEmpty() ? QString() : text;
    // The button is added only when hidden, so a repeated call with a name does not add it twice.
    // removeWidget hides it again, which lets the next loss add it anew.
    if (!port.isEmpty() && m_reconnect->isHidden()) {
        addPermanentWidget(m_reconnect);
        m_reconnect->show();
    } else if (port.isEmpty() && !m_reconnect->isHidden()) {
        removeWidget(m_reconnect);
    }
    if (!port.isEmpty())
        m_line = Line::Lost;
    else if (m_line == Line::Lost)
        m_line = Line::Unknown; // until the next reply says how the line is
    refresh();
}

// Any acknowledgement or answer counts as a good reply; the code and words are not looked at.
void LineStatusBar::acknowledged(int, const QVector<quint16>&) {
    goodReply();
}

void LineStatusBar::answered(int, const QVector<quint16>&, const ObservedReply&, int) {
    goodReply();
}

void LineStatusBar::failed(const ExchangeFailure& failure) {
    if (m_line == Line::Lost) return; // the loss says more than its first failure
    switch (failure.fault) {
    case LinkFault::Refused:
        goodReply();
        return; // the controller answered: the line works
    case LinkFault::NotSent:
        return; // nothing went on the line
    case LinkFault::TimeOut:
    // A closed port shows as a time-out, with the red lamp.
    case LinkFault::PortClosed:
        m_line = Line::TimedOut;
        break;
    case LinkFault::BadResponse:
    case LinkFault::Checksum:
        m_line = Line::Failing;
        break;
    }
    showLine();
}

void LineStatusBar::showLine() {
    theme::Lamp lamp = theme::Lamp::Off;
    QString text;
    // Worked out on each call; refresh calls this every second, so the age keeps counting.
    const QString age = m_sinceGood.isValid()
                            ? tr("last good reply %1 ago").arg(ageText(m_sinceGood.elapsed()))
                            : tr("no good reply yet");
    switch (m_line) {
    case Line::Unknown:
        lamp = theme::Lamp::Off;
        text = tr("Line idle");
        break;
    case Line::Good:
        lamp = theme::Lamp::Ok;
        text = tr("Line OK, %1").arg(age);
        break;
    case Line::Failing:
        lamp = theme::Lamp::Caution;
        text = tr("Replies failing, %1").arg(age);
        break;
    case Line::TimedOut:
        lamp = theme::Lamp::Fault;
        text = tr("No reply, %1").arg(age);
        break;
    case Line::Lost:
        lamp = theme::Lamp::Lost;
        // LineKeeper's text about what stands at the port, when it gave one; otherwise the plain
        // reconnecting text.
        text = m_lostText.isEmpty() ? tr("Port %1 lost: reconnecting\u2026").arg(m_lostPort) : m_lostText;
        break;
    }
    // The colour is read from the theme each time, which is why the theme's changed signal only
    // needs to call this.
    m_lamp->setStyleSheet(QStringLiteral("background:%1; border:1px solid #404040; border-radius:7px;")
                              .arg(theme::lamp(lamp).name()));
    m_lamp->setToolTip(text);
    m_lamp->setAccessibleDescription(text);
    m_lineText->setText(text);
}

void LineStatusBar::refresh() {
    const bool loggedIn = !m_main.user().isEmpty();
    const SerialPort* port = m_main.comm().port();
    // Shows the open port's name; otherwise, while lost, the name at the loss marked as lost;
    // otherwise none.
    m_port->setText(tr("Port: %1")
                        .arg(m_main.portOpen() && port ? port->name()
                             : m_line == Line::Lost    ? tr("%1 (lost)").arg(m_lostPort)
                                                       : tr("none", "port")));
    m_role->setText(tr("Role: %1").arg(roleName(m_main.user())));
    // The mode follows the check of the mnuremote action; with no such action it reads Dual.
    const QAction* remote = m_main.action(QStringLiteral("mnuremote"));
    m_keypad->setText(
        tr("Keypad: %1")
            .arg(remote && remote->isChecked() ? tr("Remote (LCD locked)") : tr("Dual (LCD unlocked)")));
    m_keypad->setVisible(loggedIn);
    // The warnings field shows only while an frmWarn screen exists, looked up by object name.
    const auto* monitor = qobject_cast<const frmWarn*>(m_main.findScreen(QStringLiteral("frmWarn")));
    m_warnings->setVisible(monitor != nullptr);
    if (monitor) {
        const int n = monitor->activeWarnings();
        m_warnings->setText(n == 1 ? tr("1 warning") : tr("%1 warnings").arg(n));
        // Bold in the alarm colour while any warning is active; a zero count clears the style.
        theme::setStyle(m_warnings,
                        n > 0 ? QStringLiteral("color:@alarmText; font-weight:bold;") : QString());
    }
    showLine();
}
