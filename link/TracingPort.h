#pragma once
// A serial port that writes every frame it carries to a trace file, for
// service work on a line that misbehaves: one line per frame with the time,
// the direction, the command's name and the data words in decimal; a reply
// that never came or came damaged gets a line of its own, and every session
// starts with a header. It wraps the real port and changes nothing of what
// goes over the line.

#include "link/SerialPort.h"

#include <QElapsedTimer>
#include <QFile>
#include <memory>

class TracingPort : public SerialPort {
public:
    // The trace file is opened for appending; when it cannot be opened the
    // port still works and traceOk() is false.
    TracingPort(std::unique_ptr<SerialPort> inner, const QString& traceFile);
    ~TracingPort() override;

    bool traceOk() const { return m_file.isOpen(); }
    QString traceError() const { return m_file.errorString(); }

    bool open() override;
    void close() override;
    bool isOpen() const override { return m_inner->isOpen(); }
    bool deviceGone() override { return m_inner->deviceGone(); }
    bool reopen() override;
    ReopenBlock reopenBlock() const override { return m_inner->reopenBlock(); }
    bool reopenUnidentified() override;
    QString serialNumber() const override { return m_inner->serialNumber(); }
    QString errorString() const override { return m_inner->errorString(); }
    OpenFailure openFailure() const override { return m_inner->openFailure(); }
    QString name() const override { return m_inner->name(); }
    void discardInput() override;
    void discardOutput() override { m_inner->discardOutput(); }
    void setRts(bool on) override { m_inner->setRts(on); }
    bool write(const QByteArray& data) override;
    qint64 bytesAvailable() override;
    QByteArray read(qint64 maxBytes) override;
    bool startWrite(const QByteArray& data) override;
    qint64 bytesToWrite() override { return m_inner->bytesToWrite(); }
    int pollHintMs() override { return m_inner->pollHintMs(); }
    void waitAbandoned() override;
    void expectCharacters(qint64 count) override;

    // The line written for one frame (without its line end); sent is true for
    // a frame of ours, lastSent the code of our last frame. Public for tests.
    static QByteArray traceLine(const QByteArray& frame, bool sent, const QByteArray& time, int lastSent);
    // What is wrong with a received frame ("bad checksum ..."), or empty.
    static QByteArray frameFault(const QByteArray& frame);

protected:
    void activityCallbackChanged() override;

private:
    void traceSent(const QByteArray& data, bool ok);
    // Takes what the line holds into our own buffer, so a frame is traced the
    // moment its last character is seen, not when the exchange reads it.
    void pull();
    void frameEnded();
    void unfinishedFrame(const QByteArray& why);
    void writeLine(const QByteArray& frame, bool sent);
    void writeNote(const QByteArray& text);
    QByteArray now() const;

    std::unique_ptr<SerialPort> m_inner;
    QFile m_file;
    QByteArray m_in;       // received, not yet read by the exchange
    QByteArray m_received; // the characters of the frame being received
    int m_lastSent = -1;
    bool m_awaiting = false; // a frame of ours is out and nothing has come back whole
    QElapsedTimer m_sinceWrite;
};
