#pragma once
// Awaited pieces the diode screens share.

#include "link/Commands.h"
#include "link/ModComm.h"
#include "platform/SharedState.h"

#include <qcoro/qcorotask.h>

// A step whose success only its callers inside the screen need, run as a handler of its own.
inline QCoro::Task<> Discard(QCoro::Task<bool> step) {
    co_await std::move(step);
}
