/*
 * Answers with the list SetPortList last set, else one static system list.
 */
#include "platform/PortList.h"

namespace {
PortList* g_list = nullptr;
}

PortList& CurrentPortList() {
    static SystemPortList system;
    return g_list ? *g_list : system;
}

void SetPortList(PortList* list) {
    g_list = list;
}
