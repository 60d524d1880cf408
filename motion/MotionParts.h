#pragma once
// Pieces the motion screens share: the pictures of the step buttons, and the
// motor-screen mode the motor screens leave when they close.

#include <QIcon>

class ModComm;

// A round arrow for the step buttons.
QIcon TurnIcon(bool clockwise);

// Ends motor-screen mode (command 4 with 0) through the link's queue. The
// handler belongs to the program, not to the closing screen, so it is sent
// even then, after any handler still running.
void LeaveMotorScreenMode(ModComm& comm);
