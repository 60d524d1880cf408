#include "platform/CWNumEdit.h"

#include "platform/Accessible.h"
#include "platform/Numbers.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace {

// Repeated steps of 0.01 or 0.1 gather binary noise (0.30000000000000004); twelve
// significant digits are far beyond any setting and drop it.
double tidy(double v) {
    if (!std::isfinite(v) || v == 0) return v;
    return QString::number(v, 'g', 12).toDouble();
}

} // namespace

CWNumEdit::CWNumEdit(QWidget* parent) : QWidget(parent) {
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edit->installEventFilter(this);

    auto makeArrow = [this](Qt::ArrowType arrow, const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(400);
        b->setAutoRepeatInterval(60);
        // The arrows leave the keyboard in the entry.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        return b;
    };
    m_up = makeArrow(Qt::UpArrow, "up");
    m_down = makeArrow(Qt::DownArrow, "down");
    // Said by a screen reader: the arrows show no words.
    m_up->setAccessibleName(tr("Step up"));
    m_down->setAccessibleName(tr("Step down"));
    connect(m_up, &QToolButton::clicked, this, &CWNumEdit::stepUp);
    connect(m_down, &QToolButton::clicked, this, &CWNumEdit::stepDown);

    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(m_edit, 1);
    row->addLayout(arrows);

    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    showValue();
}

void CWNumEdit::setValue(double value) {
    const bool changed = value != m_value;
    m_value = value;
    // Shown before anyone hears of it, so a handler that opens a box (and takes the
    // focus away) finds the entry already showing its value.
    showValue();
    if (changed) accessible::announceValue(this, value);
    if (changed) emit valueChanged(value);
}

void CWNumEdit::setRange(double minimum, double maximum) {
    m_min = qMin(minimum, maximum);
    m_max = qMax(minimum, maximum);
}

void CWNumEdit::setMinimum(double minimum) {
    setRange(minimum, qMax(minimum, m_max));
}

void CWNumEdit::setMaximum(double maximum) {
    setRange(qMin(m_min, maximum), maximum);
}

void CWNumEdit::setDecimals(int decimals) {
    m_decimals = qBound(-1, decimals, 12);
    showValue();
}

QString CWNumEdit::text() const {
    return m_edit->text();
}

QString CWNumEdit::rangeText() const {
    return accessible::rangeText(m_min, m_max);
}

bool CWNumEdit::isReadOnly() const {
    return m_edit->isReadOnly();
}

// The entry takes the focus, so a screen reader reads the entry: it goes by the
// control's name (given or from its buddy label) and says the range. Done again
// whenever it shows or takes the focus, as names are given after construction.
void CWNumEdit::nameEntry() {
    const QString name = accessible::nameOf(this);
    if (!name.isEmpty() && m_edit->accessibleName() != name) m_edit->setAccessibleName(name);
    const QString range = rangeText();
    if (m_edit->accessibleDescription() != range) m_edit->setAccessibleDescription(range);
}

bool CWNumEdit::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Polish) nameEntry();
    return QWidget::event(event);
}

QSize CWNumEdit::sizeHint() const {
    const QFontMetrics fm(m_edit->font());
    const int digits = fm.horizontalAdvance(QStringLiteral("-00000.00"));
    const QSize edit = m_edit->sizeHint();
    return {digits + 12 + m_up->sizeHint().width() + 1, edit.height()};
}

QString CWNumEdit::format(double v) const {
    if (m_decimals < 0) return PlainDecimal(v);
    return QString::number(v, 'f', m_decimals);
}

void CWNumEdit::showValue() {
    m_edit->setText(format(m_value));
}

void CWNumEdit::stepUp() {
    stepBy(1);
}

void CWNumEdit::stepDown() {
    stepBy(-1);
}

void CWNumEdit::stepBy(int steps) {
    // Text typed and not yet taken is taken first, so the step starts from it.
    if (m_edit->text() != format(m_value) && !commitTyped()) return;
    const double step = m_step > 0 ? m_step : 1;
    const double next = tidy(qBound(m_min, m_value + steps * step, m_max));
    // A value the program put outside the range only moves towards the range.
    if ((steps > 0 && next > m_value) || (steps < 0 && next < m_value)) setValue(next);
}

bool CWNumEdit::commitTyped() {
    if (m_committing) return true;
    const QString typed = m_edit->text();
    if (typed == format(m_value)) return true;
    m_committing = true;
    bool taken = false;
    const bool numeric = IsNumeric(typed);
    if (numeric) {
        const double v = LeadingNumber(typed);
        if (v >= m_min && v <= m_max) {
            setValue(v);
            taken = true;
        }
    }
    if (!taken) {
        // Restored before the signal: the handler's message box takes the focus,
        // and the focus loss must not refuse the same text twice.
        showValue();
        emit inputRefused(typed, numeric);
    }
    m_committing = false;
    return taken;
}

bool CWNumEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_edit) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            commitTyped();
            return true;
        case Qt::Key_Up:
            stepUp();
            return true;
        case Qt::Key_Down:
            stepDown();
            return true;
        case Qt::Key_Escape:
            if (m_edit->text() != format(m_value)) {
                showValue();
                return true;
            }
            break;
        default:
            break;
        }
        break;
    }
    case QEvent::FocusIn:
        nameEntry();
        break;
    case QEvent::FocusOut: {
        // A box popping up over the screen takes the focus without the operator
        // having finished: the typed text waits for him to come back.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) commitTyped();
        break;
    }
    case QEvent::Wheel: {
        // Only an entry the operator is working in turns with the wheel: scrolling
        // past a screen must not change a setting of the laser.
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!m_edit->hasFocus() || !isEnabled()) return false;
        const int dy = wheel->angleDelta().y();
        if (dy > 0) stepUp();
        if (dy < 0) stepDown();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
