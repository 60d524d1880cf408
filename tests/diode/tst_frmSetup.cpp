// Set-up screen 1 against the simulated controller: the reads of its load in
// order, each group's Get and Set with the memory frames they send, the option
// bits, and that a value that does not fit its field sends nothing of its group.

#include "diode/frmSetup.h"
#include "link/MemoryMap.h"
#include "platform/CWButton.h"
#include "tests/diode/DiodeRig.h"
#include "tests/fixture/RunHandler.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

using Rig = DiodeRig<frmSetup>;

const QString kNoReply = QStringLiteral("Communication Error. Please Check Cable Connection. Press 'OK' to "
                                        "resume, or Press CANCEL to close the program. ");

// Returns the values of buttons[first] through buttons[last], both ends included. Callers pass 1
// to 5 or 2 to 4, so index 0 is never read here.
QList<bool> switches(const QVector<CWButton*>& buttons, int first, int last) {
    QList<bool> out;
    for (int k = first; k <= last; ++k)
        out << buttons[k]->value();
    return out;
}

} // namespace

// Each slot builds its own Rig over frmSetup. Every Set click here produces frames with code 126,
// and the load and Get clicks produce code 127. Frames are compared as whole word lists.
class tst_frmSetup : public QObject {
    Q_OBJECT
private slots:
    void loadReadsEveryGroupInOrder();
    void optionWord1Shown_data();
    void optionWord1Shown();
    void optionWord1Written_data();
    void optionWord1Written();
    void optionWord2_data();
    void optionWord2();
    void diodeGroupWritesFourFrames();
    void hoursKeepTheirTenths();
    void calibrationBytes();
    void limitRowsAndWrites_data();
    void limitRowsAndWrites();
    void valueOutsideItsFieldSendsNothing_data();
    void valueOutsideItsFieldSendsNothing();
    void entryHoldingNoNumberSendsNothing_data();
    void entryHoldingNoNumberSendsNothing();
};

void tst_frmSetup::loadReadsEveryGroupInOrder() {
    Rig rig;
    rig.screen.load();
    // Codes(10, 127) is ten copies of 127: the load makes ten exchanges, all with that code.
    QCOMPARE(rig.codes(), Codes(10, 127));
    // Each frame is an address and then a word equal to 256 times a count. The count is 6 at 4
    // (cmdDioSet writes six words there), 4 at 242 (four words filling eight calibration boxes), 2
    // at 1552 (the hours pair) and 8 for each limit table.
    QCOMPARE(rig.frames(127), (QList<Words>{{254, 256},
                                            {0, 256},
                                            {16, 256},
                                            {2, 256},
                                            {4, 6 * 256},
                                            {242, 4 * 256},
                                            {1552, 2 * 256},
                                            {768, 256},
                                            {1936, 8 * 256},
                                            {1952, 8 * 256}}));
    QCOMPARE(rig.screen.txtMaxMeaCur->text(), QStringLiteral("45"));
    QCOMPARE(rig.screen.txtMaxSetCur->text(), QStringLiteral("40"));
    QCOMPARE(rig.screen.txtMaxVolt->text(), QStringLiteral("25"));
    QCOMPARE(rig.screen.txtPowLaser->text(), QStringLiteral("12"));
    QCOMPARE(rig.screen.txtPowSHG->text(), QStringLiteral("6"));
    // This screen shows the hours with their tenth.
    QCOMPARE(rig.screen.txtDioHr->text(), QStringLiteral("1234.5"));
    QCOMPARE(rig.screen.txtTempCal[7]->text(), QStringLiteral("100"));
    QCOMPARE(rig.screen.txthiTemp[0]->text(), QStringLiteral("2"));
    QCOMPARE(rig.screen.cboNoDio->currentText(), QStringLiteral("4"));
    QCOMPARE(rig.screen.cboHVer->currentText(), QStringLiteral("3"));
    QCOMPARE(rig.screen.cboDiodes->currentText(), QStringLiteral("4"));
    QVERIFY(rig.host.boxes().shown().isEmpty());

    // A failed read stops its group only.
    rig.host.clearLog();
    // Late lets the read at 254 through, so the NoReply fault hits the read at 0.
    rig.host.sim.injectFault({SimFault::Late, 0, 1});
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.load();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.frames(127).size(), 7); // the read at 0 failed: 16, 2 and 4 are not read
    QCOMPARE(rig.texts(), QStringList{kNoReply});
}

