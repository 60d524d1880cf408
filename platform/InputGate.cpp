#include "platform/InputGate.h"

#include "link/Dialogs.h"
#include "link/ModComm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

InputGate::InputGate(ModComm& comm, QObject* parent) : QObject(parent), m_comm(comm), m_alive(&comm) {
    m_modalWait = new QTimer(this);
    m_modalWait->setSingleShot(true);
    m_modalWait->setInterval(20);
    connect(m_modalWait, &QTimer::timeout, this, &InputGate::scheduleReplay);
    qApp->installEventFilter(this);
    connect(&m_comm, &ModComm::handlersLiveChanged, this, &InputGate::liveChanged);
    // A script's next line waits until what the operator did meanwhile has run.
    m_comm.setOperatorWaiting([this] { return !m_held.empty(); });
}

InputGate::~InputGate() {
    // The link may have gone first (the main window's members go before its children).
    if (m_alive) m_comm.setOperatorWaiting({});
    qApp->removeEventFilter(this);
}

bool InputGate::exempt(QObject* receiver) const {
    if (!receiver->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(receiver);
    // Closing a screen during a long operation asks whether to stop it; any
    // other time the close box waits its turn like a click on the screen.
    if (qobject_cast<QMdiSubWindow*>(w) && m_comm.stoppable()) return true;
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->property("lcStop").toBool() || p->property("lcNoLink").toBool()) return true;
    return false;
}

bool InputGate::modalOpen() const {
    return QApplication::activeModalWidget() || m_comm.dialogs().anyOpen();
}

bool InputGate::gone(QObject* receiver) {
    if (!receiver) return true;
    if (!receiver->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(receiver);
    if (!w->isVisible()) return true;
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->property("lcClosed").toBool()) return true;
    return false;
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
    // The replayed event, and what Qt makes of it on the way (a copy for the
    // parent, a box it opens), pass.
    if (m_replaying) return false;
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        break;
    default:
        return false;
    }
    if (!m_alive || (!m_comm.handlerLive() && m_held.empty())) return false;
    // Only what reaches a widget or an action is held; the window-level copy
    // of the same event passes on to be dispatched.
    if (!watched->isWidgetType() && type != QEvent::Shortcut) return false;
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && m_comm.stoppable() && !QApplication::activeModalWidget()) {
            if (type == QEvent::KeyPress) m_comm.requestStop();
            return true;
        }
    }
    // A box (the handler's, or one a replayed click opened) answers the
    // operator; Qt keeps what the operator does elsewhere from the windows
    // behind it.
    if (auto* modal = QApplication::activeModalWidget()) {
        if (watched->isWidgetType() && (modal == watched || modal->isAncestorOf(static_cast<QWidget*>(watched))))
            return false;
        if (event->spontaneous()) return false;
    }
    if (exempt(watched)) return false;
    // A pointer moving with no button held is only hover: it may pass.
    if (type == QEvent::MouseMove && !m_pressHeld) return false;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) m_pressHeld = true;
    if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
        m_pressHeld = false;
    m_held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    if (!m_comm.handlerLive()) scheduleReplay();
    return true;
}

void InputGate::liveChanged(bool live) {
    if (!live && !m_held.empty()) scheduleReplay();
}

void InputGate::scheduleReplay() {
    if (m_replayQueued) return;
    m_replayQueued = true;
    // From the event loop: what the last replayed event started (a handler,
    // a box) is under way before the next one is looked at.
    QMetaObject::invokeMethod(this, &InputGate::replayNext, Qt::QueuedConnection);
}

void InputGate::replayNext() {
    m_replayQueued = false;
    // Inside a box a replayed event opened: the rest waits for it to close.
    if (m_replaying) return;
    // The program is on its way out: what the operator did meanwhile starts nothing more.
    if (m_comm.closing() || m_comm.queue().leaving()) m_held.clear();
    while (!m_held.empty()) {
        if (m_comm.handlerLive()) return; // liveChanged brings the replay back
        if (modalOpen()) {
            m_modalWait->start();
            return;
        }
        Held h = std::move(m_held.front());
        m_held.pop_front();
        // Its window closed (or went home) meanwhile: the event goes with it.
        if (gone(h.receiver)) continue;
        m_replaying = true;
        QCoreApplication::sendEvent(h.receiver, h.event.get());
        m_replaying = false;
        if (!m_held.empty()) {
            scheduleReplay();
            return;
        }
    }
    m_pressHeld = false;
    m_comm.operatorDone();
}
