/*
 * Reads all eight temperature settings in one request. It overwrites the table only when a reply
 * arrives, so a failed read keeps the previous values.
 */
#include "platform/SharedState.h"

#include "link/Commands.h"
#include "link/ModComm.h"

QCoro::Task<bool> TempTable::ReadTempSettings(ModComm& comm) {
    const std::optional<ReplyTable> reply = co_await comm.ask(Cmd::ReadTempSettings, Count);
    if (!reply) co_return false;
    for (int i = 0; i < Count; ++i)
        m_values[i] = (*reply)[i];
    co_return true;
}
