#pragma once
// Where the main window opens: the place it had when it was last closed, as
// long as that still lies on one of the screens the desktop offers now.

#include <QList>
#include <QRect>

// The normal (not maximised) place when nothing usable is remembered: the
// screen's available area, less room for the window manager's frame and title
// bar, so un-maximising never puts the title bar above the screen.
QRect DefaultPlace(const QRect& available);

// `saved` (the window's inside, as normalGeometry gives it) fitted into the
// available area of the screen it lies on most: shrunk to fit and moved in
// whole, title bar included. A null rectangle when it lies on none of them
// (a screen since removed) or is no usable rectangle: the caller takes the defaults.
QRect FitOnScreens(const QRect& saved, const QList<QRect>& available);

// Where a window frame asked for at `wanted` goes within `available`: no larger
// than it, and moved the least that puts it wholly inside. An empty `wanted`
// takes the whole of `available`.
QRect fitToAvailable(const QRect& wanted, const QRect& available);

class QWidget;
// Moves and shrinks a shown, unmaximised window whose frame (title bar
// included) reaches outside its screen's available geometry.
void KeepFrameOnScreen(QWidget& window);
