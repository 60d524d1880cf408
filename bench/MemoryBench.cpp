// The memory image copy through the real screen path: the main window opens
// the memory screen from the administrator's menu, on laser-sim's pseudo-terminal
// paced at 19,200 baud, and reads the whole memory into a file, then writes
// that file back. Measured against the wire time of the characters moved:
// wall time, processor time, and how often the window repainted meanwhile.
//   lc_bench_memory [--unpaced]

#include "bench/BenchHelp.h"
#include "bench/BenchSupport.h"
#include "link/ModComm.h"
#include "platform/QSerialPortAdapter.h"
#include "platform/ScriptedDialogs.h"
#include "shell/Memoryaccess.h"
#include "shell/frm1Main.h"
#include "tests/fixture/RunHandler.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Records when the progress bar paints.
class PaintClock : public QObject {
public:
    // Only paint events that arrive while running is set get a timestamp, in nanoseconds since
    // start(). The base filter is then returned, so the event still goes on to the progress bar.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && running) stamps << clock.nsecsElapsed();
        return QObject::eventFilter(watched, event);
    }
    // Old stamps are dropped and the clock restarts, so every stamp and the later end time share
    // one origin. running is set last, so no paint is stamped against a stale clock.
    void start() {
        stamps.clear();
        clock.start();
        running = true;
    }
    // Gives the longest time without a paint, counting from the clock's start to the first paint
    // and from the last paint to endNs. Example: paints at 100 ms and 250 ms, end at 400 ms give
    // gaps of 100, 150 and 150, so 150.0. With no paints at all, the result is endNs itself.
    double maxGapMs(qint64 endNs) const {
        qint64 last = 0, gap = 0;
        for (qint64 s : stamps) {
            gap = std::max(gap, s - last);
            last = s;
        }
        return double(std::max(gap, endNs - last)) / 1e6;
    }
    QElapsedTimer clock;
    QList<qint64> stamps;
    bool running = false;
};

// One measured row: wall and cpu are in seconds, maxGapMs is in milliseconds and frames is the
// screen's block count for the direction.
struct Run {
    const char* what;
    int frames;
    long chars;
    double wall, cpu, maxGapMs;
    int paints;
};

// Wire time is the characters counted times CharSeconds, and the ratio is wall over wire. Unpaced,
// the ratio is printed as 0, since wire time then bounds nothing. CPU is shown as a share of wall
// time.
void report(const Run& r, bool paced) {
    const double wire = double(r.chars) * CharSeconds;
    std::printf(
        "%-6s %3d frames %5ld chars  wall %7.3f s  wire %6.3f s  ratio %5.3f  cpu %6.1f ms (%4.2f %%)  "
        "%4d paints (%5.1f /s, longest gap %5.1f ms)\n",
        r.what, r.frames, r.chars, r.wall, wire, paced ? r.wall / wire : 0.0, r.cpu * 1e3,
        100.0 * r.cpu / r.wall, r.paints, r.paints / r.wall, r.maxGapMs);
}
} // namespace

