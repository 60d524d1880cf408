#pragma once
// Where the program learns which serial ports the machine has and what
// identifies the device behind each: the system's list, or one a test fills
// with the adapters and serial numbers it needs.

#include "platform/PortNames.h"

class PortList {
public:
    virtual ~PortList() = default;
    virtual QList<PortInfo> ports() const = 0;
};

// The system's own list.
class SystemPortList : public PortList {
public:
    QList<PortInfo> ports() const override { return SystemPorts(); }
};

// The list the program asks: the system's, unless another was put in its
// place (not owned; nullptr puts the system's back).
PortList& CurrentPortList();
void SetPortList(PortList* list);
