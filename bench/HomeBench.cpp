// How long the home layout's polling blocks the user interface: the four home
// windows open on laser-sim's paced pseudo-terminal, every timer event timed,
// against the wire time of the characters those exchanges moved.
// --no-probe leaves the stall probe's own 5 ms timer out of the processor time.
// --login first logs in through the login window on the same line and says
// how long the window was held: by the Login click itself, and at most by any
// one event until the home layout stands.
//   lc_bench_home [--seconds N] [--no-probe] [--login]

#include "bench/BenchHelp.h"
#include "bench/BenchSupport.h"
#include "link/ModComm.h"
#include "platform/QSerialPortAdapter.h"
#include "platform/ScriptedDialogs.h"
#include "shell/frm1Main.h"
#include "shell/frmLogin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
// Times every timer event (the refreshes of the screens start inside them),
// and names the longest event of any kind, so a stall can be traced.
class TimedApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (counting && depth > 0 && event->type() == QEvent::Paint) {
            // Paints happen inside the window's update: timed on their own.
            const QString who = QString::fromLatin1(receiver->metaObject()->className()) +
                                QStringLiteral(" ") + receiver->objectName();
            QElapsedTimer t;
            t.start();
            const bool r = QApplication::notify(receiver, event);
            paintNs[who] += t.nsecsElapsed();
            ++paints[who];
            return r;
        }
        if (!counting || depth > 0) return QApplication::notify(receiver, event);
        const QEvent::Type type = event->type();
        QString who = QString::fromLatin1(receiver->metaObject()->className());
        if (receiver->parent())
            who +=
                QStringLiteral(" in ") + QString::fromLatin1(receiver->parent()->metaObject()->className());
        ++depth;
        QElapsedTimer t;
        t.start();
        const bool r = QApplication::notify(receiver, event);
        const qint64 ns = t.nsecsElapsed();
        --depth;
        if (type == QEvent::Timer) blockedNs += ns;
        if (ns > longestNs) {
            longestNs = ns;
            longestWhat = QStringLiteral("event %1 to %2").arg(int(type)).arg(who);
        }
        return r;
    }
    bool counting = false;
    int depth = 0;
    qint64 blockedNs = 0;
    qint64 longestNs = 0;
    QString longestWhat;
    QHash<QString, qint64> paintNs;
    QHash<QString, int> paints;
};
} // namespace

