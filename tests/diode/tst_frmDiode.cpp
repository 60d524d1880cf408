// The diode control panel against the simulated controller: what it sends on
// load, on each tick and on the operator's actions, what it shows, and that a
// failed exchange leaves the display alone.

#include "diode/frmDiode.h"
#include "link/FrameCodec.h"
#include "link/MemoryMap.h"
#include "platform/CWButton.h"
#include "platform/CWNumEdit.h"
#include "platform/CWSlide.h"
#include "platform/Numbers.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

using Codes = QList<int>;

// The screen on a quiet simulator (no noise, stopped clock) with the diodes on,
// so the measured current equals the set current.
struct Rig {
    // host is declared first, so screen is built after it and destroyed before the host it uses.
    TestHost host;
    frmDiode screen{host};

    Rig() {
        host.sim.setNoise(false);
        host.sim.setClock([] { return qint64(0); });
        host.sim.state().diodesOn = true;
        host.addScreen(&screen);
    }
    SimState& state() { return host.sim.state(); }
    void loadFresh() {
        screen.load();
        host.clearLog();
    }
    // The data words of the last frame of a code the controller received.
    QVector<quint16> words(int code) const {
        const auto frames = host.sim.receivedFrames();
        // Walking backwards makes the latest frame of the code win, and frames that do not decode
        // are skipped.
        for (auto it = frames.crbegin(); it != frames.crend(); ++it) {
            const auto f = DecodeFrame(*it);
            if (f && f->code == code) return f->words;
        }
        // With no such frame the result is a single 0xDEAD word, which no expected list holds, so
        // the comparison fails visibly.
        return {QVector<quint16>{0xDEAD}};
    }
    void type(CWNumEdit* entry, const QString& text) {
        // Setting the text commits nothing; Return commits the entry and runs its change handling.
        entry->lineEdit()->setText(text);
        QTest::keyClick(entry->lineEdit(), Qt::Key_Return);
    }
    bool currentShown() const {
        // Requires all three current controls shown and all three power controls hidden; any mix
        // makes both this and powerShown false.
        return !screen.cwSetCur->isHidden() && !screen.CWKnob1->isHidden() && !screen.txtMeaCur->isHidden() &&
               screen.cwSetPow->isHidden() && screen.CWKnob3->isHidden() && screen.txtMeaPow->isHidden();
    }
    bool powerShown() const {
        return screen.cwSetCur->isHidden() && screen.CWKnob1->isHidden() && screen.txtMeaCur->isHidden() &&
               !screen.cwSetPow->isHidden() && !screen.CWKnob3->isHidden() && !screen.txtMeaPow->isHidden();
    }
};

} // namespace

class tst_frmDiode : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirNames();
    void loadInCurrentMode();
    void loadInPowerMode();
    void statusBit8ChoosesTheMode_data();
    void statusBit8ChoosesTheMode();
    void optionWordWithoutMonitorsLocksTheMode_data();
    void optionWordWithoutMonitorsLocksTheMode();
    void tickExchangesInOrder_data();
    void tickExchangesInOrder();
    void getButtonReadsWithoutTheExtraRefresh();
    void typedSetValueIsSentInHundredths_data();
    void typedSetValueIsSentInHundredths();
    void sliderMovesTheEntryWhichSends();
    void maximumCurrentBoundsSliderAndEntry();
    void refusedInputSendsNothingButReadsTheMeasuredValue_data();
    void refusedInputSendsNothingButReadsTheMeasuredValue();
    void operatorSwitchesTheMode();
    void failedReplyLeavesTheDisplayAndTheNextTickRecovers_data();
    void failedReplyLeavesTheDisplayAndTheNextTickRecovers();
    void failedOptionReadStillStartsTheTimer();
    void tickSkipsWhileAnotherExchangeHoldsTheLink();
    void typingInTheCurrentEntryPausesTheTimer();
    void closingStopsTheTimer();
    void destroyingWhileTypingSendsNothing();
};

