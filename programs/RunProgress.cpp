#include "programs/RunProgress.h"

#include "link/Dialogs.h"
#include "platform/Accessible.h"
#include "platform/PanelTheme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

RunProgress::RunProgress(QWidget* screen, Dialogs& dialogs, std::function<void()> stop) : m_dialogs(dialogs) {
    if (screen) m_label = screen->findChild<QLabel*>(QStringLiteral("lblRunProgress"));
    if (screen && !m_label) {
        m_ownLabel = true;
        m_label = new QLabel(screen);
        m_label->setObjectName(QStringLiteral("lblRunProgress"));
        accessible::setReadoutName(m_label, QCoreApplication::translate("RunProgress", "Progress"));
        m_label->setAlignment(Qt::AlignCenter);
        theme::setStyle(m_label,
                        QStringLiteral("QLabel { background: @note; color: @noteText; border: 1px solid "
                                       "@noteBorder; padding: 8px 14px; font-weight: bold; }"));
        // Square and filled: a new text repaints the label and nothing beneath it.
        m_label->setAttribute(Qt::WA_OpaquePaintEvent);
        // One place for the whole run: a new text repaints the label alone.
        const int w = qMin(screen->width() - 20, 420);
        m_label->setGeometry((screen->width() - w) / 2, screen->height() - 76, w, 64);
        m_label->hide();
    }
    if (m_label && stop) {
        // Stop sits inside the progress text, at its right end.
        auto* button = new QPushButton(QCoreApplication::translate("RunProgress", "Stop"), m_label);
        button->setObjectName(QStringLiteral("cmdStopRun"));
        button->setToolTip(
            QCoreApplication::translate("RunProgress", "Stop after the exchange in progress (Esc)"));
        button->setProperty("lcStop", true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QString());
        QObject::connect(button, &QPushButton::clicked, button, [stop] { stop(); });
        auto* row = new QHBoxLayout(m_label);
        row->setContentsMargins(4, 2, 4, 2);
        row->addStretch(1);
        row->addWidget(button, 0, Qt::AlignRight | Qt::AlignVCenter);
        m_stop = button;
    }
    m_lastPaint.start();
    ++s_active;
}

RunProgress::~RunProgress() {
    --s_active;
    finish();
}

void RunProgress::finish() {
    if (m_stop) {
        delete m_stop.data();
        if (m_label) delete m_label->layout();
    }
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
}
