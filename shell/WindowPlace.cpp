#include "shell/WindowPlace.h"

namespace {
// Room for the window manager's decorations around the window's inside.
constexpr int kFrame = 8;
constexpr int kTitleBar = 40;
// Smaller than this is no place an operator chose.
constexpr int kSmallest = 200;
// Less of the window than this on a screen, and it is not on that screen.
constexpr int kVisible = 100;
} // namespace

QRect DefaultPlace(const QRect& available) {
    return available.adjusted(kFrame, kTitleBar, -kFrame, -kFrame);
}

QRect FitOnScreens(const QRect& saved, const QList<QRect>& available) {
    if (!saved.isValid() || saved.width() < kSmallest || saved.height() < kSmallest) return {};
    QRect best;
    qint64 bestShown = 0;
    for (const QRect& screen : available) {
        const QRect shown = saved.intersected(screen);
        const qint64 area = qint64(shown.width()) * shown.height();
        if (shown.width() >= kVisible && shown.height() >= kVisible && area > bestShown) {
            bestShown = area;
            best = screen;
        }
    }
    if (best.isNull()) return {};
    const QRect room = DefaultPlace(best);
    QRect out(saved.topLeft(), saved.size().boundedTo(room.size()));
    out.moveLeft(qBound(room.left(), out.left(), room.right() - out.width() + 1));
    out.moveTop(qBound(room.top(), out.top(), room.bottom() - out.height() + 1));
    return out;
}