// Controls are looked up by object name, so renaming one fails here.
void tst_frmDiode::controlsCarryTheirNames() {
    Rig rig;
    QCOMPARE(rig.screen.windowTitle(), QStringLiteral("Diode"));
    for (const char* name : {"CWButton1", "Label1", "Label2", "Label3", "Label4", "Label5", "txtMeaCur",
                             "txtMeaPow", "cmdDioGet", "cmdDioSet", "CWKnob1", "CWKnob3", "cwSetCur",
                             "cwSetPow", "Timer1", "Shape1", "Shape2", "Shape3"})
        QVERIFY2(rig.screen.findChild<QObject*>(QLatin1String(name)), name);
    QCOMPARE(rig.screen.Timer1->interval(), 1000);
    QVERIFY(rig.screen.cmdDioSet->isHidden());
    QCOMPARE(rig.screen.CWButton1->onText(), QStringLiteral("Power Mode"));
    QCOMPARE(rig.screen.CWButton1->offText(), QStringLiteral("Current Mode"));
    QCOMPARE(rig.screen.Label4->text(), QStringLiteral("Const Cur/Pow Mode"));
    QCOMPARE(rig.screen.cmdDioGet->text(), QStringLiteral("GET"));
}

void tst_frmDiode::loadInCurrentMode() {
    Rig rig;
    rig.state().setCurrent = 1250;
    rig.screen.load();

    // The entry learns 12.5 from the controller and, as its change event does
    // for every change, sends it back once.
    QCOMPARE(rig.host.codes(), (Codes{127, 40, 11, 13, 10, 9, 11, 11}));
    QCOMPARE(rig.words(127), (QVector<quint16>{254, 256}));
    // 1250 hundredths is 12.5, and the echo writes that same word back.
    QCOMPARE(rig.words(9), (QVector<quint16>{1250}));
    QCOMPARE(rig.screen.cwSetCur->value(), 12.5);
    QCOMPARE(rig.screen.CWKnob1->value(), 12.5);
    // With the diodes on, the measured current equals the set one and shows as 12.5.
    QCOMPARE(rig.screen.txtMeaCur->text(), QStringLiteral("12.5"));
    QVERIFY(rig.currentShown());
    QVERIFY(rig.screen.CWButton1->isEnabled());
    QVERIFY(!rig.screen.CWButton1->value());
    QVERIFY(rig.screen.Timer1->isActive());
    QVERIFY(rig.host.boxes().shown().isEmpty());
}

void tst_frmDiode::loadInPowerMode() {
    Rig rig;
    rig.state().constantPower = true;
    rig.state().setPower = 1500;
    rig.screen.load();

    // Finding power mode flips the switch, whose change event shows power and
    // tells the controller the mode it already has.
    QCOMPARE(rig.host.codes(), (Codes{127, 40, 17, 16, 18, 18, 32, 18, 17, 18}));
    QCOMPARE(rig.words(16), (QVector<quint16>{1500}));
    // Code 32 carries 256 here, and 0 when the operator returns to current mode.
    QCOMPARE(rig.words(32), (QVector<quint16>{256}));
    QVERIFY(rig.state().constantPower);
    QCOMPARE(rig.screen.cwSetPow->value(), 15.0);
    QCOMPARE(rig.screen.CWKnob3->value(), 15.0);
    // 1500 hundredths shows as "15", without a trailing zero.
    QCOMPARE(rig.screen.txtMeaPow->text(), QStringLiteral("15"));
    QVERIFY(rig.powerShown());
    QVERIFY(rig.screen.Timer1->isActive());
}

void tst_frmDiode::statusBit8ChoosesTheMode_data() {
    QTest::addColumn<bool>("constantPower");
    QTest::addColumn<bool>("neighbours"); // FPS (bit 11) and gate (bit 15) around bit 8
    // 256 is bit 8 alone. The neighbour rows add bits 11 and 15 to show that they neither set nor
    // clear the mode.
    QTest::newRow("256") << true << false;
    QTest::newRow("bit 8 among others") << true << true;
    QTest::newRow("others without bit 8") << false << true;
    QTest::newRow("0") << false << false;
}

