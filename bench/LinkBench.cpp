// How long the exchange takes over a real serial path (QSerialPortAdapter on
// laser-sim's pseudo-terminal, paced at 19,200 baud) against the time the
// characters need on the wire, and how much processor time the waiting costs.
//   lc_bench [--unpaced] [--repeat N]

#include "bench/BenchHelp.h"
#include "bench/BenchSupport.h"
#include "link/ModComm.h"
#include "platform/QSerialPortAdapter.h"
#include "platform/ScriptedDialogs.h"
#include "tests/fixture/Exchange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <functional>

namespace {
struct Result {
    const char* what;
    int exchanges;
    long chars; // both directions
    double wall;
    double cpu;
};

// Runs body, which returns the characters it moved over the line, or -1 on failure.
bool measure(const char* what, int exchanges, const std::function<long()>& body, Result& r) {
    const double cpu0 = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    const long chars = body();
    r = {what, exchanges, chars, double(wall.nsecsElapsed()) / 1e9, cpuSeconds(RUSAGE_SELF) - cpu0};
    return chars >= 0;
}

void report(const Result& r, bool paced) {
    const double wire = double(r.chars) * CharSeconds;
    std::printf("%-28s %5d exchanges %6ld chars  wall %8.1f ms  wire %8.1f ms  ratio %5.3f  cpu %6.1f ms "
                "(%4.1f %%)\n",
                r.what, r.exchanges, r.chars, r.wall * 1e3, wire * 1e3, paced ? r.wall / wire : 0.0,
                r.cpu * 1e3, 100.0 * r.cpu / r.wall);
}
} // namespace

int main(int argc, char** argv) {
    if (AnswerHelp(argc, argv,
                   "usage: lc_bench [--unpaced] [--repeat N]\n"
                   "The exchange over laser-sim's pseudo-terminal against the characters' wire time.\n"
                   "  --unpaced   the line without the 19,200 baud pacing\n"
                   "  --repeat N  exchanges measured (200)\n"))
        return 0;
    QCoreApplication app(argc, argv);
    bool paced = true;
    int repeat = 200;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--unpaced")
            paced = false;
        else if (args[i] == "--repeat" && i + 1 < args.size())
            repeat = qMax(1, args[++i].toInt());
    }

    // Children counted before we started (a build run by the same shell) are not ours.
    const double childCpu0 = cpuSeconds(RUSAGE_CHILDREN);
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString pty = StartLaserSim(sim, paced ? QStringList{"--pace"} : QStringList{}, "lc_bench");
    if (pty.isEmpty()) return 1;

    ScriptedDialogs dialogs;
    ModComm comm(dialogs);
    comm.setPort(std::make_unique<QSerialPortAdapter>(pty));
    if (!comm.port()->open()) {
        std::fprintf(stderr, "lc_bench: cannot open %s: %s\n", qPrintable(pty),
                     qPrintable(comm.port()->errorString()));
        return 1;
    }

    // Command 8: 9 characters out, 13 back.
    auto status = [&comm](int n) -> long {
        for (int i = 0; i < n; ++i)
            if (!fixture::Query(comm, 8, 1)) return -1;
        return long(n) * (9 + 13);
    };
    // The whole 2 KB as the memory screen reads it: 68 requests of 15 words and one of 4.
    auto memory = [&comm]() -> long {
        long chars = 0;
        for (int address = 0, left = 1024; left > 0;) {
            const int n = qMin(15, left);
            if (!fixture::Query(comm, 127, n, {address, n * 256})) return -1;
            chars += 17 + 4 * n + 9;
            address += 2 * n;
            left -= n;
        }
        return chars;
    };

    status(5); // warm up
    std::printf("laser-sim on %s, %s\n", qPrintable(pty), paced ? "paced at 19200 baud" : "unpaced");
    Result a{}, b{};
    const bool ok = measure(
                        "status (command 8)", repeat, [&] { return status(repeat); }, a) &&
                    measure("2 KB memory read (69 x 127)", 69, memory, b);
    if (ok) {
        report(a, paced);
        report(b, paced);
    }

    comm.port()->close();
    sim.terminate();
    sim.waitForFinished(5000);
    std::printf("laser-sim itself: cpu %.1f ms over the run\n",
                (cpuSeconds(RUSAGE_CHILDREN) - childCpu0) * 1e3);
    if (!ok) {
        std::fprintf(stderr, "lc_bench: exchange failed: %s\n", qPrintable(dialogs.texts().join(" | ")));
        return 1;
    }
    if (paced) {
        const bool met = a.wall <= 1.10 * a.chars * CharSeconds && b.wall <= 1.10 * b.chars * CharSeconds &&
                         a.cpu < 0.05 * a.wall && b.cpu < 0.05 * b.wall;
        std::printf("target (wall <= 1.10 x wire, cpu < 5 %% of wall): %s\n", met ? "met" : "MISSED");
    }
    return 0;
}