void tst_frmSetup::optionWord1Shown_data() {
    QTest::addColumn<int>("word");
    QTest::addColumn<QList<bool>>("screens"); // CWButton1(1) to (5)
    QTest::addColumn<QString>("monitors");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("chiller");
    QTest::newRow("51986") << 51986 << QList<bool>{true, false, true, false, false} << "2"
                           << "2" << false;
    // Bits 0..2 reading 5 and version bits reading 3 have no choice: both stay as they were ("1", "1").
    QTest::newRow("monitors 5, version 3")
        << (0x3E00 | 0x80 | 0x30 | 5) << QList<bool>{true, true, true, true, true} << "1"
        << "1" << true;
}

// Both combos are set to "1" before Get, so an option word with no matching choice can be seen to
// leave them unchanged.
void tst_frmSetup::optionWord1Shown() {
    QFETCH(int, word);
    QFETCH(QList<bool>, screens);
    QFETCH(QString, monitors);
    QFETCH(QString, version);
    QFETCH(bool, chiller);
    Rig rig;
    rig.screen.cboNoDio->setCurrentText(QStringLiteral("1"));
    rig.screen.cboHVer->setCurrentText(QStringLiteral("1"));
    rig.host.sim.setMemoryWord(Mem::Option1, quint16(word));
    rig.screen.cmdenget->click();
    QCOMPARE(switches(rig.screen.CWButton1, 1, 5), screens);
    QCOMPARE(rig.screen.cboNoDio->currentText(), monitors);
    QCOMPARE(rig.screen.cboHVer->currentText(), version);
    QCOMPARE(rig.screen.CWButton_[2]->value(), chiller);
}

// A word of -1 marks a row that must be refused.
void tst_frmSetup::optionWord1Written_data() {
    QTest::addColumn<QList<bool>>("screens");
    QTest::addColumn<QString>("monitors");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("chiller");
    QTest::addColumn<int>("word");
    QTest::newRow("54690") << QList<bool>{false, true, false, true, false} << "2"
                           << "3" << true << 54690;
    // 0xFF04 holds 4 in its low three bits, matching the "4" in the monitors combo.
    QTest::newRow("4 monitors") << QList<bool>{true, true, true, true, true} << "4"
                                << "1" << false << 0xFF04;
    // "5" is offered but three bits hold at most 4: refused, never stored as none.
    QTest::newRow("5 monitors refused") << QList<bool>{true, true, true, true, true} << "5"
                                        << "1" << false << -1;
    // Text in the monitors combo is refused with the same monitors message as the count 5.
    QTest::newRow("typed text refused") << QList<bool>{false, false, false, false, false} << "x"
                                        << "2" << false << -1;
}

void tst_frmSetup::optionWord1Written() {
    QFETCH(QList<bool>, screens);
    QFETCH(QString, monitors);
    QFETCH(QString, version);
    QFETCH(bool, chiller);
    QFETCH(int, word);
    Rig rig;
    // Buttons 1 to 5 take the row's values; index 0 is left as it is.
    for (int k = 1; k <= 5; ++k)
        rig.screen.CWButton1[k]->setValue(screens[k - 1]);
    rig.screen.cboNoDio->setCurrentText(monitors);
    rig.screen.cboHVer->setCurrentText(version);
    rig.screen.CWButton_[2]->setValue(chiller);
    // Memory is read before the click so that a refusal can be shown to leave the word untouched.
    const quint16 before = rig.host.sim.memoryWord(Mem::Option1);
    rig.screen.cmdenset->click();
    if (word < 0) {
        QCOMPARE(rig.codes(), Codes{});
        QCOMPARE(rig.texts(),
                 QStringList{"# DioPowMonitors out of range. Enter a value from 0 to 4. Nothing was sent."});
        QCOMPARE(rig.host.sim.memoryWord(Mem::Option1), before);
        return;
    }
    // The write is one frame: address 254 and then the whole word.
    QCOMPARE(rig.frames(126), (QList<Words>{{254, quint16(word)}}));
    QCOMPARE(rig.host.sim.memoryWord(Mem::Option1), quint16(word));
}

void tst_frmSetup::optionWord2_data() {
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("diodes");
    QTest::addColumn<QList<bool>>("features"); // burst, program, pulse energy
    QTest::newRow("22") << 22 << "3" << QList<bool>{true, false, true};
    // 0x5A09 has set bits above bit 4, which Set drops.
    QTest::newRow("high byte ignored, written as 0") << 0x5A09 << "2" << QList<bool>{false, true, false};
}