void tst_frmDiode::statusBit8ChoosesTheMode() {
    QFETCH(bool, constantPower);
    QFETCH(bool, neighbours);
    Rig rig;
    rig.state().constantPower = constantPower;
    rig.state().fps = rig.state().gate = neighbours;
    rig.screen.load();

    QCOMPARE(rig.screen.CWButton1->value(), constantPower);
    const QString unit = constantPower ? QStringLiteral("Wt") : QStringLiteral("A");
    // Both unit labels follow the mode: Wt for power, A for current.
    QCOMPARE(rig.screen.Label1->text(), unit);
    QCOMPARE(rig.screen.Label2->text(), unit);
    QCOMPARE(rig.screen.Label5->text(),
             constantPower ? QStringLiteral("Set Power") : QStringLiteral("Set Current"));
    QCOMPARE(rig.screen.Label3->text(),
             constantPower ? QStringLiteral("Measured Power") : QStringLiteral("Measured Current"));
    QVERIFY(constantPower ? rig.powerShown() : rig.currentShown());
}

void tst_frmDiode::optionWordWithoutMonitorsLocksTheMode_data() {
    QTest::addColumn<int>("lowByte");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("248") << 248 << false;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("4") << 4 << true;
    QTest::newRow("7") << 7 << true;
}

// Option1's high byte is 0xFF, so only the low byte counts. 248 (0xF8) and 0 have bits 0 to 2
// clear and lock the switch, while 1, 4 and 7 each have at least one of them set and leave it
// enabled.
void tst_frmDiode::optionWordWithoutMonitorsLocksTheMode() {
    QFETCH(int, lowByte);
    QFETCH(bool, enabled);
    Rig rig;
    rig.host.sim.setMemoryWord(Mem::Option1, quint16(0xFF00 | lowByte));
    rig.screen.load();
    QCOMPARE(rig.screen.CWButton1->isEnabled(), enabled);
    // Locked or not, the switch stays off and current mode is shown.
    QVERIFY(!rig.screen.CWButton1->value());
    QVERIFY(rig.currentShown());
}

void tst_frmDiode::tickExchangesInOrder_data() {
    QTest::addColumn<bool>("constantPower");
    QTest::addColumn<Codes>("codes");
    QTest::newRow("current") << false << Codes{40, 13, 10, 11, 40, 11};
    QTest::newRow("power") << true << Codes{40, 17, 18, 40, 18};
}

// A tick does its reads, then sends 40 again and a second measured read. The current row ends with
// 40, 11 and the power row with 40, 18.
void tst_frmDiode::tickExchangesInOrder() {
    QFETCH(bool, constantPower);
    QFETCH(Codes, codes);
    Rig rig;
    rig.state().constantPower = constantPower;
    rig.loadFresh();
    // Diodes off: the measured value drops to 0 while the set value stays.
    rig.state().diodesOn = false;
    rig.screen.Timer1_Timer();
    // Waits for the tick's handler to finish, since its exchanges can still run after the call
    // returns.
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.host.codes(), codes);
    QCOMPARE((constantPower ? rig.screen.txtMeaPow : rig.screen.txtMeaCur)->text(), QStringLiteral("0"));
}

// GET does the tick's reads but stops before the trailing 40 and the second measured read.
void tst_frmDiode::getButtonReadsWithoutTheExtraRefresh() {
    Rig rig;
    rig.loadFresh();
    rig.screen.cmdDioGet->click();
    QCOMPARE(rig.host.codes(), (Codes{40, 13, 10, 11}));
}

