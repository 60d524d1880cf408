#pragma once
// What the benchmarks and the soak run share: laser-sim started on a
// pseudo-terminal, a port that counts the characters crossing the line, the
// wire time of a character and the processor time spent.

#include "platform/QSerialPortAdapter.h"

#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <sys/resource.h>

// 19,200 baud: a start bit, 8 data bits and a stop bit per character.
constexpr double CharSeconds = 10.0 / 19200.0;

// The value after "--seconds" on the command line (at least 1), or `fallback`.
inline int SecondsArgument(const QStringList& args, int fallback) {
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--seconds")) return qMax(1, args[i + 1].toInt());
    return fallback;
}

// Processor time of this process (RUSAGE_SELF) or of its finished children.
inline double cpuSeconds(int who = RUSAGE_SELF) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Starts laser-sim with the given arguments and returns the path of its
// pseudo-terminal (the first line it prints), or an empty string, with the
// reason on standard error under the caller's name.
inline QString StartLaserSim(QProcess& sim, const QStringList& arguments, const char* caller) {
    sim.start(QStringLiteral(LASER_SIM_PATH), arguments);
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "%s: laser-sim did not start: %s\n", caller, qPrintable(sim.errorString()));
        return {};
    }
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}

// Counts the characters that cross the line in both directions.
class CountingPort : public QSerialPortAdapter {
public:
    using QSerialPortAdapter::QSerialPortAdapter;
    bool write(const QByteArray& data) override {
        chars += data.size();
        return QSerialPortAdapter::write(data);
    }
    QByteArray read(qint64 maxBytes) override {
        const QByteArray d = QSerialPortAdapter::read(maxBytes);
        chars += d.size();
        return d;
    }
    void discardInput() override {
        // What is dropped (a reply's carriage return) crossed the wire too.
        chars += bytesAvailable();
        QSerialPortAdapter::discardInput();
    }
    long chars = 0;
};
