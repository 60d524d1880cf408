#include "platform/QSerialPortAdapter.h"

#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <algorithm>

namespace {
// Writing a frame takes at most 133 characters, about 70 ms at 19,200 baud;
// the bound leaves room for a slow USB adapter.
constexpr int WriteBaseMs = 200;
// How often the device itself is probed for having gone.
constexpr int ProbeEveryMs = 100;
} // namespace

QSerialPortAdapter::QSerialPortAdapter(const QString& portName, PortList* ports)
    : m_name(portName), m_ports(ports) {
    m_port.setPortName(portName);
    // The waits that do not block hear of every change on the line.
    QObject::connect(&m_port, &QSerialPort::readyRead, [this] {
        if (m_expected > 0) holdBack();
        activity();
    });
    QObject::connect(&m_port, &QSerialPort::bytesWritten, [this] { activity(); });
    QObject::connect(&m_port, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::NoError) return;
        // A removed device keeps failing every read: let it go at the first error.
        deviceGone();
        activity();
    });
}

bool QSerialPortAdapter::open() {
    if (m_port.isOpen()) return true;
    if (!configureAndOpen()) return false;
    m_readMinimum = 1;
    m_expected = 0;
    m_settings.reset();
    m_gone = false;
    m_rtsRefused = false;
    m_probed.invalidate();
#ifdef Q_OS_WIN
    m_identity = SystemPortInfo(m_port.portName(), ports().ports());
#else
    const QString path =
        m_port.portName().startsWith(u'/') ? m_port.portName() : QStringLiteral("/dev/") + m_port.portName();
    m_device = QFileInfo(path).canonicalFilePath();
    m_identity = SystemPortInfo(path, ports().ports());
#endif
    return true;
}

namespace {
bool identified(const PortInfo& p) {
    return !p.serialNumber.isEmpty() || p.hasIds;
}
} // namespace

bool QSerialPortAdapter::reopen() {
    return reopenLost(false);
}

bool QSerialPortAdapter::reopenUnidentified() {
    return reopenLost(true);
}

bool QSerialPortAdapter::present(const QString& name, const PortInfo& listed) const {
    if (!listed.name.isEmpty()) return true;
#ifdef Q_OS_WIN
    return false;
#else
    return QFileInfo::exists(name.startsWith(u'/') ? name : QStringLiteral("/dev/") + name);
#endif
}

bool QSerialPortAdapter::reopenLost(bool unidentifiedToo) {
    close();
    m_block = {};
    m_openFailure = OpenFailure::NoSuchPort;
    const PortInfo was = m_identity;
    // A line with nothing to know it by (a pseudo-terminal, a built-in port):
    // its name is all there is.
    if (!identified(was)) return openLostAt(m_name, was, true);
    // The identity is checked in the system's list before anything is
    // opened: every open pulses the modem lines of whatever is there.
    const QList<PortInfo> now = ports().ports();
    const QString moved = FindSamePort(was, now);
    if (!moved.isEmpty()) return openLostAt(moved, was, false);
    const PortInfo here = SystemPortInfo(m_name, now);
    if (!present(m_name, here)) return false;
    if (identified(here)) {
        if (MayBeSameAdapter(was, here)) return openLostAt(m_name, was, false);
        m_block = {ReopenBlock::Foreign, m_name, here.serialNumber, was.serialNumber};
        return false;
    }
    if (!unidentifiedToo) {
        m_block = {ReopenBlock::Unidentified, m_name, QString(), was.serialNumber};
        return false;
    }
    return openLostAt(m_name, was, true);
}

bool QSerialPortAdapter::openLostAt(const QString& name, const PortInfo& was, bool unidentifiedToo) {
    m_port.setPortName(name);
    if (open()) {
        // The list may have changed since it was read.
        if (unidentifiedToo || MayBeSameAdapter(was, m_identity)) {
            m_name = name; // the adapter is followed where it went
            return true;
        }
        m_block = {ReopenBlock::Foreign, name, m_identity.serialNumber, was.serialNumber};
        m_port.close();
        m_openFailure = OpenFailure::NoSuchPort;
    }
    m_identity = was;
    m_port.setPortName(m_name);
    return false;
}