void tst_frmDiode::typedSetValueIsSentInHundredths_data() {
    QTest::addColumn<bool>("power");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("word");
    QTest::newRow("12.34 A") << false << "12.34" << 1234;
    QTest::newRow("0 A") << false << "0" << 0;
    QTest::newRow("40 A, the top") << false << "40" << 4000;
    QTest::newRow("0.07 A") << false << "0.07" << 7;
    // 0.29 x 100 is 28.999... in binary: rounded, not truncated.
    QTest::newRow("0.29 A") << false << "0.29" << 29;
    QTest::newRow("0.29 W") << true << "0.29" << 29;
    QTest::newRow("12.5 W") << true << "12.5" << 1250;
    QTest::newRow("40 W") << true << "40" << 4000;
}

// The word is the typed value in hundredths, so 12.34 becomes 1234. The write is followed at once
// by a measured read: 9 then 11 for current, 16 then 18 for power.
void tst_frmDiode::typedSetValueIsSentInHundredths() {
    QFETCH(bool, power);
    QFETCH(QString, typed);
    QFETCH(int, word);
    Rig rig;
    rig.state().constantPower = power;
    rig.loadFresh();

    rig.type(power ? rig.screen.cwSetPow : rig.screen.cwSetCur, typed);
    QCOMPARE(rig.host.codes(), power ? (Codes{16, 18}) : (Codes{9, 11}));
    QCOMPARE(rig.words(power ? 16 : 9), (QVector<quint16>{quint16(word)}));
    QCOMPARE(power ? rig.state().setPower : rig.state().setCurrent, word);
    // The knob follows the word: 1234 shows as 12.34.
    QCOMPARE((power ? rig.screen.CWKnob3 : rig.screen.CWKnob1)->value(), word / 100.0);
    // With the diodes on, the measured current equals the value just written.
    if (!power) QCOMPARE(rig.screen.txtMeaCur->text(), PlainDecimal(word / 100.0));
}

void tst_frmDiode::sliderMovesTheEntryWhichSends() {
    Rig rig;
    rig.loadFresh();
    // Moving the knob to 17.25 sets the entry. The entry's change then sends 1725 and reads the
    // measured current.
    rig.screen.CWKnob1->setValue(17.25);
    QCOMPARE(rig.screen.cwSetCur->value(), 17.25);
    QCOMPARE(rig.host.codes(), (Codes{9, 11}));
    QCOMPARE(rig.words(9), (QVector<quint16>{1725}));
}

void tst_frmDiode::maximumCurrentBoundsSliderAndEntry() {
    Rig rig;
    // 3000 hundredths caps both the knob and the entry at 30.0.
    rig.state().maxCurrent = 3000;
    rig.state().setCurrent = 2000;
    rig.loadFresh();
    QCOMPARE(rig.screen.CWKnob1->maximum(), 30.0);
    QCOMPARE(rig.screen.cwSetCur->maximum(), 30.0);

    rig.type(rig.screen.cwSetCur, QStringLiteral("35"));
    // The refused 35 writes nothing but still reads the measured current. The message quotes the
    // 30 A cap, the set current stays 2000 and the entry returns to 20.0.
    QCOMPARE(rig.host.codes(), (Codes{11}));
    QCOMPARE(rig.host.boxes().texts(),
             QStringList{QStringLiteral("Set Current out of range. Enter a value from 0 to 30 A")});
    QCOMPARE(rig.state().setCurrent, 2000);
    QCOMPARE(rig.screen.cwSetCur->value(), 20.0);
}

void tst_frmDiode::refusedInputSendsNothingButReadsTheMeasuredValue_data() {
    QTest::addColumn<bool>("power");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("current, text") << false << "abc"
                                   << "Invalid Input. Enter numerical value for Current";
    QTest::newRow("current, negative") << false << "-1"
                                       << "Set Current out of range. Enter a value from 0 to 40 A";
    QTest::newRow("power, text") << true << "1x2"
                                 << "Invalid input. Enter numerical value for Power";
    // Far above what one word in hundredths could carry.
    QTest::newRow("power, too high") << true << "400"
                                     << "Set Power out of range. Enter a value from 0 to 40 W";
}

