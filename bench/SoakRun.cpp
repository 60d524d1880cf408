// Soak run: the whole program against laser-sim with random line trouble.
//
//   lc_soak [--minutes M] [--rate R] [--seed N] [--faults-wanted F]
//
// laser-sim serves a pseudo-terminal with --faults; the program logs in on it as
// the administrator (again, when a fault spoils the login) and opens every screen
// in turn while the screens' timers poll. Every message box is answered as an
// operator would (OK; the default button elsewhere); access-code dialogs are
// closed. A watcher between the program and its port checks what crosses the
// line:
//   - every frame the program writes is well formed;
//   - an exchange whose reply was not exactly the frame due never ends in
//     success (a false success);
//   - after each silence, how long until a good reply comes back.
// The run ends after M minutes or once the program has met F spoiled or missing
// replies (a silence spoils several, so laser-sim's own count of the faults it
// injected, printed as it stops, is lower), then prints the figures. Exit
// status 0 only when there were no malformed frames, no false successes and
// every recovery took at most two seconds.

#include "bench/BenchHelp.h"
#include "bench/BenchSupport.h"
#include "bench/WatchPort.h"
#include "link/FrameCodec.h"
#include "link/ModComm.h"
#include "link/SerialPort.h"
#include "platform/ScriptedDialogs.h"
#include "shell/frm1Main.h"
#include "shell/frmLogin.h"
#include "sim/SimController.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <random>

