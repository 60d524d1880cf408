#include "shell/WindowPlace.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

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
    return fitToAvailable(saved, DefaultPlace(best));
}

QRect fitToAvailable(const QRect& wanted, const QRect& available) {
    if (wanted.isEmpty()) return available;
    QRect fitted(wanted.topLeft(), wanted.size().boundedTo(available.size()));
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() - fitted.height() + 1));
    return fitted;
}

void KeepFrameOnScreen(QWidget& window) {
    if (!window.isVisible() || (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect frame = window.frameGeometry();
    const QRect fitted = fitToAvailable(frame, screen->availableGeometry());
    if (fitted == frame) return;
    // The client area is what can be set; the frame keeps its borders around it.
    const QRect client = window.geometry();
    const QMargins border(client.left() - frame.left(), client.top() - frame.top(),
                          frame.right() - client.right(), frame.bottom() - client.bottom());
    window.resize(fitted.marginsRemoved(border).size());
    window.move(fitted.topLeft()); // a top-level window's position is its frame's
}
