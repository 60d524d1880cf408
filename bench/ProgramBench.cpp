// A program's current ramp over the real serial path: "Current = 30" from 0 A
// through RunParameters on laser-sim's paced pseudo-terminal (3,001 steps of
// command 9 after the read of command 10), against the wire time of the
// characters moved and the processor time the run costs. The run is the
// operator's: the Settings screen carries it out and shows its progress.
// The ramp runs again with the status monitor open: its reads every two
// seconds go in between the steps, and the wire time then counts them too.
// --no-probe leaves the stall probe's own 5 ms timer out of the processor time;
// --watched runs only the ramp with the monitor open.
//   lc_bench_program [--unpaced] [--amps A] [--no-probe] [--watched]

#include "bench/BenchHelp.h"
#include "bench/BenchHost.h"
#include "bench/BenchSupport.h"
#include "link/Commands.h"
#include "link/LinkObserver.h"
#include "link/ModComm.h"
#include "platform/QSerialPortAdapter.h"
#include "platform/ScriptedDialogs.h"
#include "programs/ModValue.h"
#include "programs/frmSettings.h"
#include "shell/frmWarn.h"
#include "tests/fixture/Exchange.h"
#include "tests/fixture/RunHandler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

namespace {
// The same current steps as one handler awaiting each exchange in turn.
QCoro::Task<bool> BareSteps(ModComm* link, int steps) {
    for (int v = 0; v <= steps; ++v)
        if (!co_await link->set(9, v)) co_return false;
    co_return true;
}

// Counts the monitor's reads that reached the line.
struct StatusReads : LinkObserver {
    int temperatures = 0, faults = 0;
    void answered(int code, const QVector<quint16>&, const ObservedReply&, int) override {
        if (code == Cmd::ReadTemperatures) ++temperatures;
        if (code == Cmd::ReadFaults) ++faults;
    }
};
} // namespace

