/*
 * Draws and drives a rotary knob whose scale maps m_min..m_max clockwise over 270 degrees, from
 * lower left to lower right. dialOf works out the dial centre and tick radius from the widget size
 * and the widest possible tick label, and paintEvent, valueTextArea and setFromPoint each
 * recompute it, so drawing and hit-testing agree. Mouse, wheel and jump keys pass through
 * operatorSet, which snaps to the increment, clamps and tidies. setValue alone repaints, announces
 * and emits valueChanged. A disabled or read-only knob ignores the operator.
 */
#include "platform/CWKnob.h"

#include "platform/Accessible.h"
#include "platform/Numbers.h"
#include "platform/PanelTheme.h"
#include "platform/ScaleTicks.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace {

using namespace scale;

// The scale runs clockwise over 270 degrees, from lower left (minimum) to lower right.
constexpr double kStartDeg = 225;
constexpr double kSweepDeg = 270;

const QColor kArc(0x2f, 0x8f, 0xd8);
const QColor kArcTrack(0xc3, 0xc9, 0xce);

// Degrees run counterclockwise from the positive x axis; y is subtracted because screen y grows
// downward, so 90 points straight up and 225 to the lower left.
QPointF polar(const QPointF& c, double radius, double deg) {
    const double a = qDegreesToRadians(deg);
    return {c.x() + radius * std::cos(a), c.y() - radius * std::sin(a)};
}

struct Dial {
    QPointF centre;
    double radius = 0; // outer edge of the ticks
};

} // namespace

