// A USB adapter pulled and plugged back while the home layout polls: laser-sim,
// paced at 19,200 baud and reached by a link as an adapter is by its name,
// drops its device (SIGUSR1) for an outage and brings it back (SIGUSR2).
// Per round: how soon the loss was noticed, the boxes shown during the outage,
// and the time from the device's return to the first good reply.
//   lc_bench_linelost [--outage SECONDS] [--rounds N]

#include "bench/BenchHelp.h"
#include "bench/BenchSupport.h"
#include "link/LinkObserver.h"
#include "link/ModComm.h"
#include "platform/QSerialPortAdapter.h"
#include "platform/ScriptedDialogs.h"
#include "shell/frm1Main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// Returns the number after `name` as at least 1, so "--rounds 0" or a non-numeric value gives 1; a
// name in the last place has no value after it and leaves `fallback`.
int argument(const QStringList& args, const char* name, int fallback) {
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String(name)) return qMax(1, args[i + 1].toInt());
    return fallback;
}

// Each acknowledgement or answer the link reports counts as a good reply; while `onGood` is empty
// the observer does nothing.
struct Good : LinkObserver {
    std::function<void()> onGood;
    void acknowledged(int, const QVector<quint16>&) override {
        if (onGood) onGood();
    }
    void answered(int, const QVector<quint16>&, const ObservedReply&, int) override {
        if (onGood) onGood();
    }
};

// Turns the event loop until `done` or `ms` pass; false on the time limit.
bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    // Each turn runs a nested event loop for 5 ms, so timers, port reads and the screens' polling
    // go on while waiting; a negative `ms` returns false after the first check.
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Each turn waits up to 1 ms for output and searches only what arrived since the last read, which
// is then dropped; false after 5 s without the text.
bool simSays(QProcess& sim, const QByteArray& what) {
    return waitUntil(
        [&] {
            sim.waitForReadyRead(1);
            return sim.readAllStandardOutput().contains(what);
        },
        5000);
}
} // namespace

int main(int argc, char** argv) {
    if (AnswerHelp(argc, argv,
                   "usage: lc_bench_linelost [--outage SECONDS] [--rounds N]\n"
                   "An adapter pulled and plugged back while the home layout polls:\n"
                   "the boxes of an outage and the way back.\n"
                   "  --outage SECONDS  length of each outage (30)\n"
                   "  --rounds N        outages in a row (3)\n"))
        return 0;
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int outageS = argument(args, "--outage", 30);
    const int rounds = argument(args, "--rounds", 3);
    // The link to the simulated device lives in this folder, which is removed when `dir` goes out
    // of scope at the end of main.
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyUSB-laser"));
    QProcess sim;
    if (StartLaserSim(sim, {QStringLiteral("--pace"), QStringLiteral("--link"), link}, "lc_bench_linelost")
            .isEmpty())
        return 1;

    ScriptedDialogs dialogs;
    int failures = 0;
    {
        frm1Main main(dialogs);
        main.resize(1024, 768);
        main.show();
        main.setProgramFolder(dir.path());
        if (!main.openPort(link)) {
            std::fprintf(stderr, "lc_bench_linelost: %s did not open\n", qPrintable(link));
            return 1;
        }
        main.setUser(QStringLiteral("admin"));
        main.finishLogin();
        ModComm& comm = main.comm();
        Good good;
        comm.addObserver(&good);
        // A `done` that is never true makes waitUntil a plain pause that keeps events flowing.
        waitUntil([] { return false; }, 3000); // the home layout settles

        std::printf(
            "lc_bench_linelost: home layout polling laser-sim (paced) by a link; outage %d s, %d rounds\n",
            outageS, rounds);
        std::vector<qint64> backMs;
        int worstBoxes = 0;
        for (int round = 1; round <= rounds; ++round) {
            dialogs.clear();
            QElapsedTimer clock;
            clock.start();
            ::kill(pid_t(sim.processId()), SIGUSR1);
            if (!simSays(sim, "device gone")) return 1;
            const bool noticed = waitUntil([&] { return comm.lineLost(); }, 5000);
            const qint64 noticedMs = clock.elapsed();
            // Waits out the rest of the outage: with 30 s and the loss seen at 1200 ms, about
            // 28800 ms more; if the outage has already passed, it returns at once.
            waitUntil([] { return false; }, outageS * 1000 - int(clock.elapsed()));
            const int boxes = int(dialogs.shown().size());
            worstBoxes = std::max(worstBoxes, boxes);

            qint64 firstGood = -1;
            QElapsedTimer back;
            // Set before SIGUSR2 so that a reply arriving as soon as the device is back is caught;
            // only the first good reply is kept.
            good.onGood = [&] {
                if (firstGood < 0) firstGood = back.elapsed();
            };
            ::kill(pid_t(sim.processId()), SIGUSR2);
            back.start();
            if (!simSays(sim, "device back at")) return 1;
            waitUntil([&] { return firstGood >= 0; }, 10000);
            good.onGood = nullptr;
            // A round fails if the loss was never seen or no good reply came within 10 s; its -1
            // is still stored and sorts first.
            if (!noticed || firstGood < 0) ++failures;
            backMs.push_back(firstGood);
            std::printf(
                "  round %d: loss noticed after %lld ms; %d box(es) in the %d s outage%s; first good reply "
                "%lld ms after the device came back\n",
                round, noticedMs, boxes, outageS,
                boxes ? qPrintable(QStringLiteral(" (") + dialogs.texts().join(QStringLiteral(" | ")) + u')')
                      : "",
                firstGood);
            // A 2 s pause lets the link settle before the next round's device loss.
            waitUntil([] { return false; }, 2000);
        }
        comm.removeObserver(&good);
        // Once sorted, the front, the middle and the back give best, median and worst: with 3
        // rounds the median is index 1.
        std::sort(backMs.begin(), backMs.end());
        std::printf(
            "summary: device back to first good reply: best %lld ms, median %lld ms, worst %lld ms (target "
            "< 2000); most boxes in one outage: %d (target <= 1)\n",
            backMs.front(), backMs[backMs.size() / 2], backMs.back(), worstBoxes);
        main.close();
    }
    sim.terminate();
    sim.waitForFinished(5000);
    return failures ? 1 : 0;
}
