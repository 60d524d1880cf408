#pragma once
// A serial port that writes every frame it carries to a trace file, for
// service work on a line that misbehaves: one line per frame with the time,
// the direction and the command's name. It wraps the real port and changes
// nothing of what goes over the line.

#include "link/SerialPort.h"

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
    QString errorString() const override { return m_inner->errorString(); }
    OpenFailure openFailure() const override { return m_inner->openFailure(); }
    QString name() const override { return m_inner->name(); }
    void discardInput() override;
    void discardOutput() override { m_inner->discardOutput(); }
    void setRts(bool on) override { m_inner->setRts(on); }
    bool write(const QByteArray& data) override;
    qint64 bytesAvailable() override { return m_inner->bytesAvailable(); }
    QByteArray read(qint64 maxBytes) override;
    bool waitForReadyRead(int msecs) override { return m_inner->waitForReadyRead(msecs); }

    // The line written for one frame (without its carriage return); sent is
    // true for a frame of ours, lastSent the code of our last frame. Public for tests.
    static QByteArray traceLine(const QByteArray& frame, bool sent, const QByteArray& time, int lastSent);

private:
    void flushReceived();
    void writeLine(const QByteArray& frame, bool sent);

    std::unique_ptr<SerialPort> m_inner;
    QFile m_file;
    QByteArray m_received; // characters read since the last frame was written out
    int m_lastSent = -1;
};