int main(int argc, char** argv) {
    if (AnswerHelp(argc, argv,
                   "usage: lc_bench_program [--unpaced] [--amps A] [--no-probe]\n"
                   "A program's current ramp on laser-sim's paced line, against its wire time.\n"))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool paced = true, probing = true, watchedOnly = false;
    double amps = 30;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--unpaced")
            paced = false;
        else if (args[i] == "--no-probe")
            probing = false;
        else if (args[i] == "--watched")
            watchedOnly = true;
        else if (args[i] == "--amps" && i + 1 < args.size())
            amps = args[++i].toDouble();
    }

    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString pty = StartLaserSim(sim, paced ? QStringList{"--pace"} : QStringList{}, "lc_bench_program");
    if (pty.isEmpty()) return 1;

    ScriptedDialogs dialogsImpl;
    BenchHost host(dialogsImpl);
    auto port = std::make_unique<CountingPort>(pty);
    CountingPort* counter = port.get();
    host.link.setPort(std::move(port));
    if (!host.link.port()->open()) {
        std::fprintf(stderr, "lc_bench_program: cannot open %s\n", qPrintable(pty));
        return 1;
    }
    frmSettings screen(host);
    screen.resize(786, 667);
    screen.show();

    const int steps = qRound(amps * 100);
    int rc = 0;
    if (!watchedOnly) {
        // The same steps sent bare, without the interpreter: what the link alone costs here.
        fixture::Set(host.link, 9, {0});
        const long bare0 = counter->chars;
        const double bareCpu0 = cpuSeconds();
        QElapsedTimer bareWall;
        bareWall.start();
        RunHandler<bool>(host.link, nullptr, [&host, steps] { return BareSteps(&host.link, steps); });
        const double bareSeconds = double(bareWall.nsecsElapsed()) / 1e9;
        const double bareCpu = cpuSeconds() - bareCpu0;
        const double bareWire = double(counter->chars - bare0) * CharSeconds;

        // Start from 0 A, then ramp up.
        fixture::Set(host.link, 9, {0});
        screen.RichTextBox1->setPlainText(QStringLiteral("Current = %1").arg(amps));
        dialogsImpl.answer(MsgAnswer::Yes);
        const long chars0 = counter->chars;
        const double cpu0 = cpuSeconds();
        StallProbe probe;
        if (probing) probe.start();
        QElapsedTimer wall;
        wall.start();
        const bool ok = RunHandler<bool>(host.link, &screen, [&] { return RunParameters(screen); });
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        probe.stop();
        const double cpu = cpuSeconds() - cpu0;
        const long chars = counter->chars - chars0;
        const double wire = double(chars) * CharSeconds;
        const auto t = fixture::Query(host.link, 10, 1);

        // What the window costs with nothing on the line (a blinking cursor, the
        // laser-sim process watched): charged to every run above alike.
        const double idleCpu0 = cpuSeconds();
        QElapsedTimer idleWall;
        idleWall.start();
        {
            QEventLoop idle;
            QTimer::singleShot(10000, &idle, &QEventLoop::quit);
            idle.exec();
        }
        const double idleShare = (cpuSeconds() - idleCpu0) / (double(idleWall.nsecsElapsed()) / 1e9);

        std::printf("laser-sim on %s, %s\n", qPrintable(pty), paced ? "paced at 19200 baud" : "unpaced");
        std::printf(
            "ramp 0 to %g A: %ld chars  wall %8.1f ms  wire %8.1f ms  ratio %5.3f  cpu %6.1f ms (%4.2f %%)\n",
            amps, chars, seconds * 1e3, wire * 1e3, paced ? seconds / wire : 0.0, cpu * 1e3,
            100.0 * cpu / seconds);
        std::printf("same steps, bare exchanges: wall %8.1f ms  wire %8.1f ms  ratio %5.3f  cpu %6.1f ms "
                    "(%4.2f %%)\n",
                    bareSeconds * 1e3, bareWire * 1e3, paced ? bareSeconds / bareWire : 0.0, bareCpu * 1e3,
                    100.0 * bareCpu / bareSeconds);
        std::printf("the window idle, nothing on the line: cpu %4.2f %%\n", 100.0 * idleShare);
        if (probing) probe.print("the ramp");
        if (!ok || !t || int((*t)[0]) != qRound(amps * 100)) {
            std::fprintf(stderr, "lc_bench_program: the run failed: %s\n",
                         qPrintable(dialogsImpl.texts().join(" | ")));
            rc = 1;
        } else if (paced) {
            // The probe's own timer costs about a point of a core: the processor
            // time is judged on a run without it.
            const bool met = seconds <= 1.05 * wire && (probing || cpu < 0.02 * seconds);
            std::printf("target (wall <= 1.05 x wire%s): %s\n",
                        probing ? "; cpu is judged with --no-probe" : ", cpu < 2 % of wall",
                        met ? "met" : "MISSED");
        }
    }

    // The same ramp with the status monitor open and polling at its period.
    {
        frmWarn monitor(host);
        monitor.resize(218, 590);
        monitor.show();
        monitor.load();
        fixture::WaitIdle(host.link);
        fixture::Set(host.link, 9, {0});
        StatusReads reads;
        host.link.addObserver(&reads);
        dialogsImpl.clear();
        dialogsImpl.answer(MsgAnswer::Yes);
        const long chars0 = counter->chars;
        QElapsedTimer wall;
        wall.start();
        const bool ok = RunHandler<bool>(host.link, &screen, [&] { return RunParameters(screen); });
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        host.link.removeObserver(&reads);
        monitor.Timer1->stop();
        const long chars = counter->chars - chars0;
        const double wire = double(chars) * CharSeconds;
        const auto t = fixture::Query(host.link, 10, 1);
        std::printf("ramp 0 to %g A, status monitor open: %ld chars  wall %8.1f ms  wire %8.1f ms (steps and "
                    "%d + %d reads)  ratio %5.3f\n",
                    amps, chars, seconds * 1e3, wire * 1e3, reads.temperatures, reads.faults,
                    paced ? seconds / wire : 0.0);
        // Read at the monitor's period all through the ramp, not once after it.
        if (!ok || !t || int((*t)[0]) != steps || reads.temperatures < int(seconds / 2.0) - 1) {
            std::fprintf(stderr, "lc_bench_program: the watched run failed (%d reads): %s\n",
                         reads.temperatures, qPrintable(dialogsImpl.texts().join(" | ")));
            rc = 1;
        } else if (paced) {
            std::printf("target (watched: wall <= 1.03 x wire of its steps and reads): %s\n",
                        seconds <= 1.03 * wire ? "met" : "MISSED");
        }
    }
    host.link.port()->close();
    sim.terminate();
    sim.waitForFinished(5000);
    return rc;
}
