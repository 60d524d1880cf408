// A port whose device goes away (an adapter pulled out) and comes back, on the
// in-process simulator: the loss is told once, exchanges meanwhile fail at once
// without a box each, and the same port is opened again when the device is back.

#include "MainRig.h"
#include "link/Commands.h"
#include "link/LinkObserver.h"
#include "link/SerialPort.h"
#include "programs/frmProgram.h"
#include "remote/RemoteControl.h"
#include "remote/RemoteServer.h"
#include "shell/LineKeeper.h"
#include "shell/LineStatusBar.h"
#include "sim/SimPort.h"
#include "tests/fixture/Exchange.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTextEdit>
#include <QtTest>
#include <functional>

namespace {
const QString kTimeOutBox =
    QStringLiteral("Communication Error. Please Check Cable Connection. Press 'OK' to "
                   "resume, or Press CANCEL to close the program. ");
const QString kAckTimeOutBox = QStringLiteral("Communication Error. Please Check Cable Connection. ");

int communicationBoxes(const ScriptedDialogs& d) {
    int n = 0;
    for (const ShownDialog& s : d.shown())
        n += s.text == kTimeOutBox || s.text == kAckTimeOutBox ||
             s.text.startsWith(QStringLiteral("Communication Port"));
    return n;
}

// Calls `then` once the controller has answered or acknowledged `code` `count` times.
struct AfterReplies : LinkObserver {
    int code = -1, count = 0;
    std::function<void()> then;
    void hit(int c) {
        if (c == code && --count == 0 && then) then();
    }
    void acknowledged(int c, const QVector<quint16>&) override { hit(c); }
    void answered(int c, const QVector<quint16>&, const ObservedReply&, int) override { hit(c); }
};

struct EventHost : TestHost {
    QStringList events;
    void recordEvent(const QString& kind, const QString& text) override { events << kind + u':' + text; }
};

SimPort& simPort(ModComm& comm) {
    return *dynamic_cast<SimPort*>(comm.port());
}

// One line to the remote control and its one-line reply.
QString ask(QTcpSocket& s, const QByteArray& line) {
    s.write(line + '\n');
    QElapsedTimer t;
    t.start();
    while (!s.canReadLine() && t.elapsed() < 5000)
        QTest::qWait(2);
    return s.canReadLine() ? QString::fromUtf8(s.readLine()).trimmed() : QStringLiteral("<no reply>");
}
} // namespace

class TstLineLost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void homeLayoutThroughAnOutage_data();
    void homeLayoutThroughAnOutage();
    void keeperLogsOnceAndSendsNothingOfItsOwn();
    void cutProgramRunEndsInItsFailure();
    void silentPortIsNeverReopened();
    void remoteLinesSayThePortIsLost();
};

void TstLineLost::homeLayoutThroughAnOutage_data() {
    QTest::addColumn<bool>("insideAnExchange");
    QTest::newRow("between ticks") << false;
    QTest::newRow("inside a handler's exchanges") << true;
}

