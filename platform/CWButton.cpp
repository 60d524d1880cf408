/*
 * Draws and drives a two-state panel control in one of three styles: a Toggle switch with off and
 * on words beside a pill, a Lamp showing a coloured light and a word, and a Latch push button with
 * an indicator strip. m_value holds the state, m_pressed a mouse press in progress, and m_readOnly
 * whether mouse and Space may change it; a Lamp starts read-only and without focus. Operator
 * changes go through operatorToggle, which sets the value and then emits clicked, while setters
 * that change what a screen reader would say call accessible::announceState. Sizing, painting and
 * textAreas share the same layout helpers, so the reported text areas match where words are drawn.
 */
#include "platform/CWButton.h"

#include "platform/Accessible.h"
#include "platform/PanelTheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Fixed colours for the toggle track when on and when off, and the frame line shared by the track
// and the latch face.
const QColor kSwitchOn(0x2e, 0x8b, 0x57);
const QColor kSwitchOff(0x8a, 0x93, 0x9c);
const QColor kFrame(0x4a, 0x52, 0x5a);

// A disabled control keeps its shapes but loses its colour.
QColor greyed(const QColor& c, bool enabled) {
    // Disabled colours keep their hue, keep 12% of their saturation and get lightness moved into
    // 0.55 to 0.90; lightness 0.2 becomes 0.55 + 0.07 = 0.62. A hue of -1, meaning achromatic, is
    // taken as 0.
    if (enabled) return c;
    const float l = c.lightnessF();
    return QColor::fromHslF(c.hslHueF() < 0 ? 0 : c.hslHueF(), c.hslSaturationF() * 0.12f, 0.55f + l * 0.35f);
}

} // namespace

CWButton::CWButton(Style style, QWidget* parent) : QWidget(parent), m_style(style) {
    // Only the style at construction decides this; setStyle leaves the read-only flag and focus
    // policy as they are.
    m_readOnly = style == Style::Lamp;
    setFocusPolicy(m_readOnly ? Qt::NoFocus : Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CWButton::setValue(bool on) {
    // Setting the same value does nothing, so no repaint, announcement or valueChanged follows.
    // valueChanged fires for program changes too, while clicked comes only from operatorToggle.
    if (on == m_value) return;
    m_value = on;
    update();
    // A lamp's name carries its state ("Water Flow, fault").
    accessible::announceState(this, true, false, m_style == Style::Lamp);
    emit valueChanged(on);
}

void CWButton::setStyle(Style style) {
    if (style == m_style) return;
    m_style = style;
    // The size hints depend on the style, so layouts are asked to recompute them.
    updateGeometry();
    update();
}

void CWButton::setOnText(const QString& text) {
    // The text is stored and announced as a name change even when it equals the old text; the
    // words change both the size hints and what a reader says.
    m_onText = text;
    updateGeometry();
    update();
    accessible::announceState(this, false, false, true);
}

void CWButton::setOffText(const QString& text) {
    m_offText = text;
    updateGeometry();
    update();
    accessible::announceState(this, false, false, true);
}

void CWButton::setLamp(theme::Lamp lamp) {
    if (lamp == m_lamp) return;
    m_lamp = lamp;
    update();
    // The lamp colour only enters the spoken name of a Lamp, through its state word, so other
    // styles announce nothing here.
    accessible::announceState(this, false, false, m_style == Style::Lamp);
}

void CWButton::setReadOnly(bool readOnly) {
    const bool changed = readOnly != m_readOnly;
    m_readOnly = readOnly;
    // Only a real change is announced, but the rest runs every time: m_pressed is cleared so a
    // press begun before cannot finish as a click.
    if (changed) accessible::announceState(this, false, true, false);
    m_pressed = false;
    setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    update();
}

QSize CWButton::sizeHint() const {
    const QFontMetrics fm(font());
    const int h = fm.height();
    switch (m_style) {
    case Style::Toggle: {
        // The active text is drawn bold; room for either in bold.
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics bfm(bold);
        // The pill is at least 20 high and twice as wide, plus 8; with a font 16 high it is 22,
        // giving 52 pixels before the words, each counted bold with 10 pixels of spacing.
        const int pillH = qMax(20, h + 6);
        int w = pillH * 2 + 8;
        if (!m_offText.isEmpty()) w += bfm.horizontalAdvance(m_offText) + 10;
        if (!m_onText.isEmpty()) w += bfm.horizontalAdvance(m_onText) + 10;
        return {w, pillH + 8};
    }
    case Style::Lamp: {
        // The lamp cell is square, at least 28; words take their width plus a 6-pixel gap beside
        // it.
        const int d = qMax(28, h + 12);
        const int tw = qMax(fm.horizontalAdvance(m_onText), fm.horizontalAdvance(m_offText));
        return {d + 4 + (tw > 0 ? tw + 6 : 0), d + 4};
    }
    case Style::Latch: {
        const int tw = qMax(fm.horizontalAdvance(m_onText), fm.horizontalAdvance(m_offText));
        // A latch is at least 64 wide and otherwise 28 wider than its longer word.
        return {qMax(64, tw + 28), h + 20};
    }
    }
    return {60, 28};
}

QSize CWButton::minimumSizeHint() const {
    const QFontMetrics fm(font());
    // The words are the state where colour cannot be told apart: a layout may
    // squeeze the gaps and the knob, never the words (drawn bold when active).
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics bfm(bold);
    // Each word counts its bold width plus one pixel of rounding room, and nothing when empty.
    auto word = [&](const QString& text) { return text.isEmpty() ? 0 : bfm.horizontalAdvance(text) + 1; };
    switch (m_style) {
    case Style::Toggle: {
        const int words = word(m_offText) + word(m_onText);
        const int gaps = (m_offText.isEmpty() ? 0 : 3) + (m_onText.isEmpty() ? 0 : 3);
        // The knob at its smallest (14 high, 1.9 times as wide) and the 2-pixel rim each side.
        const int w = words > 0 ? words + gaps + 27 + 4 + 1 : qMax(20, fm.height() + 6) * 2 + 4;
        // The height fits either half the normal pill plus 6 or the text line plus 4, whichever is
        // larger.
        return {w, qMax(qMax(20, fm.height() + 6) / 2 + 6, words > 0 ? fm.height() + 4 : 0)};
    }
    case Style::Lamp:
        return {12, 12};
    case Style::Latch:
        // The face's 6-pixel inset, its edge and the rim, each side.
        return {qMax(24, qMax(word(m_onText), word(m_offText)) + 18), fm.height() + 8};
    }
    return {12, 12};
}

void CWButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The 2-pixel margin leaves room for the focus rings drawn just outside the pill and the lamp
    // bezel.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    switch (m_style) {
    case Style::Toggle:
        paintToggle(p, r);
        break;
    case Style::Lamp:
        paintLamp(p, r);
        break;
    case Style::Latch:
        paintLatch(p, r);
        break;
    }
}

