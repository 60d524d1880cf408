#include "programs/RunProgress.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QThread>

RunProgress::RunProgress(QWidget* screen, Dialogs& dialogs) : m_dialogs(dialogs) {
    if (screen) m_label = screen->findChild<QLabel*>(QStringLiteral("lblRunProgress"));
    if (screen && !m_label) {
        m_ownLabel = true;
        m_label = new QLabel(screen);
        m_label->setObjectName(QStringLiteral("lblRunProgress"));
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setStyleSheet(
            QStringLiteral("QLabel { background: #fff8d0; color: #202020; border: 1px solid "
                           "#a08a30; padding: 8px 14px; font-weight: bold; }"));
        // Square and filled: a new text repaints the label and nothing beneath it.
        m_label->setAttribute(Qt::WA_OpaquePaintEvent);
        // One place for the whole run: a new text repaints the label alone.
        const int w = qMin(screen->width() - 20, 420);
        m_label->setGeometry((screen->width() - w) / 2, screen->height() - 76, w, 64);
        m_label->hide();
    }
    qApp->installEventFilter(this);
    m_lastPaint.start();
    ++s_active;
}

RunProgress::~RunProgress() {
    --s_active;
    qApp->removeEventFilter(this);
    finish();
}

void RunProgress::finish() {
    if (!m_label) return;
    if (m_ownLabel)
        delete m_label.data();
    else
        m_label->clear();
    m_label = nullptr;
}

void RunProgress::show(const QString& text, bool force) {
    m_text = text;
    if (!force && !due()) return;
    paint();
}

void RunProgress::paint() {
    m_lastPaint.restart();
    if (m_label) {
        m_label->setText(m_text);
        if (m_ownLabel && !m_label->isVisible()) {
            m_label->show();
            m_label->raise();
        }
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
