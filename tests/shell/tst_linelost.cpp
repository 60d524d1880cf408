// A port whose device goes away (an adapter pulled out) and comes back, on the
// in-process simulator: the loss is told once, exchanges meanwhile fail at once
// without a box each, and the same port is opened again when the device is back.

#include "MainRig.h"
#include "link/Commands.h"
#include "link/LinkObserver.h"
#include "link/SerialPort.h"
#include "programs/frmProgram.h"
#include "records/RecordReader.h"
#include "records/RecordStore.h"
#include "records/Records.h"
#include "remote/RemoteControl.h"
#include "remote/RemoteServer.h"
#include "shell/LineKeeper.h"
#include "shell/LineStatusBar.h"
#include "sim/SimPort.h"
#include "tests/fixture/Exchange.h"
#include "tests/fixture/FakePorts.h"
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
// The exact text, trailing space included, of the box a failed query shows in these tests;
// communicationBoxes matches it whole, so a change to the wording must be made here as well.
const QString kTimeOutBox =
    QStringLiteral("Communication Error. Please Check Cable Connection. Press 'OK' to "
                   "resume, or Press CANCEL to close the program. ");
// The shorter box a failed set shows, with no OK/Cancel wording; the second outage in
// keeperLogsOnceAndSendsNothingOfItsOwn expects it because a SetCurrent is the first exchange to
// fail there.
const QString kAckTimeOutBox = QStringLiteral("Communication Error. Please Check Cable Connection. ");

// Counts the shown dialogs that are one of the two boxes or start with "Communication Port". Each
// dialog adds a bool, so it counts at most once: shown [kTimeOutBox, "Error in setting Current.
// Please retry!"] gives 1.
int communicationBoxes(const ScriptedDialogs& d) {
    int n = 0;
    for (const ShownDialog& s : d.shown())
        n += s.text == kTimeOutBox || s.text == kAckTimeOutBox ||
             s.text.startsWith(QStringLiteral("Communication Port"));
    return n;
}

// Calls `then` once the controller has answered or acknowledged `code` `count` times.
struct AfterReplies : LinkObserver {
    // With code -1 and count 0, an observer whose fields were never set never fires.
    int code = -1, count = 0;
    std::function<void()> then;
    // Short-circuiting means only replies to `code` move the count. With count 2 for SetCurrent,
    // the first reply takes it to 1 and the second to 0, which runs `then`; a third goes to -1, so
    // `then` runs only once.
    void hit(int c) {
        if (c == code && --count == 0 && then) then();
    }
    void acknowledged(int c, const QVector<quint16>&) override { hit(c); }
    void answered(int c, const QVector<quint16>&, const ObservedReply&, int) override { hit(c); }
};

// Keeps each recorded event as "kind:text", so a "link" event whose text begins "line lost" is
// checked as "link:line lost".
struct EventHost : TestHost {
    QStringList events;
    void recordEvent(const QString& kind, const QString& text) override { events << kind + u':' + text; }
};

// Gives the link's port as the simulator, so a test can make its device go and come back;
// AdapterPort also passes, since it derives from SimPort.
SimPort& simPort(ModComm& comm) {
    return *dynamic_cast<SimPort*>(comm.port());
}

// The simulator behind a USB adapter with a serial number: the test sets what
// is at the adapter's name while it is out, and where the adapter comes back.
struct AdapterPort : SimPort {
    using SimPort::SimPort;
    // The name the port reports. It starts at the adapter's usual name and becomes movedTo only
    // after a successful reopen.
    QString at = QStringLiteral("/dev/ttyUSB0");
    QString movedTo;
    // Returned by reopenBlock(). While its kind is not None, reopen() refuses and the line stays
    // lost.
    ReopenBlock block;
    // Set from the result of the last reopenUnidentified(), so a test can tell whether the
    // operator's Yes opened the device.
    bool openedUnidentified = false;
    QString name() const override { return at; }
    QString serialNumber() const override { return QStringLiteral("LASER1"); }
    ReopenBlock reopenBlock() const override { return block; }
    // Fails while a block is set or while the simulator's own reopen fails. Only a successful
    // reopen moves the name, so a failed try still reports /dev/ttyUSB0.
    bool reopen() override {
        if (block.kind != ReopenBlock::None || !SimPort::reopen()) return false;
        if (!movedTo.isEmpty()) at = movedTo;
        return true;
    }
    // Bypasses the block and opens the simulator directly; it is the path taken once the operator
    // answers Yes for a device without identity.
    bool reopenUnidentified() override {
        openedUnidentified = SimPort::reopen();
        return openedUnidentified;
    }
};