bool QSerialPortAdapter::deviceGone() {
    if (m_gone) return true;
    if (!m_port.isOpen()) return false;
    bool gone = m_port.error() == QSerialPort::ResourceError;
#ifndef Q_OS_WIN
    // Asked as characters arrive: the probes of the device below cost two
    // system calls, so they run at most every ProbeEveryMs (a removed device
    // also shows as an error at once).
    if (!gone && m_probed.isValid() && m_probed.elapsed() < ProbeEveryMs) return false;
    m_probed.start();
    // A tty whose device went is hung up; a merely silent one is not.
    if (!gone && m_port.handle() >= 0) {
        pollfd p{int(m_port.handle()), 0, 0};
        gone = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLNVAL));
    }
    if (!gone && !m_device.isEmpty()) gone = !QFileInfo::exists(m_device);
#endif
    if (gone) noteGone();
    return gone;
}

void QSerialPortAdapter::expectCharacters(qint64 count) {
    // The terminal driver reports the line readable only once this many
    // characters are in: a reply that arrives in pieces (a UART's FIFO, a USB
    // adapter's packets) wakes the program once, not once per piece.
    m_expected = count;
    holdBack();
}

void QSerialPortAdapter::holdBack() {
    // The characters the port has already taken count towards it; the
    // driver counts to 255 at most, and a read may take only part of what
    // it holds, so this is worked out again after every read.
    const qint64 need = m_expected - m_port.bytesAvailable();
    setReadMinimum(int(std::clamp<qint64>(need, 1, 255)));
}

void QSerialPortAdapter::waitAbandoned() {
    // What came of a reply cut short is taken now, so it is seen (and traced)
    // like any other characters.
    m_expected = 0;
    setReadMinimum(1);
#ifndef Q_OS_WIN
    int waiting = 0;
    if (m_port.isOpen() && m_port.handle() >= 0 && ::ioctl(int(m_port.handle()), FIONREAD, &waiting) == 0 &&
        waiting > 0)
        m_port.waitForReadyRead(0); // they are there: a look, not a wait
#endif
}

void QSerialPortAdapter::setReadMinimum(int chars) {
#ifndef Q_OS_WIN
    if (chars == m_readMinimum || !m_port.isOpen() || m_port.handle() < 0) return;
    const int fd = int(m_port.handle());
    // The settings are read once per open (the port is configured before):
    // a change is then one system call.
    if (!m_settings) {
        auto t = std::make_shared<termios>();
        if (::tcgetattr(fd, t.get()) != 0) return;
        m_settings = std::move(t);
    }
    m_settings->c_cc[VMIN] = cc_t(chars);
    m_settings->c_cc[VTIME] = 0; // reads stay non-blocking: the descriptor is
#ifdef TCSETS
    // One system call: the C library's tcsetattr reads the settings back
    // around it, three calls twice an exchange. The kernel takes the leading
    // part of the same structure.
    const bool set = ::ioctl(fd, TCSETS, m_settings.get()) == 0;
#else
    const bool set = ::tcsetattr(fd, TCSANOW, m_settings.get()) == 0;
#endif
    if (set) m_readMinimum = chars;
#else
    (void)chars;
#endif
}

void QSerialPortAdapter::noteGone() {
    m_gone = true;
    m_port.close();
    m_port.clearError();
}

bool QSerialPortAdapter::configureAndOpen() {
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
    m_gone = false;
    if (m_port.isOpen()) m_port.close();
}

void QSerialPortAdapter::discardInput() {
    if (m_port.isOpen()) m_port.clear(QSerialPort::Input);
}

void QSerialPortAdapter::discardOutput() {
    if (m_port.isOpen()) m_port.clear(QSerialPort::Output);
}

void QSerialPortAdapter::setRts(bool on) {
    if (!m_port.isOpen() || m_rtsRefused) return;
    // A pseudo-terminal has no modem lines and refuses; the exchange works
    // without. A port that refused once refuses always: it is not asked again
    // (twice per exchange, each a failing system call and an error raised).
    if (!m_port.setRequestToSend(on)) {
        m_rtsRefused = true;
        m_port.clearError();
    }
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
    if (!m_port.isOpen()) return false;
#ifndef Q_OS_WIN
    // A frame is short: handed to the system at once, it needs no turn of the
    // event loop (nor a wake-up) for the write. What the system does not take
    // now goes the port's own way.
    qsizetype done = 0;
    if (m_port.bytesToWrite() == 0 && m_port.handle() >= 0) {
        const ssize_t n = ::write(int(m_port.handle()), data.constData(), size_t(data.size()));
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        done = std::max<qsizetype>(0, n);
    }
    if (done == data.size()) return true;
    if (m_port.write(data.constData() + done, data.size() - done) != data.size() - done) return false;
#else
    if (m_port.write(data) != data.size()) return false;
#endif
    m_port.flush();
    return m_port.isOpen();
}