void tst_frmDiode::refusedInputSendsNothingButReadsTheMeasuredValue() {
    QFETCH(bool, power);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Rig rig;
    rig.state().constantPower = power;
    rig.loadFresh();
    CWNumEdit* entry = power ? rig.screen.cwSetPow : rig.screen.cwSetCur;
    // This is the value the entry must return to after the refusal.
    const double before = entry->value();
    // With the diodes off, the measured read returns 0, so a shown "0" proves the read took place
    // after the refusal.
    rig.state().diodesOn = false;

    rig.type(entry, typed);
    QCOMPARE(rig.host.codes(), power ? (Codes{18}) : (Codes{11}));
    QCOMPARE(rig.host.boxes().shown().size(), 1);
    QCOMPARE(rig.host.boxes().shown().first().text, message);
    QCOMPARE(rig.host.boxes().shown().first().caption, QStringLiteral("Error !"));
    QCOMPARE(rig.host.boxes().shown().first().buttons, MsgButtons::Ok);
    QCOMPARE(entry->value(), before);
    QCOMPARE((power ? rig.screen.txtMeaPow : rig.screen.txtMeaCur)->text(), QStringLiteral("0"));
}

void tst_frmDiode::operatorSwitchesTheMode() {
    Rig rig;
    rig.loadFresh();
    // Space toggles the switch as a key press would, which runs its change event.
    QTest::keyClick(rig.screen.CWButton1, Qt::Key_Space);

    // Power mode is shown first (the set power read and echoed by its entry),
    // then the controller is told.
    QCOMPARE(rig.host.codes(), (Codes{17, 16, 18, 18, 32}));
    QCOMPARE(rig.words(32), (QVector<quint16>{256}));
    QVERIFY(rig.state().constantPower);
    QVERIFY(rig.powerShown());

    rig.host.clearLog();
    QTest::keyClick(rig.screen.CWButton1, Qt::Key_Space);
    // Back in current mode the set current is read with 10, but unlike the load no write of 9
    // follows.
    QCOMPARE(rig.host.codes(), (Codes{13, 10, 11, 32}));
    QCOMPARE(rig.words(32), (QVector<quint16>{0}));
    QVERIFY(!rig.state().constantPower);
    QVERIFY(rig.currentShown());
}

void tst_frmDiode::failedReplyLeavesTheDisplayAndTheNextTickRecovers_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("no reply")
        << int(SimFault::NoReply)
        << "Communication Error. Please Check Cable Connection. Press 'OK' to resume, or "
           "Press CANCEL to close the program. ";
    QTest::newRow("bad checksum") << int(SimFault::BadChecksum)
                                  << "CheckSum Error1..Check Cable and Try again";
    QTest::newRow("wrong code") << int(SimFault::WrongCode) << "Bad response..Command Error";
}