// Logs in on the simulator, then puts it behind an adapter with an identity.
AdapterPort& loginOnAdapter(MainRig& r) {
    // The records are started before login, so the link events of the outage reach the store that
    // eventRows reads.
    r.main.startRecords(r.folder.filePath(QStringLiteral("records.sqlite")));
    // A 50 ms check lets the keeper notice the loss and the return within the tests' timeouts.
    r.main.lineKeeper()->setCheckMs(50);
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    // The adapter is built on the rig's simulator and opened before setPort takes ownership. The
    // returned reference stays usable while comm holds the port.
    auto owned = std::make_unique<AdapterPort>(r.sim());
    AdapterPort& port = *owned;
    port.open();
    r.main.comm().setPort(std::move(owned));
    return port;
}

// The event log's rows of a kind, oldest first.
QStringList eventRows(MainRig& r, const QString& kind) {
    // Flushed first, so the reader sees rows written moments ago.
    r.main.records()->store().flush();
    QStringList out;
    // Prepending reverses the order the reader gives, which yields the oldest-first list the tests
    // index into.
    for (const StoredEvent& e : RecordReader(r.main.records()->path()).events(0, qint64(1) << 50, kind))
        out.prepend(e.text);
    return out;
}

QString lineText(MainRig& r) {
    return r.main.lineStatus()->findChild<QLabel*>("lblLine")->text();
}

// One line to the remote control and its one-line reply.
QString ask(QTcpSocket& s, const QByteArray& line) {
    // Waits up to 5 s in 2 ms steps. qWait keeps the event loop running, which the in-process
    // server needs in order to answer. On timeout it returns "<no reply>", so a failed comparison
    // still prints readable text.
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
    // Test mode keeps QStandardPaths away from the user's real folders during the run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void homeLayoutThroughAnOutage_data();
    void homeLayoutThroughAnOutage();
    void keeperLogsOnceAndSendsNothingOfItsOwn();
    void cutProgramRunEndsInItsFailure();
    void silentPortIsNeverReopened();
    void remoteLinesSayThePortIsLost();
    void outageBoxGoesWhenTheLineIsBack();
    void oneOutageLogsLostAndBackOnly();
    void aDeviceOfAnotherIdentityIsNotOpened();
    void theAdapterIsFollowedToItsNewName();
};

// Runs the outage once while the link is idle between polling ticks, and once in the middle of a
// handler's sequence of exchanges.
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
    // The spy counts every lost/back flip, so a line that flickers would show more than two
    // changes.
    QSignalSpy changes(&comm, &ModComm::lineLostChanged);

    AfterReplies cut;
    // The device is cut right after the first ReadTemperatures reply, so the next exchange of the
    // same handler meets a gone device.
    if (insideAnExchange) {
        // The status monitor reads temperatures, then faults: the device goes between them.
        cut.code = Cmd::ReadTemperatures;
        cut.count = 1;
        cut.then = [&port] { port.setDeviceGone(true); };
        comm.addObserver(&cut);
        QTRY_VERIFY_WITH_TIMEOUT(comm.lineLost(), 10000);
    } else {
        QVERIFY(fixture::WaitIdle(comm));
        port.setDeviceGone(true);
    }
    // Cleared after the loss, so the check after the 3 s wait sees only what was sent while the
    // device was away, which must be nothing.
    r.sim().clearLog();
    QTest::qWait(3000); // three rounds of every screen's timer
    comm.removeObserver(&cut);

    QVERIFY(comm.lineLost());
    // The first check allows at most one communication box; the second shows that no other dialog
    // appeared.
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
    // A reconnect while the device is still gone must leave the line lost; the box count at the
    // end checks that it added no box.
    reconnect->trigger(); // still away: stays lost, quietly
    QVERIFY(comm.lineLost());

    port.setDeviceGone(false);
    QElapsedTimer back;
    back.start();
    // With 50 ms checks the line must be Good within 3 s of the device's return; the elapsed check
    // reports the actual time if it is not.
    QTRY_VERIFY_WITH_TIMEOUT(status->line() == LineStatusBar::Line::Good, 3000);
    QVERIFY2(back.elapsed() < 3000, qPrintable(QString::number(back.elapsed())));
    QVERIFY(!comm.lineLost());
    QCOMPARE(changes.size(), 2); // lost once, back once
    QVERIFY(!status->findChild<QPushButton*>("cmdReconnect")->isVisibleTo(status));
    QVERIFY(!reconnect->isEnabled());
    QVERIFY(communicationBoxes(r.dialogs) <= 1);
    QVERIFY(fixture::WaitIdle(comm));
    // Each code sent after the return must have been among the polled ones, so recovery adds no
    // exchange of its own.
    for (int code : r.sim().receivedCodes())
        QVERIFY2(polled.contains(code), qPrintable(QStringLiteral("code %1 was not polled").arg(code)));
}

