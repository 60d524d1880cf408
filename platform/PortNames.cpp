/*
 * Turns what the operator types or picks in the port box into a port name, and builds that box's
 * entries from the serial ports the system reports. SystemPorts reads each port's name, adapter
 * name, maker, serial number, vendor and product and, off Windows, its USB place. The other
 * functions take such a list as an argument, so a list read once can serve several questions.
 * FindSamePort and MayBeSameAdapter compare an adapter's earlier identity with what is there now,
 * to follow an adapter that was pulled and plugged back.
 */
#include "platform/PortNames.h"

#include "platform/Numbers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>

// Surrounding spaces and case are ignored: " sim " and "Sim" both name the simulator.
bool IsSimPort(const QString& typed) {
    return typed.trimmed().compare(kSimPortName, Qt::CaseInsensitive) == 0;
}

QString ResolvePortName(const QString& typed) {
    // An entry picked from the list may still carry its description.
    const QString text = PortOfEntry(typed);
    // Returned as the constant, so "sim" comes back as "SIM".
    if (IsSimPort(text)) return kSimPortName;
    // Anything that starts like a number is a port number, read as the operator's
    // numbers always are ("3.5" is port 4, "2 " port 2); the rest names a device.
    const QChar first = text.isEmpty() ? QChar() : text.front();
    if (text.isEmpty() || first.isDigit() || first == u'.' || first == u'+' || first == u'-' ||
        first == u'&') {
        const qint64 n = RoundHalfEven(LeadingNumber(text));
        // Numbers outside 1 to 256 give an empty text. Example: "3" gives COM3 on Windows and
        // /dev/ttyS2 elsewhere, since ttyS counts from 0.
        if (n < 1 || n > 256) return QString();
#ifdef Q_OS_WIN
        return QStringLiteral("COM%1").arg(n);
#else
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
    }
    // A name starting with a letter or a slash, such as "/dev/ttyUSB0", goes through unchanged.
    return text;
}

// Only the names, in PortEntries order, without the descriptions the port box shows.
QStringList ListedPorts() {
    QStringList list;
    for (const PortEntry& e : PortEntries(SystemPorts()))
        list.append(e.name);
    return list;
}

namespace {
#ifndef Q_OS_WIN
// The USB port an adapter sits in ("1-2.4"), from the device's place in sysfs.
QString usbLocation(const QString& systemLocation) {
    // The tty's device link is followed to its real place in sysfs; when it cannot be resolved the
    // path is empty, and so is the result.
    const QString device = QFileInfo(QStringLiteral("/sys/class/tty/") +
                                     QFileInfo(systemLocation).fileName() + QStringLiteral("/device"))
                               .canonicalFilePath();
    static const QRegularExpression port(QStringLiteral("^\\d+-[\\d.]+$"));
    const QStringList parts = device.split(u'/', Qt::SkipEmptyParts);
    // Searched from the end, so the part nearest the tty wins: in
    // ".../1-2/1-2.4/1-2.4:1.0/ttyUSB0" the part "1-2.4:1.0" fails the pattern and "1-2.4" is
    // taken.
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        if (port.match(*it).hasMatch()) return *it;
    return QString();
}
#endif

// A key under which two names of one port compare equal: on Windows names differ only in case,
// elsewhere links are followed to the device; a name with no file behind it stays as it is.
QString sameFile(const QString& name) {
#ifdef Q_OS_WIN
    return name.toUpper();
#else
    const QString canonical = QFileInfo(name).canonicalFilePath();
    return canonical.isEmpty() ? name : canonical;
#endif
}
} // namespace

