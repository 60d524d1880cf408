// The motor set-up screen against the simulated controller: the load order,
// motor options and index reads, every Get and Set with its frames, the bytes
// of half-defined words written back as read, and entries refused before a frame.

#include "motion/FpsTableFrame.h"
#include "motion/frmmotor.h"
#include "platform/CWButton.h"
#include "tests/fixture/RunHandler.h"
#include "tests/motion/MotionRig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {
// Holds the screen in a unique_ptr so a test can destroy it and check the frame that destruction
// sends; the screen is registered with the host, with noise off and a motor speed-up of 1000.
struct Rig {
    TestHost host;
    std::unique_ptr<frmmotor> screen = std::make_unique<frmmotor>(host);

    Rig() {
        host.sim.setNoise(false);
        host.sim.setMotorSpeedup(1000);
        host.addScreen(screen.get());
    }
    // Loads, waits for the link to go idle, then clears the log, so each test's own frames start
    // from an empty log.
    void loadFresh() {
        screen->load();
        fixture::WaitIdle(host.link);
        host.clearLog();
    }
    SimController& sim() { return host.sim; }
};
} // namespace

class tst_frmmotor : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirNames();
    void loadOrderAndClose();
    void optionsReadTheirMotorsIndex();
    void goToTypoMovesNothing_data();
    void goToTypoMovesNothing();
    void stepRates();
    void stepRatesOutsideSevenBitsAreRefused_data();
    void stepRatesOutsideSevenBitsAreRefused();
    void phaseMatchingLimits();
    void positionTables_data();
    void positionTables();
    void positionIndexOutsideItsRangeIsRefused();
    void availability();
    void availabilityNeverReadIsNotWritten();
    void typoIsNeverStored_data();
    void typoIsNeverStored();
    void highByteSettingsKeepTheLowByte_data();
    void highByteSettingsKeepTheLowByte();
    void shutterCurrentLimit_data();
    void shutterCurrentLimit();
    void powerUnscaled();
};

void tst_frmmotor::controlsCarryTheirNames() {
    Rig rig;
    QCOMPARE(rig.screen->windowTitle(), QStringLiteral("Set Table"));
    for (const char* name :
         {"Option0",       "Option1",       "Option2",       "Option3",       "Option4",      "Check0",
          "Check4",        "txtPMrate",     "txtBeamrate",   "txtXrate",      "txtYrate",     "txtPArate",
          "cmdsetrate",    "cmdgetrate",    "txtindex",      "cmdGetindx",    "txtCPindex",   "cmdsetindx",
          "txtMovPos",     "cmdgo",         "txtStePos",     "cmdCW",         "cmdCCW",       "txtPMhi",
          "txtPMlo",       "cmdPMsetlmt",   "cmdPMgetlmt",   "txtXpos",       "txtYpos",      "txtBeampos",
          "txtXind",       "txtYind",       "txtBeamind",    "cmdXset",       "cmdXget",      "cmdBeamset",
          "cmdBeamget",    "Label15",       "txtPower",      "cmdUpdPow",     "CWButton_0",   "CWButton_9",
          "cmdSeten",      "cmdGeten",      "Label27",       "txtFPSdel",     "cmdFPSdelset", "cmdFPSdelget",
          "Label26",       "txtdelcomp",    "cmddelcompset", "cmddelcompget", "Label3",       "txtshutON",
          "cmdShutcurset", "cmdShutcurget", "Label11",       "Label17",       "FrameFPS"})
        QVERIFY2(rig.screen->findChild<QWidget*>(QLatin1String(name)), name);
    QCOMPARE(rig.screen->Option[0]->text(), QStringLiteral("Ph. Match"));
    QCOMPARE(rig.screen->Option[2]->text(), QStringLiteral(" X"));
    QCOMPARE(rig.screen->cmdCCW->text(), QStringLiteral("ccw"));
    QCOMPARE(rig.screen->Label3->text(), QStringLiteral("Current limit for Shutter ON "));
    // Ten beam positions; the beam row of positionTables picks index 9 and expects it to read 9.
    QCOMPARE(rig.screen->txtBeampos->count(), 10);
}

