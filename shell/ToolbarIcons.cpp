/*
 * Draws toolbar pictures, a backdrop and a round logo with QPainter, with no image files.
 * ToolbarIcon wraps a key in VectorIconEngine, whose paint maps the requested rectangle onto the
 * design grid and hands the drawing to drawKey. pixmap and scaledPixmap paint through that same
 * path into a transparent pixmap, so every size and pixel ratio comes from one drawing. The
 * Disabled mode swaps each colour for grey, and a key that drawKey does not know leaves the icon
 * empty.
 */
#include "shell/ToolbarIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {

// The shared palette; drawKey reaches these only through its pen and fill helpers, so the disabled
// greys replace them too.
const QColor Ink(0x26, 0x3a, 0x52);
const QColor Beam(0xd8, 0x2b, 0x2b);
const QColor Green(0x2e, 0x9e, 0x4f);
const QColor Blue(0x2f, 0x6f, 0xb5);
const QColor Amber(0xe0, 0x9a, 0x1c);

// Every picture is drawn on a 32 x 32 design grid and scaled to the request.
void drawKey(QPainter& p, const QString& key, bool enabled) {
    // Needed because the strokes are scaled down from the grid, where jagged edges would show at
    // toolbar sizes.
    p.setRenderHint(QPainter::Antialiasing);
    // Disabled outlines take a darker grey (150) than disabled fills (200), so shapes stay
    // readable when greyed.
    auto pen = [&](const QColor& c, qreal w) {
        QPen pn(enabled ? c : QColor(150, 150, 150), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pn);
    };
    auto fill = [&](const QColor& c) { p.setBrush(enabled ? c : QColor(200, 200, 200)); };
    // The painter comes from the caller, so any brush it carries is cleared; shapes drawn before a
    // fill are hollow.
    p.setBrush(Qt::NoBrush);

    if (key == u"home") {
        pen(Ink, 2.2);
        fill(QColor(0xf3, 0xe6, 0xc8));
        // The roof is an open path drawn with no brush; with a brush it would be filled as a
        // triangle. The blue door is drawn last, over the body.
        QPainterPath roof;
        roof.moveTo(4, 16);
        roof.lineTo(16, 5);
        roof.lineTo(28, 16);
        p.drawRect(QRectF(8, 15, 16, 13));
        p.setBrush(Qt::NoBrush);
        p.drawPath(roof);
        fill(Blue);
        p.drawRect(QRectF(14, 20, 5, 8));
    } else if (key == u"exit") {
        pen(Ink, 2.2);
        p.drawRect(QRectF(5, 5, 14, 22));
        pen(Beam, 2.6);
        p.drawLine(QPointF(13, 16), QPointF(28, 16));
        p.drawLine(QPointF(23, 11), QPointF(28, 16));
        p.drawLine(QPointF(23, 21), QPointF(28, 16));
    } else if (key == u"remote" || key == u"keypadon") {
        const bool locked = key == u"remote";
        pen(Ink, 2.4);
        QPainterPath shackle;
        if (locked) {
            shackle.moveTo(10, 15);
            shackle.lineTo(10, 10);
            // Starting at 180 degrees and sweeping -180 runs the arc over the top, from (10, 10)
            // to (22, 10), about the centre (16, 10) with radius 6.
            shackle.arcTo(QRectF(10, 4, 12, 12), 180, -180);
            shackle.lineTo(22, 15);
        } else {
            shackle.moveTo(10, 15);
            shackle.lineTo(10, 10);
            shackle.arcTo(QRectF(10, 4, 12, 12), 180, -180);
            shackle.lineTo(22, 11);
        }
        p.drawPath(shackle);
        // The body is drawn after the shackle, so it covers the legs' ends.
        fill(locked ? Amber : Green);
        p.drawRoundedRect(QRectF(6, 15, 20, 14), 2.5, 2.5);
        pen(Ink, 2);
        p.drawLine(QPointF(16, 20), QPointF(16, 24));
    } else if (key == u"diode") {
        pen(Ink, 2.2);
        fill(QColor(0xfa, 0xd7, 0x6a));
        QPolygonF tri({QPointF(8, 8), QPointF(8, 24), QPointF(20, 16)});
        p.drawPolygon(tri);
        p.drawLine(QPointF(20, 8), QPointF(20, 24));
        p.drawLine(QPointF(3, 16), QPointF(8, 16));
        p.drawLine(QPointF(20, 16), QPointF(25, 16));
        pen(Beam, 1.8);
        p.drawLine(QPointF(22, 7), QPointF(28, 3));
        p.drawLine(QPointF(25, 10), QPointF(30, 7));
    } else if (key == u"chiller") {
        pen(Blue, 2.2);
        for (int i = 0; i < 3; ++i) {
            const qreal a = qDegreesToRadians(90.0 + i * 60.0);
            const QPointF d(std::cos(a) * 12, std::sin(a) * 12);
            p.drawLine(QPointF(16, 16) - d, QPointF(16, 16) + d);
        }
        fill(Blue);
        p.drawEllipse(QPointF(16, 16), 3, 3);
    } else if (key == u"harmonic") {
        pen(Ink, 2);
        fill(QColor(0xc9, 0xe2, 0xf5));
        QPolygonF crystal({QPointF(12, 6), QPointF(20, 6), QPointF(22, 26), QPointF(10, 26)});
        p.drawPolygon(crystal);
        pen(Beam, 2.4);
        p.drawLine(QPointF(2, 16), QPointF(11, 16));
        pen(Green, 2.4);
        p.drawLine(QPointF(21, 16), QPointF(30, 16));
    } else if (key == u"twinpulse") {
        pen(Ink, 1.6);
        p.drawLine(QPointF(3, 26), QPointF(29, 26));
        pen(Beam, 2.4);
        QPainterPath pulses;
        pulses.moveTo(3, 26);
        pulses.lineTo(8, 26);
        pulses.lineTo(10, 7);
        pulses.lineTo(12, 26);
        pulses.lineTo(18, 26);
        pulses.lineTo(20, 13);
        pulses.lineTo(22, 26);
        pulses.lineTo(29, 26);
        p.drawPath(pulses);
    } else if (key == u"pow") {
        pen(Ink, 2);
        fill(QColor(0xe8, 0xee, 0xf4));
        p.drawEllipse(QRectF(9, 5, 14, 22));
        pen(Beam, 3);
        p.drawLine(QPointF(2, 16), QPointF(9, 16));
        pen(QColor(0xee, 0x8a, 0x8a), 1.8);
        p.drawLine(QPointF(23, 16), QPointF(30, 16));
    } else if (key == u"burst") {
        pen(Beam, 2.2);
        // Bars sit 5.5 apart at x 5, 10.5, 16, 21.5 and 27; i % 2 alternates their tops between y
        // 9 and y 13.
        for (int i = 0; i < 5; ++i) p.drawLine(QPointF(5 + i * 5.5, 26), QPointF(5 + i * 5.5, 9 + (i % 2) * 4));
        pen(Ink, 1.6);
        p.drawLine(QPointF(2, 27), QPointF(30, 27));
    } else if (key == u"program") {
        pen(Ink, 2);
        fill(Qt::white);
        p.drawRoundedRect(QRectF(6, 3, 20, 26), 2, 2);
        pen(Blue, 2);
        // Odd rows stop at x 18 and even rows at 22, so the lines alternate in length.
        for (int i = 0; i < 4; ++i) p.drawLine(QPointF(10, 10 + i * 5), QPointF(i % 2 ? 18 : 22, 10 + i * 5));
    } else if (key == u"manual") {
        pen(Ink, 2);
        fill(QColor(0xd5, 0x5a, 0x3a));
        p.drawRoundedRect(QRectF(7, 4, 18, 24), 1.5, 1.5);
        pen(Qt::white, 2);
        p.drawLine(QPointF(11, 10), QPointF(21, 10));
        p.drawLine(QPointF(11, 14), QPointF(18, 14));
    } else if (key == u"about") {
        pen(Blue, 2.2);
        fill(QColor(0xe3, 0xef, 0xfb));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        // With no pen, the dot and the bar are drawn as fill only.
        p.setPen(Qt::NoPen);
        fill(Blue);
        p.drawEllipse(QPointF(16, 10.5), 1.9, 1.9);
        p.drawRoundedRect(QRectF(14.2, 14, 3.6, 10), 1.5, 1.5);
    }
}

