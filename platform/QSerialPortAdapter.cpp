#include "platform/QSerialPortAdapter.h"

namespace {
// Writing a frame takes at most 133 characters, about 70 ms at 19,200 baud;
// the bound leaves room for a slow USB adapter.
constexpr int WriteBaseMs = 200;
} // namespace

QSerialPortAdapter::QSerialPortAdapter(const QString& portName) : m_name(portName) {
    m_port.setPortName(portName);
}

bool QSerialPortAdapter::open() {
    if (m_port.isOpen()) return true;
    m_port.setBaudRate(QSerialPort::Baud19200);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) return false;
    m_port.clearError();
    return true;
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
