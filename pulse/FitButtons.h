#pragma once
// Buttons of a fixed width keep their place in every language: one whose
// caption would be cut widens to it instead (German runs about a third longer).

class QWidget;

// For every push button of `screen` with a fixed width: after the screen's
// style sheet is set, so the caption is measured in the font it is drawn in.
void WidenFixedButtons(QWidget* screen);