void tst_frmmotor::loadOrderAndClose() {
    Rig rig;
    rig.sim().setMemoryWord(1028, 2);
    rig.screen->load();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    const Frames frames = framesOf(rig.host);
    // Opening sends 4 with 256, then single-word reads at 250, 772 and 234, the words that
    // availability and shutterCurrentLimit exercise.
    QCOMPARE(frames.mid(0, 4), (Frames{{4, {256}}, {127, {250, 256}}, {127, {772, 256}}, {127, {234, 256}}}));
    // The FPS table: the stored selection is clicked, loading its set, then the working set.
    QCOMPARE(frames.mid(4), (Frames{{127, {1028, 256}},
                                    {126, {1028, 2}},
                                    {127, {1044, 5 * 256}},
                                    {88, lastWords(rig.host, 88)},
                                    {89, {}},
                                    {127, {1144, 256}}}));
    // Stored 2 checks the second button, Frequency[1].
    QVERIFY(rig.screen->fps->Frequency[1]->isChecked());
    rig.host.clearLog();
    // Destroying the screen sends 4 with 0 as its only frame.
    rig.screen.reset();
    QCOMPARE(framesOf(rig.host), (Frames{{4, {0}}}));
}

void tst_frmmotor::optionsReadTheirMotorsIndex() {
    Rig rig;
    rig.loadFresh();
    // 5 * 65536 + 7 is 327687; the box shows only the low 16 bits, 7.
    rig.sim().state().motorIndex[3] = 5 * 65536 + 7;
    rig.screen->Option[3]->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // The option click sends 98 with the motor number, 3, in the high byte.
    QCOMPARE(framesOf(rig.host), (Frames{{98, {3 * 256}}}));
    QCOMPARE(rig.screen->txtindex->text(), QStringLiteral("7")); // bits 0-15 here
    QCOMPARE(rig.screen->family().motor(), 3);
    // A step goes to the selected motor; a refused one sends only the index read.
    rig.host.clearLog();
    // Clockwise lowers the index: 7 - 8 is below zero, so only the index read goes out and the
    // refusal is shown.
    rig.screen->txtStePos->setText("8");
    rig.screen->cmdCW->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(framesOf(rig.host), (Frames{{98, {3 * 256}}}));
    QCOMPARE(messageTexts(rig.host), QStringList{"Index position can not be less than Zero "});
    rig.host.clearLog();
    rig.screen->txtStePos->setText("7");
    rig.screen->cmdCW->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // Seven steps from 7 reach 0, sent as 96 with motor 3 and the count.
    QCOMPARE(lastWords(rig.host, 96), (Words{3 * 256, 7}));
}

void tst_frmmotor::goToTypoMovesNothing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Codes>("codes");
    QTest::newRow("0x10") << "0x10"
                          << "Index position \"0x10\" is not a number " << Codes{};
    QTest::newRow("5E3") << "5E3"
                         << "Index position \"5E3\" is not a number " << Codes{};
    // A space, then a unit: the number is read and the motor goes there.
    QTest::newRow("990 steps") << "990 steps" << QString() << Codes{98, 98, 3, 96, 100, 127, 100, 3};
}

// Motor 0 stands at index 1000: a typo in the go-to entry must not drive it.
void tst_frmmotor::goToTypoMovesNothing() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(Codes, codes);
    Rig rig;
    rig.loadFresh();
    rig.sim().state().motorIndex[0] = 1000;
    rig.screen->txtMovPos->setText(typed);
    rig.screen->cmdgo->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(messageTexts(rig.host), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(codesOnePoll(rig.host), codes);
    QCOMPARE(int(rig.sim().state().motorIndex[0]), message.isEmpty() ? 990 : 1000);
}

