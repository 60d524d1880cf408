#include "programs/RunProgress.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QThread>

namespace {
constexpr int PaintEveryMs = 40;
} // namespace

RunProgress::RunProgress(QWidget* screen, Dialogs& dialogs) : m_dialogs(dialogs) {
    if (screen) {
        m_label = new QLabel(screen);
        m_label->setObjectName(QStringLiteral("lblRunProgress"));
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setStyleSheet(
            QStringLiteral("QLabel { background: #fff8d0; color: #202020; border: 1px solid "
                           "#a08a30; border-radius: 4px; padding: 8px 14px; font-weight: bold; }"));
        m_label->hide();
    }
    qApp->installEventFilter(this);
    m_lastPaint.start();
}

RunProgress::~RunProgress() {
    qApp->removeEventFilter(this);
    delete m_label.data();
}

void RunProgress::show(const QString& text, bool force) {
    m_text = text;
    if (!force && m_lastPaint.isValid() && m_lastPaint.elapsed() < PaintEveryMs) return;
    paint();
}

void RunProgress::paint() {
    m_lastPaint.restart();
    if (m_label) {
        QWidget* screen = m_label->parentWidget();
        m_label->setText(m_text);
        m_label->adjustSize();
        const int w = qMin(screen->width() - 20, qMax(m_label->width(), 320));
        m_label->setGeometry((screen->width() - w) / 2, screen->height() - m_label->height() - 12, w,
                             m_label->height());
        m_label->show();
        m_label->raise();
    }
    // Paint and expose events only: the filter holds back timers and input.
    QCoreApplication::processEvents();
}

void RunProgress::sleep(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        paint();
        const qint64 left = ms - t.elapsed();
        if (left > 0) QThread::msleep(ulong(qMin<qint64>(left, 20)));
    }
}

bool RunProgress::eventFilter(QObject* watched, QEvent* event) {
    // A box the run (or its exchange) shows must answer the operator.
    if (m_dialogs.anyOpen() || QApplication::activeModalWidget()) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Timer:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
