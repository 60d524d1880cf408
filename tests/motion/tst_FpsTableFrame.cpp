// The FPS table frame against the simulated controller: the orders of exchange
// of each handler, the byte split of the sets, the offered-frequency byte
// written back with the controller's own high byte, and boxes that hold no byte.

#include "link/AppInfo.h"
#include "motion/FpsTableFrame.h"
#include "tests/fixture/RunHandler.h"
#include "tests/motion/MotionRig.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Holds a test host, a screen on it and the frame under test. Built in order, screen has its host
// first. The frame has screen as its parent, so the screen deletes it.
struct Rig {
    TestHost host;
    ScreenBase screen{host};
    FpsTableFrame* frame = new FpsTableFrame(screen, &screen);

    Rig() { host.sim.setNoise(false); }
    // Writes set n into simulator memory as five words two addresses apart, with sets 12 apart.
    // Set 1 starts at 1032, set 3 at 1056 and set 8 at 1116. words needs at least five entries.
    void storeSet(int n, const Words& words) {
        for (int k = 0; k < 5; ++k)
            host.sim.setMemoryWord(1032 + 12 * (n - 1) + 2 * k, words[k]);
    }
    // Fills the ten value boxes in order; values must hold at least ten strings, or at() fails.
    void fillBoxes(const QStringList& values) {
        for (int k = 0; k < 10; ++k)
            frame->Text9[k]->setText(values.at(k));
    }
    QStringList boxes() const {
        QStringList out;
        for (QLineEdit* e : frame->Text9)
            out << e->text();
        return out;
    }
};
// Set 3's words, whose bytes read 1 to 10 when each word is split high byte first.
const Words kSet3{0x0102, 0x0304, 0x0506, 0x0708, 0x090A};
} // namespace

class tst_FpsTableFrame : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirNames();
    void frequencyClickStoresSelectsAndLoads();
    void getFpsTable_data();
    void getFpsTable();
    void sendFpsTable_data();
    void sendFpsTable();
    void boxesOutsideAByteAreRefused_data();
    void boxesOutsideAByteAreRefused();
    void selectionKeepsTheControllersHighByte();
    void offersNeverReadAreNotWritten();
};

void tst_FpsTableFrame::controlsCarryTheirNames() {
    Rig rig;
    QCOMPARE(rig.frame->title(), QStringLiteral("FPS Table"));
    for (int n = 1; n <= 8; ++n) {
        // Buttons are numbered from 1 in their object names and the offered boxes from 0.
        auto* b = rig.screen.findChild<QPushButton*>(QStringLiteral("Frequency%1").arg(n));
        QVERIFY(b);
        QCOMPARE(b->text(), QStringLiteral("Freq. %1").arg(n));
        QCOMPARE(b->toolTip(), QStringLiteral("Frequency"));
        auto* offered = rig.screen.findChild<QCheckBox*>(QStringLiteral("CheckFreq_%1").arg(n - 1));
        QVERIFY(offered);
        // A screen reader says which frequency a box offers: it has no text of its own.
        QCOMPARE(offered->accessibleName(), QStringLiteral("Freq. %1 offered to operators").arg(n));
    }
    for (int k = 0; k < 10; ++k) {
        auto* value = rig.screen.findChild<QLineEdit*>(QStringLiteral("Text9_%1").arg(k));
        QVERIFY(value);
        QCOMPARE(value->accessibleName(), QStringLiteral("FPS Table value %1").arg(k + 1));
    }
    QCOMPARE(rig.frame->CmdFreqSet->text(), QStringLiteral("Set Selection"));
    QCOMPARE(rig.frame->CmdFreqGet->text(), QStringLiteral("Get Selection"));
    QCOMPARE(rig.frame->cmdsend->text(), QStringLiteral("Send FPSTable"));
    QCOMPARE(rig.frame->cmdgetFPS->text(), QStringLiteral("Get FPSTable"));
}