void tst_frmmotor::stepRates() {
    Rig rig;
    rig.loadFresh();
    // Each word holds two motors' bytes, high byte first. 0x8510 gives motor 0 the byte 0x85 and
    // motor 1 0x10 (16), 0x0203 gives motors 2 and 3 the values 2 and 3, and motor 4 takes 0x04.
    rig.sim().setMemoryWord(1920, 0x8510);
    rig.sim().setMemoryWord(1922, 0x0203);
    rig.sim().setMemoryWord(1924, 0x04EE); // 1925 belongs to no motor
    rig.screen->cmdgetrate->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(framesOf(rig.host), (Frames{{127, {1920, 3 * 256}}}));
    // Each motor its own rate: a box showing its neighbour's byte shows here.
    const char* rates[5] = {"5", "16", "2", "3", "4"};
    // Bit 7 of a motor's byte is its check box and the low seven bits are its rate, so 0x85 shows
    // 5 with Check0 set; no other byte has bit 7.
    for (int m = 0; m < 5; ++m) {
        QCOMPARE(rig.screen->rate[m]->text(), QLatin1String(rates[m]));
        QCOMPARE(rig.screen->Check[m]->isChecked(), m == 0);
    }
    rig.screen->rate[1]->setText("17");
    rig.screen->Check[4]->setChecked(true);
    rig.host.clearLog();
    rig.screen->cmdsetrate->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // Only 1924 is read before writing, to keep its low byte 0xEE; 17 becomes motor 1's 0x11 and
    // Check4 adds bit 7 to 0x04, giving 0x8511, 0x0203 and 0x84EE.
    QCOMPARE(framesOf(rig.host), (Frames{{127, {1924, 256}}, {126, {1920, 0x8511, 0x0203, 0x84EE}}}));
}

void tst_frmmotor::stepRatesOutsideSevenBitsAreRefused_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("128") << "128";
    QTest::newRow("-1") << "-1";
    // 127.5 becomes 128, as 511.6 becomes 512 in phaseMatchingLimits, so it fails the 0 to 127
    // check like 128 itself.
    QTest::newRow("127.5 rounds to 128") << "127.5";
}

void tst_frmmotor::stepRatesOutsideSevenBitsAreRefused() {
    QFETCH(QString, value);
    Rig rig;
    rig.loadFresh();
    // Reading first fills every rate box, so the refusal can come only from the value typed into
    // motor 2's box, the X of the message.
    rig.screen->cmdgetrate->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    rig.host.clearLog();
    rig.screen->rate[2]->setText(value);
    rig.screen->cmdsetrate->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QVERIFY(rig.host.codes().isEmpty());
    QCOMPARE(messageTexts(rig.host), QStringList{"StepRate of X must be from 0 to 127 "});
}

void tst_frmmotor::phaseMatchingLimits() {
    Rig rig;
    rig.loadFresh();
    rig.screen->cmdPMgetlmt->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // 60000 and 1000 are what the simulator holds at 1926 and 1928 before any write.
    QCOMPARE(rig.screen->txtPMhi->text(), QStringLiteral("60000"));
    QCOMPARE(rig.screen->txtPMlo->text(), QStringLiteral("1000"));
    // A failed read leaves its own box; the other is still read.
    rig.screen->txtPMhi->setText("x");
    rig.sim().setMemoryWord(1928, 900);
    // Only the first of the two reads, the high limit's at 1926, goes unanswered.
    rig.sim().injectFault({SimFault::NoReply, 0, 1});
    rig.host.clearLog();
    rig.screen->cmdPMgetlmt->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(rig.host.codes(), (Codes{127, 127}));
    QCOMPARE(rig.screen->txtPMhi->text(), QStringLiteral("x"));
    QCOMPARE(rig.screen->txtPMlo->text(), QStringLiteral("900"));
    rig.host.clearLog();
    rig.screen->txtPMhi->setText("511.6");
    rig.screen->txtPMlo->setText("12");
    rig.screen->cmdPMsetlmt->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // 511.6 is rounded to 512, and each limit goes out as its own single-word write.
    QCOMPARE(framesOf(rig.host), (Frames{{126, {1926, 512}}, {126, {1928, 12}}}));
    rig.host.clearLog();
    rig.screen->txtPMhi->setText("65536");
    rig.screen->cmdPMsetlmt->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QVERIFY(rig.host.codes().isEmpty());
    QCOMPARE(messageTexts(rig.host), QStringList{"Limits must be from 0 to 65535 "});
}

void tst_frmmotor::positionTables_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("readCode");
    QTest::addColumn<int>("writeCode");
    QTest::addColumn<int>("position");
    QTest::newRow("X") << 0 << 104 << 101 << 3;
    QTest::newRow("Y") << 1 << 105 << 102 << 5;
    QTest::newRow("beam") << 2 << 106 << 103 << 9;
}

