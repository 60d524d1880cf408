// The operator's FPS screen against the simulated controller: the offered
// frequencies, the stored selection, and a click's three exchanges.

#include "motion/frmfps.h"
#include "tests/fixture/RunHandler.h"
#include "tests/motion/MotionRig.h"

#include <QPushButton>
#include <QtTest>

namespace {
// Turns simulator noise off and fills memory first. The low byte 0x0A at 1144 has bits 1 and 3
// set, and those are the only two buttons load leaves shown.
struct Rig {
    TestHost host;
    frmfps screen{host};
    Rig() {
        host.sim.setNoise(false);
        host.sim.setMemoryWord(1144, 0x770A); // the high byte is none of this screen's business
        // Five distinct words, 0x1000 to 0x1004, at 1044 to 1052, so the 88 frame that forwards
        // the set can be recognised word for word.
        for (int k = 0; k < 5; ++k)
            host.sim.setMemoryWord(1044 + 2 * k, quint16(0x1000 + k));
    }
};
} // namespace

class tst_frmfps : public QObject {
    Q_OBJECT
private slots:
    void controls();
    void loadShowsTheOfferedAndLoadsTheSelection_data();
    void loadShowsTheOfferedAndLoadsTheSelection();
    void clickStoresAndLoadsTheSet();
    void failedSetReadSendsNoWorkingSet();
    void failedOfferReadEndsTheLoad();
};

void tst_frmfps::controls() {
    Rig rig;
    QCOMPARE(rig.screen.windowTitle(), QStringLiteral("FPS"));
    // Object names count from 0 and captions from 1, so Frequency_0 reads Freq. 1.
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(rig.screen.Frequency[i]->objectName(), QStringLiteral("Frequency_%1").arg(i));
        QCOMPARE(rig.screen.Frequency[i]->text(), QStringLiteral("Freq. %1").arg(i + 1));
        QCOMPARE(rig.screen.Frequency[i]->toolTip(), QStringLiteral("Frequency"));
    }
    for (const char* name : {"Label1", "CmdFreqGet", "cmdHome", "cmdExit"})
        QVERIFY2(rig.screen.findChild<QWidget*>(QLatin1String(name)), name);
}

void tst_frmfps::loadShowsTheOfferedAndLoadsTheSelection_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<Frames>("frames");
    // Stored 2 selects Frequency[1]. Load reads the offer and the selection, writes 2 back, reads
    // the five words of that set (count 5 in the high byte) and forwards them in an 88 frame.
    QTest::newRow("selection 2") << 2
                                 << Frames{{127, {1144, 256}},
                                           {127, {1028, 256}},
                                           {126, {1028, 2}},
                                           {127, {1044, 5 * 256}},
                                           {88, {0x1000, 0x1001, 0x1002, 0x1003, 0x1004}}};
    // 0 and 9 name none of the eight buttons, so the load stops after its two reads.
    QTest::newRow("selection 0") << 0 << Frames{{127, {1144, 256}}, {127, {1028, 256}}};
    QTest::newRow("selection 9") << 9 << Frames{{127, {1144, 256}}, {127, {1028, 256}}};
}

void tst_frmfps::loadShowsTheOfferedAndLoadsTheSelection() {
    QFETCH(int, stored);
    QFETCH(Frames, frames);
    Rig rig;
    rig.host.sim.setMemoryWord(1028, quint16(stored));
    rig.screen.load();
    for (int i = 0; i < 8; ++i)
        QCOMPARE(!rig.screen.Frequency[i]->isHidden(), i == 1 || i == 3);
    QCOMPARE(framesOf(rig.host), frames);
    // The simulator holds the first word that the 88 frame carried.
    if (stored == 2) QCOMPARE(rig.host.sim.state().fpsSet[0], quint16(0x1000));
}

void tst_frmfps::clickStoresAndLoadsTheSet() {
    Rig rig;
    rig.host.sim.setMemoryWord(1028, 4);
    rig.screen.load();
    rig.host.clearLog();
    // From stored 4 (Frequency[3]) to Frequency[1]: three frames follow, the write of 2, the set
    // read and the forward, with no offer read.
    rig.screen.Frequency[1]->click();
    QCOMPARE(
        framesOf(rig.host),
        (Frames{{126, {1028, 2}}, {127, {1044, 5 * 256}}, {88, {0x1000, 0x1001, 0x1002, 0x1003, 0x1004}}}));
    QCOMPARE(rig.host.sim.memoryWord(1028), quint16(2));
    // Get: the stored selection is the button already selected, so nothing more.
    rig.host.clearLog();
    rig.screen.CmdFreqGet->click();
    QCOMPARE(rig.host.codes(), Codes{127});
}

void tst_frmfps::failedSetReadSendsNoWorkingSet() {
    Rig rig;
    rig.host.sim.injectFault({SimFault::Status, 0, 1});  // the selection write is acknowledged
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1}); // the set read is not answered
    // No load has run, yet the click still writes its selection and reads the set; with that read
    // unanswered, no 88 frame follows.
    rig.screen.Frequency[5]->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(rig.host.codes(), (Codes{126, 127}));
}

void tst_frmfps::failedOfferReadEndsTheLoad() {
    Rig rig;
    rig.host.sim.setMemoryWord(1028, 2);
    // The first frame, the offer read at 1144, goes unanswered, and load sends nothing after it.
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.screen.load();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // Nothing is offered, selected, stored or loaded.
    for (int i = 0; i < 8; ++i)
        QVERIFY(rig.screen.Frequency[i]->isHidden());
    QCOMPARE(rig.host.codes(), Codes{127});
}

QTEST_MAIN(tst_frmfps)
#include "tst_frmfps.moc"
