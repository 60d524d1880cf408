#pragma once
// Pieces the motion screens share: leaving a screen from its own buttons, and
// the pictures of the step buttons.

#include <QIcon>

class ScreenBase;

// "HOME": the home layout, once the clicked handler has returned (it closes
// this screen with the others).
void GoHomeLater(ScreenBase* screen);
// "Close": closes the screen (its window, when the main window placed it in one).
void CloseScreen(ScreenBase* screen);
// A round arrow for the step buttons.
QIcon TurnIcon(bool clockwise);