void tst_frmmotor::positionTables() {
    QFETCH(int, table);
    QFETCH(int, readCode);
    QFETCH(int, writeCode);
    QFETCH(int, position);
    Rig rig;
    rig.loadFresh();
    SimState& s = rig.sim().state();
    quint32* entries = table == 0 ? s.xTable.data() : table == 1 ? s.yTable.data() : s.beamTable.data();
    // 65538 needs more than 16 bits, so a box showing 65538 proves the entry is read whole.
    entries[position] = 65538;
    QComboBox* pos = table == 0   ? rig.screen->txtXpos
                     : table == 1 ? rig.screen->txtYpos
                                  : rig.screen->txtBeampos;
    QLineEdit* ind = table == 0   ? rig.screen->txtXind
                     : table == 1 ? rig.screen->txtYind
                                  : rig.screen->txtBeamind;
    pos->setCurrentIndex(position);
    emit pos->activated(position); // the operator's choice reads the entry
    // X, Y and beam read with 104, 105 and 106 and write with 101, 102 and 103, each with the
    // entry number in the high byte.
    QCOMPARE(framesOf(rig.host), (Frames{{readCode, {quint16(position * 256)}}}));
    QCOMPARE(ind->text(), QStringLiteral("65538"));
    QCOMPARE(pos->currentText(), QString::number(position));
    rig.host.clearLog();
    ind->setText("1234.5");
    rig.screen->findChild<QPushButton*>(table == 0   ? "cmdXset"
                                        : table == 1 ? "cmdYset"
                                                     : "cmdBeamset")
        ->click();
    // 1234.5 is written as 1234 while 127.5 became 128 in the rate rows: a half goes to the even
    // neighbour.
    QCOMPARE(framesOf(rig.host), (Frames{{writeCode, {quint16(position * 256), 1234}}}));
    QCOMPARE(entries[position], 1234u);
}

void tst_frmmotor::positionIndexOutsideItsRangeIsRefused() {
    Rig rig;
    rig.loadFresh();
    // 70000 is over 65535 and -2 is under 0; each gets its own message and neither sends a frame.
    rig.screen->txtXind->setText("70000");
    rig.screen->cmdXset->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    rig.screen->txtXind->setText("-2");
    rig.screen->cmdXset->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QVERIFY(rig.host.codes().isEmpty());
    QCOMPARE(messageTexts(rig.host), (QStringList{"Index position can not be greater than 65535 ",
                                                  "Index position can not be less than Zero "}));
}

void tst_frmmotor::availability() {
    Rig rig;
    rig.loadFresh();
    // The low bytes set the switches, and a set bit means off: 0x05 has bits 0 and 2 set, turning
    // off switches 0 and 2, and 0x02 at 772 turns off switch 9 while leaving 8 on.
    rig.sim().setMemoryWord(250, 0x7705);
    rig.sim().setMemoryWord(772, 0x3302);
    rig.screen->cmdGeten->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(rig.screen->CWButtons[i]->value(), i != 0 && i != 2);
    QVERIFY(rig.screen->CWButtons[8]->value());
    QVERIFY(!rig.screen->CWButtons[9]->value());
    for (CWButton* sw : rig.screen->CWButtons)
        sw->setValue(true);
    rig.screen->CWButtons[7]->setValue(false);
    rig.host.clearLog();
    rig.screen->cmdSeten->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(framesOf(rig.host),
             (Frames{{127, {250, 256}}, {127, {772, 256}}, {126, {250, 0x7780}}, {126, {772, 0x3300}}}));
    // A failed read: nothing is written.
    rig.host.clearLog();
    // The first read of this Set is unanswered, so neither the second read nor any write is sent.
    rig.sim().injectFault({SimFault::NoReply, 0, 1});
    rig.screen->cmdSeten->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(rig.host.codes(), Codes{127});
}

