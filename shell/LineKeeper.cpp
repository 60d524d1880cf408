/*
 * Watches the serial line and opens a lost port again. A repeating timer calls check, which
 * retries a lost line or marks an idle open port lost when its device has gone; ModComm's
 * lineWanted retries at once. ModComm's lineLostChanged reaches lostChanged, which records the
 * loss and the return, updates the Reconnect action and the status bar, and remembers an adapter
 * that came back under a new name. When a reopen is refused, noteBlock keeps the reason in
 * m_block, and lostText and reconnect's dialogs use it to name the device in the way. attach hands
 * over the menu and status bar; until it is called, updates to both are skipped.
 */
#include "shell/LineKeeper.h"

#include "link/AppInfo.h"
#include "link/Dialogs.h"
#include "link/ModComm.h"
#include "platform/EventTexts.h"
#include "platform/ScreenHost.h"
#include "shell/LineStatusBar.h"
#include "shell/frmLogin.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {
// An adapter as the operator can tell it from another.
QString identityText(const QString& serial) {
    // Translated for dialogs and the status bar; identityLog gives the same words untranslated for
    // the event records.
    return serial.isEmpty() ? LineKeeper::tr("no serial number")
                            : LineKeeper::tr("serial number %1").arg(serial);
}
QString identityLog(const QString& serial) {
    return serial.isEmpty() ? QStringLiteral("no serial number")
                            : QStringLiteral("serial number %1").arg(serial);
}
} // namespace

LineKeeper::LineKeeper(ScreenHost& host, ModComm& comm, QObject* parent)
    : QObject(parent), m_host(host), m_comm(comm) {
    m_timer = new QTimer(this);
    m_timer->setInterval(DefaultCheckMs);
    connect(m_timer, &QTimer::timeout, this, &LineKeeper::check);
    // Started here, so checking runs before attach and without a status bar.
    m_timer->start();
    connect(&m_comm, &ModComm::lineLostChanged, this, &LineKeeper::lostChanged);
    connect(&m_comm, &ModComm::lineWanted, this, &LineKeeper::tryReopen);
}

void LineKeeper::attach(QMenu& options, LineStatusBar& status) {
    m_status = &status;
    options.addSeparator();
    m_action = options.addAction(tr("Reconnect"));
    m_action->setObjectName(QStringLiteral("mnuReconnect"));
    m_action->setToolTip(tr("Open the lost serial port again now"));
    // Enabled only while the line is lost; lostChanged keeps it in step from then on.
    m_action->setEnabled(m_comm.lineLost());
    connect(m_action, &QAction::triggered, this, &LineKeeper::reconnect);
    connect(&status, &LineStatusBar::reconnectRequested, this, &LineKeeper::reconnect);
}

void LineKeeper::setCheckMs(int ms) {
    // A running QTimer restarts with the new interval.
    m_timer->setInterval(ms);
}

QString LineKeeper::portName() const {
    const SerialPort* port = m_comm.port();
    return port ? port->name() : QString();
}

void LineKeeper::check() {
    if (m_comm.lineLost()) {
        tryReopen();
        return;
    }
    // A device that went while the line was idle: noticed here, so the
    // operator sees it before the next exchange fails. An exchange under way
    // finds out by itself.
    SerialPort* port = m_comm.port();
    if (port && port->isOpen() && !m_comm.busy() && port->deviceGone()) m_comm.markLineLost();
}

bool LineKeeper::tryReopen() {
    SerialPort* port = m_comm.port();
    // Nothing is tried while the line is not lost, when there is no port, or while the link is
    // closing; callers read false as not reopened.
    if (!m_comm.lineLost() || !port || m_comm.closing()) return false;
    // Nothing is sent here: the screens' own timers talk again once it is back.
    if (port->reopen()) {
        m_comm.lineBack();
        return true;
    }
    // The reason the reopen failed is kept; noteBlock acts only when it differs from the last one.
    noteBlock(port->reopenBlock());
    return false;
}