class VectorIconEngine : public QIconEngine {
public:
    explicit VectorIconEngine(const QString& key) : m_key(key) {}
    // save and restore keep the translate and scale from leaking into the caller's painter. For a
    // 24 pixel rectangle the factor is 0.75, so grid point (16, 16) lands at (12, 12); a rectangle
    // that is not square stretches the picture.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 32.0, rect.height() / 32.0);
        drawKey(*painter, m_key, mode != QIcon::Disabled);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        // The transparent fill keeps unpainted grid areas see-through.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // Painting happens in physical pixels and the ratio is set after: size 24 at scale 2 gives
        // a 48 by 48 pixmap that reports 24 logical pixels.
        QPixmap pm(size * scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size * scale), mode, state);
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    // Copies carry only the key, because each drawing is rebuilt from it.
    QIconEngine* clone() const override { return new VectorIconEngine(m_key); }

private:
    QString m_key;
};

} // namespace

QIcon ToolbarIcon(const QString& key) { return QIcon(new VectorIconEngine(key)); }

void PaintBackdrop(QPainter& p, const QRect& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The sky fades from top to bottom; the beam crosses at 62 percent of the height and meets the
    // crystal at 58 percent of the width.
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0x1d, 0x2b, 0x3c));
    sky.setColorAt(1, QColor(0x0e, 0x16, 0x20));
    p.fillRect(r, sky);

    // A beam crossing the frame, doubled in frequency by a crystal: red, then green.
    const qreal y = r.top() + r.height() * 0.62;
    const qreal cx = r.left() + r.width() * 0.58;
    auto beam = [&](const QPointF& a, const QPointF& b, const QColor& c) {
        // Widths 18, 14, 10 and 6 are drawn with alpha 18 and build up a soft glow; the last pass,
        // at width 2, is the bright core with alpha 200.
        for (int w = 18; w >= 2; w -= 4) {
            QColor glow = c;
            glow.setAlpha(w == 2 ? 200 : 18);
            p.setPen(QPen(glow, w, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(a, b);
        }
    };
    beam(QPointF(r.left(), y), QPointF(cx, y), QColor(0xe0, 0x3a, 0x3a));
    // The green part rises by 8 percent of the height over its run to the right edge.
    beam(QPointF(cx, y), QPointF(r.right(), y - r.height() * 0.08), QColor(0x3a, 0xd0, 0x6a));
    QPolygonF crystal;
    // The half height is never below 18; for a 600 pixel high frame it is 30. The top is narrower
    // (0.6 s) than the bottom (0.8 s).
    const qreal s = qMax<qreal>(18, r.height() * 0.05);
    crystal << QPointF(cx - s * 0.6, y - s) << QPointF(cx + s * 0.6, y - s) << QPointF(cx + s * 0.8, y + s)
            << QPointF(cx - s * 0.8, y + s);
    p.setPen(QPen(QColor(0x9f, 0xc8, 0xe8, 160), 1.5));
    p.setBrush(QColor(0x9f, 0xc8, 0xe8, 50));
    p.drawPolygon(crystal);

    p.setPen(QColor(255, 255, 255, 38));
    QFont f = p.font();
    // The font is at least 14 points and otherwise height / 22, so an 880 pixel frame gives 40;
    // the text sits 24 from the right and 16 from the bottom.
    f.setPointSizeF(qMax<qreal>(14, r.height() / 22.0));
    f.setBold(true);
    p.setFont(f);
    p.drawText(r.adjusted(0, 0, -24, -16), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("LASER Controller"));
    p.restore();
}

void PaintLogo(QPainter& p, const QRect& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Uses the shorter side, so the round logo stays circular and centred in any rectangle.
    const qreal s = qMin(r.width(), r.height());
    const QRectF box(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    QRadialGradient g(box.center(), s / 2);
    g.setColorAt(0, QColor(0x2f, 0x6f, 0xb5));
    g.setColorAt(1, QColor(0x1d, 0x2b, 0x3c));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(box);
    // Both strokes are s / 14 wide; red runs from 18 percent in to the centre, and green rises 16
    // percent of the side to 18 percent short of the right edge.
    p.setPen(QPen(QColor(0xe0, 0x3a, 0x3a), s / 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(box.left() + s * 0.18, box.center().y()), QPointF(box.center().x(), box.center().y()));
    p.setPen(QPen(QColor(0x3a, 0xd0, 0x6a), s / 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(box.center().x(), box.center().y()),
               QPointF(box.right() - s * 0.18, box.center().y() - s * 0.16));
    p.restore();
}