void tst_frmmotor::availabilityNeverReadIsNotWritten() {
    Rig rig;
    rig.sim().setMemoryWord(250, 0x7705);
    rig.sim().setMemoryWord(772, 0x3302);
    // The first read of the switches at opening fails: they show no setting of the laser.
    rig.sim().injectFault({SimFault::NoReply, 0, 1});
    rig.screen->cmdGeten->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    rig.host.clearLog();
    // Set reads them first and sends nothing; when that read fails too, nothing at all.
    rig.sim().injectFault({SimFault::NoReply, 0, 1});
    rig.screen->cmdSeten->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(rig.host.codes(), Codes{127});
    rig.host.clearLog();
    // These reads succeed, but the switches were never read, so this Set only loads them and asks
    // for another press.
    rig.screen->cmdSeten->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(framesOf(rig.host), (Frames{{127, {250, 256}}, {127, {772, 256}}}));
    QCOMPARE(
        messageTexts(rig.host),
        QStringList{"The availability switches had not been read. They now show the controller's settings: "
                    "change them and press Set again."});
    // 0x7705 as read: switch 0 off, switch 1 on.
    QVERIFY(!rig.screen->CWButtons[0]->value() && rig.screen->CWButtons[1]->value());
    // Now known, the next Set writes what they show.
    rig.host.clearLog();
    rig.screen->cmdSeten->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // Both words go back unchanged, 0x7705 and 0x3302.
    QCOMPARE(framesOf(rig.host),
             (Frames{{127, {250, 256}}, {127, {772, 256}}, {126, {250, 0x7705}}, {126, {772, 0x3302}}}));
}

void tst_frmmotor::typoIsNeverStored_data() {
    QTest::addColumn<QString>("entryName");
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const struct {
        const char* entry;
        const char* set;
        const char* message; // for text that holds no number
        const char* tooLarge;
        const char* subject; // of the message for a number run on into a typo
    } entries[] = {
        {"txtXrate", "cmdsetrate", "StepRate of X must be from 0 to 127 ", nullptr, "StepRate of X"},
        {"txtPMlo", "cmdPMsetlmt", "Limits must be from 0 to 65535 ", nullptr, "Limit"},
        {"txtYind", "cmdYset", "Index position can not be empty ",
         "Index position can not be greater than 65535 ", "Index position"},
        {"txtFPSdel", "cmdFPSdelset", "FPS delay time must be from 0 to 255 ", nullptr, "FPS delay time"},
        {"txtdelcomp", "cmddelcompset", "Gate Delay to compensate OffTime must be from 0 to 255 ns ", nullptr,
         "Gate Delay to compensate OffTime"},
        {"txtshutON", "cmdShutcurset", "Current limit for Shutter ON must be from 0 to 655.35 A ", nullptr,
         "Current limit for Shutter ON"},
    };
    for (const auto& e : entries) {
        // Rows without a too-large message expect the plain refusal for 1e400 and the long hex as
        // well.
        const QString tooLarge = QString::fromLatin1(e.tooLarge ? e.tooLarge : e.message);
        QTest::addRow("%s empty", e.entry) << e.entry << e.set << "" << QString::fromLatin1(e.message);
        QTest::addRow("%s letters", e.entry) << e.entry << e.set << "abc" << QString::fromLatin1(e.message);
        // 1e400 is past the range of a double, and the hex needs 65 bits, more than any word
        // holds.
        QTest::addRow("%s 1e400", e.entry) << e.entry << e.set << "1e400" << tooLarge;
        QTest::addRow("%s long hex", e.entry) << e.entry << e.set << "&H10000000000000000" << tooLarge;
        // Leading digits run on into a typo are no value.
        for (const char* typo : {"0x10", "1,5", "5e"})
            QTest::addRow("%s %s", e.entry, typo)
                << e.entry << e.set << typo
                << QStringLiteral("%1 \"%2\" is not a number ").arg(e.subject, typo);
    }
}

void tst_frmmotor::typoIsNeverStored() {
    QFETCH(QString, entryName);
    QFETCH(QString, setName);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Rig rig;
    rig.loadFresh();
    // Rates and limits are read first, as the other Set tests do, so the expected message can come
    // only from the typed text.
    rig.screen->cmdgetrate->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    rig.screen->cmdPMgetlmt->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    rig.host.clearLog();
    rig.screen->findChild<QLineEdit*>(entryName)->setText(text);
    rig.screen->findChild<QPushButton*>(setName)->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // No frame at all, not even the read that a rate or high-byte Set makes before writing.
    QCOMPARE(rig.host.codes(), Codes{});
    QCOMPARE(messageTexts(rig.host), QStringList{message});
}