void tst_FpsTableFrame::frequencyClickStoresSelectsAndLoads() {
    Rig rig;
    rig.storeSet(3, kSet3);
    // Clicking Freq. 3 writes 3 to word 1028, reads set 3 at 1056 and sends it with 88 as the
    // working set. The boxes then show its bytes: 0x0102 gives 1 and 2.
    rig.frame->Frequency[2]->click();
    QCOMPARE(framesOf(rig.host), (Frames{{126, {1028, 3}}, {127, {1056, 5 * 256}}, {88, kSet3}}));
    QCOMPARE(rig.boxes(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    QCOMPARE(rig.frame->lastClicked(), 3);
    // The selected button again: nothing.
    rig.host.clearLog();
    rig.frame->Frequency[2]->click();
    QVERIFY(rig.host.codes().isEmpty());
}

void tst_FpsTableFrame::getFpsTable_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("alreadySelected");
    QTest::addColumn<Codes>("codes");
    QTest::addColumn<int>("first");
    // A new selection loads set 3 as the working set, which 89 then reads back.
    QTest::newRow("selection changes") << 3 << 0 << Codes{127, 126, 127, 88, 89} << 1;
    // When the stored selection equals the one the frame clicked last, or none is stored, only the
    // read of 1028 and 89 go. 89 then returns fpsSet, whose first byte is 0x0B, 11.
    QTest::newRow("already selected") << 3 << 3 << Codes{127, 89} << 11;
    QTest::newRow("no selection stored") << 0 << 0 << Codes{127, 89} << 11;
}

void tst_FpsTableFrame::getFpsTable() {
    QFETCH(int, stored);
    QFETCH(int, alreadySelected);
    QFETCH(Codes, codes);
    QFETCH(int, first);
    Rig rig;
    rig.storeSet(3, kSet3);
    // A click makes the frame remember selection 3 first. The stored word is written afterwards,
    // so it can differ from what the frame remembers.
    if (alreadySelected) rig.frame->Frequency[alreadySelected - 1]->click();
    rig.host.sim.setMemoryWord(1028, quint16(stored));
    rig.host.sim.state().fpsSet = {0x0B0C, 0x0D0E, 0x0F10, 0x1112, 0x1314};
    rig.host.clearLog();
    rig.frame->cmdgetFPS->click();
    QCOMPARE(rig.host.codes(), codes);
    // The boxes show the working set as read with 89 last.
    QStringList expected;
    for (int k = 0; k < 10; ++k)
        expected << QString::number(first + k);
    QCOMPARE(rig.boxes(), expected);
}

void tst_FpsTableFrame::sendFpsTable_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<Frames>("frames");
    // Boxes 1 to 10 are paired high byte first: 1*256+2 = 258, 3*256+4 = 772, up to 9*256+10 =
    // 2314.
    const Words words{258, 772, 1286, 1800, 2314};
    // A selection from 1 to 8 is also stored into its own set's memory, set 1 at 1032 and set 8 at
    // 1116.
    QTest::newRow("selection 1") << 1 << Frames{{127, {1028, 256}}, {88, words}, {126, Words{1032} + words}};
    QTest::newRow("selection 8") << 8 << Frames{{127, {1028, 256}}, {88, words}, {126, Words{1116} + words}};
    // No set to store into: the working set only.
    QTest::newRow("selection 0") << 0 << Frames{{127, {1028, 256}}, {88, words}};
    // Like 0, a selection of 9 is outside 1 to 8, so no set write follows.
    QTest::newRow("selection 9") << 9 << Frames{{127, {1028, 256}}, {88, words}};
}

