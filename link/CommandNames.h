#pragma once
// Short names of the controller's commands, for the service line trace.

#include <QString>

// The name of a command code ("set current"); "command N" for an unknown code.
QString CommandName(int code);