int main(int argc, char** argv) {
    if (AnswerHelp(argc, argv,
                   "usage: lc_bench_home [--seconds N] [--no-probe] [--login]\n"
                   "How long the home layout's polling blocks the user interface on laser-sim's paced line.\n"
                   "  --seconds N  poll for N seconds (10)\n"
                   "  --no-probe   leave the stall probe's own timer out\n"
                   "  --login      log in through the login window first and time it\n"))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApp app(argc, argv);
    const int seconds = SecondsArgument(app.arguments(), 10);
    const bool probing = !app.arguments().contains(QStringLiteral("--no-probe"));

    QProcess sim;
    const QString pty = StartLaserSim(sim, {QStringLiteral("--pace")}, "lc_bench_home");
    if (pty.isEmpty()) return 1;

    ScriptedDialogs dialogs;
    int result = 0;
    if (app.arguments().contains(QStringLiteral("--login"))) {
        frm1Main main(dialogs);
        main.resize(1024, 768);
        main.show();
        main.start();
        frmLogin* login = main.loginWindow();
        login->findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(QStringLiteral("Vandermol"));
        login->findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(QStringLiteral("Kestrawn"));
        login->findChild<QComboBox*>(QStringLiteral("cboPortnum"))->setCurrentText(pty);
        app.counting = true;
        StallProbe probe;
        probe.start();
        QElapsedTimer click;
        click.start();
        login->findChild<QPushButton*>(QStringLiteral("cmdLogin"))->click();
        const double clickMs = double(click.nsecsElapsed()) / 1e6;
        QEventLoop loggedIn;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loggedIn, [&] {
            if (!main.loginWindow()) loggedIn.quit();
        });
        poll.start(10);
        QTimer::singleShot(10000, &loggedIn, &QEventLoop::quit);
        if (main.loginWindow()) loggedIn.exec();
        probe.stop();
        app.counting = false;
        std::printf("login through the window on a paced PTY:\n");
        std::printf("  the Login click held the window %.1f ms\n", clickMs);
        probe.print("login until the home layout stands");
        std::printf("  longest single event %.1f ms: %s\n", double(app.longestNs) / 1e6,
                    qPrintable(app.longestWhat));
        if (main.loginWindow()) {
            std::printf("  the login did not end: %s\n",
                        qPrintable(dialogs.texts().join(QStringLiteral(" | "))));
            result = 1;
        }
        main.closePort();
        app.longestNs = 0;
        app.longestWhat.clear();
        app.blockedNs = 0;
        app.paintNs.clear();
        app.paints.clear();
    }
    {
        frm1Main main(dialogs);
        main.resize(1024, 768);
        main.show();
        auto port = std::make_unique<CountingPort>(pty);
        CountingPort* counter = port.get();
        if (!port->open()) {
            std::fprintf(stderr, "lc_bench_home: cannot open %s\n", qPrintable(pty));
            return 1;
        }
        main.comm().setPort(std::move(port));
        main.setUser(QStringLiteral("admin"));
        main.finishLogin(); // feature configuration and the home layout
        // The windows' first paint is not polling: let it happen before counting
        // (in a loop of its own: quitting the application would close them).
        QEventLoop warmUp;
        QTimer::singleShot(1000, &warmUp, &QEventLoop::quit);
        warmUp.exec();

        counter->chars = 0;
        app.counting = true;
        StallProbe probe;
        if (probing) probe.start();
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
        app.exec();
        app.counting = false;
        probe.stop();
        const double wallS = double(wall.nsecsElapsed()) / 1e9;
        const double cpuS = cpuSeconds() - cpu0;
        const double blockedMs = double(app.blockedNs) / 1e6 / wallS;
        const double wireMs = double(counter->chars) * CharSeconds * 1000.0 / wallS;
        std::printf("home layout polling over %.1f s on a paced PTY:\n", wallS);
        std::printf("  user interface blocked %.1f ms per second\n", blockedMs);
        std::printf("  wire time of the exchanges %.1f ms per second (%.0f characters per second)\n", wireMs,
                    double(counter->chars) / wallS);
        std::printf("  blocked / wire %.3f\n", wireMs > 0 ? blockedMs / wireMs : 0.0);
        if (probing) probe.print("polling");
        std::printf("  processor time %.1f %% of a core%s\n", 100.0 * cpuS / wallS,
                    probing ? " (the probe's 5 ms timer included)" : "");
        std::printf("  longest single event %.1f ms: %s\n", double(app.longestNs) / 1e6,
                    qPrintable(app.longestWhat));
        // Where painting goes, the costliest first.
        QList<QPair<qint64, QString>> byCost;
        for (auto it = app.paintNs.cbegin(); it != app.paintNs.cend(); ++it)
            byCost.append({it.value(), it.key()});
        std::sort(byCost.begin(), byCost.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        for (int i = 0; i < std::min<int>(5, int(byCost.size())); ++i)
            std::printf("  painting %-40s %4d paints, %7.1f ms\n", qPrintable(byCost[i].second),
                        app.paints.value(byCost[i].second), double(byCost[i].first) / 1e6);
        if (!dialogs.shown().isEmpty()) {
            std::printf("  boxes shown: %s\n", qPrintable(dialogs.texts().join(QStringLiteral(" | "))));
            result = 1;
        }
    }
    sim.terminate();
    sim.waitForFinished(3000);
    return result;
}
