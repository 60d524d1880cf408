#pragma once
// A port between the program and the serial port that checks what crosses
// the line: every frame the program writes is well formed, and an exchange
// whose reply was not exactly the frame due never ends in success.

#include "link/FrameCodec.h"
#include "link/ModComm.h"
#include "link/SerialPort.h"
#include "sim/SimController.h"

#include <QElapsedTimer>
#include <cstdio>
#include <memory>

struct Figures {
    qint64 exchanges = 0;
    qint64 goodReplies = 0;
    qint64 spoiledReplies = 0;
    qint64 falseSuccesses = 0;
    qint64 malformedSent = 0;
    qint64 abandoned = 0; // replies left unread by a screen that closed meanwhile
    QList<qint64> goodAt; // monotonic ms of every good reply
    QList<qint64> sentAt; // monotonic ms of every frame sent
};

// Sits between the program and the serial port. An exchange ends when the next
// one starts (the line is cleared then); at that moment CommOk still holds the
// ended exchange's result, which is checked against the reply that came.
class WatchPort : public SerialPort {
public:
    WatchPort(std::unique_ptr<SerialPort> inner, Figures& fig, QElapsedTimer& clock)
        : m_inner(std::move(inner)), m_fig(fig), m_clock(clock) {}
    void setComm(ModComm* comm) { m_comm = comm; }

    bool open() override { return m_inner->open(); }
    void close() override {
        judge();
        m_inner->close();
    }
    bool isOpen() const override { return m_inner->isOpen(); }
    QString errorString() const override { return m_inner->errorString(); }
    QString name() const override { return m_inner->name(); }
    void discardInput() override {
        judge();
        m_inner->discardInput();
    }
    void discardOutput() override { m_inner->discardOutput(); }
    void setRts(bool on) override { m_inner->setRts(on); }
    bool write(const QByteArray& data) override {
        noteSent(data);
        return m_inner->write(data);
    }
    bool startWrite(const QByteArray& data) override {
        noteSent(data);
        return m_inner->startWrite(data);
    }
    qint64 bytesToWrite() override { return m_inner->bytesToWrite(); }
    int pollHintMs() override { return m_inner->pollHintMs(); }
    void waitAbandoned() override { m_inner->waitAbandoned(); }
    void expectCharacters(qint64 count) override { m_inner->expectCharacters(count); }
    OpenFailure openFailure() const override { return m_inner->openFailure(); }
    qint64 bytesAvailable() override { return m_inner->bytesAvailable(); }
    QByteArray read(qint64 maxBytes) override {
        const QByteArray d = m_inner->read(maxBytes);
        m_received += d;
        return d;
    }

protected:
    // The awaited exchange hears of the line through the port underneath.
    void activityCallbackChanged() override {
        m_inner->setActivityCallback([this] { activity(); });
    }

private:
    // Milliseconds of the monotonic clock that laser-sim's announcements use.
    qint64 now() const { return m_clock.msecsSinceReference() + m_clock.elapsed(); }
    void noteSent(const QByteArray& data) {
        judge();
        const QByteArray frame = data.endsWith(FrameEnd) ? data.chopped(1) : data;
        const auto f = DecodeFrame(frame);
        if (!data.endsWith(FrameEnd) || !f || !f->digitsOk || !f->lengthOk || !f->checksumOk)
            ++m_fig.malformedSent;
        // What an honest controller's reply to this frame looks like.
        const QByteArray honest = m_shadow.handleFrame(frame);
        m_due = honest.isEmpty() ? QByteArray() : honest.chopped(1);
        m_sentCode = f ? f->code : -1;
        m_received.clear();
        m_open = true;
        m_fig.sentAt.append(now());
    }
    void judge() {
        if (!m_open || !m_comm) return;
        m_open = false;
        if (m_due.isEmpty()) return; // a reset: nothing is answered
        ++m_fig.exchanges;
        // A screen closed while its reply came: the reply is left unread on
        // the line and the exchange counts as failed, by no fault of the line.
        const bool leftUnread = m_received.isEmpty() && !m_comm->CommOk();
        // Acknowledgements are read without their CR, data replies with it.
        QByteArray got = leftUnread ? m_inner->read(m_inner->bytesAvailable()) : m_received;
        if (got.endsWith(FrameEnd)) got.chop(1);
        // The values of a reply cannot be foreseen (the shadow controller keeps
        // its own state), but its shape can: well formed, the code and the word
        // count due, and for an acknowledgement the command it echoes. None of
        // the injected faults leaves that shape intact.
        const auto g = DecodeFrame(got);
        const auto d = DecodeFrame(m_due);
        const bool wellFormed = g && g->digitsOk && g->lengthOk && g->checksumOk;
        const bool ack = d && d->code == 255 && d->count == 1 && m_sentCode != 127;
        const bool honestShape = wellFormed && d && g->code == d->code && g->count == d->count &&
                                 (!ack || (g->words[0] >> 8) == (d->words[0] >> 8));
        if (honestShape && leftUnread) {
            --m_fig.exchanges;
            ++m_fig.abandoned;
        } else if (honestShape) {
            if (!ack || (g->words[0] & 0xFF) == 0) {
                ++m_fig.goodReplies;
                m_fig.goodAt.append(now());
            }
        } else {
            ++m_fig.spoiledReplies;
            if (m_comm->CommOk()) {
                ++m_fig.falseSuccesses;
                std::fprintf(stderr, "lc_soak: false success: due %s, got %s\n", m_due.constData(),
                             m_received.toHex().constData());
            }
        }
    }

    std::unique_ptr<SerialPort> m_inner;
    Figures& m_fig;
    QElapsedTimer& m_clock;
    ModComm* m_comm = nullptr;
    SimController m_shadow;
    QByteArray m_due;
    int m_sentCode = -1;
    QByteArray m_received;
    bool m_open = false;
};
