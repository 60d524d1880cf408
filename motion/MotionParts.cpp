/*
 * Draws the round-arrow icon for the step buttons and queues the command that leaves motor-screen
 * mode. TurnIcon() paints on a transparent 32-pixel pixmap. LeaveMotorScreenMode() hands a
 * coroutine to the link with no owning screen.
 */
#include "motion/MotionParts.h"

#include "link/Commands.h"
#include "link/ModComm.h"
#include "platform/PanelTheme.h"
#include "platform/ScreenHost.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

QIcon TurnIcon(bool clockwise) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(theme::colours().drawing, 3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const QRectF r(6, 6, 20, 20);
    // A three-quarter circle, open at the top, with its head at the end it turns to.
    p.drawArc(r, 120 * 16, clockwise ? -300 * 16 : 300 * 16);
    const double endDeg = clockwise ? 120 - 300 : 120 + 300;
    const double a = endDeg * M_PI / 180.0;
    // The tip lies on the arc's circle, centre (16, 16), radius 10. Its y is negated because
    // screen y grows downward.
    const QPointF tip(16 + 10 * std::cos(a), 16 - 10 * std::sin(a));
    // Tangent of the turn at its end.
    const double t = a + (clockwise ? -M_PI / 2 : M_PI / 2);
    const QPointF dir(std::cos(t), -std::sin(t));
    const QPointF normal(-dir.y(), dir.x());
    QPainterPath head;
    // A triangle whose point is 5 pixels ahead of the tip, with a 10-pixel base 2 pixels behind
    // it.
    head.moveTo(tip + dir * 5);
    head.lineTo(tip - dir * 2 + normal * 5);
    head.lineTo(tip - dir * 2 - normal * 5);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(pen.color());
    p.drawPath(head);
    return QIcon(pm);
}

namespace {
QCoro::Task<> leaveMotorScreen(ModComm* comm) {
    co_await comm->set(Cmd::MotorScreen, 0);
}
} // namespace

void LeaveMotorScreenMode(ModComm& comm) {
    comm.run(nullptr, [c = &comm] { return leaveMotorScreen(c); });
}
