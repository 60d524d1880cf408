#pragma once
// What an operator types in the login window's port box, and what it offers.

#include <QList>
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

// What the system tells of one serial port: its name as the port box takes it
// and what identifies the device behind it.
struct PortInfo {
    QString name;        // "COM3" on Windows, the device path elsewhere
    QString description; // the adapter's name, e.g. "FT232R USB UART"
    QString manufacturer;
    QString serialNumber;
    quint16 vendor = 0, product = 0;
    bool hasIds = false; // vendor and product are known (a USB adapter)
    QString location;    // where it is plugged in (the USB bus path), when the system says
};
QList<PortInfo> SystemPorts();
// The information of the port the operator named (a path or link is followed
// to its device); an empty name when the system does not list it.
PortInfo SystemPortInfo(const QString& name, const QList<PortInfo>& ports);

// The port box's entries: the numbers, each port found with what identifies
// it, then "SIM". An entry's text is the port's name, then " — " and its
// description when there is one; PortOfEntry() gives back the name.
struct PortEntry {
    QString text;
    QString name;
};
QList<PortEntry> PortEntries(const QList<PortInfo>& ports);
inline const QString kPortDescriptionSeparator = QStringLiteral(" \u2014 ");
QString PortOfEntry(const QString& text);

// The same adapter among the ports now present, after it was pulled and
// plugged back (perhaps under another name): by its serial number when it has
// one, else by vendor and product in the same place. Empty when none or more
// than one fits.
QString FindSamePort(const PortInfo& was, const QList<PortInfo>& now);
// Whether the device now at the port's own name can be the adapter that was
// there: a different serial number, maker or product is another adapter (a
// second laser's, which took the name while ours was out).
bool MayBeSameAdapter(const PortInfo& was, const PortInfo& now);
