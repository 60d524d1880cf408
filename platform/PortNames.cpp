#include "platform/PortNames.h"

#include "platform/Numbers.h"

#include <QSerialPortInfo>

bool IsSimPort(const QString& typed) {
    return typed.trimmed().compare(kSimPortName, Qt::CaseInsensitive) == 0;
}

QString ResolvePortName(const QString& typed) {
    const QString text = typed.trimmed();
    if (IsSimPort(text)) return kSimPortName;
    // Anything that starts like a number is a port number, read as the operator's
    // numbers always are ("3.5" is port 4, "2 " port 2); the rest names a device.
    const QChar first = text.isEmpty() ? QChar() : text.front();
    if (text.isEmpty() || first.isDigit() || first == u'.' || first == u'+' || first == u'-' ||
        first == u'&') {
        const qint64 n = RoundHalfEven(LeadingNumber(text));
        if (n < 1 || n > 256) return QString();
#ifdef Q_OS_WIN
        return QStringLiteral("COM%1").arg(n);
#else
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
    }
    return text;
}

QStringList ListedPorts() {
    QStringList list{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                     QStringLiteral("4")};
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        const QString name = info.portName();
#else
        const QString name = info.systemLocation();
#endif
        if (!name.isEmpty() && !list.contains(name)) list.append(name);
    }
    list.append(kSimPortName);
    return list;
}
