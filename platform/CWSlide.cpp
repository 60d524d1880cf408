/*
 * Draws a vertical slider, or a read-only bar, beside a scale, and turns the operator's mouse,
 * wheel and key input into values. trackRect fixes where the value runs. yOfValue and valueAtY
 * convert between a value and a height on the track, and painting, the grip and pointer input all
 * go through them. paintScale draws the ticks and labels into a cached picture, which paintEvent
 * redraws only when its key changes; the level, grip and bar text are drawn over it on every
 * paint. Operator input passes through operatorSet, which snaps to the increment and clamps to the
 * range before calling setValue; the program's own setValue is kept as given.
 */
#include "platform/CWSlide.h"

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

const QColor kTrack(0x37, 0x3e, 0x45);
const QColor kTrackEdge(0x23, 0x28, 0x2d);

constexpr int kTickLen = 7;
constexpr int kGap = 3;
constexpr int kThumbW = 26;
constexpr int kThumbH = 13;
constexpr int kBarW = 22;

} // namespace

CWSlide::CWSlide(Style style, QWidget* parent) : QWidget(parent), m_style(style) {
    // Only a slider can take the focus here, and setReadOnly keeps a bar without focus because
    // isReadOnly is always true for it.
    setFocusPolicy(style == Style::Slider ? Qt::StrongFocus : Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void CWSlide::setValue(double value) {
    // An equal value, or NaN over NaN (which never compares equal), changes nothing: there is no
    // repaint, no announcement and no valueChanged.
    if (value == m_value || (std::isnan(value) && std::isnan(m_value))) return;
    m_value = value;
    update();
    accessible::announceValue(this, value);
    emit valueChanged(value);
}

void CWSlide::setValueText(const QString& text) {
    if (text == m_valueText) return;
    m_valueText = text;
    update();
    // Announced again because what is shown changed while the value did not.
    accessible::announceValue(this, m_value);
}

void CWSlide::setRange(double minimum, double maximum) {
    // A refresh sets the same range again and again: nothing to lay out or paint then.
    if (qMin(minimum, maximum) == m_min && qMax(minimum, maximum) == m_max) return;
    // Bounds given the wrong way round are swapped, so m_min never exceeds m_max. The range sets
    // the label width, hence updateGeometry.
    m_min = qMin(minimum, maximum);
    m_max = qMax(minimum, maximum);
    updateGeometry();
    update();
}

void CWSlide::setFault(bool fault) {
    if (fault == m_fault) return;
    m_fault = fault;
    update();
    // A fault changes how the value is drawn, so the value is announced again.
    accessible::announceValue(this, m_value);
}

void CWSlide::setUnit(const QString& unit) {
    if (unit == m_unit) return;
    m_unit = unit;
    // The unit widens a bar's sizeHint, so the layout is asked again.
    updateGeometry();
    update();
}

void CWSlide::setReadOnly(bool readOnly) {
    // Only a slider's change is announced, because a bar is read-only whatever is set here.
    const bool changed = readOnly != m_readOnly && m_style == Style::Slider;
    m_readOnly = readOnly;
    if (changed) accessible::announceState(this, false, true, false);
    // Any drag in progress ends here. The focus policy follows isReadOnly, so a bar never gets
    // StrongFocus.
    m_dragging = false;
    setFocusPolicy(isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
    update();
}

int CWSlide::labelWidth() const {
    const QFontMetrics fm(scaleFont(font()));
    int w = qMax(fm.horizontalAdvance(PlainDecimal(tidy(m_min))),
                 fm.horizontalAdvance(PlainDecimal(tidy(m_max))));
    // The number of labels follows the height; room for the widest of any count.
    for (int n = 2; n <= 10; ++n) {
        // paintScale chooses 2 to 10 majors from the track's height. Measuring every count keeps
        // this width the same at any height, so a resize never needs a wider label column.
        const Scale s = makeScale(m_min, m_max, n);
        for (double v : s.majors)
            w = qMax(w, fm.horizontalAdvance(tickLabel(v, s)));
    }
    return w;
}

QSize CWSlide::sizeHint() const {
    const QFontMetrics fm(font());
    const int element = m_style == Style::Slider ? kThumbW : kBarW;
    // The sum is label column, gap, ticks, gap, then the grip or bar, plus 4 spare pixels;
    // trackRect uses the same sum without the spare.
    int w = labelWidth() + kGap + kTickLen + kGap + element + 4;
    // A bar also writes its value and unit below itself. This reserves room for the maximum with
    // one decimal and the unit, such as "40.0 A", plus a 6-pixel margin.
    if (m_style == Style::Bar)
        w = qMax(w, fm.horizontalAdvance(PlainDecimal(tidy(m_max)) + QStringLiteral(".0 ") + m_unit) + 6);
    return {w, 180};
}

QSize CWSlide::minimumSizeHint() const {
    const QFontMetrics fm(font());
    const int element = m_style == Style::Slider ? kThumbW : kBarW;
    return {labelWidth() + kGap + kTickLen + kGap + element + 4, fm.height() * 4};
}

// The track is the strip the value runs along; its top is the maximum.
QRect CWSlide::trackRect() const {
    const QFontMetrics fm(scaleFont(font()));
    const int element = m_style == Style::Slider ? kThumbW : kBarW;
    const int groupW = labelWidth() + kGap + kTickLen + kGap + element;
    // The group of labels, ticks and track is centred, but kept at least 2 pixels from the left
    // edge; the track is its rightmost element.
    const int left = qMax(2, (width() - groupW) / 2) + groupW - element;
    // The top and bottom are padded by half a label height, so the end labels are not cut off. For
    // a slider the padding is at least half the grip's height plus 2, so the grip stays inside at
    // either end.
    const int pad = qMax(fm.height() / 2 + 1, m_style == Style::Slider ? kThumbH / 2 + 2 : 3);
    int bottomPad = pad;
    // A bar keeps one line of text plus 4 pixels below the track for its value.
    if (m_style == Style::Bar) bottomPad += QFontMetrics(font()).height() + 4;
    // The track is at least 4 pixels high even in a widget that is too short.
    return QRect(left, pad, element, qMax(4, height() - pad - bottomPad));
}

double CWSlide::yOfValue(double value) const {
    const QRect t = trackRect();
    const double span = m_max - m_min;
    double f = span > 0 ? (value - m_min) / span : 0;
    if (std::isnan(f)) f = 0;
    f = qBound(0.0, f, 1.0); // beyond the scale: drawn at its end
    // Example: a track at y 10 with height 100 has its bottom at 109. The minimum maps to 110, the
    // maximum to 110 − 100 = 10 and the midpoint to 60. An empty span or a NaN value sits at the
    // bottom.
    return t.bottom() + 1 - f * (t.height());
}

double CWSlide::valueAtY(double y) const {
    const QRect t = trackRect();
    // This is the inverse of yOfValue; heights above or below the track give the maximum or the
    // minimum.
    const double f = qBound(0.0, (t.bottom() + 1 - y) / double(t.height()), 1.0);
    return m_min + f * (m_max - m_min);
}

QRectF CWSlide::thumbRect() const {
    const QRect t = trackRect();
    const double cy = yOfValue(m_value);
    // The grip is centred on the value's height and spans the track's width.
    return QRectF(t.left(), cy - kThumbH / 2.0, t.width(), kThumbH);
}

QList<QRect> CWSlide::textAreas() const {
    const QRect t = trackRect();
    // The labels stand right-aligned left of the ticks.
    QList<QRect> areas{QRect(0, 0, t.left() - kGap - kTickLen - kGap, height())};
    if (m_style == Style::Bar) {
        QFont bold = font();
        bold.setBold(true);
        // A bar's value line spans the full widget width, in the bold font paintEvent uses for it.
        areas << QRect(0, t.bottom() + 4, width(), QFontMetrics(bold).height());
    }
    // Each area is clipped to the widget, so none reaches beyond what is drawn.
    for (QRect& a : areas)
        a = a.intersected(rect());
    return areas;
}

void CWSlide::paintScale(QPainter& p, const QRect& t) {
    const bool enabled = isEnabled();
    const QFont small = scaleFont(font());
    const QFontMetricsF sfm(small);

    // Scale: ticks to the left of the track, labels right-aligned against them.
    const int maxMajors = qBound(2, int(t.height() / (sfm.height() * 1.8)), 10);
    // Majors are spaced at least 1.8 label heights apart, 2 to 10 of them. Example: a 180-pixel
    // track with labels 10 pixels high gets 180 / 18 = 10.
    const Scale s = makeScale(m_min, m_max, maxMajors);
    const double tickRight = t.left() - kGap;
    const double labelRight = tickRight - kTickLen - kGap;
    const QColor tickColor = greyed(theme::colours().tick, enabled);
    const QColor textColor = greyed(palette().color(QPalette::WindowText), enabled);
    p.setFont(small);

    // No ticks are drawn for an empty range or a scale with a single major.
    if (m_max > m_min && s.majors.size() > 1) {
        p.setPen(QPen(tickColor, 1));
        // Minor ticks are one major step divided by minorPerMajor. They start at the first
        // multiple at or above the minimum; the 1e-9 keeps a minimum that sits on a tick from
        // rounding up past it.
        const double minor = s.step / s.minorPerMajor;
        const double firstMinor = std::ceil(m_min / minor - 1e-9);
        // At most 500 minor ticks are drawn. The loop stops just past the maximum, with a small
        // tolerance so that a tick landing on the maximum through rounding is still drawn.
        for (int i = 0; i < 500; ++i) {
            const double v = (firstMinor + i) * minor;
            if (v > m_max + minor * 1e-9) break;
            // Rounding to a whole pixel and then adding half puts each one-pixel line on a single
            // row of pixels.
            const double y = std::round(yOfValue(v)) + 0.5;
            p.drawLine(QPointF(tickRight - kTickLen / 2.0, y), QPointF(tickRight, y));
        }
    }
    QList<double> labelled = s.majors;
    // The ends of a scale that does not start or stop on a major tick get a label too,
    // when there is room for it.
    for (double end : {m_min, m_max}) {
        // An end gets a label only when no major lies within two label heights of it. An end that
        // is itself a major is never labelled twice, because its distance is zero.
        bool clear = true;
        for (double v : s.majors)
            if (std::abs(yOfValue(v) - yOfValue(end)) < sfm.height() * 2.0) clear = false;
        if (clear) labelled << end;
    }
    for (double v : labelled) {
        const double y = std::round(yOfValue(v)) + 0.5;
        p.setPen(QPen(tickColor, 1.2));
        p.drawLine(QPointF(tickRight - kTickLen, y), QPointF(tickRight, y));
        p.setPen(textColor);
        // Majors use the scale's own label form; added ends are written as plain numbers.
        const QString label = s.majors.contains(v) ? tickLabel(v, s) : PlainDecimal(tidy(v));
        p.drawText(QRectF(0, y - sfm.height() / 2, labelRight, sfm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, label);
    }
}

void CWSlide::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool enabled = isEnabled();
    const QRect t = trackRect();
    const QColor textColor = greyed(palette().color(QPalette::WindowText), enabled);

    const qreal dpr = devicePixelRatioF();
    // The key holds everything the scale picture depends on: size, pixel ratio, enabled state,
    // colours, font and the range. The range is written at 17 significant digits, so any change of
    // either double changes the key.
    const QString key = QStringLiteral("%1x%2@%3 %4..%5 %6 %7 %8 %9")
                            .arg(width())
                            .arg(height())
                            .arg(dpr)
                            .arg(m_min, 0, 'g', 17)
                            .arg(m_max, 0, 'g', 17)
                            .arg(int(enabled))
                            .arg(textColor.name(), font().toString(), theme::colours().tick.name());
    if (key != m_scaleKey) {
        // The picture is sized in device pixels and marked with the ratio, so it is sharp on a
        // high-density screen yet drawn at widget size.
        m_scalePicture = QPixmap(size() * dpr);
        m_scalePicture.setDevicePixelRatio(dpr);
        // The picture is transparent, so the background shows between the ticks.
        m_scalePicture.fill(Qt::transparent);
        QPainter sp(&m_scalePicture);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.setRenderHint(QPainter::TextAntialiasing);
        paintScale(sp, t);
        m_scaleKey = key;
    }
    p.drawPixmap(0, 0, m_scalePicture);

    const QColor fill = greyed(m_fault ? theme::lamp(theme::Lamp::Fault) : theme::colours().bar, enabled);
    // vy is clamped to the track, so a value beyond the scale draws its level at the track's end.
    const double vy = yOfValue(m_value);
    if (m_style == Style::Bar) {
        const QRectF bar = QRectF(t).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(greyed(kTrackEdge, enabled), 1));
        p.setBrush(greyed(kTrack, enabled));
        p.drawRoundedRect(bar, 3, 3);
        // The level runs from the value's height down to 2 pixels above the bar's bottom, inset 2
        // pixels at each side. A level under half a pixel tall is not drawn.
        const QRectF level(bar.left() + 2, vy, bar.width() - 4, bar.bottom() - 2 - vy);
        if (level.height() > 0.5) {
            QLinearGradient g(level.topLeft(), level.topRight());
            g.setColorAt(0, fill.darker(125));
            g.setColorAt(0.4, fill.lighter(125));
            g.setColorAt(1, fill.darker(115));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(level, 2, 2);
        }
        // The value as received, under the bar.
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(textColor);
        QString text = m_valueText;
        if (text.isEmpty()) {
            // Without a value text, this shows the value rounded to four decimals (3.14159 becomes
            // 3.1416) followed by its unit. A value that is not finite shows no number.
            text = std::isfinite(m_value) ? PlainDecimal(tidy(std::round(m_value * 1e4) / 1e4)) : QString();
            if (!m_unit.isEmpty()) text += u' ' + m_unit;
        }
        const QRectF tr(0, t.bottom() + 4, width(), QFontMetricsF(bold).height());
        // The text is cut with an ellipsis at the widget's width.
        p.drawText(tr, Qt::AlignHCenter | Qt::AlignVCenter,
                   QFontMetrics(bold).elidedText(text, Qt::ElideRight, width()));
        return;
    }

    // Slider: a slot with the level filled up to a grip.
    const double cx = t.center().x() + 0.5;
    // The slot is 6 pixels wide, centred in the track, and reaches one pixel beyond each end.
    const QRectF slot(cx - 3, t.top() - 1, 6, t.height() + 2);
    p.setPen(QPen(greyed(kTrackEdge, enabled), 1));
    p.setBrush(greyed(kTrack, enabled));
    p.drawRoundedRect(slot, 3, 3);
    // The slot is filled from the value's height down to its bottom, only when that fill is over
    // half a pixel tall.
    if (slot.bottom() - vy > 0.5) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(slot.left() + 1, vy, slot.width() - 2, slot.bottom() - 1 - vy), 2, 2);
    }
    const QRectF thumb = thumbRect().adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(thumb.topLeft(), thumb.bottomLeft());
    g.setColorAt(0, greyed(QColor(0xf7, 0xf8, 0xf9), enabled));
    g.setColorAt(0.5, greyed(QColor(0xd9, 0xde, 0xe2), enabled));
    g.setColorAt(1, greyed(QColor(0xa9, 0xb1, 0xb8), enabled));
    // With the focus, the grip's border is drawn 2 pixels wide in the highlight colour.
    p.setPen(QPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(0x4a, 0x52, 0x5a),
                  hasFocus() ? 2 : 1));
    p.setBrush(g);
    p.drawRoundedRect(thumb, 3, 3);
    // The grip's index line marks the value exactly.
    p.setPen(QPen(greyed(QColor(0xc0, 0x39, 0x2b), enabled), 1.5));
    p.drawLine(QPointF(thumb.left() + 3, vy), QPointF(thumb.right() - 3, vy));
}

