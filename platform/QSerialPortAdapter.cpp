#include "platform/QSerialPortAdapter.h"

#include <QFileInfo>

namespace {
// Writing a frame takes at most 133 characters, about 70 ms at 19,200 baud;
// the bound leaves room for a slow USB adapter.
constexpr int WriteBaseMs = 200;
} // namespace

QSerialPortAdapter::QSerialPortAdapter(const QString& portName) : m_name(portName) {
    m_port.setPortName(portName);
    // The waits that do not block hear of every change on the line.
    QObject::connect(&m_port, &QSerialPort::readyRead, [this] { activity(); });
    QObject::connect(&m_port, &QSerialPort::bytesWritten, [this] { activity(); });
    QObject::connect(&m_port, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
        if (e != QSerialPort::NoError) activity();
    });
}

bool QSerialPortAdapter::open() {
    if (m_port.isOpen()) return true;
    m_port.setBaudRate(QSerialPort::Baud19200);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        bool accessible = true;
#ifndef Q_OS_WIN
        const QFileInfo device(m_port.portName().startsWith(u'/')
                                   ? m_port.portName()
                                   : QStringLiteral("/dev/") + m_port.portName());
        accessible = !device.exists() || (device.isReadable() && device.isWritable());
#endif
        m_openFailure = ClassifyOpenError(m_port.error(), accessible);
        return false;
    }
    m_port.clearError();
    m_openFailure = OpenFailure::Opened;
    return true;
}

SerialPort::OpenFailure QSerialPortAdapter::ClassifyOpenError(QSerialPort::SerialPortError error,
                                                              bool deviceAccessible) {
    switch (error) {
    case QSerialPort::NoError:
        return OpenFailure::Opened;
    case QSerialPort::DeviceNotFoundError:
        return OpenFailure::NoSuchPort;
    case QSerialPort::PermissionError:
        return deviceAccessible ? OpenFailure::Busy : OpenFailure::PermissionDenied;
    default:
        return OpenFailure::Other;
    }
}

void QSerialPortAdapter::close() {
    if (m_port.isOpen()) m_port.close();
}

void QSerialPortAdapter::discardInput() {
    if (m_port.isOpen()) m_port.clear(QSerialPort::Input);
}

void QSerialPortAdapter::discardOutput() {
    if (m_port.isOpen()) m_port.clear(QSerialPort::Output);
}

void QSerialPortAdapter::setRts(bool on) {
    if (!m_port.isOpen()) return;
    // A pseudo-terminal has no modem lines and refuses; the exchange works without.
    if (!m_port.setRequestToSend(on)) m_port.clearError();
}

bool QSerialPortAdapter::write(const QByteArray& data) {
    if (!m_port.isOpen()) return false;
    if (m_port.write(data) != data.size()) return false;
    const int boundMs = WriteBaseMs + int(data.size());
    while (m_port.bytesToWrite() > 0)
        if (!m_port.waitForBytesWritten(boundMs)) return false;
    return true;
}

bool QSerialPortAdapter::startWrite(const QByteArray& data) {
    return m_port.isOpen() && m_port.write(data) == data.size();
}
