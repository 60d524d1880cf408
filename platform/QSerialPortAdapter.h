#pragma once
// The real serial line: the serial seam over QSerialPort, 19,200 baud 8N1,
// no flow control.

#include "link/SerialPort.h"
#include "platform/PortList.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <memory>

class QSerialPortAdapter : public SerialPort {
public:
    // portName as QSerialPort takes it: "COM3", "ttyS0" or a path such as "/dev/pts/5".
    // The adapters and their identities come from `ports` (not owned; the
    // program's current list when none is given).
    explicit QSerialPortAdapter(const QString& portName, PortList* ports = nullptr);

    bool open() override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    // Gone: the port reported its device removed (a resource error), or the
    // device hung up or vanished from under the open port. The dead handle is
    // let go at once, so the device can come back under its own name.
    bool deviceGone() override;
    // The lost adapter again, found by its identity when it has one (then
    // under whatever name it came back with, which the port takes from then
    // on); a port with nothing to know it by, by its name. Nothing at the
    // name is opened unless it may be the same adapter.
    bool reopen() override;
    ReopenBlock reopenBlock() const override { return m_block; }
    bool reopenUnidentified() override;
    QString serialNumber() const override { return m_identity.serialNumber; }
    QString errorString() const override { return m_port.errorString(); }
    OpenFailure openFailure() const override { return m_openFailure; }

    // What an open that failed with this error means. A refused permission is
    // the user's when the device cannot be read or written by them; otherwise
    // another program holds it (a lock, or an exclusive open; on Windows every
    // refusal is that).
    static OpenFailure ClassifyOpenError(QSerialPort::SerialPortError error, bool deviceAccessible);
    QString name() const override { return m_name; }

    void discardInput() override;
    void discardOutput() override;
    void setRts(bool on) override;
    bool write(const QByteArray& data) override;
    qint64 bytesAvailable() override { return m_port.bytesAvailable(); }
    QByteArray read(qint64 maxBytes) override { return m_port.read(maxBytes); }
    bool startWrite(const QByteArray& data) override;
    qint64 bytesToWrite() override { return m_port.bytesToWrite(); }
    void expectCharacters(qint64 count) override;
    void waitAbandoned() override;

    // Where the port now is: its name, or the adapter's new one after a reopen.
    QString systemPortName() const { return m_port.portName(); }

private:
    bool configureAndOpen();
    bool reopenLost(bool unidentifiedToo);
    bool openLostAt(const QString& name, const PortInfo& was, bool unidentifiedToo);
    bool present(const QString& name, const PortInfo& listed) const;
    PortList& ports() const { return m_ports ? *m_ports : CurrentPortList(); }
    void holdBack();
    void setReadMinimum(int chars);
    void noteGone();

    QString m_name;
    PortList* m_ports = nullptr;
    ReopenBlock m_block;
    PortInfo m_identity; // the adapter behind the port when it was opened
    QString m_device;    // the device file it was opened on (a link followed)
    bool m_gone = false;
    bool m_rtsRefused = false;                  // the line has no RTS (a pseudo-terminal)
    QElapsedTimer m_probed;                     // when the device was last probed
    qint64 m_expected = 0;                      // what the exchange waits for in all
    int m_readMinimum = 1;                      // the characters the system holds back a read's news for
    std::shared_ptr<struct termios> m_settings; // the line's settings, read once per open
    QSerialPort m_port;
    OpenFailure m_openFailure = OpenFailure::Other;
};