namespace {

void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char* argv[]) {
    if (AnswerHelp(argc, argv,
                   "usage: lc_soak [--minutes M] [--rate R] [--seed N] [--faults-wanted F]\n"
                   "The whole program against laser-sim with random line trouble, every frame checked.\n"
                   "  --minutes M        how long (5)\n"
                   "  --rate R           laser-sim's fault rate (0.03)\n"
                   "  --seed N           the random generator's seed\n"
                   "  --faults-wanted F  faults to see before it ends\n"))
        return 0;
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    double minutes = 5, rate = 0.03;
    int seed = 1, wanted = 1000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--minutes")
            minutes = args[++i].toDouble();
        else if (args[i] == "--rate")
            rate = args[++i].toDouble();
        else if (args[i] == "--seed")
            seed = args[++i].toInt();
        else if (args[i] == "--faults-wanted")
            wanted = args[++i].toInt();
    }

    QProcess sim;
    sim.setProcessChannelMode(QProcess::SeparateChannels);
    const QString pty = StartLaserSim(sim,
                                      {QStringLiteral("--faults"), QString::number(rate), QStringLiteral("--seed"),
                                       QString::number(seed)},
                                      "lc_soak");
    if (pty.isEmpty()) return 1;

    QElapsedTimer clock;
    clock.start();
    Figures fig;
    QList<QPair<qint64, int>> silences; // start (ms), length (ms)
    int faultsSeen = 0;
    QObject::connect(&sim, &QProcess::readyReadStandardOutput, [&] {
        while (sim.canReadLine()) {
            const QString line = QString::fromLocal8Bit(sim.readLine()).trimmed();
            const auto m = QRegularExpression(QStringLiteral(R"(^silence (\d+) ms at (\d+)$)")).match(line);
            if (m.hasMatch()) silences.append({m.captured(2).toLongLong(), m.captured(1).toInt()});
        }
    });

    // Access-code dialogs and any other modal window of its own: closed, as an
    // operator who does not know the code would.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(200);

    ScriptedDialogs dialogs;
    frm1Main main(dialogs);
    WatchPort* watch = nullptr;
    main.setPortWrapper([&](std::unique_ptr<SerialPort> port) {
        auto w = std::make_unique<WatchPort>(std::move(port), fig, clock);
        w->setComm(&main.comm());
        watch = w.get();
        return std::unique_ptr<SerialPort>(std::move(w));
    });
    main.resize(1024, 768);
    main.show();
    main.start();

    auto loggedIn = [&] { return main.loginWindow() == nullptr; };
    for (int attempt = 0; attempt < 20 && !loggedIn(); ++attempt) {
        frmLogin* login = main.loginWindow();
        login->findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(QStringLiteral("Vandermol"));
        login->findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(QStringLiteral("Kestrawn"));
        login->findChild<QComboBox*>(QStringLiteral("cboPortnum"))->setCurrentText(pty);
        login->findChild<QPushButton*>(QStringLiteral("cmdLogin"))->click();
        pump(300);
    }
    if (!loggedIn()) {
        std::fprintf(stderr, "lc_soak: could not log in on %s\n", qPrintable(pty));
        return 1;
    }

    QStringList screens;
    for (const char* name : kClosedScreens) {
        const QString s = QString::fromLatin1(name);
        if (s != QLatin1String("frmControl") && s != QLatin1String("frmDiode") &&
            s != QLatin1String("frmPulse"))
            screens << s;
    }
    std::mt19937 pick{quint32(seed)};
    int opened = 0;
    const qint64 end = qint64(minutes * 60000);
    while (clock.elapsed() < end && !main.comm().closing()) {
        const QString screen = screens.at(opened % screens.size());
        ++opened;
        if (opened % (screens.size() + 1) == 0)
            main.goHome();
        else
            main.openScreen(screen);
        // Besides the timers' polling, the operator presses the reading buttons
        // (Get, Refresh) of what is open, a few times a second.
        for (int i = 0; i < 12; ++i) {
            pump(250);
            QList<QPushButton*> readers;
            for (QPushButton* b : main.findChildren<QPushButton*>()) {
                const QString n = b->objectName();
                if (b->isVisible() && b->isEnabled() &&
                    (n.contains(QLatin1String("Get"), Qt::CaseInsensitive) ||
                     n.contains(QLatin1String("Refresh"), Qt::CaseInsensitive)))
                    readers << b;
            }
            if (!readers.isEmpty()) readers.at(int(pick() % quint32(readers.size())))->click();
        }
        faultsSeen = int(fig.spoiledReplies);
        std::fprintf(stderr, "\rlc_soak: %5.1f min, %lld exchanges, %d spoiled replies   ",
                     clock.elapsed() / 60000.0, fig.exchanges, faultsSeen);
        if (faultsSeen >= wanted) break;
    }
    std::fprintf(stderr, "\n");
    const bool closedByCancel = main.comm().closing();
    main.goHome();
    pump(200);
    (void)watch;

    // After each silence: how soon the program polls again (the line is its
    // own once more), and how soon a good reply comes back (later faults of
    // the run may spoil the first replies after a silence too).
    const qint64 nowMs = clock.msecsSinceReference() + clock.elapsed();
    qint64 worstPollBack = 0, worstGoodReply = 0;
    int unrecovered = 0;
    QList<qint64> goodReplyTimes;
    for (const auto& s : silences) {
        const qint64 silenceEnd = s.first + s.second;
        if (silenceEnd > nowMs - 5000) continue; // ended too close to the end of the run to judge
        const auto sent = std::lower_bound(fig.sentAt.begin(), fig.sentAt.end(), silenceEnd);
        const auto good = std::lower_bound(fig.goodAt.begin(), fig.goodAt.end(), silenceEnd);
        if (sent == fig.sentAt.end() || good == fig.goodAt.end()) {
            ++unrecovered;
            continue;
        }
        worstPollBack = std::max(worstPollBack, *sent - silenceEnd);
        worstGoodReply = std::max(worstGoodReply, *good - silenceEnd);
        goodReplyTimes << *good - silenceEnd;
    }
    std::sort(goodReplyTimes.begin(), goodReplyTimes.end());
    const qint64 medianGoodReply =
        goodReplyTimes.isEmpty() ? 0 : goodReplyTimes.at(goodReplyTimes.size() / 2);

    sim.terminate();
    sim.waitForFinished(5000);
    const QString simReport = QString::fromLocal8Bit(sim.readAllStandardError()).trimmed();

    std::printf("soak: %.1f minutes, seed %d, fault rate %.3f, %d screens opened\n",
                clock.elapsed() / 60000.0, seed, rate, opened);
    QString injected = QStringLiteral("(no figures)");
    for (const QString& line : simReport.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("faults injected"))) injected = line;
    std::printf("%s\n", qPrintable(injected));
    std::printf("program: %lld exchanges, %lld good replies, %lld spoiled or missing, %lld false successes, "
                "%lld malformed frames sent; %lld replies left unread by a screen closed meanwhile\n",
                fig.exchanges, fig.goodReplies, fig.spoiledReplies, fig.falseSuccesses, fig.malformedSent,
                fig.abandoned);
    std::printf(
        "silences: %lld; after one, polling back within %lld ms at worst; a good reply within %lld ms "
        "(median), %lld ms (worst); not recovered %d%s\n",
        qint64(silences.size()), worstPollBack, medianGoodReply, worstGoodReply, unrecovered,
        closedByCancel ? " (the program was closed)" : "");
    const bool ok = fig.falseSuccesses == 0 && fig.malformedSent == 0 && worstPollBack <= 2000 &&
                    unrecovered == 0 && !closedByCancel;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