CWButton::ToggleLayout CWButton::toggleLayout(const QRectF& r) const {
    const QFontMetricsF fm(font());
    ToggleLayout l;
    // The pill wants the font height plus 8, is kept no wider than about half the width at 1.9
    // times its height, never under 14 and never taller than the rect.
    l.pillH = qMin(r.height(), qMax<qreal>(14, qMin<qreal>(fm.height() + 8, r.width() / 2.2)));
    qreal gap = 8;

    // Off text, pill, on text, centred as one group. Squeezed, the gaps and
    // then the pill give way first: the words are what the operator reads.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetricsF bfm(bold);
    qreal offW = m_offText.isEmpty() ? 0 : bfm.horizontalAdvance(m_offText) + 1;
    qreal onW = m_onText.isEmpty() ? 0 : bfm.horizontalAdvance(m_onText) + 1;
    const int gaps = (offW > 0 ? 1 : 0) + (onW > 0 ? 1 : 0);
    // over is how far the group overflows. With width 100, words of 30 and 30 and a 20-high pill:
    // 30 + 30 + 38 + 16 - 100 = 14. The gaps can give up to 5 each, so the gap becomes 3 and 4
    // remain.
    qreal over = offW + onW + l.pillH * 1.9 + gaps * gap - r.width();
    if (over > 0 && gaps > 0) {
        const qreal given = qMin(over, gaps * (gap - 3));
        gap -= given / gaps;
        over -= given;
    }
    // The remaining 4 shrink the pill to 20 - 4 / 1.9, about 17.9 high, but not under 14 (or its
    // height when already smaller).
    if (over > 0) l.pillH = qMax<qreal>(qMin<qreal>(14, l.pillH), l.pillH - over / 1.9);
    const qreal pillW = l.pillH * 1.9;
    const qreal textRoom = qMax<qreal>(0, r.width() - pillW - (offW > 0 ? gap : 0) - (onW > 0 ? gap : 0));
    // Only when gaps and pill have given all they can are the words shrunk in proportion; the
    // painter then elides them to the space left.
    if (offW + onW > textRoom) {
        const qreal scale = textRoom / (offW + onW);
        offW *= scale;
        onW *= scale;
    }
    const qreal groupW = offW + onW + pillW + (offW > 0 ? gap : 0) + (onW > 0 ? gap : 0);
    // The group is centred in r; the off-text rect is placed even at zero width, and the drawing
    // and area code skip it.
    qreal x = r.left() + (r.width() - groupW) / 2;
    l.offText = QRectF(x, r.top(), offW, r.height());
    if (offW > 0) x += offW + gap;
    l.pill = QRectF(x, r.center().y() - l.pillH / 2, pillW, l.pillH);
    x += pillW + gap;
    l.onText = QRectF(x, r.top(), onW, r.height());
    return l;
}

