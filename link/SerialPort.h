#pragma once
// The seam between the exchange and a serial line: what ModComm needs of a port.
// Implemented by the QSerialPort adapter, the simulator's in-process port and
// the scripted port of the tests.

#include <QByteArray>
#include <QString>
#include <functional>

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the line at 19,200 baud, 8 data bits, no parity, 1 stop bit.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString errorString() const = 0;
    // The device itself has gone (a USB adapter pulled, the node removed):
    // the port is "lost" rather than silent. Cheap; asked on failures and about
    // once a second.
    virtual bool deviceGone() { return false; }
    // Opens the same line again once its device is back; false while it is not.
    virtual bool reopen() {
        close();
        return open();
    }
    // What kept the last reopen() from opening anything although a device is
    // at the lost port's path: another adapter (its serial number in `found`),
    // or a device that tells nothing of itself where an identified adapter
    // was. Opening it would pulse its modem lines (resetting many boards) and
    // talk to what may not be the laser, so neither is opened by itself.
    struct ReopenBlock {
        enum Kind { None, Foreign, Unidentified } kind = None;
        QString path;   // where the lost adapter was
        QString found;  // the serial number of the device there now
        QString wanted; // the lost adapter's serial number
    };
    virtual ReopenBlock reopenBlock() const { return {}; }
    // Opens the unidentified device at the lost port's path, once the operator
    // has said it is the laser's.
    virtual bool reopenUnidentified() { return reopen(); }
    // The serial number of the adapter behind the port, when it has one.
    virtual QString serialNumber() const { return {}; }
    // Why the last open() failed, so the operator is told what to do about it.
    enum class OpenFailure { Opened, Busy, NoSuchPort, PermissionDenied, Other };
    virtual OpenFailure openFailure() const { return isOpen() ? OpenFailure::Opened : OpenFailure::Other; }
    // The name the port was opened by, for messages.
    virtual QString name() const = 0;

    virtual void discardInput() = 0;
    virtual void discardOutput() = 0;
    virtual void setRts(bool on) = 0;
    // Writes and waits until the characters have left the program.
    virtual bool write(const QByteArray& data) = 0;
    virtual qint64 bytesAvailable() = 0;
    virtual QByteArray read(qint64 maxBytes) = 0;

    // For the exchange's waits, which never block the thread. startWrite() hands the
    // characters over and returns at once; bytesToWrite() counts those not yet
    // gone. A port that cannot report news by itself gives, in pollHintMs(),
    // how soon it should be asked again (-1: it reports through the callback).
    virtual bool startWrite(const QByteArray& data) { return write(data); }
    virtual qint64 bytesToWrite() { return 0; }
    virtual int pollHintMs() { return -1; }
    // The exchange stopped waiting for a reply that did not come whole.
    virtual void waitAbandoned() {}
    // The exchange waits until bytesAvailable() reaches count (0: it waits for
    // nothing in particular). A port may keep its news back until then, so a
    // reply that comes in several pieces wakes the program once.
    virtual void expectCharacters(qint64 count) { (void)count; }
    // Called when characters arrive, have left, or the port fails.
    void setActivityCallback(std::function<void()> callback) {
        m_activity = std::move(callback);
        activityCallbackChanged();
    }

protected:
    void activity() {
        if (m_activity) m_activity();
    }
    virtual void activityCallbackChanged() {}

private:
    std::function<void()> m_activity;
};
