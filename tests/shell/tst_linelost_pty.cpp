// The real serial path through an outage: laser-sim on a pseudo-terminal,
// reached by a link as a USB adapter is by its name, loses its device (or is
// killed) while the home layout polls, and comes back on the same path.

#include "MainRig.h"
#include "link/LinkObserver.h"
#include "link/SerialPort.h"
#include "shell/LineStatusBar.h"
#include "shell/Memoryaccess.h"
#include "tests/fixture/RunHandler.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {
// The full text of the time-out box that offers OK to resume or Cancel to close. It is compared
// exactly, so any change to the wording the program shows must be made here too.
const QString kTimeOutBox =
    QStringLiteral("Communication Error. Please Check Cable Connection. Press 'OK' to "
                   "resume, or Press CANCEL to close the program. ");
// The shorter time-out text. It also counts as a communication box in communicationBoxes.
const QString kAckTimeOutBox = QStringLiteral("Communication Error. Please Check Cable Connection. ");

// Counts the shown dialogs that concern the line: either exact time-out text, or any text that
// begins with "Communication Port". Each dialog adds 0 or 1 because the bool converts to int. For
// example, shown texts {kTimeOutBox, "Memory Reading Failed.. Please Retry"} give 1. Comparing
// this count with the total number shown proves that no other kind of box appeared.
int communicationBoxes(const ScriptedDialogs& d) {
    int n = 0;
    for (const ShownDialog& s : d.shown())
        n += s.text == kTimeOutBox || s.text == kAckTimeOutBox ||
             s.text.startsWith(QStringLiteral("Communication Port"));
    return n;
}

// Owns one laser-sim process serving on a link path. The destructor ends the process, so
// destroying or resetting a Sim is how a test kills the server.
struct Sim {
    QProcess process;
    // Starts the simulator with --link and any extra arguments, then waits up to 5 s for output.
    // It succeeds only if the first line starts with '/'. A process that fails to start or prints
    // nothing in time gives false.
    bool start(const QString& link, const QStringList& more = {}) {
        process.start(QStringLiteral(LASER_SIM), QStringList{QStringLiteral("--link"), link} + more);
        if (!process.waitForStarted() || !process.waitForReadyRead(5000)) return false;
        return process.readLine().startsWith('/');
    }
    // Sends a POSIX signal to the simulator's pid. The tests drop and restore the device with
    // SIGUSR1 and SIGUSR2, and freeze and thaw the process with SIGSTOP and SIGCONT.
    void signal(int s) { ::kill(pid_t(process.processId()), s); }
    // Polls the simulator's output for up to ms milliseconds. Everything read is accumulated in
    // seen, so a line split across reads is still found. Each round processes events so the
    // program under test keeps talking to the port meanwhile. Each round blocks at most 20 ms.
    bool waitFor(const QByteArray& line, int ms = 5000) {
        QElapsedTimer clock;
        clock.start();
        QByteArray seen;
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents();
            process.waitForReadyRead(20);
            seen += process.readAllStandardOutput();
            if (seen.contains(line)) return true;
        }
        return false;
    }
    // terminate asks the process to end, then the wait of up to 5 s keeps one simulator from
    // overlapping the next one started on the same link.
    ~Sim() {
        process.terminate();
        process.waitForFinished(5000);
    }
};

// When the first good reply came after `since` started, and how many came.
struct FirstGood : LinkObserver {
    // Left unstarted until the test wants timing; before then good replies are counted but at
    // stays -1.
    QElapsedTimer since;
    // Milliseconds from since.start() to the first good reply, or -1 while none has come since
    // then.
    qint64 at = -1;
    int count = 0;
    // Runs for every acknowledged write and every answered read. Only the first one after since
    // starts sets at.
    void good() {
        ++count;
        if (since.isValid() && at < 0) at = since.elapsed();
    }
    void acknowledged(int, const QVector<quint16>&) override { good(); }
    void answered(int, const QVector<quint16>&, const ObservedReply&, int) override { good(); }
};

// A generous reply bound: a time-out on a loaded machine would be a box of
// its own, not one of the outage.
constexpr int kReplyBoundMs = 5000;

// Sets the longer reply bound before logging in, so the login probe and every poll after it use
// it, then logs in on the given port.
void login(MainRig& r, const QString& port) {
    r.main.comm().setTimeoutMs(kReplyBoundMs);
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"), port);
}
} // namespace

class TstLineLostPty : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void pollingComesBackAfterAnOutage_data();
    void pollingComesBackAfterAnOutage();
    void cutMemoryCopyWritesNothing();
    void silentPortIsNotReopened();
};

// Two ways to lose the line: the simulator drops its device but keeps running, or the whole
// process is killed and a new one is started on the same link.
void TstLineLostPty::pollingComesBackAfterAnOutage_data() {
    QTest::addColumn<bool>("killed");
    QTest::newRow("device dropped") << false;
    QTest::newRow("server killed and started again") << true;
}

