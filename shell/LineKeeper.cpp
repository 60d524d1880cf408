#include "shell/LineKeeper.h"

#include "link/ModComm.h"
#include "link/SerialPort.h"
#include "platform/ScreenHost.h"
#include "shell/LineStatusBar.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

LineKeeper::LineKeeper(ScreenHost& host, ModComm& comm, QObject* parent)
    : QObject(parent), m_host(host), m_comm(comm) {
    m_timer = new QTimer(this);
    m_timer->setInterval(DefaultCheckMs);
    connect(m_timer, &QTimer::timeout, this, &LineKeeper::check);
    m_timer->start();
    connect(&m_comm, &ModComm::lineLostChanged, this, &LineKeeper::lostChanged);
}

void LineKeeper::attach(QMenu& options, LineStatusBar& status) {
    m_status = &status;
    options.addSeparator();
    m_action = options.addAction(tr("Reconnect"));
    m_action->setObjectName(QStringLiteral("mnuReconnect"));
    m_action->setToolTip(tr("Open the lost serial port again now"));
    m_action->setEnabled(m_comm.lineLost());
    connect(m_action, &QAction::triggered, this, &LineKeeper::reconnect);
    connect(&status, &LineStatusBar::reconnectRequested, this, &LineKeeper::reconnect);
}

void LineKeeper::setCheckMs(int ms) {
    m_timer->setInterval(ms);
}

QString LineKeeper::portName() const {
    const SerialPort* port = m_comm.port();
    return port ? port->name() : QString();
}

void LineKeeper::check() {
    if (m_comm.lineLost()) {
        reconnect();
        return;
    }
    // A device that went while the line was idle: noticed here, so the
    // operator sees it before the next exchange fails. An exchange under way
    // finds out by itself.
    SerialPort* port = m_comm.port();
    if (port && port->isOpen() && !m_comm.busy() && port->deviceGone()) m_comm.markLineLost();
}

bool LineKeeper::reconnect() {
    SerialPort* port = m_comm.port();
    if (!m_comm.lineLost() || !port || m_comm.closing()) return false;
    // Nothing is sent here: the screens' own timers talk again once it is back.
    if (!port->reopen()) return false;
    m_comm.lineBack();
    return true;
}

void LineKeeper::lostChanged(bool lost) {
    if (m_action) m_action->setEnabled(lost);
    if (lost) {
        m_lostPort = portName();
        m_since.start();
        if (m_status) m_status->setLost(m_lostPort);
        m_host.recordEvent(
            QStringLiteral("link"),
            QStringLiteral("line lost: the device of port %1 has gone; reconnecting").arg(m_lostPort));
        return;
    }
    if (m_status) m_status->setLost(QString());
    m_host.recordEvent(QStringLiteral("link"), QStringLiteral("line back: port %1 open again after %2 s")
                                                   .arg(portName())
                                                   .arg(m_since.isValid() ? m_since.elapsed() / 1000 : 0));
}
