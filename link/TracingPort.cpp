#include "link/TracingPort.h"

#include "link/CommandNames.h"
#include "link/FrameCodec.h"

#include <QDateTime>

TracingPort::TracingPort(std::unique_ptr<SerialPort> inner, const QString& traceFile)
    : m_inner(std::move(inner)), m_file(traceFile) {
    m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

TracingPort::~TracingPort() {
    flushReceived();
}

bool TracingPort::open() {
    return m_inner->open();
}

void TracingPort::close() {
    flushReceived();
    m_inner->close();
}

void TracingPort::discardInput() {
    // A frame is over once the next exchange clears the line (an
    // acknowledgement's carriage return is never read).
    flushReceived();
    m_inner->discardInput();
}

bool TracingPort::write(const QByteArray& data) {
    flushReceived();
    const bool ok = m_inner->write(data);
    QByteArray frame = data;
    if (frame.endsWith(FrameEnd)) frame.chop(1);
    bool codeOk = false;
    m_lastSent = frame.mid(2, 2).toInt(&codeOk, 16);
    if (!codeOk) m_lastSent = -1;
    writeLine(ok ? frame : frame + " (write failed)", true);
    return ok;
}

QByteArray TracingPort::read(qint64 maxBytes) {
    const QByteArray data = m_inner->read(maxBytes);
    for (char c : data) {
        if (c == FrameEnd)
            flushReceived();
        else
            m_received.append(c);
    }
    return data;
}

void TracingPort::flushReceived() {
    if (m_received.isEmpty()) return;
    writeLine(m_received, false);
    m_received.clear();
}

QByteArray TracingPort::traceLine(const QByteArray& frame, bool sent, const QByteArray& time, int lastSent) {
    auto byteAt = [&](int i) -> int {
        if (frame.size() < i + 2) return -1;
        bool ok = false;
        const int v = frame.mid(i, 2).toInt(&ok, 16);
        return ok ? v : -1;
    };
    QString name;
    const int code = byteAt(2);
    if (code < 0)
        name = QStringLiteral("damaged");
    else if (sent)
        name = CommandName(code);
    // An acknowledgement looks like a one-word memory reply: what was asked tells them apart.
    else if (code == 255 && frame.size() == 12 && lastSent != 127)
        name = QStringLiteral("ack %1, status %2").arg(CommandName(byteAt(4))).arg(byteAt(6));
    else if (code >= 128)
        name = QStringLiteral("reply to %1").arg(CommandName(code - 128));
    else
        name = QStringLiteral("reply code %1").arg(code);
    return time + (sent ? " -> " : " <- ") + frame + "  " + name.toUtf8();
}

void TracingPort::writeLine(const QByteArray& frame, bool sent) {
    if (!m_file.isOpen()) return;
    const QByteArray time =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1();
    m_file.write(traceLine(frame, sent, time, m_lastSent) + '\n');
    // A line per frame reaches the disk at once, so a crash keeps the trace
    // up to the last frame; the exchange itself is not held up by it.
    m_file.flush();
}