void TstLineLostPty::pollingComesBackAfterAnOutage() {
    QFETCH(bool, killed);
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyLaser"));
    // Held in a unique_ptr so the killed case can destroy it mid-test and create a fresh one.
    auto sim = std::make_unique<Sim>();
    QVERIFY(sim->start(link));
    MainRig r;
    login(r, link);
    // An open login window means the login failed; the dialog texts become the failure message.
    QVERIFY2(!r.login(), qPrintable(r.dialogs.texts().join(" | ")));
    ModComm& comm = r.main.comm();
    {
        // Polling is under way.
        FirstGood polled;
        // At least two good replies show that polling repeats rather than just the login probe
        // answering. The observer is removed before it leaves scope.
        comm.addObserver(&polled);
        QTRY_VERIFY_WITH_TIMEOUT(polled.count >= 2, 10000);
        comm.removeObserver(&polled);
    }
    QTRY_COMPARE_WITH_TIMEOUT(r.main.lineStatus()->line(), LineStatusBar::Line::Good, 10000);
    // Forgets the dialogs seen so far, so the counts below cover only the outage.
    r.dialogs.clear();

    if (killed) {
        // Destroying the Sim terminates the simulator process.
        sim.reset();
    } else {
        sim->signal(SIGUSR1);
        QVERIFY(sim->waitFor("device gone"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(comm.lineLost(), 10000);
    // Five seconds of outage: the line must still be lost, at most one communication box may be
    // shown, and every shown dialog must be a communication box.
    QTest::qWait(5000); // the outage stays quiet
    QVERIFY(comm.lineLost());
    QVERIFY2(communicationBoxes(r.dialogs) <= 1, qPrintable(r.dialogs.texts().join(" | ")));
    QCOMPARE(r.dialogs.shown().size(), communicationBoxes(r.dialogs));

    FirstGood first;
    comm.addObserver(&first);
    // The clock starts just before the device returns, so first.at is the recovery delay.
    first.since.start();
    if (killed) {
        sim = std::make_unique<Sim>();
        QVERIFY(sim->start(link));
    } else {
        sim->signal(SIGUSR2);
        QVERIFY(sim->waitFor("device back at"));
    }
    // Recovery must happen without any operator action.
    QTRY_VERIFY_WITH_TIMEOUT(first.at >= 0, 10000);
    qInfo("first good reply %lld ms after the device came back", first.at);
    QVERIFY(!comm.lineLost());
    // And polling goes on.
    const int back = first.count;
    QTRY_VERIFY_WITH_TIMEOUT(first.count >= back + 2, 10000);
    comm.removeObserver(&first);
    QTRY_COMPARE_WITH_TIMEOUT(r.main.lineStatus()->line(), LineStatusBar::Line::Good, 10000);
    QVERIFY2(communicationBoxes(r.dialogs) <= 1, qPrintable(r.dialogs.texts().join(" | ")));
    r.main.close();
}

void TstLineLostPty::cutMemoryCopyWritesNothing() {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyLaser"));
    Sim sim;
    // At the real pace a copy takes seconds: long enough to pull the adapter in the middle.
    QVERIFY(sim.start(link, {QStringLiteral("--pace")}));
    MainRig r;
    login(r, link);
    QVERIFY2(!r.login(), qPrintable(r.dialogs.texts().join(" | ")));
    // Waits until the link is idle so the memory screen's traffic does not overlap the login's.
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    r.main.action(QStringLiteral("mnumemory"))->trigger();
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    auto* screen = qobject_cast<Memoryaccess*>(r.main.findScreen(QStringLiteral("Memoryaccess")));
    QVERIFY(screen);
    const QString copy = dir.filePath(QStringLiteral("copy.Mem"));
    r.dialogs.clear();
    // The next file-name prompt is answered with this path.
    r.dialogs.answerText(copy);
    // Queued on the event loop, so the device drops about a second into the copy started by the
    // click.
    QTimer::singleShot(1000, &r.main, [&sim] { sim.signal(SIGUSR1); });
    screen->Command1->click();
    fixture::WaitIdleAfter(screen->Command1);
    const QStringList texts = r.dialogs.texts();
    QVERIFY(r.main.comm().lineLost());
    QCOMPARE(texts.last(), QStringLiteral("Memory Reading Failed.. Please Retry"));
    QVERIFY(screen->findChild<QLabel*>("lblProgress")
                ->text()
                .startsWith(QStringLiteral("Reading stopped at block")));
    // No success text was shown and no copy file was created, even in part.
    QVERIFY(texts.filter(QStringLiteral("sucessfully")).isEmpty());
    QVERIFY(!QFile::exists(copy));
    QVERIFY(communicationBoxes(r.dialogs) <= 1);
    r.main.close();
}

// A frozen simulator keeps its device: the program must keep reporting time-outs, never mark the
// line lost, and never replace its port.
void TstLineLostPty::silentPortIsNotReopened() {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyLaser"));
    Sim sim;
    QVERIFY(sim.start(link));
    MainRig r;
    login(r, link);
    QVERIFY2(!r.login(), qPrintable(r.dialogs.texts().join(" | ")));
    ModComm& comm = r.main.comm();
    QVERIFY(fixture::WaitIdle(comm));
    // Kept so the test can check that the same port object is still in use afterwards.
    const SerialPort* port = comm.port();
    // Records every change of lineLost; the count must stay zero.
    QSignalSpy changes(&comm, &ModComm::lineLostChanged);
    r.dialogs.clear();
    // The controller stops answering; its port stays where it is.
    sim.signal(SIGSTOP);
    // Box after box, as ever (each waits out its time-out, and ticks skip meanwhile).
    QTRY_VERIFY_WITH_TIMEOUT(communicationBoxes(r.dialogs) >= 2, 6 * kReplyBoundMs);
    sim.signal(SIGCONT);
    QCOMPARE(changes.size(), 0);
    QVERIFY(!comm.lineLost());
    QCOMPARE(comm.port(), port);
    // Either state is accepted: the port is open, or the link is in the middle of an exchange.
    QVERIFY(port->isOpen() || comm.busy());
    // Reconnect stays disabled because the line was never marked lost.
    QVERIFY(!r.main.action(QStringLiteral("mnuReconnect"))->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(r.main.lineStatus()->line() == LineStatusBar::Line::Good, 3 * kReplyBoundMs);
    r.main.close();
}

QTEST_MAIN(TstLineLostPty)
#include "tst_linelost_pty.moc"