CWKnob::CWKnob(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void CWKnob::setValue(double value) {
    // NaN never compares equal, so without the second test every repeated NaN would emit again.
    if (value == m_value || (std::isnan(value) && std::isnan(m_value))) return;
    m_value = value;
    update();
    accessible::announceValue(this, value);
    emit valueChanged(value);
}

void CWKnob::setRange(double minimum, double maximum) {
    // A refresh sets the same range again and again: nothing to lay out or paint then.
    if (qMin(minimum, maximum) == m_min && qMax(minimum, maximum) == m_max) return;
    m_min = qMin(minimum, maximum);
    m_max = qMax(minimum, maximum);
    updateGeometry();
    update();
}

void CWKnob::setReadOnly(bool readOnly) {
    // Announced only on a real change, but a running drag is always ended and the focus policy
    // reset; without focus the knob also ignores the wheel.
    const bool changed = readOnly != m_readOnly;
    m_readOnly = readOnly;
    if (changed) accessible::announceState(this, false, true, false);
    m_dragging = false;
    setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    update();
}

// Measures labels for every count from 3 to 10 that paintEvent may choose, so the side margins
// stay put when a resize changes the count.
static int knobLabelWidth(const QFont& font, double lo, double hi) {
    const QFontMetrics fm(scaleFont(font));
    int w = 0;
    // The number of labels follows the size; room for the widest of any count.
    for (int n = 3; n <= 10; ++n) {
        const Scale s = makeScale(lo, hi, n);
        for (double v : s.majors)
            w = qMax(w, fm.horizontalAdvance(tickLabel(v, s)));
    }
    return w;
}

static Dial dialOf(const QWidget* w, double lo, double hi) {
    const QFontMetricsF fm(scaleFont(w->font()));
    const QFontMetricsF vfm(w->font());
    const double lw = knobLabelWidth(w->font(), lo, hi) + 6;
    const double r = qMax(
        10.0, qMin((w->width() - 2 * lw - 4) / 2, (w->height() - fm.height() - vfm.height() / 2 - 10) / 2));
    const double used = 2 * r + fm.height() + vfm.height() / 2 + 8;
    const double top = (w->height() - used) / 2 + fm.height() + 4;
    return {QPointF(w->width() / 2.0, top + r), r};
}

// The knob's body, inside the value arc and the ticks.
static double bodyRadius(double dialRadius) {
    // The arc sits 9 px inside the tick edge; 6 more keeps the body clear of the arc's pen, never
    // below 6 px.
    return qMax(6.0, dialRadius - 9 - 6);
}

QRect CWKnob::valueTextArea() const {
    const Dial d = dialOf(this, m_min, m_max);
    QFont bold = font();
    bold.setBold(true);
    const double body = bodyRadius(d.radius);
    // Between the two ends of the scale, below the body.
    const double half = d.radius * 0.55;
    // One bold line starting 1 px below the body, 0.55 of the tick radius to each side, clipped to
    // the widget.
    return QRectF(d.centre.x() - half, d.centre.y() + body + 1, 2 * half, QFontMetricsF(bold).height())
        .toAlignedRect()
        .intersected(rect());
}

QSize CWKnob::sizeHint() const {
    const QFontMetrics fm(scaleFont(font()));
    // The radius is at least 44 px or three scale-font lines, whichever is larger.
    const int r = qMax(44, fm.height() * 3);
    const int lw = knobLabelWidth(font(), m_min, m_max) + 6;
    return {2 * r + 2 * lw + 6, 2 * r + fm.height() + QFontMetrics(font()).height() / 2 + 12};
}

void CWKnob::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool enabled = isEnabled();
    const Dial d = dialOf(this, m_min, m_max);
    const QPointF c = d.centre;
    const double R = d.radius;
    const QFont small = scaleFont(font());
    const QFontMetricsF sfm(small);
    const double span = m_max - m_min;
    // An empty span or a NaN value points at the minimum; values outside the range stop at the
    // ends. Example: range 0..10, value 5 gives 225 - 0.5 * 270 = 90, straight up.
    auto angleOf = [&](double v) {
        double f = span > 0 ? (v - m_min) / span : 0;
        if (std::isnan(f)) f = 0;
        return kStartDeg - qBound(0.0, f, 1.0) * kSweepDeg;
    };

    // Ticks and labels around the outside.
    const int maxMajors = qBound(3, int(R * 4.7 / (qMax(sfm.height(), 1.0) * 2.6)), 10);
    // maxMajors allows about 2.6 label heights per label along 4.7 radii of arc, between 3 and 10.
    const Scale s = makeScale(m_min, m_max, maxMajors);
    const QColor tickColor = greyed(theme::colours().tick, enabled);
    const QColor textColor = greyed(palette().color(QPalette::WindowText), enabled);
    if (span > 0 && s.majors.size() > 1) {
        p.setPen(QPen(tickColor, 1));
        const double minor = s.step / s.minorPerMajor;
        // Minor ticks start at the first multiple of the minor step not below m_min; the epsilons
        // absorb rounding, and 500 ticks at most are drawn. Example: min 0.25, minor 0.5 gives
        // ceil(0.5) = 1, so the first tick is at 0.5.
        const double firstMinor = std::ceil(m_min / minor - 1e-9);
        for (int i = 0; i < 500; ++i) {
            const double v = (firstMinor + i) * minor;
            if (v > m_max + minor * 1e-9) break;
            const double a = angleOf(v);
            p.drawLine(polar(c, R - 3, a), polar(c, R, a));
        }
    }
    p.setFont(small);
    for (double v : s.majors) {
        const double a = angleOf(v);
        p.setPen(QPen(tickColor, 1.4));
        p.drawLine(polar(c, R - 6, a), polar(c, R, a));
        const QString label = tickLabel(v, s);
        const double tw = sfm.horizontalAdvance(label);
        const double rad = qDegreesToRadians(a);
        // Push each label out until its nearest edge clears the ticks.
        const double ext = std::abs(std::cos(rad)) * tw / 2 + std::abs(std::sin(rad)) * sfm.height() / 2;
        // ext is half the label's extent along the radius: at the top (90 degrees) only half its
        // height, at the sides half its width.
        const QPointF lc = polar(c, R + 3 + ext, a);
        p.setPen(textColor);
        p.drawText(QRectF(lc.x() - tw / 2 - 1, lc.y() - sfm.height() / 2, tw + 2, sfm.height()),
                   Qt::AlignCenter, label);
    }

    // The value arc inside the ticks.
    const double arcR = R - 9;
    const QRectF arcBox(c.x() - arcR, c.y() - arcR, 2 * arcR, 2 * arcR);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(greyed(kArcTrack, enabled), 3, Qt::SolidLine, Qt::FlatCap));
    // Qt arc angles are in sixteenths of a degree; a negative span runs clockwise, matching the
    // scale.
    p.drawArc(arcBox, int(kStartDeg * 16), int(-kSweepDeg * 16));
    const double va = angleOf(m_value);
    // The filled arc is skipped when the value sits within 0.1 degree of the minimum.
    if (kStartDeg - va > 0.1) {
        p.setPen(QPen(greyed(kArc, enabled), 3, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(arcBox, int(kStartDeg * 16), int(-(kStartDeg - va) * 16));
    }

    // The knob: a dark cap with a skirt, and a light pointer line.
    const double body = bodyRadius(R);
    QRadialGradient shadow(c + QPointF(0, 2), body + 3);
    shadow.setColorAt(0.85, QColor(0, 0, 0, 70));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(c + QPointF(0, 2), body + 3, body + 3);
    QLinearGradient skirt(c - QPointF(body, body), c + QPointF(body, body));
    skirt.setColorAt(0, greyed(QColor(0x6b, 0x74, 0x7d), enabled));
    skirt.setColorAt(1, greyed(QColor(0x1c, 0x20, 0x24), enabled));
    // The skirt's outline doubles as the focus mark, 2 px in the highlight colour.
    p.setPen(QPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(0x15, 0x18, 0x1b),
                  hasFocus() ? 2 : 1));
    p.setBrush(skirt);
    p.drawEllipse(c, body, body);
    const double cap = body * 0.78;
    QRadialGradient face(c - QPointF(cap * 0.3, cap * 0.4), cap * 1.3);
    face.setColorAt(0, greyed(QColor(0x5c, 0x65, 0x6e), enabled));
    face.setColorAt(1, greyed(QColor(0x2a, 0x2f, 0x35), enabled));
    p.setPen(QPen(QColor(0x12, 0x15, 0x18, 160), 1));
    p.setBrush(face);
    p.drawEllipse(c, cap, cap);
    p.setPen(QPen(enabled ? QColor(0xf4, 0xf6, 0xf8) : QColor(0xd0, 0xd3, 0xd6), qMax(2.0, body / 10),
                  Qt::SolidLine, Qt::RoundCap));
    // The pointer runs from 25% to 95% of the body radius along the value's angle.
    p.drawLine(polar(c, body * 0.25, va), polar(c, body * 0.95, va));

    // The value, in the gap at the bottom of the scale.
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(textColor);
    const QFontMetricsF vfm(bold);
    // Rounded to four decimals; a non-finite value shows neither number nor unit.
    QString text = std::isfinite(m_value) ? PlainDecimal(tidy(std::round(m_value * 1e4) / 1e4)) : QString();
    if (!text.isEmpty() && !m_unit.isEmpty()) text += QLatin1Char(' ') + m_unit;
    p.drawText(QRectF(c.x() - R, c.y() + body + 1, 2 * R, vfm.height()), Qt::AlignHCenter | Qt::AlignTop,
               text);
}