void CWSlide::operatorSet(double value) {
    // The value snaps to whole multiples of the step counted from zero, then is clamped. Example:
    // with step 0.5, 3.3 becomes 3.5; on a 0-to-10 range, 12 becomes 10. A step of zero or less
    // leaves the value unsnapped.
    if (m_step > 0) value = std::round(value / m_step) * m_step;
    setValue(tidy(qBound(m_min, value, m_max)));
}

void CWSlide::setFromY(int y) {
    operatorSet(valueAtY(y));
}

void CWSlide::mousePressEvent(QMouseEvent* event) {
    // Ignored presses go on to the parent widget.
    if (event->button() != Qt::LeftButton || isReadOnly() || !isEnabled()) {
        event->ignore();
        return;
    }
    const QPointF pos = event->position();
    const QRectF thumb = thumbRect();
    // Taking the grip keeps it under the pointer; a click beside it jumps there.
    m_dragOffset = thumb.adjusted(0, -2, 0, 2).contains(pos) ? pos.y() - thumb.center().y() : 0;
    m_dragging = true;
    setFromY(int(std::round(pos.y() - m_dragOffset)));
}

void CWSlide::mouseMoveEvent(QMouseEvent* event) {
    // A drag ends as soon as the button is up or the slider has become read-only or disabled.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton) || isReadOnly() || !isEnabled()) {
        m_dragging = false;
        event->ignore();
        return;
    }
    setFromY(int(std::round(event->position().y() - m_dragOffset)));
}

void CWSlide::wheelEvent(QWheelEvent* event) {
    // Only a slider the operator is working with turns with the wheel.
    if (isReadOnly() || !isEnabled() || !hasFocus()) {
        event->ignore();
        return;
    }
    // Without an increment, the wheel steps by a hundredth of the range: a 0-to-10 range steps by
    // 0.1.
    const double step = m_step > 0 ? m_step : (m_max - m_min) / 100;
    const int dy = event->angleDelta().y();
    // A value set beyond the scale steps from the nearer end: 12 on a 0-to-10 scale with step 1
    // goes down to 9. No step is taken toward an end the value has already reached.
    if (dy > 0 && m_value < m_max) operatorSet(qMax(m_value, m_min) + step);
    if (dy < 0 && m_value > m_min) operatorSet(qMin(m_value, m_max) - step);
    // The event is accepted even when no step was taken, so it is not passed on to a parent.
    event->accept();
}

void CWSlide::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly() || !isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // keyMove decides what the key does. A jump goes through operatorSet and is snapped and
    // clamped; any other move is set exactly as keyMove gives it.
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
