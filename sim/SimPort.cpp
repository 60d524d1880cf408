/*
 * Hands each CR-ended frame written to the simulated controller and holds its reply until its due
 * time. Written characters gather in m_partialFrame, and each reply is queued in m_inFlight.
 * Before any count or read, deliverDue moves due replies into m_in, so time passing alone makes
 * them readable.
 */
#include "sim/SimPort.h"

#include "link/FrameCodec.h"


SimPort::SimPort(SimController& ctl) : m_ctl(ctl) {}

// m_owned is declared before m_ctl, so it is built first and the reference binds to a live
// controller.
SimPort::SimPort(SimPreset preset) : m_owned(std::make_unique<SimController>(preset)), m_ctl(*m_owned) {}

void SimPort::setDeviceGone(bool gone) {
    m_gone = gone;
    if (!gone) return;
    // What was on its way is lost with the device.
    m_partialFrame.clear();
    m_in.clear();
    m_inFlight.clear();
    activity();
}

bool SimPort::open() {
    if (m_gone) {
        m_error = QStringLiteral("No such file or directory");
        return false;
    }
    if (m_openRefused) {
        m_error = QStringLiteral("Permission denied");
        return false;
    }
    m_error.clear();
    m_open = true;
    return true;
}

void SimPort::close() {
    m_open = false;
    m_partialFrame.clear();
    m_in.clear();
    m_inFlight.clear();
}

// What has not been read yet is dropped, replies still on their way included,
// so a late reply never lands in the next exchange.
void SimPort::discardInput() {
    m_in.clear();
    m_inFlight.clear();
}

bool SimPort::write(const QByteArray& data) {
    if (m_gone) {
        m_error = QStringLiteral("Input/output error");
        return false;
    }
    if (!m_open) {
        m_error = QStringLiteral("Port not open");
        return false;
    }
    m_partialFrame += data;
    // One write may carry several frames or part of one; each CR ends a frame and is dropped, and
    // any tail waits for the next write.
    for (qsizetype end; (end = m_partialFrame.indexOf(FrameEnd)) >= 0;) {
        const QByteArray frame = m_partialFrame.left(end);
        m_partialFrame.remove(0, end + 1);
        const SimReply reply = m_ctl.respond(frame);
        // A reset or NoReply gives empty characters, so nothing is queued.
        if (!reply.chars.isEmpty())
            m_inFlight.append({Clock::now() + std::chrono::milliseconds(reply.delayMs), reply.chars});
    }
    deliverDue();
    return true;
}

bool SimPort::deliverDue() {
    const auto now = Clock::now();
    bool any = false;
    // Only the front is checked, so a long Late reply holds back later replies queued behind it.
    while (!m_inFlight.isEmpty() && m_inFlight.first().due <= now) {
        m_in += m_inFlight.takeFirst().chars;
        any = true;
    }
    return any;
}

qint64 SimPort::bytesAvailable() {
    deliverDue();
    return m_in.size();
}

QByteArray SimPort::read(qint64 maxBytes) {
    deliverDue();
    const QByteArray out = m_in.left(maxBytes);
    m_in.remove(0, out.size());
    return out;
}

int SimPort::pollHintMs() {
    if (m_inFlight.isEmpty()) return -1;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_inFlight.first().due - Clock::now());
    // The cast truncates, so one is added: 2.4 ms left gives a 3 ms wait, which does not wake
    // before the reply is due.
    return int(std::max<qint64>(0, left.count() + 1));
}