QList<PortInfo> SystemPorts() {
    QList<PortInfo> out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        PortInfo p;
#ifdef Q_OS_WIN
        p.name = info.portName();
#else
        // Off Windows the full device path is the name, and only there is a USB place read; on
        // Windows location stays empty.
        p.name = info.systemLocation();
        p.location = usbLocation(p.name);
#endif
        if (p.name.isEmpty()) continue;
        p.description = info.description().trimmed();
        p.manufacturer = info.manufacturer().trimmed();
        p.serialNumber = info.serialNumber().trimmed();
        // Vendor and product are kept only when both are known; otherwise they stay 0.
        p.hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        if (p.hasIds) {
            p.vendor = info.vendorIdentifier();
            p.product = info.productIdentifier();
        }
        out.append(p);
    }
    return out;
}

PortInfo SystemPortInfo(const QString& name, const QList<PortInfo>& ports) {
    // The operator's name is resolved once; a listed port matches by its exact name or by the same
    // resolved name, and the first match wins.
    const QString wanted = sameFile(name);
    for (const PortInfo& p : ports)
        if (p.name == name || sameFile(p.name) == wanted) return p;
    // An empty PortInfo, whose empty name tells the caller the port is not listed.
    return PortInfo{};
}

QList<PortEntry> PortEntries(const QList<PortInfo>& ports) {
    QList<PortEntry> out;
    for (const QString& n : {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                             QStringLiteral("3"), QStringLiteral("4")})
        out.append({n, n});
    // A port whose name is already an entry is dropped, the numbers included.
    for (const PortInfo& p : ports) {
        if (p.name.isEmpty() ||
            std::any_of(out.cbegin(), out.cend(), [&](const PortEntry& e) { return e.name == p.name; }))
            continue;
        QStringList about;
        // The adapter's name comes first; the maker stands in only when there is none.
        if (!p.description.isEmpty())
            about << p.description;
        else if (!p.manufacturer.isEmpty())
            about << p.manufacturer;
        if (!p.serialNumber.isEmpty())
            about << QCoreApplication::translate("PortNames", "serial %1").arg(p.serialNumber);
        // Example: description "FT232R USB UART" and serial "X" give the name, the separator, then
        // "FT232R USB UART, serial X"; with neither, the bare name.
        const QString text =
            about.isEmpty() ? p.name : p.name + kPortDescriptionSeparator + about.join(QStringLiteral(", "));
        out.append({text, p.name});
    }
    out.append({kSimPortName, kSimPortName});
    return out;
}

QString PortOfEntry(const QString& text) {
    const qsizetype at = text.indexOf(kPortDescriptionSeparator);
    // Text without the separator is the name itself, trimmed, so typed names pass through too.
    return (at < 0 ? text : text.left(at)).trimmed();
}

QString FindSamePort(const PortInfo& was, const QList<PortInfo>& now) {
    // Two identical adapters without serial numbers are told apart only by
    // where they are plugged in: without that, none is taken for the other.
    auto same = [&was](const PortInfo& p) {
        // When the lost adapter had ids, a candidate needs the same ones; with no ids on the old
        // side, any device passes this test.
        if (was.hasIds && (!p.hasIds || p.vendor != was.vendor || p.product != was.product)) return false;
        // Once the ids agree, a serial number decides alone.
        if (!was.serialNumber.isEmpty()) return p.serialNumber == was.serialNumber;
        // No serial number: ids and a known USB place are both needed, so on Windows, where no
        // place is read, such an adapter is never found.
        return was.hasIds && !was.location.isEmpty() && p.location == was.location;
    };
    QString found;
    for (const PortInfo& p : now) {
        if (p.name.isEmpty() || !same(p)) continue;
        // A second fit makes the answer ambiguous, and none is given.
        if (!found.isEmpty()) return QString();
        found = p.name;
    }
    return found;
}

bool MayBeSameAdapter(const PortInfo& was, const PortInfo& now) {
    // Only what was known of the old adapter is checked: one with no serial number and no ids
    // accepts any device, and a device that now reports a serial number the old one lacked is not
    // refused.
    if (!was.serialNumber.isEmpty() && now.serialNumber != was.serialNumber) return false;
    if (was.hasIds && (!now.hasIds || now.vendor != was.vendor || now.product != was.product)) return false;
    return true;
}
