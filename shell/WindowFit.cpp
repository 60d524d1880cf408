/*
 * Fits a window's frame inside its screen's free area: fitToAvailable caps the size and then
 * shifts the rectangle inside, and KeepFrameOnScreen applies that result to a shown, unmaximised
 * window through its client size and frame position.
 */
#include "shell/WindowFit.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

QRect fitToAvailable(const QRect& wanted, const QRect& available) {
    if (wanted.isEmpty()) return available;
    QRect fitted(wanted.topLeft(), wanted.size().boundedTo(available.size()));
    // The size is already capped, so the upper bound never falls below the lower one; e.g.
    // available 0..1919, width 800, left 1500 gives clamp(1500, 0, 1120) = 1120.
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
    // resize sets the client size, so the frame's borders are taken off the fitted frame first.
    window.resize(fitted.marginsRemoved(border).size());
    window.move(fitted.topLeft()); // a top-level window's position is its frame's
}
