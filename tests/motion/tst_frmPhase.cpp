// The phase-matching screen against the simulated controller: motor-screen
// mode around its life, the refresh of time, power and index, and a refresh
// after each move that passed its checks.

#include "motion/frmPhase.h"
#include "platform/Numbers.h"
#include "tests/fixture/RunHandler.h"
#include "tests/motion/MotionRig.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Drives the phase-matching screen through a simulated controller and checks, for each action, the
// command codes sent and the text fields shown. Rig owns a test host whose simulator runs without
// noise and with motors sped up a thousandfold, and it registers the screen with that host.
// loadFresh runs the screen's load and then clears the log, so later checks see only frames caused
// by the action under test. The data-driven cases pair inputs with the code sequence expected,
// including the refresh that follows each move that passed its checks.
struct Rig {
    TestHost host;
    std::unique_ptr<frmPhase> screen = std::make_unique<frmPhase>(host);

    Rig() {
        host.sim.setNoise(false);
        host.sim.setMotorSpeedup(1000);
        host.addScreen(screen.get());
    }
    void loadFresh() {
        screen->load();
        host.clearLog();
    }
};
} // namespace

class tst_frmPhase : public QObject {
    Q_OBJECT
private slots:
    void openAndCloseInMotorScreenMode();
    void power_data();
    void power();
    void movesThatPassTheirChecksRefresh_data();
    void movesThatPassTheirChecksRefresh();
    void failedIndexReadShowsZero();
};

void tst_frmPhase::openAndCloseInMotorScreenMode() {
    Rig rig;
    rig.host.sharedState.MotorPassword = true;
    // Set so the index field must read 327687 after load, since 5 × 65536 + 7 = 327687.
    rig.host.sim.state().motorIndex[0] = 5 * 65536 + 7;
    QCOMPARE(rig.screen->windowTitle(), QStringLiteral("Phase Matching"));
    for (const char* name : {"Label1", "txtPower", "cmdUpdPow", "Label2", "txtindex", "cmdGet", "Label3",
                             "txtMovPos", "cmdGo", "Label4", "txtStePos", "Label10", "cmdCW", "cmdCCW",
                             "Label8", "lblTime", "cmdRefresh", "cmdHome", "cmdExit"})
        QVERIFY2(rig.screen->findChild<QWidget*>(QLatin1String(name)), name);
    rig.screen->load();
    // Loading is expected to consume the motor password flag.
    QVERIFY(!rig.host.sharedState.MotorPassword);
    QCOMPARE(framesOf(rig.host), (Frames{{4, {256}}, {127, {250, 256}}, {19, {}}, {98, {0}}}));
    QVERIFY(rig.host.sim.state().motorScreen);
    QCOMPARE(rig.screen->txtindex->text(), QStringLiteral("327687"));
    QVERIFY(!rig.screen->lblTime->text().isEmpty());
    // Closed by its Close button, then deleted: the mode is left once.
    rig.host.clearLog();
    rig.screen->cmdExit->click();
    QCOMPARE(framesOf(rig.host), (Frames{{4, {0}}}));
    // The same single frame is expected after deletion, so destruction sends nothing more and the
    // mode is left once.
    rig.screen.reset();
    QCOMPARE(framesOf(rig.host), (Frames{{4, {0}}}));
    QVERIFY(!rig.host.sim.state().motorScreen);
}

void tst_frmPhase::power_data() {
    QTest::addColumn<int>("availability");
    QTest::addColumn<Codes>("codes");
    QTest::newRow("reading") << 0x0000 << Codes{127, 19};
    // Only the low byte of word 250 decides availability: 0x0001 skips command 19 and shows n/a,
    // while 0x0100 still gets a reading.
    QTest::newRow("no reading") << 0x0001 << Codes{127};
    QTest::newRow("high byte ignored") << 0x0100 << Codes{127, 19};
}

void tst_frmPhase::power() {
    QFETCH(int, availability);
    QFETCH(Codes, codes);
    Rig rig;
    rig.loadFresh();
    rig.host.sim.setMemoryWord(250, quint16(availability));
    SimState& s = rig.host.sim.state();
    // All three are on so that the simulated power clears the above-100 check below.
    s.diodesOn = s.shutterOpen = s.qswitchOn = true;
    rig.screen->cmdUpdPow->click();
    QCOMPARE(rig.host.codes(), codes);
    if (codes.size() == 2) {
        // Word 4 of command 19 is the harmonic power, in hundredths.
        const int reported = rig.host.sim.powerMonitors()[4];
        QVERIFY(reported > 100);
        // The field shows the reported hundredths divided by 100, formatted by PlainDecimal.
        QCOMPARE(rig.screen->txtPower->text(), PlainDecimal(reported / 100.0));
    } else
        QCOMPARE(rig.screen->txtPower->text(), QStringLiteral("n/a"));
}

void tst_frmPhase::movesThatPassTheirChecksRefresh_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("target");
    QTest::addColumn<Codes>("codes");
    QTest::addColumn<QString>("index");
    // This sequence is appended to each case whose move passed its checks.
    const Codes refresh{127, 19, 98};
    QTest::newRow("cw") << "cmdCW"
                        << "500"
                        << "" << (Codes{98, 3, 96, 100, 127, 100, 3} + refresh) << "500";
    QTest::newRow("ccw") << "cmdCCW"
                         << "500"
                         << "" << (Codes{98, 3, 97, 100, 127, 100, 3} + refresh) << "1500";
    QTest::newRow("cw refused") << "cmdCW"
                                << "1001"
                                << "" << Codes{98} << "1000";
    QTest::newRow("go there already") << "cmdGo"
                                      << ""
                                      << "1000" << (Codes{98} + refresh) << "1000";
    QTest::newRow("go refused") << "cmdGo"
                                << ""
                                << "" << Codes{} << "1000";
}

void tst_frmPhase::movesThatPassTheirChecksRefresh() {
    QFETCH(QString, button);
    QFETCH(QString, steps);
    QFETCH(QString, target);
    QFETCH(Codes, codes);
    QFETCH(QString, index);
    Rig rig;
    // Every case starts at index 1000, so each expected index is an offset from it.
    rig.host.sim.state().motorIndex[0] = 1000;
    rig.loadFresh();
    rig.screen->txtStePos->setText(steps);
    rig.screen->txtMovPos->setText(target);
    rig.screen->findChild<QPushButton*>(button)->click();
    // Waiting for the link to go idle ensures that every frame of the move is logged before the
    // comparison.
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(codesOnePoll(rig.host), codes);
    QCOMPARE(rig.screen->txtindex->text(), index);
}

void tst_frmPhase::failedIndexReadShowsZero() {
    Rig rig;
    rig.loadFresh();
    // With a no-reply fault injected, the index read started by cmdGet fails, and the field must
    // then read 0.
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.screen->cmdGet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen->cmdGet));
    QCOMPARE(rig.screen->txtindex->text(), QStringLiteral("0"));
}

QTEST_MAIN(tst_frmPhase)
#include "tst_frmPhase.moc"
