#pragma once
// Pieces the motion screens share: closing a screen from its own button, and
// the pictures of the step buttons.

#include <QIcon>

class ScreenBase;

// "Close": closes the screen (its window, when the main window placed it in one).
void CloseScreen(ScreenBase* screen);
// A round arrow for the step buttons.
QIcon TurnIcon(bool clockwise);
