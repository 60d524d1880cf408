#pragma once
// Awaited pieces the diode screens share.

#include "link/Commands.h"
#include "link/ModComm.h"
#include "platform/SharedState.h"

#include <qcoro/qcorotask.h>

// The temperature settings read as TempTable::ReadTempSettings reads them (the
// same frame, the table replaced only on success), the reply awaited. Both
// references are the program's own and outlive the handler; callers await at once.
inline QCoro::Task<bool> ReadTempSettingsAsync(ModComm& comm, TempTable& table) {
    const std::optional<ReplyTable> reply = co_await comm.ask(Cmd::ReadTempSettings, TempTable::Count);
    if (!reply) co_return false;
    for (int i = 0; i < TempTable::Count; ++i)
        table[i] = (*reply)[i];
    co_return true;
}

// A step whose success only its callers inside the screen need, run as a handler of its own.
inline QCoro::Task<> Discard(QCoro::Task<bool> step) {
    co_await std::move(step);
}
