// Spoiled replies from the simulator and the failure ModComm makes of each.

#include "tests/sim/SimRig.h"

#include <QElapsedTimer>
#include <QTest>
#include <ctime>

namespace {
// The dialog texts ModComm shows. A missing acknowledgement and a missing reply give different
// timeout texts, and a bad reply and a bad acknowledgement differ too.
const QString AckTimeout = QStringLiteral("Communication Error. Please Check Cable Connection. ");
const QString ReplyTimeout =
    QStringLiteral("Communication Error. Please Check Cable Connection. Press 'OK' to "
                   "resume, or Press CANCEL to close the program. ");
const QString ReplyChecksum = QStringLiteral("CheckSum Error1..Check Cable and Try again");
const QString AckChecksum = QStringLiteral("CheckSum Error");
const QString ReplyBad = QStringLiteral("Bad response..Command Error");
const QString AckHeader = QStringLiteral("Bad response..Command Error. Resend command !");
const QString AckBad = QStringLiteral("Bad response..Acknowledgement Error");
} // namespace

class TestSimFaults : public QObject {
    Q_OBJECT
private slots:
    void faultGivesItsFailure_data();
    void faultGivesItsFailure();
    void lostReplyStillCarriesTheCommandOut();
    void faultLastsForItsCount();
    void lateReplyWaitsWithoutSpinning();
};

// Each row injects one fault of a kind with its value, runs one exchange, and expects these
// dialogs.
void TestSimFaults::faultGivesItsFailure_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("reading"); // command 8 with ReadReply, else command 9 with WaitAck
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("no reply to a read") << int(SimFault::NoReply) << 0 << true << QStringList{ReplyTimeout};
    QTest::newRow("no ack") << int(SimFault::NoReply) << 0 << false << QStringList{AckTimeout};
    // A delay of 400 ms is past both the reply and the acknowledgement waits; 40 ms stays within
    // the reply wait.
    QTest::newRow("read too late") << int(SimFault::Late) << 400 << true << QStringList{ReplyTimeout};
    QTest::newRow("ack too late") << int(SimFault::Late) << 400 << false << QStringList{AckTimeout};
    QTest::newRow("late but in time") << int(SimFault::Late) << 40 << true << QStringList{};
    // A cut-off reply or acknowledgement ends in a timeout, not a checksum or header error.
    QTest::newRow("partial reply") << int(SimFault::Partial) << 8 << true << QStringList{ReplyTimeout};
    QTest::newRow("partial ack") << int(SimFault::Partial) << 12 << false << QStringList{AckTimeout};
    QTest::newRow("reply checksum") << int(SimFault::BadChecksum) << 0 << true << QStringList{ReplyChecksum};
    QTest::newRow("ack checksum") << int(SimFault::BadChecksum) << 0 << false << QStringList{AckChecksum};
    QTest::newRow("reply code") << int(SimFault::WrongCode) << 0 << true << QStringList{ReplyBad};
    QTest::newRow("ack echo") << int(SimFault::WrongCode) << 0 << false << QStringList{AckBad};
    QTest::newRow("reply count") << int(SimFault::WrongCount) << 0 << true << QStringList{ReplyBad};
    QTest::newRow("ack count") << int(SimFault::WrongCount) << 0 << false << QStringList{AckHeader};
    // Lower-case hex fails a reply's checksum check but an acknowledgement's header check.
    QTest::newRow("reply lower case") << int(SimFault::LowerCase) << 0 << true << QStringList{ReplyChecksum};
    QTest::newRow("ack lower case") << int(SimFault::LowerCase) << 0 << false << QStringList{AckHeader};
    // A status on a read gives only the command error. On a setting, the status message comes
    // first, then the acknowledgement error.
    QTest::newRow("refused read") << int(SimFault::Status) << 5 << true << QStringList{ReplyBad};
    QTest::newRow("refused setting") << int(SimFault::Status) << 5 << false
                                     << QStringList{"Data Value Out Of range Error", AckBad};
    // Status 0x10 has no message of its own, so only the acknowledgement error shows.
    QTest::newRow("status 10") << int(SimFault::Status) << 0x10 << false << QStringList{AckBad};
}

void TestSimFaults::faultGivesItsFailure() {
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(bool, reading);
    QFETCH(QStringList, texts);
    SimRig rig;
    // The fields are kind, value and how many exchanges the fault lasts, here one.
    rig.sim.injectFault({SimFault::Kind(kind), value, 1});
    const bool ok = reading ? rig.get(8, 1).has_value() : rig.set(9, {1234});
    QCOMPARE(rig.dialogs.texts(), texts);
    QCOMPARE(ok, texts.isEmpty());
    // The fault is used up: the next exchange goes through.
    rig.dialogs.clear();
    QVERIFY(rig.set(9, {1000}));
    QVERIFY(rig.dialogs.shown().isEmpty());
}

void TestSimFaults::lostReplyStillCarriesTheCommandOut() {
    SimRig rig;
    rig.sim.injectFault({SimFault::NoReply, 0, 1});
    // The command is carried out even though its answer is lost, so the diodes are on while the
    // setting is reported as failed.
    QVERIFY(!rig.set(0, {256}));
    QVERIFY(rig.sim.state().diodesOn);
    // A refusal does not.
    rig.sim.injectFault({SimFault::Status, 5, 1});
    // A status refusal leaves the shutter closed.
    QVERIFY(!rig.set(1, {256}));
    QVERIFY(!rig.sim.state().shutterOpen);
}

void TestSimFaults::faultLastsForItsCount() {
    SimRig rig;
    // Faults queue in the order injected: two checksum failures, then one wrong code. The fourth
    // read goes through.
    rig.sim.injectFault({SimFault::BadChecksum, 0, 2});
    rig.sim.injectFault({SimFault::WrongCode, 0, 1});
    QVERIFY(!rig.get(8, 1));
    QVERIFY(!rig.get(8, 1));
    QVERIFY(!rig.get(8, 1));
    QVERIFY(rig.get(8, 1));
    QCOMPARE(rig.dialogs.texts(), (QStringList{ReplyChecksum, ReplyChecksum, ReplyBad}));
}

void TestSimFaults::lateReplyWaitsWithoutSpinning() {
    SimRig rig;
    // A 120 ms delay is within the reply wait, so the read succeeds after waiting.
    rig.sim.injectFault({SimFault::Late, 120, 1});
    QElapsedTimer wall;
    wall.start();
    // Only used off Windows, hence maybe_unused.
    [[maybe_unused]] const std::clock_t cpu0 = std::clock();
    QVERIFY(rig.get(8, 1));
    const qint64 waited = wall.elapsed();
    // 115 ms allows for timer tolerance below the 120 ms delay.
    QVERIFY2(waited >= 115 && waited < 1000, qPrintable(QString::number(waited)));
#ifndef Q_OS_WIN // std::clock counts wall time there
    const double cpuMs = double(std::clock() - cpu0) * 1000.0 / CLOCKS_PER_SEC;
    // CPU time under a quarter of the wait shows the wait blocks instead of polling in a busy
    // loop.
    QVERIFY2(cpuMs < waited / 4.0, qPrintable(QStringLiteral("cpu %1 ms of %2 ms").arg(cpuMs).arg(waited)));
#endif
}

QTEST_GUILESS_MAIN(TestSimFaults)
#include "tst_SimFaults.moc"
