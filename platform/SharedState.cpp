#include "platform/SharedState.h"

#include "link/ModComm.h"

bool TempTable::ReadTempSettings(ModComm& comm) {
    const auto reply = comm.query(124, Count);
    if (!reply) return false;
    for (int i = 0; i < Count; ++i)
        m_values[i] = (*reply)[i];
    return true;
}