void TstLineLost::keeperLogsOnceAndSendsNothingOfItsOwn() {
    EventHost host;
    // The keeper runs alone on a bare host, with no screens polling. The loss must therefore be
    // found by the keeper's own checks.
    LineKeeper keeper(host, host.link);
    keeper.setCheckMs(20);
    SimPort& port = simPort(host.link);
    port.setDeviceGone(true);
    QTRY_VERIFY_WITH_TIMEOUT(host.link.lineLost(), 10000); // noticed with no exchange under way
    // Exchanges fail at once: one box for the outage, the rest quiet.
    QElapsedTimer clock;
    clock.start();
    // Ten failing exchanges must finish together in less than one timeout, and must show a single
    // box between them.
    for (int i = 0; i < 5; ++i) {
        QVERIFY(!fixture::Query(host.link, Cmd::ReadStatus, 1));
        QVERIFY(!fixture::Set(host.link, Cmd::SetCurrent, {100}));
    }
    QVERIFY2(clock.elapsed() < host.link.timeoutMs(), "a lost line's exchanges do not wait");
    QCOMPARE(host.dialogsImpl.texts(), QStringList{kTimeOutBox});
    // 200 ms is about ten checks at 20 ms. The event count must still be 1, so repeated failed
    // tries are not logged.
    QTest::qWait(200); // the keeper tries and tries
    QCOMPARE(host.events.size(), 1);
    QVERIFY(host.events.first().startsWith(QStringLiteral("link:line lost")));
    QVERIFY(host.events.first().contains(QStringLiteral("SIM")));

    // Cleared before the device returns. An empty log afterwards shows that reopening sends no
    // exchange.
    host.sim.clearLog();
    port.setDeviceGone(false);
    QTRY_VERIFY_WITH_TIMEOUT(!host.link.lineLost(), 10000);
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
    // Every box the run raises is answered Yes.
    host.dialogsImpl.answer(MsgAnswer::Yes);
    screen.cmdRun->click();
    QVERIFY(fixture::WaitIdle(host.link));
    host.link.removeObserver(&cut);
    const QStringList texts = host.dialogsImpl.texts();
    // The run must end on the current error and never report success. The outage must still show
    // at most one communication box and leave the line lost.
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
    // A silent controller is not an outage: each query keeps its own box, nothing is logged, and
    // the same open port object stays. Reconnect finds nothing to do and returns false.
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
    // The remote session authenticates with the rig's token; a working line answers Current? with
    // a value in amperes.
    QCOMPARE(ask(client, "AUTH " + r.main.remoteControl().token()), QStringLiteral("OK"));
    QVERIFY(ask(client, "Current?").endsWith(QStringLiteral(" A")));

    simPort(r.main.comm()).setDeviceGone(true);
    QTRY_VERIFY_WITH_TIMEOUT(r.main.comm().lineLost(), 10000);
    // The dead port is let go while the keeper tries it again, as a pulled adapter's is.
    QTRY_VERIFY_WITH_TIMEOUT(!r.main.comm().port()->isOpen(), 10000);
    r.sim().clearLog();
    for (const QByteArray& line :
         {QByteArray("Current?"), QByteArray("Shutter = ON"), QByteArray("Current?")})
        QCOMPARE(ask(client, line), QStringLiteral("ERR link the port is lost"));
    QVERIFY(r.sim().receivedCodes().isEmpty());

    simPort(r.main.comm()).setDeviceGone(false);
    QTRY_VERIFY_WITH_TIMEOUT(!r.main.comm().lineLost(), 10000);
    QVERIFY(ask(client, "Current?").endsWith(QStringLiteral(" A")));

    // A line that comes just after the device is back, before the next
    // check has opened it again, waits for it.
    r.main.lineKeeper()->setCheckMs(60000);
    simPort(r.main.comm()).setDeviceGone(true);
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    // The loss is waited for after going idle, so it is recorded before the device returns.
    QTRY_VERIFY_WITH_TIMEOUT(r.main.comm().lineLost(), 10000);
    simPort(r.main.comm()).setDeviceGone(false);
    // The device is back but the line still counts as lost. The answer and the cleared flag that
    // follow show that the remote line itself opened the port again.
    QVERIFY(r.main.comm().lineLost());
    const QString answer = ask(client, "Current?");
    QVERIFY2(answer.endsWith(QStringLiteral(" A")), qPrintable(answer));
    QVERIFY(!r.main.comm().lineLost());
}

