#pragma once
// What an operator types in the login window's port box, and what it offers.

#include <QString>
#include <QStringList>

// The built-in simulated controller.
inline const QString kSimPortName = QStringLiteral("SIM");

bool IsSimPort(const QString& typed);

// A number n (its leading number, a half going to the even neighbour) means
// COMn on Windows and /dev/ttyS<n-1> elsewhere; a number below 1 names no port
// and gives an empty text. A device name or path is taken as it is.
QString ResolvePortName(const QString& typed);

// "0" to "4", the serial ports found on this machine, then "SIM".
QStringList ListedPorts();
