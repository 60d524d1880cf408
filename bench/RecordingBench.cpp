// What recording costs above the home layout's polling: the four home
// windows on laser-sim's paced pseudo-terminal, once without and once with the
// records, and the processor time spent in the recorder and in writing its
// batches, per second of polling.
//   lc_bench_recording [--seconds N]

#include "bench/BenchHelp.h"
#include "bench/BenchSupport.h"
#include "link/ModComm.h"
#include "platform/ScriptedDialogs.h"
#include "records/RecordStore.h"
#include "records/Recorder.h"
#include "records/Records.h"
#include "shell/frm1Main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {
// Returns the processor time of the calling thread alone, in nanoseconds. The recorder calls and
// the flush timer events both run on this thread, so the difference taken around a call counts
// only that call's own work, not other threads or time spent waiting.
qint64 threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Summed by TimedApp::notify over every flush timer event. poll resets it after settling, so only
// the measured span counts.
qint64 g_batchNs = 0;

// Times the timer events of the records' batch writer.
class TimedApp : public QApplication {
public:
    using QApplication::QApplication;
    // Only timer events sent to an object named "recordsFlush" are timed; every other event goes
    // straight through. The base result is returned unchanged, so event handling stays the same.
    bool notify(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::Timer || receiver->objectName() != QLatin1String("recordsFlush"))
            return QApplication::notify(receiver, event);
        const qint64 t = threadCpuNs();
        const bool r = QApplication::notify(receiver, event);
        g_batchNs += threadCpuNs() - t;
        return r;
    }
};

// Hands every observation on to the recorder and times it.
class TimedObserver : public LinkObserver {
public:
    explicit TimedObserver(Recorder& r) : m_r(r) {}
    // ns sums the time of all three kinds of observation, while replies counts only answered
    // exchanges, not acknowledgements or failures.
    void acknowledged(int code, const QVector<quint16>& sent) override {
        const qint64 t = threadCpuNs();
        m_r.acknowledged(code, sent);
        ns += threadCpuNs() - t;
    }
    void answered(int code, const QVector<quint16>& sent, const ObservedReply& reply, int words) override {
        const qint64 t = threadCpuNs();
        m_r.answered(code, sent, reply, words);
        ns += threadCpuNs() - t;
        ++replies;
    }
    void failed(const ExchangeFailure& f) override {
        const qint64 t = threadCpuNs();
        m_r.failed(f);
        ns += threadCpuNs() - t;
    }
    qint64 ns = 0;
    long replies = 0;

private:
    Recorder& m_r;
};

// Runs a nested event loop for ms milliseconds so the window's timers, its polling and the port go
// on being served meanwhile.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Run {
    double wallS = 0, cpuS = 0;
    double recorderMsPerS = 0, batchMsPerS = 0;
    long replies = 0;
    long chars = 0;
    bool boxes = false;
};

// An empty records path gives the plain half. Otherwise recording starts and the recorder's
// observer is swapped for the timed wrapper. If the port cannot be opened, a Run of zeros is
// returned.
Run poll(const QString& pty, int seconds, const QString& records) {
    Run run;
    ScriptedDialogs dialogs;
    frm1Main main(dialogs);
    main.resize(1024, 768);
    main.show();
    auto port = std::make_unique<CountingPort>(pty);
    // The raw pointer is kept because ownership moves into the link below; it stays usable while
    // main holds the port.
    CountingPort* counter = port.get();
    if (!port->open()) {
        std::fprintf(stderr, "lc_bench_recording: cannot open %s\n", qPrintable(pty));
        return run;
    }
    main.comm().setPort(std::move(port));
    std::unique_ptr<TimedObserver> timed;
    if (!records.isEmpty()) {
        main.startRecords(records);
        Recorder& recorder = main.records()->recorder();
        timed = std::make_unique<TimedObserver>(recorder);
        // The recorder is removed before the wrapper is added, so each observation reaches it
        // once, through the timer.
        main.comm().removeObserver(&recorder);
        main.comm().addObserver(timed.get());
    }
    main.setUser(QStringLiteral("admin"));
    main.finishLogin();
    // Settle: the first refreshes of the screens read more than the polling does.
    runFor(2000);

    g_batchNs = 0;
    counter->chars = 0;
    // Resetting after settling keeps the screens' first refreshes out of every figure.
    if (timed) timed->ns = 0, timed->replies = 0;
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    run.wallS = double(wall.nsecsElapsed()) / 1e9;
    run.cpuS = cpuSeconds() - cpu0;
    run.chars = counter->chars;
    if (timed) {
        // Recorder time over wall seconds, for example 150 ms over 30 s gives 5 ms/s.
        run.recorderMsPerS = double(timed->ns) / 1e6 / run.wallS;
        run.batchMsPerS = double(g_batchNs) / 1e6 / run.wallS;
        run.replies = timed->replies;
        // The recorder is put back before the wrapper is destroyed on return, so the link keeps no
        // pointer to a deleted observer.
        main.comm().removeObserver(timed.get());
        main.comm().addObserver(&main.records()->recorder());
    }
    // Any dialog shown during the run is taken as a failure of the line.
    run.boxes = !dialogs.shown().isEmpty();
    return run;
}
} // namespace

int main(int argc, char** argv) {
    if (AnswerHelp(argc, argv,
                   "usage: lc_bench_recording [--seconds N]\n"
                   "What recording costs above the home layout's polling.\n"
                   "  --seconds N  each half lasts N seconds (30)\n"))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApp app(argc, argv);
    const int seconds = SecondsArgument(app.arguments(), 30);

    QProcess sim;
    const QString pty = StartLaserSim(sim, {QStringLiteral("--pace")}, "lc_bench_recording");
    if (pty.isEmpty()) return 1;
    QTemporaryDir dir;
    // Both halves run one after the other on the same simulator line, the plain half first.
    const Run plain = poll(pty, seconds, QString());
    const Run recorded = poll(pty, seconds, dir.filePath(QStringLiteral("records.sqlite")));
    sim.terminate();
    sim.waitForFinished(3000);

    std::printf("home layout polling on a paced PTY, %d s each:\n", seconds);
    std::printf("  without records: process %.2f %% of one core over %.1f s\n", 100 * plain.cpuS / plain.wallS,
                plain.wallS);
    std::printf("  with records:    process %.2f %% of one core over %.1f s\n", 100 * recorded.cpuS / recorded.wallS,
                recorded.wallS);
    std::printf("  characters on the line: %ld without, %ld with records\n", plain.chars, recorded.chars);
    // ms per second divided by 10 gives percent of one core: 1 ms/s is 0.1 %, so 5 + 2 ms/s is 0.7
    // %.
    std::printf("  recording itself: %.3f ms/s at the tap (%ld replies, %.1f a second) + %.3f ms/s writing batches"
                " = %.3f %% of one core\n",
                recorded.recorderMsPerS, recorded.replies, double(recorded.replies) / recorded.wallS,
                recorded.batchMsPerS, (recorded.recorderMsPerS + recorded.batchMsPerS) / 10.0);
    // The exit code is 1 if either half showed a dialog, even though the figures are printed
    // first.
    if (plain.boxes || recorded.boxes) {
        std::printf("  boxes were shown: the line failed\n");
        return 1;
    }
    return 0;
}