void tst_frmmotor::highByteSettingsKeepTheLowByte_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("entryName");
    QTest::addColumn<QString>("getName");
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("FPS delay") << 232 << "txtFPSdel"
                               << "cmdFPSdelget"
                               << "cmdFPSdelset"
                               << "FPS delay time must be from 0 to 255 ";
    QTest::newRow("gate delay") << 240 << "txtdelcomp"
                                << "cmddelcompget"
                                << "cmddelcompset"
                                << "Gate Delay to compensate OffTime must be from 0 to 255 ns ";
}

void tst_frmmotor::highByteSettingsKeepTheLowByte() {
    QFETCH(int, address);
    QFETCH(QString, entryName);
    QFETCH(QString, getName);
    QFETCH(QString, setName);
    QFETCH(QString, refusal);
    Rig rig;
    rig.loadFresh();
    auto* entry = rig.screen->findChild<QLineEdit*>(entryName);
    // In 0x1E5A the high byte 0x1E is 30, the value shown, and the low byte 0x5A must come back
    // unchanged.
    rig.sim().setMemoryWord(address, 0x1E5A);
    rig.screen->findChild<QPushButton*>(getName)->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(entry->text(), QStringLiteral("30"));
    entry->setText("200");
    rig.host.clearLog();
    rig.screen->findChild<QPushButton*>(setName)->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // 200 is 0xC8, placed over the low byte just read: 0xC85A.
    QCOMPARE(framesOf(rig.host), (Frames{{127, {quint16(address), 256}}, {126, {quint16(address), 0xC85A}}}));
    rig.host.clearLog();
    // 256 does not fit the high byte, so it is refused before even the read.
    entry->setText("256");
    rig.screen->findChild<QPushButton*>(setName)->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QVERIFY(rig.host.codes().isEmpty());
    QCOMPARE(messageTexts(rig.host), QStringList{refusal});
}

void tst_frmmotor::shutterCurrentLimit_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("word");
    // The word holds hundredths of an amp, so 12.5 becomes 1250 and 655.35 becomes 65535, the
    // largest word.
    QTest::newRow("12.5") << "12.5" << 1250;
    QTest::newRow("2.555 rounds after scaling") << "2.555" << 256;
    QTest::newRow("655.35") << "655.35" << 65535;
    QTest::newRow("655.36 refused") << "655.36" << -1;
    QTest::newRow("negative refused") << "-1" << -1;
}

void tst_frmmotor::shutterCurrentLimit() {
    QFETCH(QString, entry);
    QFETCH(int, word);
    Rig rig;
    rig.loadFresh();
    rig.screen->txtshutON->setText(entry);
    rig.screen->cmdShutcurset->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    if (word < 0) {
        QVERIFY(rig.host.codes().isEmpty());
        QCOMPARE(messageTexts(rig.host),
                 QStringList{"Current limit for Shutter ON must be from 0 to 655.35 A "});
        return;
    }
    QCOMPARE(framesOf(rig.host), (Frames{{126, {234, quint16(word)}}}));
    rig.screen->txtshutON->clear();
    rig.screen->cmdShutcurget->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // The read-back shows the word over 100, so 1250 shows as 12.5.
    QCOMPARE(rig.screen->txtshutON->text(), PlainDecimal(word / 100.0));
}

void tst_frmmotor::powerUnscaled() {
    Rig rig;
    rig.loadFresh();
    SimState& s = rig.sim().state();
    // With all three on, the simulator reports powers; monitor 4 is shown as reported, not divided
    // by 100 as the wavelength screen's powers are.
    s.diodesOn = s.shutterOpen = s.qswitchOn = true;
    const int reported = rig.sim().powerMonitors()[4];
    rig.screen->cmdUpdPow->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // A single 19 frame answers the button.
    QCOMPARE(rig.host.codes(), Codes{19});
    QCOMPARE(rig.screen->txtPower->text(), QString::number(reported));
}

QTEST_MAIN(tst_frmmotor)
#include "tst_frmmotor.moc"