bool LineKeeper::reconnect() {
    if (tryReopen()) return true;
    SerialPort* port = m_comm.port();
    // Checked again because tryReopen also returns false when nothing is lost or no port exists.
    if (!m_comm.lineLost() || !port || m_comm.closing()) return false;
    Dialogs& dialogs = m_host.dialogs();
    const QString title = QString::fromLatin1(kAppTitle);
    // m_block is current: the failed tryReopen above has just passed its reason to noteBlock.
    switch (m_block.kind) {
    case SerialPort::ReopenBlock::None:
        return false; // nothing there yet: the status bar says it is waiting
    case SerialPort::ReopenBlock::Foreign:
        dialogs.message(tr("Nothing was opened: another device (%1) is at %2, not the laser's adapter (%3). "
                           "Plug the laser's adapter in; it is opened as soon as it is back, under whatever "
                           "name.")
                            .arg(identityText(m_block.found), m_block.path, identityText(m_block.wanted)),
                        title, MsgIcon::Information);
        return false;
    case SerialPort::ReopenBlock::Unidentified:
        break;
    }
    const MsgAnswer a =
        dialogs.message(tr("A device that tells nothing of itself is at %1, where the laser's adapter (%2) "
                           "was. If it is not the laser's, opening it may reset it.\nOpen %1 as the "
                           "laser's line?")
                            .arg(m_block.path, identityText(m_block.wanted)),
                        title, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No);
    // The line may have come back, or the port may have changed, while the question waited; in
    // that case nothing is opened.
    if (a != MsgAnswer::Yes || !m_comm.lineLost() || m_comm.port() != port) return false;
    if (!port->reopenUnidentified()) return false;
    m_comm.lineBack();
    return true;
}

QString LineKeeper::lostText() const {
    // Empty for None, so the status bar shows its own reconnecting text.
    switch (m_block.kind) {
    case SerialPort::ReopenBlock::Foreign:
        return tr("Port %1 lost: another device (%2) is there; waiting for the laser's adapter (%3)")
            .arg(m_block.path, identityText(m_block.found), identityText(m_block.wanted));
    case SerialPort::ReopenBlock::Unidentified:
        return tr("Port %1 lost: a device that tells nothing of itself is there; waiting for the laser's "
                  "adapter (%2). Reconnect asks before opening it")
            .arg(m_block.path, identityText(m_block.wanted));
    case SerialPort::ReopenBlock::None:
        break;
    }
    return QString();
}

void LineKeeper::noteBlock(const SerialPort::ReopenBlock& block) {
    // The wanted identity is not compared, so the same device at the same path is noted once,
    // however often check runs.
    if (block.kind == m_block.kind && block.path == m_block.path && block.found == m_block.found) return;
    m_block = block;
    if (m_status) m_status->setLost(m_lostPort, lostText());
    // Logged once for each device that comes in the way, not at every check.
    if (block.kind == SerialPort::ReopenBlock::Foreign)
        m_host.recordEvent(QStringLiteral("link"), EventTexts::Text(EventTexts::LineLostForeign,
                                                                    {identityLog(block.found), block.path,
                                                                     identityLog(block.wanted)}));
    else if (block.kind == SerialPort::ReopenBlock::Unidentified)
        m_host.recordEvent(QStringLiteral("link"), EventTexts::Text(EventTexts::LineLostUnidentified,
                                                                    {block.path, identityLog(block.wanted)}));
}

void LineKeeper::lostChanged(bool lost) {
    if (m_action) m_action->setEnabled(lost);
    // Each change of state forgets the last obstacle, so after a new loss the first block is
    // logged again.
    m_block = {};
    if (lost) {
        // Kept from the moment of loss, because the port may come back under another name.
        m_lostPort = portName();
        m_since.start();
        if (m_status) m_status->setLost(m_lostPort);
        m_host.recordEvent(QStringLiteral("link"), EventTexts::Text(EventTexts::LineLost, {m_lostPort}));
        return;
    }
    const QString now = portName();
    if (m_status) m_status->setLost(QString());
    // The values are the name now, the whole seconds lost (75500 ms gives 75; 0 when the timer
    // never started), and the name at the loss.
    const QStringList values{now, QString::number(m_since.isValid() ? m_since.elapsed() / 1000 : 0),
                             m_lostPort};
    QString text = EventTexts::Text(EventTexts::LineBack, values);
    if (!m_lostPort.isEmpty() && now != m_lostPort) {
        // The same adapter under another name: it is the one remembered for
        // the next start, so the login does not offer a name another device
        // may hold by then.
        text = EventTexts::Text(EventTexts::LineBackMoved, values);
        if (const SerialPort* port = m_comm.port()) RememberAdapter(now, port->serialNumber());
    }
    m_host.recordEvent(QStringLiteral("link"), text);
}
