#pragma once
// Keeping a top-level window on the part of the screen the desktop leaves free
// (its available geometry: the screen less panels and docks).

#include <QRect>

class QWidget;

// Where a window frame asked for at `wanted` goes within `available`: no larger
// than it, and moved the least that puts it wholly inside. An empty `wanted`
// takes the whole of `available`.
QRect fitToAvailable(const QRect& wanted, const QRect& available);

// Moves and shrinks a shown, unmaximised window whose frame (title bar
// included) reaches outside its screen's available geometry.
void KeepFrameOnScreen(QWidget& window);
