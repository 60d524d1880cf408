/*
 * Wraps another serial port and writes a trace file of the frames it carries, passing every call
 * on to the inner port. Frames we send are traced as they are handed over. pull() moves received
 * characters from the inner port into m_in, so a frame is traced as soon as its FrameEnd is seen,
 * and the exchange later reads from m_in rather than from the inner port. m_received collects the
 * incoming frame; closing, reopening and discarding input trace it as cut short before clearing.
 * m_lastSent and m_awaiting tie replies to the frame that asked for them, to name acknowledgements
 * and note replies that never came.
 */
#include "link/TracingPort.h"

#include "link/CommandNames.h"
#include "link/FrameCodec.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>

TracingPort::TracingPort(std::unique_ptr<SerialPort> inner, const QString& traceFile)
    : m_inner(std::move(inner)), m_file(traceFile) {
    // Failure to open is not checked here: every writer tests m_file.isOpen() and skips, so the
    // port works without a trace.
    m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

TracingPort::~TracingPort() {
    // Characters of a frame still incomplete at destruction get their line and a note before the
    // file closes.
    unfinishedFrame("cut short");
}

QByteArray TracingPort::now() const {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1();
}

bool TracingPort::open() {
    const bool opened = m_inner->open();
    // The header is written whether or not the inner port opened, and on failure it carries the
    // port's error text.
    if (m_file.isOpen()) {
        QString program = QCoreApplication::applicationName();
        if (!QCoreApplication::applicationVersion().isEmpty())
            program += QStringLiteral(" ") + QCoreApplication::applicationVersion();
        QString header = QStringLiteral("=== ") + QString::fromLatin1(now()) +
                         QStringLiteral(" session of ") +
                         (program.isEmpty() ? QStringLiteral("the program") : program) +
                         QStringLiteral(", port ") + m_inner->name();
        if (!opened) header += QStringLiteral(": the port did not open (") + m_inner->errorString() + u')';
        m_file.write(header.toUtf8() + " ===\n");
        m_file.flush();
    }
    return opened;
}

void TracingPort::close() {
    // Pulling first traces what the inner port still holds before closing throws it away.
    pull();
    unfinishedFrame("cut short");
    m_in.clear();
    m_inner->close();
}

bool TracingPort::reopen() {
    // What the dead device held is gone with it.
    unfinishedFrame("cut short");
    m_in.clear();
    const bool opened = m_inner->reopen();
    // Tried about once a second while the device is away: only the return is noted.
    if (opened) writeNote("port " + m_inner->name().toUtf8() + " opened again");
    return opened;
}

bool TracingPort::reopenUnidentified() {
    unfinishedFrame("cut short");
    m_in.clear();
    const bool opened = m_inner->reopenUnidentified();
    if (opened) writeNote("port " + m_inner->name().toUtf8() + " opened again");
    return opened;
}

void TracingPort::discardInput() {
    // What is left unread is thrown away by the exchange; the trace still shows it.
    pull();
    unfinishedFrame("cut short");
    m_in.clear();
    m_inner->discardInput();
}

bool TracingPort::write(const QByteArray& data) {
    const bool ok = m_inner->write(data);
    traceSent(data, ok);
    return ok;
}

bool TracingPort::startWrite(const QByteArray& data) {
    const bool ok = m_inner->startWrite(data);
    traceSent(data, ok);
    return ok;
}

void TracingPort::activityCallbackChanged() {
    m_inner->setActivityCallback([this] { activity(); });
}

void TracingPort::traceSent(const QByteArray& data, bool ok) {
    QByteArray frame = data;
    if (frame.endsWith(FrameEnd)) frame.chop(1);
    bool codeOk = false;
    // The code is the two hex characters at positions 2 and 3, so "7F" there gives 127; anything
    // unparsable becomes -1, which names the frame as ours without a command.
    m_lastSent = frame.mid(2, 2).toInt(&codeOk, 16);
    if (!codeOk) m_lastSent = -1;
    writeLine(ok ? frame : frame + " (write failed)", true);
    // Only a frame that went out starts the wait, so waitAbandoned() notes a missing reply only
    // for it.
    m_awaiting = ok;
    m_sinceWrite.start();
}

qint64 TracingPort::bytesAvailable() {
    pull();
    return m_in.size();
}

QByteArray TracingPort::read(qint64 maxBytes) {
    pull();
    // Everything was already pulled into m_in, so reads are served from there; a maxBytes beyond
    // its size returns all of it.
    const QByteArray out = m_in.left(maxBytes);
    m_in.remove(0, out.size());
    return out;
}

void TracingPort::waitAbandoned() {
    // The port underneath may still hold what came of the reply.
    m_inner->waitAbandoned();
    pull();
    // Only when nothing came back whole since our last frame is the missing reply noted.
    if (m_awaiting) {
        m_awaiting = false;
        const QByteArray code =
            m_lastSent < 0 ? QByteArray("our frame")
                           : QByteArray::number(m_lastSent) + " (" + CommandName(m_lastSent).toUtf8() + ')';
        unfinishedFrame("cut short");
        writeNote("no reply to " + code + " after " + QByteArray::number(m_sinceWrite.elapsed()) + " ms");
    }
}

void TracingPort::expectCharacters(qint64 count) {
    // What this port already holds is not the inner port's to wait for.
    pull();
    // Example: a count of 12 with 5 characters held asks the inner port for 7; with 12 or more
    // held it asks for 1, and 0 stays 0.
    m_inner->expectCharacters(count > 0 ? std::max<qint64>(1, count - m_in.size()) : 0);
}

void TracingPort::pull() {
    const qint64 waiting = m_inner->bytesAvailable();
    if (waiting <= 0) return;
    const QByteArray data = m_inner->read(waiting);
    m_in += data;
    for (char c : data) {
        // FrameEnd itself is not kept in m_received; it closes the frame being collected.
        if (c == FrameEnd)
            frameEnded();
        else
            m_received.append(c);
    }
}

void TracingPort::frameEnded() {
    // Any whole frame ends the wait, even a damaged one, which gets its own fault note.
    m_awaiting = false;
    const QByteArray frame = m_received;
    m_received.clear();
    writeLine(frame, false);
    const QByteArray fault = frameFault(frame);
    if (!fault.isEmpty()) writeNote(fault);
}

void TracingPort::unfinishedFrame(const QByteArray& why) {
    // Nothing collected since the last frame end means nothing to trace.
    if (m_received.isEmpty()) return;
    writeLine(m_received, false);
    writeNote(why + ": " + QByteArray::number(m_received.size()) + " characters without a frame end");
    m_received.clear();
}

QByteArray TracingPort::frameFault(const QByteArray& frame) {
    const std::optional<DecodedFrame> d = DecodeFrame(frame);
    if (!d) return "damaged: too short for a frame";
    if (!d->digitsOk) return "damaged: not all upper-case hex digits";
    if (!d->lengthOk) return "damaged: its length does not match its word count";
    if (!d->checksumOk) {
        // Masks to 16 bits and pads to four upper-case digits, so 0x1A prints as 001A.
        auto hex4 = [](int v) { return QByteArray::number(v & 0xFFFF, 16).toUpper().rightJustified(4, '0'); };
        return "bad checksum: the frame carries " + hex4(d->checksum) + ", its sum is " +
               hex4(FrameChecksum(d->code, d->words));
    }
    return {};
}

QByteArray TracingPort::traceLine(const QByteArray& frame, bool sent, const QByteArray& time, int lastSent) {
    auto byteAt = [&](int i) -> int {
        // A byte needs two characters from position i; a short or non-hex frame gives -1, which
        // names it damaged.
        if (frame.size() < i + 2) return -1;
        bool ok = false;
        const int v = frame.mid(i, 2).toInt(&ok, 16);
        return ok ? v : -1;
    };
    QString name;
    const int code = byteAt(2);
    bool ack = false;
    if (code < 0)
        name = QStringLiteral("damaged");
    else if (sent)
        name = CommandName(code);
    // An acknowledgement looks like a one-word memory reply: what was asked tells them apart.
    else if (code == 255 && frame.size() == 12 && lastSent != 127) {
        // The acknowledgement names the command at byte 4 and gives the status at byte 6.
        name = QStringLiteral("ack %1, status %2").arg(CommandName(byteAt(4))).arg(byteAt(6));
        ack = true;
    } else if (code >= 128)
        name = QStringLiteral("reply to %1").arg(CommandName(code - 128));
    else
        name = QStringLiteral("reply code %1").arg(code);
    // A received code of 128 or more names the command it answers, so 130 reads as a reply to
    // command 2.
    QByteArray line = time + (sent ? " -> " : " <- ") + frame + "  " + name.toUtf8();
    // The data words in decimal, as the screens show them.
    if (!ack && code >= 0)
        if (const std::optional<DecodedFrame> d = DecodeFrame(frame);
            d && d->lengthOk && !d->words.isEmpty()) {
            // Words are listed only when the length matches the word count and there is at least
            // one word.
            line += "  words";
            for (quint16 w : d->words)
                line += ' ' + QByteArray::number(w);
        }
    return line;
}

void TracingPort::writeLine(const QByteArray& frame, bool sent) {
    if (!m_file.isOpen()) return;
    // m_lastSent is passed so a received frame is named against the last command we sent.
    m_file.write(traceLine(frame, sent, now(), m_lastSent) + '\n');
    // A line per frame reaches the disk at once, so a crash keeps the trace
    // up to the last frame; the exchange itself is not held up by it.
    m_file.flush();
}

void TracingPort::writeNote(const QByteArray& text) {
    if (!m_file.isOpen()) return;
    // Notes are marked with "!!" to stand apart from frame lines, which carry an arrow.
    m_file.write(now() + " !! " + text + '\n');
    m_file.flush();
}