void TstLineLost::homeLayoutThroughAnOutage() {
    QFETCH(bool, insideAnExchange);
    MainRig r;
    r.main.lineKeeper()->setCheckMs(50);
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    ModComm& comm = r.main.comm();
    SimPort& port = simPort(comm);
    // What the screens' timers send: the codes of two seconds of polling.
    r.sim().clearLog();
    QTest::qWait(2200);
    const QList<int> polled = r.sim().receivedCodes();
    QVERIFY(!polled.isEmpty());
    r.dialogs.clear();
    QSignalSpy changes(&comm, &ModComm::lineLostChanged);

    AfterReplies cut;
    if (insideAnExchange) {
        // The status monitor reads temperatures, then faults: the device goes between them.
        cut.code = Cmd::ReadTemperatures;
        cut.count = 1;
        cut.then = [&port] { port.setDeviceGone(true); };
        comm.addObserver(&cut);
        QTRY_VERIFY_WITH_TIMEOUT(comm.lineLost(), 4000);
    } else {
        QVERIFY(fixture::WaitIdle(comm));
        port.setDeviceGone(true);
    }
    r.sim().clearLog();
    QTest::qWait(3000); // three rounds of every screen's timer
    comm.removeObserver(&cut);

    QVERIFY(comm.lineLost());
    QVERIFY2(communicationBoxes(r.dialogs) <= 1, qPrintable(r.dialogs.texts().join(" | ")));
    QCOMPARE(r.dialogs.shown().size(), communicationBoxes(r.dialogs));
    QVERIFY(r.sim().receivedCodes().isEmpty()); // nothing reached the gone device
    LineStatusBar* status = r.main.lineStatus();
    QCOMPARE(status->line(), LineStatusBar::Line::Lost);
    QCOMPARE(status->findChild<QLabel*>("lblLine")->text(),
             QStringLiteral("Port SIM lost: reconnecting\u2026"));
    QVERIFY(status->findChild<QPushButton*>("cmdReconnect")->isVisibleTo(status));
    QCOMPARE(status->findChild<QLabel*>("lblPort")->text(), QStringLiteral("Port: SIM (lost)"));
    QAction* reconnect = r.main.action(QStringLiteral("mnuReconnect"));
    QVERIFY(reconnect && reconnect->isEnabled());
    reconnect->trigger(); // still away: stays lost, quietly
    QVERIFY(comm.lineLost());

    port.setDeviceGone(false);
    QElapsedTimer back;
    back.start();
    QTRY_VERIFY_WITH_TIMEOUT(status->line() == LineStatusBar::Line::Good, 3000);
    QVERIFY2(back.elapsed() < 3000, qPrintable(QString::number(back.elapsed())));
    QVERIFY(!comm.lineLost());
    QCOMPARE(changes.size(), 2); // lost once, back once
    QVERIFY(!status->findChild<QPushButton*>("cmdReconnect")->isVisibleTo(status));
    QVERIFY(!reconnect->isEnabled());
    QVERIFY(communicationBoxes(r.dialogs) <= 1);
    QVERIFY(fixture::WaitIdle(comm));
    for (int code : r.sim().receivedCodes())
        QVERIFY2(polled.contains(code), qPrintable(QStringLiteral("code %1 was not polled").arg(code)));
}

void TstLineLost::keeperLogsOnceAndSendsNothingOfItsOwn() {
    EventHost host;
    LineKeeper keeper(host, host.link);
    keeper.setCheckMs(20);
    SimPort& port = simPort(host.link);
    port.setDeviceGone(true);
    QTRY_VERIFY_WITH_TIMEOUT(host.link.lineLost(), 1000); // noticed with no exchange under way
    // Exchanges fail at once: one box for the outage, the rest quiet.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 5; ++i) {
        QVERIFY(!fixture::Query(host.link, Cmd::ReadStatus, 1));
        QVERIFY(!fixture::Set(host.link, Cmd::SetCurrent, {100}));
    }
    QVERIFY2(clock.elapsed() < host.link.timeoutMs(), "a lost line's exchanges do not wait");
    QCOMPARE(host.dialogsImpl.texts(), QStringList{kTimeOutBox});
    QTest::qWait(200); // the keeper tries and tries
    QCOMPARE(host.events.size(), 1);
    QVERIFY(host.events.first().startsWith(QStringLiteral("link:line lost")));
    QVERIFY(host.events.first().contains(QStringLiteral("SIM")));

    host.sim.clearLog();
    port.setDeviceGone(false);
    QTRY_VERIFY_WITH_TIMEOUT(!host.link.lineLost(), 1000);
    QCOMPARE(host.events.size(), 2);
    QVERIFY(host.events.last().startsWith(QStringLiteral("link:line back")));
    QVERIFY(host.sim.receivedCodes().isEmpty()); // reopening sends nothing
    QVERIFY(fixture::Query(host.link, Cmd::ReadStatus, 1));

    // A second outage gets its own box.
    host.dialogsImpl.clear();
    port.setDeviceGone(true);
    QVERIFY(!fixture::Set(host.link, Cmd::SetCurrent, {100}));
    QVERIFY(!fixture::Set(host.link, Cmd::SetCurrent, {100}));
    QCOMPARE(host.dialogsImpl.texts(), QStringList{kAckTimeOutBox});
}

