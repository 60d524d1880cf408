#pragma once
// What the benchmarks and the soak run share: laser-sim started on a
// pseudo-terminal, a port that counts the characters crossing the line, the
// wire time of a character and the processor time spent.

#include "platform/QSerialPortAdapter.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <algorithm>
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
    bool startWrite(const QByteArray& data) override {
        chars += data.size();
        return QSerialPortAdapter::startWrite(data);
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

// Watches the user-interface thread from inside it: a 5 ms timer that notes
// every gap between its ticks. A gap is time the thread could not answer.
class StallProbe {
public:
    StallProbe() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        longestMs = 0;
        over20 = over50 = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop() {
        tick();
        m_timer.stop();
        seconds = double(m_clock.nsecsElapsed()) / 1e9;
    }
    // "longest 12.3 ms, 0 over 50 ms, 2 over 20 ms (1.5 a minute) in 80.1 s"
    void print(const char* what) const {
        std::printf("  %s: user-interface thread's longest stall %.1f ms, %d over 50 ms, %d over 20 ms "
                    "(%.1f a minute) in %.1f s\n",
                    what, longestMs, over50, over20, seconds > 0 ? over20 * 60.0 / seconds : 0.0, seconds);
    }
    double longestMs = 0;
    int over20 = 0, over50 = 0;
    double seconds = 0;

private:
    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        // The timer's own period is not a stall.
        const double gapMs = double(now - m_last) / 1e6 - 5.0;
        m_last = now;
        longestMs = std::max(longestMs, gapMs);
        if (gapMs > 20) ++over20;
        if (gapMs > 50) ++over50;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};