QList<QRect> CWButton::textAreas() const {
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    QList<QRectF> areas;
    switch (m_style) {
    case Style::Toggle: {
        // A word squeezed to nothing is not written.
        const ToggleLayout l = toggleLayout(r);
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics bfm(bold);
        const QFontMetrics fm(font());
        auto shown = [&](const QString& text, const QRectF& a, bool active) {
            // elidedText returns empty when not even the ellipsis fits, so such a word gets no
            // area; the active word is measured bold, as it is painted.
            return !(active ? bfm : fm).elidedText(text, Qt::ElideRight, int(a.width()) + 1).isEmpty();
        };
        if (shown(m_offText, l.offText, !m_value)) areas << l.offText;
        if (shown(m_onText, l.onText, m_value)) areas << l.onText;
        break;
    }
    case Style::Lamp:
        areas << lampTextRect(r);
        break;
    case Style::Latch:
        if (!m_onText.isEmpty() || !m_offText.isEmpty()) areas << latchTextRect(r);
        break;
    }
    QList<QRect> out;
    for (const QRectF& a : std::as_const(areas))
        if (a.width() >= 1 && a.height() >= 1) out << a.toAlignedRect().intersected(rect());
    return out;
}

void CWButton::paintToggle(QPainter& p, const QRectF& r) {
    const bool enabled = isEnabled();
    const ToggleLayout l = toggleLayout(r);
    const qreal pillH = l.pillH;
    const qreal cy = r.center().y();
    QFont bold = font();
    bold.setBold(true);

    const QColor textOn = greyed(palette().color(QPalette::WindowText), enabled);
    // The word of the other state is dimmed, yet still reads on the panel.
    QColor textOff = textOn;
    // The inactive word is drawn at 70% opacity in regular weight, the active one in full colour
    // and bold.
    textOff.setAlphaF(0.7f);
    auto drawText = [&](const QString& text, const QRectF& tr, bool active) {
        if (tr.width() <= 0) return;
        p.setFont(active ? bold : font());
        p.setPen(active ? textOn : textOff);
        p.drawText(tr, Qt::AlignCenter,
                   QFontMetrics(p.font()).elidedText(text, Qt::ElideRight, int(tr.width()) + 1));
    };
    // Painting order is off word, track, symbol, knob, on word, focus ring, so the knob covers the
    // symbol's side of the track.
    drawText(m_offText, l.offText, !m_value);

    const QRectF pill = l.pill;
    const QColor track = greyed(m_value ? kSwitchOn : kSwitchOff, enabled);
    QLinearGradient tg(pill.topLeft(), pill.bottomLeft());
    tg.setColorAt(0, track.darker(125));
    tg.setColorAt(1, track.lighter(110));
    p.setPen(QPen(kFrame, 1));
    p.setBrush(tg);
    p.drawRoundedRect(pill, pillH / 2, pillH / 2);

    // "I" on the lit side, "O" on the dark side, like a panel switch.
    p.setPen(QPen(QColor(255, 255, 255, enabled ? 220 : 150), qMax<qreal>(1.5, pillH / 12)));
    // The symbol goes on the side away from the knob: when on, the knob sits right and the bar is
    // drawn left; when off, the knob sits left and the ring is drawn right.
    if (m_value) {
        const qreal lx = pill.left() + pillH * 0.55;
        p.drawLine(QPointF(lx, cy - pillH * 0.2), QPointF(lx, cy + pillH * 0.2));
    } else {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(pill.right() - pillH * 0.55, cy), pillH * 0.16, pillH * 0.16);
    }

    // The knob is inset 2 pixels inside the track and slides between its two ends.
    const qreal kd = pillH - 4;
    const qreal kx = m_value ? pill.right() - 2 - kd : pill.left() + 2;
    const QRectF knob(kx, cy - kd / 2, kd, kd);
    QLinearGradient kg(knob.topLeft(), knob.bottomLeft());
    kg.setColorAt(0, QColor(0xfb, 0xfb, 0xfb));
    // The knob's lower shade darkens while the mouse is held down on it.
    kg.setColorAt(1, m_pressed ? QColor(0xb8, 0xbe, 0xc4) : QColor(0xd3, 0xd8, 0xdc));
    p.setPen(QPen(QColor(0x5b, 0x63, 0x6b), 1));
    p.setBrush(kg);
    p.drawEllipse(knob);

    drawText(m_onText, l.onText, m_value);

    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRoundedRect(pill.adjusted(-2, -2, 2, 2), pillH / 2 + 2, pillH / 2 + 2);
    }
}