int main(int argc, char** argv) {
    if (AnswerHelp(argc, argv,
                   "usage: lc_bench_memory [--unpaced]\n"
                   "The memory image copy through the memory screen, against the wire time.\n"
                   "  --unpaced  the line without the 19,200 baud pacing\n"))
        return 0;
    // The offscreen platform is used unless the caller set one, so the bench runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool paced = !app.arguments().contains(QStringLiteral("--unpaced"));

    QProcess sim;
    const QString pty =
        StartLaserSim(sim, paced ? QStringList{QStringLiteral("--pace")} : QStringList{}, "lc_bench_memory");
    // An empty path means no simulator line to open, and the bench stops with status 1.
    if (pty.isEmpty()) return 1;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.Mem"));

    ScriptedDialogs dialogs;
    int result = 0;
    {
        // The window lives in this inner block, so it and its port are destroyed before the
        // simulator is terminated.
        frm1Main main(dialogs);
        main.resize(1024, 768);
        main.show();
        auto port = std::make_unique<CountingPort>(pty);
        // The raw pointer is taken before ownership moves to the link, so the character count can
        // still be read and reset later.
        CountingPort* counter = port.get();
        if (!port->open()) {
            std::fprintf(stderr, "lc_bench_memory: cannot open %s\n", qPrintable(pty));
            return 1;
        }
        main.comm().setPort(std::move(port));
        main.setUser(QStringLiteral("admin"));
        main.finishLogin();
        // The login's own exchanges must finish, within 30 s, before the menu entry is triggered.
        fixture::WaitIdle(main.comm(), 30000);
        main.action(QStringLiteral("mnumemory"))->trigger();
        auto* screen = qobject_cast<Memoryaccess*>(main.findScreen(QStringLiteral("Memoryaccess")));
        if (!screen) {
            std::fprintf(stderr, "lc_bench_memory: the memory screen did not open\n");
            return 1;
        }
        QCoreApplication::processEvents();
        PaintClock paints;
        screen->prgCopy->installEventFilter(&paints);

        // Each measurement zeroes the character count, notes processor time, restarts the paint
        // clock and probe, then clicks and waits up to 120 s for the link to go idle. Wall time is
        // read from the paint clock, so it ends at the same instant as the last paint gap.
        auto measure = [&](const char* what, QPushButton* button) {
            QCoreApplication::processEvents();
            counter->chars = 0;
            const double cpu0 = cpuSeconds();
            paints.start();
            StallProbe probe;
            probe.start();
            button->click();
            fixture::WaitIdle(main.comm(), 120000);
            const qint64 end = paints.clock.nsecsElapsed();
            paints.running = false;
            probe.stop();
            probe.print(what);
            Run r{what,
                  0,
                  counter->chars,
                  double(end) / 1e9,
                  cpuSeconds() - cpu0,
                  paints.maxGapMs(end),
                  int(paints.stamps.size())};
            // "read" starts with 'r' and takes ReadBlocks; any other label takes WriteBlocks.
            r.frames = what[0] == 'r' ? Memoryaccess::ReadBlocks : Memoryaccess::WriteBlocks;
            report(r, paced);
        };
        std::printf("memory image copy through the memory screen, laser-sim on a %s PTY:\n",
                    paced ? "paced (19,200 baud)" : "unpaced");
        // Answers are queued before each click, in the order the screen asks: for the read a file
        // name then Ok, for the write a file name, Yes, then Ok.
        dialogs.answerText(file);
        dialogs.answer(MsgAnswer::Ok);
        measure("read", screen->Command1);
        dialogs.answerText(file);
        dialogs.answer(MsgAnswer::Yes);
        dialogs.answer(MsgAnswer::Ok);
        measure("write", screen->Command2);

        QStringList texts;
        for (const ShownDialog& d : dialogs.shown())
            if (d.kind == QLatin1String("message")) texts << d.text;
        // Exactly three messages must have been shown; only the first and third are checked by
        // their text.
        const bool ok = texts.size() == 3 && texts.at(0).startsWith(QStringLiteral("Memory is copied")) &&
                        texts.at(2).startsWith(QStringLiteral("Memory is written"));
        QFile f(file);
        // The short-circuit means the file is opened only if the messages matched, and it must
        // then be exactly 4096 + 4 bytes long.
        if (!ok || !f.open(QIODevice::ReadOnly) || f.size() != 4096 + 4) {
            std::printf("  unexpected outcome: %s\n", qPrintable(texts.join(QStringLiteral(" | "))));
            result = 1;
        }
        std::printf("goal: ratio <= 1.05, cpu < 2 %%, at least 10 paints per second\n");
    }
    // The simulator is stopped only after the window's block has ended, and is given up to 3 s to
    // exit.
    sim.terminate();
    sim.waitForFinished(3000);
    return result;
}