void TstLineLost::cutProgramRunEndsInItsFailure() {
    TestHost host;
    host.sim.setNoise(false);
    frmProgram screen(host);
    screen.load();
    QVERIFY(fixture::WaitIdle(host.link));
    // A ramp to 30 A in steps; the adapter is pulled after the second step.
    screen.RichTextBox1->setPlainText(QStringLiteral("Current = 30\nFPS = ON\n"));
    AfterReplies cut;
    cut.code = Cmd::SetCurrent;
    cut.count = 2;
    cut.then = [&host] { simPort(host.link).setDeviceGone(true); };
    host.link.addObserver(&cut);
    host.dialogsImpl.clear();
    host.dialogsImpl.answer(MsgAnswer::Yes);
    screen.cmdRun->click();
    QVERIFY(fixture::WaitIdle(host.link));
    host.link.removeObserver(&cut);
    const QStringList texts = host.dialogsImpl.texts();
    QVERIFY2(texts.size() >= 2, qPrintable(texts.join(" | ")));
    QCOMPARE(texts.last(), QStringLiteral("Error in setting Current. Please retry!"));
    QVERIFY(!texts.contains(QStringLiteral("The Program has been successfully completed")));
    QVERIFY(communicationBoxes(host.dialogsImpl) <= 1);
    QVERIFY(host.link.lineLost());
}

void TstLineLost::silentPortIsNeverReopened() {
    EventHost host;
    LineKeeper keeper(host, host.link);
    keeper.setCheckMs(20);
    SerialPort* port = host.link.port();
    // The controller is off: the port is open and nothing answers.
    host.sim.injectFault({SimFault::NoReply, 0, 1000});
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!fixture::Query(host.link, Cmd::ReadStatus, 1));
        QTest::qWait(50);
    }
    QCOMPARE(host.dialogsImpl.texts(), QStringList(3, kTimeOutBox)); // a box each, as ever
    QVERIFY(!host.link.lineLost());
    QVERIFY(host.events.isEmpty());
    QCOMPARE(host.link.port(), port);
    QVERIFY(port->isOpen());
    QVERIFY(!keeper.reconnect()); // nothing to reconnect
}

void TstLineLost::remoteLinesSayThePortIsLost() {
    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    r.main.lineKeeper()->setCheckMs(50);
    r.main.remoteControl().setTokenFolder(r.folder.path());
    QString why;
    QVERIFY2(r.main.remoteControl().enable(0, &why), qPrintable(why));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, r.main.remoteControl().server().port());
    QVERIFY(client.waitForConnected(3000));
    QCOMPARE(ask(client, "AUTH " + r.main.remoteControl().token()), QStringLiteral("OK"));
    QVERIFY(ask(client, "Current?").endsWith(QStringLiteral(" A")));

    simPort(r.main.comm()).setDeviceGone(true);
    QTRY_VERIFY_WITH_TIMEOUT(r.main.comm().lineLost(), 2000);
    // The dead port is let go while the keeper tries it again, as a pulled adapter's is.
    QTRY_VERIFY_WITH_TIMEOUT(!r.main.comm().port()->isOpen(), 2000);
    r.sim().clearLog();
    for (const QByteArray& line :
         {QByteArray("Current?"), QByteArray("Shutter = ON"), QByteArray("Current?")})
        QCOMPARE(ask(client, line), QStringLiteral("ERR link the port is lost"));
    QVERIFY(r.sim().receivedCodes().isEmpty());

    simPort(r.main.comm()).setDeviceGone(false);
    QTRY_VERIFY_WITH_TIMEOUT(!r.main.comm().lineLost(), 2000);
    QVERIFY(ask(client, "Current?").endsWith(QStringLiteral(" A")));
}

QTEST_MAIN(TstLineLost)
#include "tst_linelost.moc"
