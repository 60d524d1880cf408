#include "platform/InputGate.h"

#include "link/ModComm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWidget>

InputGate::InputGate(ModComm& comm, QObject* parent) : QObject(parent), m_comm(comm) {
    qApp->installEventFilter(this);
    connect(&m_comm, &ModComm::handlersLiveChanged, this, &InputGate::liveChanged);
}

InputGate::~InputGate() {
    qApp->removeEventFilter(this);
}

bool InputGate::exempt(QObject* receiver) const {
    if (!receiver->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(receiver);
    if (qobject_cast<QMdiSubWindow*>(w)) return true;
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->property("lcStop").toBool() || p->property("lcNoLink").toBool()) return true;
    return false;
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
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
    if (!m_comm.handlerLive() && m_held.empty()) return false;
    // Only what reaches a widget or an action is held; the window-level copy
    // of the same event passes on to be dispatched.
    if (!watched->isWidgetType() && type != QEvent::Shortcut) return false;
    // A box the handler (or its exchange) shows answers the operator.
    if (QApplication::activeModalWidget()) return false;
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && m_comm.stoppable()) {
            if (type == QEvent::KeyPress) m_comm.requestStop();
            return true;
        }
    }
    if (exempt(watched)) return false;
    // A pointer moving with no button held is only hover: it may pass.
    if (type == QEvent::MouseMove && !m_pressHeld) return false;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) m_pressHeld = true;
    if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
        m_pressHeld = false;
    m_held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

void InputGate::liveChanged(bool live) {
    if (live || m_held.empty()) return;
    // Delivered in order; a click among them that starts a handler has the
    // rest held again behind it.
    std::vector<Held> held;
    held.swap(m_held);
    m_pressHeld = false;
    for (Held& h : held)
        if (h.receiver) QCoreApplication::postEvent(h.receiver, h.event.release());
}