void tst_frmSetup::optionWord2() {
    QFETCH(int, word);
    QFETCH(QString, diodes);
    QFETCH(QList<bool>, features);
    Rig rig;
    rig.host.sim.setMemoryWord(Mem::Option2, quint16(word));
    rig.screen.cmdpcget->click();
    QCOMPARE(rig.screen.cboDiodes->currentText(), diodes);
    QCOMPARE(switches(rig.screen.CWButton2, 2, 4), features);
    rig.screen.cmdpcset->click();
    // Set writes back what Get showed, keeping only the low five bits: 22 goes out as 22 and
    // 0x5A09 as 9.
    QCOMPARE(rig.words(126), (Words{768, quint16(word & 0x1F)}));

    // A diode count that is not one of 1 to 4 is refused; nothing is sent.
    rig.host.clearLog();
    rig.screen.cboDiodes->setCurrentText(QStringLiteral("7"));
    rig.screen.cmdpcset->click();
    QCOMPARE(rig.codes(), Codes{});
    QCOMPARE(rig.texts(),
             QStringList{"No. of Diodes out of range. Enter a value from 1 to 4. Nothing was sent."});
}

void tst_frmSetup::diodeGroupWritesFourFrames() {
    Rig rig;
    rig.screen.load();
    rig.host.clearLog();
    // Values are stored times 100: 50.5 gives 5050 and 0.29 gives 29. "24 V" and "0 W" are
    // accepted with the unit after the number, giving 2400 and 0.
    rig.screen.txtMaxMeaCur->setText(QStringLiteral("50.5"));
    rig.screen.txtMaxSetCur->setText(QStringLiteral("0.29")); // rounds to 29, not 28
    rig.screen.txtMaxVolt->setText(QStringLiteral("24 V"));
    rig.screen.txtPowDio3->setText(QStringLiteral("0 W"));
    // The first write is refused; the other three still go out.
    rig.host.sim.injectFault({SimFault::Status, 5, 1});
    // The refusal brings two boxes, and both are answered OK.
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.cmdDioSet->click();
    QCOMPARE(rig.frames(126),
             (QList<Words>{{0, 5050}, {16, 29}, {2, 2400}, {4, 3000, 3000, 0, 3000, 1200, 600}}));
    QCOMPARE(rig.host.boxes().shown().size(), 2);
    // The refused first write leaves the loaded 4500, while the later write of 29 to MaxSetCurrent
    // lands.
    QCOMPARE(rig.host.sim.memoryWord(Mem::MaxMeasCurrent), quint16(4500));
    QCOMPARE(rig.host.sim.memoryWord(Mem::MaxSetCurrent), quint16(29));
}

void tst_frmSetup::hoursKeepTheirTenths() {
    Rig rig;
    rig.screen.txtDioHr->setText(QStringLiteral("12345.6"));
    rig.screen.cmdDiohrSet->click();
    // 12345.6 is 123456 tenths = 1 * 65536 + 57920, written at 1552 as the high word then the low
    // word.
    QCOMPARE(rig.frames(126), (QList<Words>{{1552, 1, 57920}}));
    rig.screen.txtDioHr->clear();
    rig.screen.cmdDiohrGet->click();
    QCOMPARE(rig.screen.txtDioHr->text(), QStringLiteral("12345.6"));

    // Get, then Set without an edit, writes back exactly what was read, up to the top.
    for (const Words& hours : {Words{0x0001, 0xE241}, Words{0xFFFF, 0xFFFF}}) {
        rig.host.sim.setMemoryWord(Mem::DiodeHours, hours[0]);
        rig.host.sim.setMemoryWord(Mem::DiodeHours + 2, hours[1]);
        rig.host.clearLog();
        rig.screen.cmdDiohrGet->click();
        rig.screen.cmdDiohrSet->click();
        QCOMPARE(rig.words(126), (Words{1552, hours[0], hours[1]}));
    }
    // The box still shows the last pair read: 4294967295 tenths as 429496729.5.
    QCOMPARE(rig.screen.txtDioHr->text(), QStringLiteral("429496729.5"));
}

void tst_frmSetup::calibrationBytes() {
    Rig rig;
    // 25698 is 0x6462 and 255 is 0x00FF. Each word fills two boxes with the high byte first,
    // giving 100, 98, then 0, 255.
    rig.host.sim.setMemoryWord(Mem::TempCalibration, 25698);
    rig.host.sim.setMemoryWord(Mem::TempCalibration + 2, 255);
    rig.screen.cmdtempcalget->click();
    QStringList shown;
    for (QLineEdit* e : rig.screen.txtTempCal)
        shown << e->text();
    // The last two words read 100 in both bytes, which is why Set sends 25700 (0x6464).
    QCOMPARE(shown, (QStringList{"100", "98", "0", "255", "100", "100", "100", "100"}));
    rig.screen.txtTempCal[6]->setText(QStringLiteral("254.5")); // half to even: 254
    rig.screen.cmdtempcalset->click();
    // Box 6 is the high byte of the fourth word, so 254 with 100 below it gives 65124 (0xFE64).
    QCOMPARE(rig.words(126), (Words{242, 25698, 255, 25700, 65124}));
}