void tst_FpsTableFrame::sendFpsTable() {
    QFETCH(int, selected);
    QFETCH(Frames, frames);
    Rig rig;
    rig.host.sim.setMemoryWord(1028, quint16(selected));
    rig.fillBoxes({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    rig.frame->cmdsend->click();
    QCOMPARE(framesOf(rig.host), frames);
}

void tst_FpsTableFrame::boxesOutsideAByteAreRefused_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");
    // The range message ends with a space, as the frame shows it.
    const QString range = "Each FPS Table value must be from 0 to 255 ";
    QTest::newRow("256") << "256" << true << range;
    QTest::newRow("-1") << "-1" << true << range;
    // Values are rounded before the range check: 255.4 passes as 255, while 255.5 becomes 256 and
    // is refused.
    QTest::newRow("255.4 rounds to 255") << "255.4" << false << QString();
    QTest::newRow("255.5 rounds to 256") << "255.5" << true << range;
    // A box holding no number is no byte 0.
    QTest::newRow("empty") << "" << true << range;
    QTest::newRow("letters") << "abc" << true << range;
    // A number too large to read at all, in decimal or with the &H prefix, gets the range message
    // too.
    QTest::newRow("beyond the reader") << "1e400" << true << range;
    QTest::newRow("hex beyond the reader") << "&H10000000000000000" << true << range;
    // Nor are leading digits run on into a typo.
    QTest::newRow("decimal comma") << "25,5" << true << "FPS Table value \"25,5\" is not a number ";
    QTest::newRow("hex the C way") << "0xFF" << true << "FPS Table value \"0xFF\" is not a number ";
    // A number followed by a space and other text is read as that number, 255.
    QTest::newRow("space, then a unit") << "255 us" << false << QString();
}

void tst_FpsTableFrame::boxesOutsideAByteAreRefused() {
    QFETCH(QString, value);
    QFETCH(bool, refused);
    QFETCH(QString, message);
    Rig rig;
    rig.fillBoxes({"1", "2", "3", "4", "5", "6", "7", "8", "9", value});
    rig.frame->cmdsend->click();
    if (!refused) {
        // The tenth box is the low byte of the last word, after box 9's high byte: 9*256+255 =
        // 2559.
        QCOMPARE(lastWords(rig.host, 88).last(), quint16(9 * 256 + 255));
        return;
    }
    // A refused box stops the send before any frame goes, and exactly one message is shown.
    QVERIFY(rig.host.codes().isEmpty());
    QCOMPARE(messageTexts(rig.host), QStringList{message});
}

void tst_FpsTableFrame::selectionKeepsTheControllersHighByte() {
    Rig rig;
    rig.host.sim.setMemoryWord(1144, 0x5A0A);
    rig.frame->CmdFreqGet->click();
    for (int i = 0; i < 8; ++i)
        QCOMPARE(rig.frame->CheckFreq[i]->isChecked(), i == 1 || i == 3);
    rig.frame->CheckFreq[1]->setChecked(false);
    rig.frame->CheckFreq[7]->setChecked(true);
    rig.host.clearLog();
    rig.frame->CmdFreqSet->click();
    // Set reads 1144 again and keeps its high byte 0x5A. With box 2 off and box 8 on, bits 3 and 7
    // give 0x88, so 0x5A88 is written.
    QCOMPARE(framesOf(rig.host), (Frames{{127, {1144, 256}}, {126, {1144, 0x5A88}}}));
    // A failed read sends nothing.
    rig.host.clearLog();
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.frame->CmdFreqSet->click();
    // Only the failed 127 read goes; no write follows it.
    QCOMPARE(rig.host.codes(), Codes{127});
}

void tst_FpsTableFrame::offersNeverReadAreNotWritten() {
    Rig rig;
    rig.host.sim.setMemoryWord(1144, 0x5A0A);
    // The Get's read fails, so the boxes never held the controller's offers.
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.frame->CmdFreqGet->click();
    // Waits for the failed Get to finish before the log is cleared.
    QVERIFY(fixture::WaitIdleAfter(rig.frame->CmdFreqGet));
    rig.host.clearLog();
    // The boxes show no offer of the laser: Set reads them and sends nothing.
    rig.frame->CmdFreqSet->click();
    QCOMPARE(framesOf(rig.host), (Frames{{127, {1144, 256}}}));
    QCOMPARE(
        messageTexts(rig.host),
        QStringList{"The offered frequencies had not been read. They now show the controller's selection: "
                    "change it and press Set Selection again."});
    // The boxes now show 0x0A from 1144. A second Set writes it back unchanged, high byte
    // included.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(rig.frame->CheckFreq[i]->isChecked(), i == 1 || i == 3);
    rig.host.clearLog();
    rig.frame->CmdFreqSet->click();
    QCOMPARE(framesOf(rig.host), (Frames{{127, {1144, 256}}, {126, {1144, 0x5A0A}}}));
}

QTEST_MAIN(tst_FpsTableFrame)
#include "tst_FpsTableFrame.moc"