// Load shows 25 (2500). Then the controller's set current moves to 1000, so a display that was
// kept still reads 25.
void tst_frmDiode::failedReplyLeavesTheDisplayAndTheNextTickRecovers() {
    QFETCH(int, kind);
    QFETCH(QString, message);
    Rig rig;
    rig.state().setCurrent = 2500;
    rig.loadFresh();
    rig.state().setCurrent = 1000;

    // The replies to 40 and 13 pass; the one to 10 is spoiled.
    rig.host.sim.injectFault({SimFault::Late, 0, 2});
    rig.host.sim.injectFault({SimFault::Kind(kind), 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.Timer1_Timer();
    fixture::WaitIdle(rig.host.link);
    // The exchange stops at the spoiled reply, so neither the echo nor the measured reads follow.
    QCOMPARE(rig.host.codes(), (Codes{40, 13, 10}));
    QCOMPARE(rig.host.boxes().texts(), QStringList{message});
    QCOMPARE(rig.screen.cwSetCur->value(), 25.0);
    QCOMPARE(rig.screen.CWKnob1->value(), 25.0);
    QCOMPARE(rig.screen.txtMeaCur->text(), QStringLiteral("25"));

    rig.host.clearLog();
    rig.screen.Timer1_Timer();
    fixture::WaitIdle(rig.host.link);
    // The next tick reads 1000, the entry changes to 10.0 and echoes it with 9, and the tick then
    // goes on as a normal one.
    QCOMPARE(rig.host.codes(), (Codes{40, 13, 10, 9, 11, 11, 40, 11}));
    QCOMPARE(rig.screen.cwSetCur->value(), 10.0);
    QCOMPARE(rig.screen.txtMeaCur->text(), QStringLiteral("10"));
    QVERIFY(rig.host.boxes().shown().isEmpty());
}

void tst_frmDiode::failedOptionReadStillStartsTheTimer() {
    Rig rig;
    // NoReply hits the option read. After OK the load sends nothing more, yet it still starts the
    // timer.
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.load();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.host.codes(), (Codes{127}));
    QVERIFY(rig.screen.Timer1->isActive());

    rig.host.clearLog();
    rig.screen.Timer1_Timer();
    fixture::WaitIdle(rig.host.link);
    // The next tick runs normally, starting with 40.
    QCOMPARE(rig.host.codes().first(), 40);
    QVERIFY(rig.host.boxes().shown().isEmpty());
}

void tst_frmDiode::tickSkipsWhileAnotherExchangeHoldsTheLink() {
    Rig rig;
    rig.loadFresh();
    int sentInsideBox = -1;
    // onShow runs while the error box for GET's failed exchange is up, when that exchange still
    // holds the link. A tick fired then must send nothing.
    rig.host.boxes().onShow = [&](const ShownDialog&) {
        const qsizetype before = rig.host.codes().size();
        rig.screen.Timer1_Timer();
        sentInsideBox = int(rig.host.codes().size() - before);
    };
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.cmdDioGet->click();
    // Waits until the handler started by the GET click has finished.
    fixture::WaitIdleAfter(rig.screen.cmdDioGet);
    QCOMPARE(sentInsideBox, 0);
    // GET itself stops after its failed 40.
    QCOMPARE(rig.host.codes(), (Codes{40}));
}

void tst_frmDiode::typingInTheCurrentEntryPausesTheTimer() {
    Rig rig;
    rig.loadFresh();
    QLineEdit* edit = rig.screen.cwSetCur->lineEdit();
    // Focus events are sent directly, so no active window is needed. Focus in on the current entry
    // stops the timer and focus out restarts it.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(edit, &in);
    QVERIFY(!rig.screen.Timer1->isActive());
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
    QVERIFY(rig.screen.Timer1->isActive());

    // The power entry has no such pause.
    QCoreApplication::sendEvent(rig.screen.cwSetPow->lineEdit(), &in);
    QVERIFY(rig.screen.Timer1->isActive());
}

void tst_frmDiode::closingStopsTheTimer() {
    Rig rig;
    rig.loadFresh();
    rig.screen.close();
    QVERIFY(!rig.screen.Timer1->isActive());
    // Leaving the entry after the close must not restart it.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(rig.screen.cwSetCur->lineEdit(), &out);
    QVERIFY(!rig.screen.Timer1->isActive());
}

void tst_frmDiode::destroyingWhileTypingSendsNothing() {
    // host is declared before screen and outlives it; the screen is never added to the host.
    TestHost host;
    auto* screen = new frmDiode(host);
    screen->show();
    screen->activateWindow();
    // Real focus needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(screen));
    screen->cwSetCur->lineEdit()->setFocus();
    QVERIFY(screen->cwSetCur->lineEdit()->hasFocus());
    screen->cwSetCur->lineEdit()->setText(QStringLiteral("12"));
    // Deleting the screen while the focused entry holds an uncommitted "12" must not send that
    // value as a set current.
    delete screen;
    QCOMPARE(host.codes(), Codes{});
}

QTEST_MAIN(tst_frmDiode)
#include "tst_frmDiode.moc"
