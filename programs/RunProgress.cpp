#include "programs/RunProgress.h"

#include "link/Dialogs.h"
#include "platform/Accessible.h"
#include "platform/PanelTheme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStaticText>
#include <algorithm>
#include <vector>

namespace {
// A run's progress, repainted every PaintEveryMs for the whole run. It paints
// itself: no style sheet rules to match, and a line that did not change (the
// program line during a ramp) keeps its laid-out glyphs. Its size follows the
// number of lines, not each new text, so a new value measures no text for the
// layout and moves nothing around it. Stop sits beside the text's box, so a
// new text repaints neither the button nor the note's border.
class ProgressText : public QLabel {
public:
    // A note floating over a screen's foot, or a line in the screen's layout.
    enum class Look { Note, Line };
    // The note's border, then 8 px above and below the text and 14 px beside it.
    static constexpr int Border = 1, PadX = 14, PadY = 8, Gap = 4;

    ProgressText(QWidget* parent, Look look) : QLabel(parent), m_look(look) {
        QFont f = font();
        f.setBold(true);
        setFont(f);
        if (m_look == Look::Note) {
            setAttribute(Qt::WA_OpaquePaintEvent);
            setAlignment(Qt::AlignCenter);
        }
        placeStop(nullptr);
    }

    // Stop at the right end, outside the text's box; none gives the box its width back.
    void placeStop(QPushButton* button) {
        m_stop = button;
        const int edge = m_look == Look::Note ? Border + PadX : 0;
        const int top = m_look == Look::Note ? Border + PadY : 4;
        const int right = button ? 2 * Gap + button->sizeHint().width() : edge;
        setContentsMargins(edge, top, right, top);
        placeButton();
        // Made after the label was shown, it would otherwise stay hidden.
        if (button) button->show();
        updateGeometry();
    }

    QSize sizeHint() const override {
        // As tall as the most lines shown since it was last empty.
        const int lines = text().isEmpty() ? 1 : int(text().count(QLatin1Char('\n'))) + 1;
        m_tallest = text().isEmpty() ? 1 : std::max(m_tallest, lines);
        const QMargins m = contentsMargins();
        int h = m_tallest * fontMetrics().lineSpacing() + m.top() + m.bottom();
        if (m_stop) h = std::max(h, m_stop->sizeHint().height() + 4);
        return {m.left() + m.right(), h};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        placeButton();
    }

    void paintEvent(QPaintEvent* e) override {
        const theme::Colours& c = theme::colours();
        QPainter p(this);
        const QRect box = contentsRect();
        if (m_look == Look::Note) {
            p.fillRect(e->rect(), c.note);
            if (!box.contains(e->rect())) {
                p.setPen(c.noteBorder);
                p.drawRect(rect().adjusted(0, 0, -1, -1));
            }
        }
        const QStringList lines = text().split(QLatin1Char('\n'));
        m_lines.resize(size_t(lines.size()));
        const int lineHeight = fontMetrics().lineSpacing();
        int y = box.top() + (box.height() - lineHeight * int(lines.size())) / 2;
        p.setPen(m_look == Look::Note ? c.noteText : c.text);
        for (int i = 0; i < lines.size(); ++i, y += lineHeight) {
            Line& l = m_lines[size_t(i)];
            if (l.source != lines[i] || l.width != box.width()) {
                l.source = lines[i];
                l.width = box.width();
                l.shown.setTextFormat(Qt::PlainText);
                l.shown.setText(lines[i]);
                l.shown.prepare(QTransform(), font());
                // Cut short only when too long: measuring for it costs a layout of its own.
                if (l.shown.size().width() > box.width()) {
                    l.shown.setText(fontMetrics().elidedText(lines[i], Qt::ElideRight, box.width()));
                    l.shown.prepare(QTransform(), font());
                }
            }
            const int free = box.width() - qRound(l.shown.size().width());
            p.drawStaticText(box.left() + (m_look == Look::Note ? free / 2 : 0), y, l.shown);
        }
    }

private:
    void placeButton() {
        if (!m_stop) return;
        const QSize s = m_stop->sizeHint();
        m_stop->setGeometry(width() - Border - Gap - s.width(), (height() - s.height()) / 2, s.width(),
                            s.height());
    }

    struct Line {
        QString source;
        int width = -1;
        QStaticText shown;
    };
    Look m_look;
    QPointer<QPushButton> m_stop;
    mutable int m_tallest = 1;
    std::vector<Line> m_lines;
};
} // namespace

QLabel* RunProgress::line(QWidget* parent) {
    auto* label = new ProgressText(parent, ProgressText::Look::Line);
    label->setObjectName(QStringLiteral("lblRunProgress"));
    return label;
}

RunProgress::RunProgress(QWidget* screen, Dialogs& dialogs, std::function<void()> stop) : m_dialogs(dialogs) {
    if (screen) m_label = screen->findChild<QLabel*>(QStringLiteral("lblRunProgress"));
    if (screen && !m_label) {
        m_ownLabel = true;
        // One place for the whole run: a new text repaints the label alone.
        const int w = qMin(screen->width() - 20, 420);
        m_label = new ProgressText(screen, ProgressText::Look::Note);
        m_label->setObjectName(QStringLiteral("lblRunProgress"));
        accessible::setReadoutName(m_label, QCoreApplication::translate("RunProgress", "Progress"));
        // A size of its own: a new text never asks the screen to lay itself out again.
        m_label->setGeometry((screen->width() - w) / 2, screen->height() - 76, w, 64);
        m_label->setFixedSize(w, 64);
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
        QObject::connect(button, &QPushButton::clicked, button, [stop] { stop(); });
        if (auto* own = dynamic_cast<ProgressText*>(m_label.data())) {
            own->placeStop(button);
        } else {
            auto* row = new QHBoxLayout(m_label);
            row->setContentsMargins(4, 2, 4, 2);
            row->addStretch(1);
            row->addWidget(button, 0, Qt::AlignRight | Qt::AlignVCenter);
        }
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
        if (auto* own = dynamic_cast<ProgressText*>(m_label.data()))
            own->placeStop(nullptr);
        else if (m_label)
            delete m_label->layout();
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
