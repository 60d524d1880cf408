#include "shell/StaleValues.h"

#include "link/ModComm.h"
#include "platform/CWButton.h"
#include "platform/CWKnob.h"
#include "platform/CWNumEdit.h"
#include "platform/CWSlide.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {
const char kStale[] = "lcStale";
const char kSavedTip[] = "lcStaleSavedTip";
const char kLastGood[] = "lcLastGoodRead"; // on a screen: the time of its last good read

// What a screen shows read from the controller: the instrument controls and
// the read-only readouts. Typed entries and captions are left alone.
bool isValueWidget(QWidget* w) {
    if (qobject_cast<CWNumEdit*>(w) || qobject_cast<CWSlide*>(w) || qobject_cast<CWKnob*>(w) ||
        qobject_cast<CWButton*>(w))
        return true;
    auto* edit = qobject_cast<QLineEdit*>(w);
    // The entry inside a numeric control is greyed with its control.
    return edit && edit->isReadOnly() && !qobject_cast<CWNumEdit*>(edit->parentWidget());
}

bool polls(const QWidget* screen) {
    const auto timers = screen->findChildren<QTimer*>();
    for (const QTimer* t : timers)
        if (t->isActive()) return true;
    return false;
}

bool startsExchange(QEvent::Type t) {
    switch (t) {
    case QEvent::Timer:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}
} // namespace

StaleValues::StaleValues(ModComm& comm, QMdiArea* area, QObject* parent)
    : QObject(parent), m_comm(comm), m_area(area), m_lastGood(QTime::currentTime()) {
    qApp->installEventFilter(this);
}

StaleValues::~StaleValues() {
    qApp->removeEventFilter(this);
}

bool StaleValues::isStale(const QWidget* w) {
    return w && w->property(kStale).toBool();
}

QWidget* StaleValues::screenOf(QObject* o) const {
    for (; o; o = o->parent()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && qobject_cast<QMdiSubWindow*>(w->parentWidget()) &&
            static_cast<QMdiSubWindow*>(w->parentWidget())->mdiArea() == m_area)
            return w;
    }
    return nullptr;
}

bool StaleValues::eventFilter(QObject* watched, QEvent* event) {
    // Only a tick or an input that meets a free link can start an exchange;
    // events inside a running one (its boxes, its progress) do not change whose it is.
    if (startsExchange(event->type()) && !m_comm.busy() && !m_comm.held() &&
        (event->type() != QEvent::Timer || qobject_cast<QTimer*>(watched)))
        m_current = screenOf(watched);
    return false;
}

void StaleValues::goodReply() {
    m_lastGood = QTime::currentTime();
    if (!m_current) return;
    m_current->setProperty(kLastGood, m_lastGood);
    clear(m_current);
}

void StaleValues::acknowledged(int, const QVector<quint16>&) {
    goodReply();
}

void StaleValues::answered(int, const QVector<quint16>&, const ObservedReply&, int) {
    goodReply();
}

void StaleValues::failed(const ExchangeFailure& failure) {
    // A refusal is an answer, and a frame that never went out says nothing of the line.
    if (failure.fault == LinkFault::Refused || failure.fault == LinkFault::NotSent || !m_area) return;
    const auto windows = m_area->subWindowList();
    for (QMdiSubWindow* w : windows)
        if (QWidget* screen = w->widget(); screen && (screen == m_current || polls(screen))) mark(screen);
}

void StaleValues::mark(QWidget* screen) {
    const QVariant own = screen->property(kLastGood);
    const QTime since = own.isValid() ? own.toTime() : m_lastGood;
    const QString tip = tr("not refreshed since %1").arg(since.toString(QStringLiteral("HH:mm:ss")));
    screen->setProperty(kStale, true);
    const auto children = screen->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (!isValueWidget(w) || isStale(w)) continue; // a stale one keeps its time
        // A widget with an effect of its own keeps it; the tooltip still tells.
        if (!w->graphicsEffect()) {
            auto* grey = new QGraphicsOpacityEffect(w);
            grey->setObjectName(QLatin1String(kStale));
            grey->setOpacity(0.4);
            w->setGraphicsEffect(grey);
        }
        w->setProperty(kSavedTip, w->toolTip());
        w->setProperty(kStale, true);
        w->setToolTip(tip);
    }
}

void StaleValues::clear(QWidget* screen) {
    if (!isStale(screen)) return; // most good reads find nothing to clear
    screen->setProperty(kStale, QVariant());
    const auto children = screen->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (!isStale(w)) continue;
        if (w->graphicsEffect() && w->graphicsEffect()->objectName() == QLatin1String(kStale))
            w->setGraphicsEffect(nullptr);
        w->setToolTip(w->property(kSavedTip).toString());
        w->setProperty(kSavedTip, QVariant());
        w->setProperty(kStale, QVariant());
    }
}