void tst_frmSetup::limitRowsAndWrites_data() {
    QTest::addColumn<int>("failing"); // 0: none, 1: the high write, 2: the low write
    QTest::addColumn<int>("writes");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("both written") << 0 << 2 << QStringList{};
    QTest::newRow("high refused: no low write")
        << 1 << 1
        << QStringList{"Data Value Out Of range Error", "Bad response..Acknowledgement Error",
                       "Error in High Limit Setting"};
    QTest::newRow("low refused") << 2 << 2
                                 << QStringList{"Data Value Out Of range Error",
                                                "Bad response..Acknowledgement Error",
                                                "Error in Low Limit Setting"};
}

void tst_frmSetup::limitRowsAndWrites() {
    QFETCH(int, failing);
    QFETCH(int, writes);
    QFETCH(QStringList, messages);
    Rig rig;
    // Limits are words two bytes apart, in tenths: a high of 16 shows as "1.6" and a low of 21 as
    // "2.1".
    for (int i = 0; i < 8; ++i) {
        rig.host.sim.setMemoryWord(Mem::HighTempLimits + 2 * i, quint16(10 + i));
        rig.host.sim.setMemoryWord(Mem::LowTempLimits + 2 * i, quint16(20 + i));
    }
    rig.screen.cmdgethitemp->click();
    QCOMPARE(rig.screen.txthiTemp[6]->text(), QStringLiteral("1.6"));
    QCOMPARE(rig.screen.txtLoTemp[1]->text(), QStringLiteral("2.1"));
    // Rows run Diode, LC, QSW, Chiller, SHG, ...: the laser crystal's boxes (6) above the chiller's (1).
    rig.screen.resize(1000, 1300);
    rig.screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.screen));
    // rows[r] is the box index drawn on screen row r, and each must sit lower than the one before.
    const int rows[8] = {0, 6, 7, 1, 2, 3, 4, 5};
    for (int r = 1; r < 8; ++r)
        QVERIFY(rig.screen.txthiTemp[rows[r]]->mapTo(&rig.screen, QPoint()).y() >
                rig.screen.txthiTemp[rows[r - 1]]->mapTo(&rig.screen, QPoint()).y());

    rig.screen.txthiTemp[6]->setText(QStringLiteral("3.25")); // 32.5: half to even, 32
    rig.host.clearLog();
    // For a refused low write, Late lets the high write through so that the Status fault hits the
    // low one.
    if (failing == 2) rig.host.sim.injectFault({SimFault::Late, 0, 1});
    if (failing) rig.host.sim.injectFault({SimFault::Status, 5, 1});
    // Three OKs are queued for the two refusal boxes and the final message.
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.cmdsethitemp->click();
    // The high table at 1936 carries box 6's new 32, and the low table at 1952 is unchanged. mid
    // keeps only the first frame when the high write is refused.
    const QList<Words> all{{1936, 10, 11, 12, 13, 14, 15, 32, 17}, {1952, 20, 21, 22, 23, 24, 25, 26, 27}};
    QCOMPARE(rig.frames(126), all.mid(0, writes));
    QCOMPARE(rig.texts(), messages);
    if (failing) QCOMPARE(rig.host.boxes().shown().last().caption, QStringLiteral("LASER Controller"));
}

