#pragma once
// Pieces the motion screens share: the pictures of the step buttons.

#include <QIcon>

// A round arrow for the step buttons.
QIcon TurnIcon(bool clockwise);