QString CWButton::lampText() const {
    // When on, the on word is used, falling back to the off word; when off, only the off word is
    // used, so a lamp with only an on word is silent while dark.
    return m_value ? (m_onText.isEmpty() ? m_offText : m_onText) : m_offText;
}

QRectF CWButton::lampCell(const QRectF& r) const {
    const qreal d = qMin(r.width(), r.height());
    // The light is a square on the shorter side, centred when there is no word and flush left when
    // one follows it.
    return QRectF(lampText().isEmpty() ? r.center().x() - d / 2 : r.left(), r.center().y() - d / 2, d, d);
}

QRectF CWButton::lampTextRect(const QRectF& r) const {
    if (lampText().isEmpty()) return {};
    const QRectF cell = lampCell(r);
    // The word starts 4 pixels right of the light and takes the rest of the width.
    return QRectF(cell.right() + 4, r.top(), r.right() - cell.right() - 4, r.height());
}

void CWButton::paintLamp(QPainter& p, const QRectF& r) {
    const bool enabled = isEnabled();
    const QString text = lampText();
    const QRectF cell = lampCell(r);
    const qreal d = cell.width();
    const QPointF c = cell.center();
    // Bezel radius is 40% of the cell and the coloured body 33%, leaving the outer 10% for the
    // glow.
    const qreal bezel = d * 0.40;
    const qreal body = d * 0.33;
    const QColor color = greyed(theme::lamp(m_lamp), enabled);
    // A disabled lamp is drawn dark even when its value is on.
    const bool lit = m_value && enabled;

    if (lit) {
        QRadialGradient glow(c, d / 2);
        QColor g = color;
        g.setAlpha(150);
        glow.setColorAt(0.55, g);
        g.setAlpha(0);
        glow.setColorAt(1, g);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, d / 2, d / 2);
    }

    QLinearGradient ring(cell.topLeft(), cell.bottomRight());
    ring.setColorAt(0, QColor(0xb9, 0xc0, 0xc6));
    ring.setColorAt(1, QColor(0x3d, 0x43, 0x49));
    p.setPen(QPen(QColor(0x33, 0x38, 0x3d), 1));
    p.setBrush(ring);
    p.drawEllipse(c, bezel, bezel);

    QRadialGradient face(c - QPointF(body * 0.35, body * 0.35), body * 1.4);
    if (lit) {
        face.setColorAt(0, color.lighter(175));
        face.setColorAt(0.45, color);
        face.setColorAt(1, color.darker(140));
    } else {
        // A dark lamp keeps a trace of its colour so red and green stay distinguishable.
        const QColor dark = QColor::fromHsvF(color.hsvHueF() < 0 ? 0 : color.hsvHueF(),
                                             color.hsvSaturationF() * 0.55f, 0.30f);
        face.setColorAt(0, dark.lighter(160));
        face.setColorAt(1, dark.darker(160));
    }
    p.setPen(QPen(QColor(0x22, 0x26, 0x2a), 1));
    p.setBrush(face);
    p.drawEllipse(c, body, body);

    // Specular highlight.
    QRadialGradient highlight(c - QPointF(0, body * 0.45), body * 0.6);
    highlight.setColorAt(0, QColor(255, 255, 255, lit ? 170 : 70));
    highlight.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(highlight);
    p.drawEllipse(QRectF(c.x() - body * 0.6, c.y() - body * 0.9, body * 1.2, body * 0.8));

    if (!text.isEmpty()) {
        p.setPen(greyed(palette().color(QPalette::WindowText), enabled));
        const QRectF tr = lampTextRect(r);
        p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text, Qt::ElideRight, int(tr.width()) + 1));
    }
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawEllipse(c, bezel + 2, bezel + 2);
    }
}