void tst_frmSetup::valueOutsideItsFieldSendsNothing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // 655.36 needs 65536 hundredths, one more than a 16-bit word holds.
    QTest::newRow("power above one word")
        << "txtPowSHG"
        << "655.36"
        << "cmdDioSet"
        << "SHG power out of range. Enter a value from 0 to 655.35 W. Nothing was sent.";
    QTest::newRow("negative current")
        << "txtMaxMeaCur"
        << "-1"
        << "cmdDioSet"
        << "MaxMea Curr out of range. Enter a value from 0 to 655.35 A. Nothing was sent.";
    // A calibration box holds one byte, so 256 is refused.
    QTest::newRow("calibration 256")
        << "txtTempCal_3"
        << "256"
        << "cmdtempcalset"
        << "THG Temperature calibration out of range. Enter a value from 0 to 255 %. Nothing was sent.";
    // 429496729.6 needs 4294967296 tenths, one past the largest two-word value.
    QTest::newRow("hours beyond 32 bits")
        << "txtDioHr"
        << "429496729.6"
        << "cmdDiohrSet"
        << "Diode Hours out of range. Enter a value from 0 to 429496729.5. Nothing "
           "was sent.";
    // 6553.6 needs 65536 tenths.
    QTest::newRow("low limit, second column")
        << "txtLoTemp_7"
        << "6553.6"
        << "cmdsethitemp"
        << "QSW Temperature low limit out of range. Enter a value from 0 to 6553.5 *C. Nothing was sent.";
    // Leading digits run on into a typo are no value.
    QTest::newRow("decimal comma")
        << "txtMaxMeaCur"
        << "1,5"
        << "cmdDioSet"
        << "MaxMea Curr \"1,5\" is not a number. Enter a value from 0 to 655.35 A. Nothing was sent.";
    // "0x10" and "5E3" are refused as text even though C-style number parsing would accept them.
    QTest::newRow("hex the C way")
        << "txtTempCal_3"
        << "0x10"
        << "cmdtempcalset"
        << "THG Temperature calibration \"0x10\" is not a number. Enter a value from 0 to 255 %. Nothing was "
           "sent.";
    QTest::newRow("exponent") << "txtLoTemp_7"
                              << "5E3"
                              << "cmdsethitemp"
                              << "QSW Temperature low limit \"5E3\" is not a number. Enter a value from 0 to "
                                 "6553.5 *C. Nothing was "
                                 "sent.";
}

// Boxes and buttons are looked up by object name; the arrays' boxes are named with a suffix such
// as txtTempCal_3. One "Error !" box appears, and no frame goes out.
void tst_frmSetup::valueOutsideItsFieldSendsNothing() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, message);
    Rig rig;
    rig.screen.load();
    rig.host.clearLog();
    rig.screen.findChild<QLineEdit*>(box)->setText(typed);
    rig.screen.findChild<QPushButton*>(button)->click();
    QCOMPARE(rig.codes(), Codes{});
    QCOMPARE(rig.texts(), QStringList{message});
    QCOMPARE(rig.host.boxes().shown().first().caption, QStringLiteral("Error !"));
}

void tst_frmSetup::entryHoldingNoNumberSendsNothing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    // Every one of the screen's 34 entries, each with one kind of text that is no number.
    QList<QPair<QString, QString>> boxes;
    // Nine diode-group entries, eight calibration boxes, the hours and sixteen limit boxes make up
    // the 34.
    for (const char* b : {"txtMaxMeaCur", "txtMaxSetCur", "txtMaxVolt", "txtPowDio1", "txtPowDio2",
                          "txtPowDio3", "txtPowDio4", "txtPowLaser", "txtPowSHG"})
        boxes << qMakePair(QString::fromLatin1(b), QStringLiteral("cmdDioSet"));
    for (int i = 0; i < 8; ++i)
        boxes << qMakePair(QStringLiteral("txtTempCal_%1").arg(i), QStringLiteral("cmdtempcalset"));
    boxes << qMakePair(QStringLiteral("txtDioHr"), QStringLiteral("cmdDiohrSet"));
    for (int i = 0; i < 8; ++i)
        boxes << qMakePair(QStringLiteral("txthiTemp_%1").arg(i), QStringLiteral("cmdsethitemp"))
              << qMakePair(QStringLiteral("txtLoTemp_%1").arg(i), QStringLiteral("cmdsethitemp"));
    // Text kinds rotate by k % 4, so each box gets one kind: empty, letters, a number beyond a
    // double's range, or an "&H" literal past 64 bits.
    const QStringList typos{"", "abc", "1e400", "&H10000000000000000"};
    for (int k = 0; k < boxes.size(); ++k) {
        const QString& typed = typos.at(k % typos.size());
        QTest::addRow("%s %s", qPrintable(boxes.at(k).first), typed.isEmpty() ? "empty" : qPrintable(typed))
            << boxes.at(k).first << boxes.at(k).second << typed;
    }
}

// Only the common part of the message is checked, because the bound differs from box to box; one
// message and no frame are required.
void tst_frmSetup::entryHoldingNoNumberSendsNothing() {
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(QString, typed);
    Rig rig;
    rig.screen.load();
    rig.host.clearLog();
    rig.screen.findChild<QLineEdit*>(box)->setText(typed);
    rig.screen.findChild<QPushButton*>(button)->click();
    QCOMPARE(rig.codes(), Codes{});
    QCOMPARE(rig.texts().size(), 1);
    QVERIFY2(rig.texts().first().contains(QStringLiteral(" out of range. Enter a value from 0 to ")),
             qPrintable(rig.texts().first()));
}

QTEST_MAIN(tst_frmSetup)
#include "tst_frmSetup.moc"