void TstLineLost::outageBoxGoesWhenTheLineIsBack() {
    MainRig r;
    r.main.lineKeeper()->setCheckMs(50);
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    ModComm& comm = r.main.comm();
    r.dialogs.clear();
    // The operator leaves the box alone; the device comes back meanwhile.
    r.dialogs.holdMessages(30000);
    QElapsedTimer shown;
    r.dialogs.onShow = [&](const ShownDialog&) {
        shown.start();
        QTimer::singleShot(300, &r.main, [&comm] { simPort(comm).setDeviceGone(false); });
    };
    simPort(comm).setDeviceGone(true);
    // The box must appear, then close without any answer; it must be gone within 5 s of being
    // shown, long before the 30 s hold ends.
    QTRY_VERIFY_WITH_TIMEOUT(!r.dialogs.shown().isEmpty() && !r.dialogs.messageOpen(), 40000);
    QVERIFY2(shown.elapsed() < 5000, qPrintable(QString::number(shown.elapsed())));
    QCOMPARE(r.dialogs.texts(), QStringList{kTimeOutBox});
    // Lifts the hold so that any later box would close at once.
    r.dialogs.holdMessages(0);
    QVERIFY(r.dialogs.shown().first().closedByProgram);
    // The program closed the box the way OK would; Cancel would have left comm closing.
    QVERIFY(!comm.closing()); // closed as its OK would, not as Cancel
    // Polling goes on by itself.
    r.sim().clearLog();
    QTRY_VERIFY_WITH_TIMEOUT(!r.sim().receivedCodes().isEmpty(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(r.main.lineStatus()->line(), LineStatusBar::Line::Good, 10000);
    QCOMPARE(r.dialogs.shown().size(), 1);
}

void TstLineLost::oneOutageLogsLostAndBackOnly() {
    MainRig r;
    r.main.startRecords(r.folder.filePath(QStringLiteral("records.sqlite")));
    r.main.lineKeeper()->setCheckMs(50);
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    // Rows logged before the outage, such as those from login, are skipped through this count, so
    // exactly two rows, lost then back, must follow.
    const int before = int(eventRows(r, QStringLiteral("link")).size());
    simPort(r.main.comm()).setDeviceGone(true);
    QTRY_VERIFY_WITH_TIMEOUT(r.main.comm().lineLost(), 10000);
    QTest::qWait(1500); // the screens' ticks fail meanwhile, quietly
    simPort(r.main.comm()).setDeviceGone(false);
    QTRY_VERIFY_WITH_TIMEOUT(!r.main.comm().lineLost(), 10000);
    const QStringList rows = eventRows(r, QStringLiteral("link")).mid(before);
    QCOMPARE(rows.size(), 2);
    QVERIFY2(rows.at(0).startsWith(QStringLiteral("line lost: the device of port SIM has gone")),
             qPrintable(rows.at(0)));
    QVERIFY2(rows.at(1).startsWith(QStringLiteral("line back: port SIM open again after ")),
             qPrintable(rows.at(1)));
}

void TstLineLost::aDeviceOfAnotherIdentityIsNotOpened() {
    MainRig r;
    AdapterPort& port = loginOnAdapter(r);
    ModComm& comm = r.main.comm();
    QVERIFY(fixture::WaitIdle(comm));
    port.setDeviceGone(true);
    QTRY_VERIFY_WITH_TIMEOUT(comm.lineLost(), 10000);
    QCOMPARE(lineText(r), QStringLiteral("Port /dev/ttyUSB0 lost: reconnecting\u2026"));

    // Another adapter took the name.
    port.block = {SerialPort::ReopenBlock::Foreign, QStringLiteral("/dev/ttyUSB0"), QStringLiteral("SCOPE7"),
                  QStringLiteral("LASER1")};
    port.setDeviceGone(false);
    QTRY_COMPARE_WITH_TIMEOUT(
        lineText(r),
        QStringLiteral("Port /dev/ttyUSB0 lost: another device (serial number SCOPE7) is "
                       "there; waiting for the laser's adapter (serial number LASER1)"),
        2000);
    // Several checks pass while the foreign adapter sits there. The log check at the end shows it
    // was still logged only once.
    QTest::qWait(300); // checked again and again
    r.dialogs.clear();
    QAction* reconnect = r.main.action(QStringLiteral("mnuReconnect"));
    reconnect->trigger();
    QCOMPARE(r.dialogs.texts(), QStringList{QStringLiteral(
                                    "Nothing was opened: another device (serial number SCOPE7) is at "
                                    "/dev/ttyUSB0, not the laser's adapter (serial number LASER1). Plug the "
                                    "laser's adapter in; it is opened as soon as it is back, under whatever "
                                    "name.")});
    QVERIFY(comm.lineLost());

    // A device that tells nothing of itself: asked about, opened only on Yes.
    port.block = {SerialPort::ReopenBlock::Unidentified, QStringLiteral("/dev/ttyUSB0"), QString(),
                  QStringLiteral("LASER1")};
    QTRY_VERIFY_WITH_TIMEOUT(lineText(r).contains(QStringLiteral("tells nothing of itself")), 10000);
    // No comes first because Yes brings the line back. After No the device stays unopened and the
    // line stays lost; after Yes reopenUnidentified opens it.
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        r.dialogs.clear();
        r.dialogs.answer(answer);
        reconnect->trigger();
        QCOMPARE(r.dialogs.shown().size(), 1);
        QCOMPARE(r.dialogs.shown().first().buttons, MsgButtons::YesNo);
        QCOMPARE(r.dialogs.shown().first().defaultButton, MsgAnswer::No);
        QVERIFY(r.dialogs.texts().first().startsWith(QStringLiteral(
            "A device that tells nothing of itself is at /dev/ttyUSB0, where the laser's adapter "
            "(serial number LASER1) was.")));
        QCOMPARE(port.openedUnidentified, answer == MsgAnswer::Yes);
        QCOMPARE(comm.lineLost(), answer == MsgAnswer::No);
    }
    // Each device in the way is logged once, however often it was checked.
    const QStringList rows = eventRows(r, QStringLiteral("link"));
    // filter matches substrings, so each count covers every row that mentions that device in the
    // way.
    QCOMPARE(rows.filter(QStringLiteral("line lost: another device (serial number SCOPE7) is at port "
                                        "/dev/ttyUSB0; not opened"))
                 .size(),
             1);
    QCOMPARE(
        rows.filter(QStringLiteral("line lost: a device without identity is at port /dev/ttyUSB0")).size(),
        1);
    QVERIFY(rows.last().startsWith(QStringLiteral("line back: port /dev/ttyUSB0 open again")));
}

void TstLineLost::theAdapterIsFollowedToItsNewName() {
    {
        MainRig r;
        AdapterPort& port = loginOnAdapter(r);
        QVERIFY(fixture::WaitIdle(r.main.comm()));
        port.setDeviceGone(true);
        QTRY_VERIFY_WITH_TIMEOUT(r.main.comm().lineLost(), 10000);
        // The adapter comes back under another name. Once the reopen succeeds, the port reports
        // ttyUSB1, the status bar shows it after refresh, and the back row names the old port.
        port.movedTo = QStringLiteral("/dev/ttyUSB1");
        port.setDeviceGone(false);
        QTRY_VERIFY_WITH_TIMEOUT(!r.main.comm().lineLost(), 10000);
        r.main.lineStatus()->refresh();
        QCOMPARE(r.main.lineStatus()->findChild<QLabel*>("lblPort")->text(),
                 QStringLiteral("Port: /dev/ttyUSB1"));
        const QString back = eventRows(r, QStringLiteral("link")).last();
        QVERIFY2(back.startsWith(QStringLiteral("line back: port /dev/ttyUSB1 open again")),
                 qPrintable(back));
        QVERIFY2(back.endsWith(QStringLiteral("(the adapter was at port /dev/ttyUSB0)")), qPrintable(back));
        r.main.close();
    }
    // The next start: the old name is another adapter's now.
    FakePorts ports;
    // On the next start, the fake port list puts another serial number at the old name and LASER1
    // at the new one. The port box must choose ttyUSB1, where LASER1 is listed.
    ports.set({{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("SCOPE7")},
               {QStringLiteral("/dev/ttyUSB1"), QStringLiteral("LASER1")}});
    // Lives to the end of the function, so the rig built next sees the fake port list.
    UsingPorts using_(ports);
    MainRig r;
    QCOMPARE(r.child<QComboBox>("cboPortnum")->currentText(), QStringLiteral("/dev/ttyUSB1"));
}

QTEST_MAIN(TstLineLost)
#include "tst_linelost.moc"
