#pragma once

#include <qcoro/qcorotask.h>

class frm1Main;

// Reads the controller's option bytes and shows the menus and toolbar buttons
// of the options this laser has and of the user's role. Stops at the first
// failed read: the menus of that step and of later steps stay hidden.
// Awaited inside a handler of the link's queue.
QCoro::Task<> ConfigureFeatures(frm1Main& main);