QRectF CWButton::latchStrip(const QRectF& r) const {
    // Down means latched or held; the strip spans the middle 40% of the face and drops one pixel
    // when down.
    const bool down = m_value || m_pressed;
    const QRectF face = r.adjusted(1, 1, -1, -1);
    const qreal stripH = qMax<qreal>(3, face.height() / 9);
    return QRectF(face.left() + face.width() * 0.3, face.top() + 4 + (down ? 1 : 0), face.width() * 0.4,
                  stripH);
}

QRectF CWButton::latchTextRect(const QRectF& r) const {
    const QRectF face = r.adjusted(1, 1, -1, -1);
    // The word fills the face below the strip with 6-pixel side insets, and drops one pixel with
    // the face when down.
    QRectF tr = face.adjusted(6, latchStrip(r).bottom() - face.top(), -6, 0);
    if (m_value || m_pressed) tr.translate(0, 1);
    return tr;
}

void CWButton::paintLatch(QPainter& p, const QRectF& r) {
    const bool enabled = isEnabled();
    const bool down = m_value || m_pressed;
    const QRectF face = r.adjusted(1, 1, -1, -1);
    const qreal radius = qMin<qreal>(5, face.height() / 4);

    // Raised when out, sunk and darker when latched in.
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    if (down) {
        g.setColorAt(0, greyed(QColor(0x9d, 0xa6, 0xae), enabled));
        g.setColorAt(0.25, greyed(QColor(0xb8, 0xc0, 0xc7), enabled));
        g.setColorAt(1, greyed(QColor(0xcc, 0xd2, 0xd7), enabled));
    } else {
        g.setColorAt(0, greyed(QColor(0xfa, 0xfb, 0xfc), enabled));
        g.setColorAt(1, greyed(QColor(0xcf, 0xd5, 0xda), enabled));
    }
    p.setPen(QPen(hasFocus() ? palette().color(QPalette::Highlight) : kFrame, hasFocus() ? 2 : 1));
    p.setBrush(g);
    p.drawRoundedRect(face, radius, radius);
    if (down) {
        // Inner shadow along the top edge.
        p.setPen(QPen(QColor(0, 0, 0, 60), 2));
        p.drawLine(QPointF(face.left() + radius, face.top() + 2),
                   QPointF(face.right() - radius, face.top() + 2));
    }

    // An indicator strip that lights with the latched state.
    const QRectF strip = latchStrip(r);
    const qreal stripH = strip.height();
    const QColor lampColor = greyed(theme::lamp(m_lamp), enabled);
    p.setPen(Qt::NoPen);
    // The strip shows full lamp colour only when latched and enabled; otherwise a dim shade of the
    // same hue.
    p.setBrush(m_value && enabled ? lampColor
                                  : QColor::fromHsvF(lampColor.hsvHueF() < 0 ? 0 : lampColor.hsvHueF(),
                                                     lampColor.hsvSaturationF() * 0.4f, 0.35f));
    p.drawRoundedRect(strip, stripH / 2, stripH / 2);

    // Unlike the lamp, the latch falls back to the other word in either state, so one word is
    // enough.
    const QString text =
        m_value ? (m_onText.isEmpty() ? m_offText : m_onText) : (m_offText.isEmpty() ? m_onText : m_offText);
    if (!text.isEmpty()) {
        const QRectF tr = latchTextRect(r);
        p.setPen(greyed(QColor(0x1d, 0x22, 0x27), enabled));
        p.drawText(tr, Qt::AlignCenter, fontMetrics().elidedText(text, Qt::ElideRight, int(tr.width()) + 1));
    }
}

void CWButton::operatorToggle() {
    // valueChanged is emitted before clicked, and both follow the state change.
    setValue(!m_value);
    emit clicked();
}

void CWButton::mousePressEvent(QMouseEvent* event) {
    // Other buttons, and presses while not operable, are ignored so they pass to the parent.
    if (event->button() != Qt::LeftButton || !operable()) {
        event->ignore();
        return;
    }
    m_pressed = true;
    update();
}

void CWButton::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no press of our own, such as one begun before setReadOnly cleared it, is
    // ignored.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    update();
    // Like a push button: releasing outside the control cancels the click.
    if (operable() && rect().contains(event->position().toPoint())) operatorToggle();
}

void CWButton::keyPressEvent(QKeyEvent* event) {
    // Auto-repeat is ignored so holding Space toggles once; the key press alone toggles, without
    // waiting for release.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && operable()) {
        operatorToggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CWButton::focusOutEvent(QFocusEvent* event) {
    // Losing focus cancels a press in progress, so a later release cannot toggle.
    m_pressed = false;
    QWidget::focusOutEvent(event);
    update();
}