void CWKnob::operatorSet(double value) {
    // Snaps to the nearest multiple of the increment before clamping, e.g. step 0.5 turns 3.3 into
    // 3.5.
    if (m_step > 0) value = std::round(value / m_step) * m_step;
    setValue(tidy(qBound(m_min, value, m_max)));
}

void CWKnob::setFromPoint(const QPoint& pos) {
    const Dial d = dialOf(this, m_min, m_max);
    const double dx = pos.x() - d.centre.x();
    const double dy = d.centre.y() - pos.y();
    if (std::hypot(dx, dy) < 3) return; // no direction at the very centre
    // atan2 gives -180..180; folding values below -90 up by 360 splits the bottom gap straight
    // down. f = (225 - a) / 270, so -45 (lower right) is 1 and 250, just left of bottom, clamps to
    // 0.
    double a = qRadiansToDegrees(std::atan2(dy, dx));
    if (a < -90) a += 360; // now -90 .. 270: the gap at the bottom is split at its middle
    const double f = qBound(0.0, (kStartDeg - a) / kSweepDeg, 1.0);
    // While dragging, passing through the gap must not flip the knob from one end to the other.
    if (m_dragging && m_max > m_min) {
        const double now = qBound(0.0, (m_value - m_min) / (m_max - m_min), 1.0);
        if (std::abs(f - now) > 0.5) return;
    }
    operatorSet(m_min + f * (m_max - m_min));
}

void CWKnob::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !operable()) {
        event->ignore();
        return;
    }
    // The press itself may jump anywhere, so the drag guard is switched on only after it.
    m_dragging = false;
    setFromPoint(event->position().toPoint());
    m_dragging = true;
}

void CWKnob::mouseMoveEvent(QMouseEvent* event) {
    // Releasing the left button, or the knob becoming inoperable, ends the drag.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton) || !operable()) {
        m_dragging = false;
        event->ignore();
        return;
    }
    setFromPoint(event->position().toPoint());
}

void CWKnob::wheelEvent(QWheelEvent* event) {
    // Only a knob the operator is working with turns with the wheel.
    if (!operable() || !hasFocus()) {
        event->ignore();
        return;
    }
    // Without an increment a notch moves 1% of the range.
    const double step = m_step > 0 ? m_step : (m_max - m_min) / 100;
    const int dy = event->angleDelta().y();
    // A value left below the range starts from the minimum, e.g. range 0..10, value -3, step 0.1
    // gives 0.1; operatorSet clamps the result.
    if (dy > 0 && m_value < m_max) operatorSet(qMax(m_value, m_min) + step);
    if (dy < 0 && m_value > m_min) operatorSet(qMin(m_value, m_max) - step);
    event->accept();
}

void CWKnob::keyPressEvent(QKeyEvent* event) {
    if (!operable()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Keys keyMove does not handle go to QWidget; handled keys with no target are swallowed. Jumps
    // go through operatorSet, other moves straight to setValue.
    const KeyMove move = keyMove(event->key(), m_value, m_min, m_max, m_step);
    if (!move.handled) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (move.to) {
        if (move.jump)
            operatorSet(*move.to);
        else
            setValue(*move.to);
    }
}

// The unit changes only the drawn text, so no relayout is requested.
void CWKnob::setUnit(const QString& unit) {
    m_unit = unit;
    update();
}
