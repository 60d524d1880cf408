// The full diode screen against the simulated controller: the exchanges of its
// load, tick and clicks in order, the table, the maximum current behind its
// access code, and that failures and refused input leave things as they were.

#include "diode/frmDiode.h"
#include "diode/frmDiodeScreen.h"
#include "link/MemoryMap.h"
#include "platform/Accessible.h"
#include "platform/CWButton.h"
#include "platform/CWSlide.h"
#include "tests/diode/DiodeRig.h"
#include "tests/fixture/RunHandler.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// A rig around frmDiodeScreen with one extra reader that shows the diode table the way the user
// sees it.
struct Rig : DiodeRig<frmDiodeScreen> {
    using DiodeRig::DiodeRig;
    // Returns all of lbltable in index order, with each hidden cell as "-". A comparison therefore
    // checks both which cells are hidden and what the visible ones read. Cells run column by
    // column, four to a column, so index = 4 * column + (diode - 1); for example, cell 13 is diode
    // 2's measured voltage.
    QStringList visibleCells() const {
        QStringList out;
        for (QLabel* cell : screen.lbltable)
            out << (cell->isHidden() ? QStringLiteral("-") : cell->text());
        return out;
    }
};

// The exact text expected in the no-reply box. The trailing space is part of the compared string.
const QString kNoReply = QStringLiteral("Communication Error. Please Check Cable Connection. Press 'OK' to "
                                        "resume, or Press CANCEL to close the program. ");

} // namespace

// Each slot builds its own Rig, so nothing carries over between slots. codes() lists the exchange
// codes the rig has logged in order, frames(c) gives the word lists of every exchange with code c,
// and words(c) gives one such list. loadFresh leaves only the exchanges that follow the load in
// the log.
class tst_frmDiodeScreen : public QObject {
    Q_OBJECT
private slots:
    // As the program does at start, before any screen is made.
    void initTestCase() { accessible::install(); }
    void loadExchangesInOrder_data();
    void loadExchangesInOrder();
    void tableShowsFittedDiodes();
    void noMonitorNeverSendsTheMode();
    void diodeTemperatureControlsFollowOptionWord();
    void tickExchangesInOrder_data();
    void tickExchangesInOrder();
    void diodeSwitch_data();
    void diodeSwitch();
    void typedValuesAreRoundedAndSent_data();
    void typedValuesAreRoundedAndSent();
    void refusedInputSendsNothing_data();
    void refusedInputSendsNothing();
    void maximumCurrentDialog_data();
    void maximumCurrentDialog();
    void refusedMaximumIsNotSentByTheButton();
    void setTemperatureSendsTheWholeTable();
    void failedTickLeavesDisplayAndNextTickWorks();
    void entriesWithFocusPauseTheTimer();
    void destroyingWhileTypingSendsNothing();
};

// Both rows expect the same fifteen codes, so whether monitors are fitted changes no exchange of
// the load. It changes only the state of the widgets checked afterwards.
void tst_frmDiodeScreen::loadExchangesInOrder_data() {
    QTest::addColumn<int>("preset");
    QTest::addColumn<Codes>("codes");
    // Full: monitors fitted, current mode; the set current read is echoed by its entry (9).
    QTest::newRow("monitors, current mode")
        << int(SimPreset::Full) << Codes{127, 127, 124, 127, 40, 13, 10, 9, 11, 11, 8, 14, 19, 125, 127};
    // No monitor: current mode shown, the switch locked, and nothing sent to change the mode.
    QTest::newRow("no monitor, current mode")
        << int(SimPreset::Minimal) << Codes{127, 127, 124, 127, 40, 13, 10, 9, 11, 11, 8, 14, 19, 125, 127};
}

void tst_frmDiodeScreen::loadExchangesInOrder() {
    QFETCH(int, preset);
    QFETCH(Codes, codes);
    Rig rig{SimPreset(preset)};
    rig.state().diodesOn = true;
    rig.screen.load();
    QCOMPARE(rig.codes(), codes);
    // These are the four frames of code 127, in order. The second word is 256, except at 1552
    // where it is 512.
    const QList<Words> reads = rig.frames(127);
    QCOMPARE(reads, (QList<Words>{{254, 256}, {252, 256}, {768, 256}, {1552, 512}}));
    QVERIFY(rig.screen.Timer1->isActive());
    QVERIFY(rig.host.boxes().shown().isEmpty());
    QVERIFY(!rig.screen.lblTime->text().isEmpty());
    QCOMPARE(rig.screen.lblDioHrs->text(), QStringLiteral("1234"));

    // The Minimal preset is the case without monitors. The mode switch CWButton1 must then be
    // disabled and enabled otherwise, so its state is compared with !noMonitor.
    const bool noMonitor = SimPreset(preset) == SimPreset::Minimal;
    QVERIFY(!rig.screen.CWButton1->value());
    QCOMPARE(rig.screen.CWButton1->isEnabled(), !noMonitor);
    QVERIFY(!rig.state().constantPower);
    QCOMPARE(rig.screen.lblSet->text(), QStringLiteral("Set Current"));
    if (noMonitor) {
        // One diode: its row reads "N/A" but for the measured voltage and power.
        const QString v = rig.screen.lbltable[12]->text();
        QCOMPARE(rig.visibleCells(), (QStringList{"N/A",
                                                  "-",
                                                  "-",
                                                  "-",
                                                  "N/A",
                                                  "-",
                                                  "-",
                                                  "-",
                                                  "N/A",
                                                  "-",
                                                  "-",
                                                  "-",
                                                  v,
                                                  "-",
                                                  "-",
                                                  "-",
                                                  rig.screen.lbltable[16]->text(),
                                                  "-",
                                                  "-",
                                                  "-"}));
        QVERIFY(v != QLatin1String("N/A"));
    } else {
        // The load writes 2500 back with code 9, and the entry shows 25.0 (2500 / 100), so entry
        // values are in hundredths of an ampere.
        QCOMPARE(rig.words(9), (Words{2500}));
        QCOMPARE(rig.screen.cwnumSetCur->value(), 25.0);
        QCOMPARE(rig.screen.cwnumSetMaxCur->value(), 40.0);
        QCOMPARE(rig.screen.CWSetCur->maximum(), 40.0);
        QCOMPARE(rig.screen.txtMeaCur->text(), QStringLiteral("25"));
        QCOMPARE(rig.screen.lblSetMax->text(), QStringLiteral("SetMaximumCurrent"));
        QVERIFY(!rig.screen.cmdMaxSet->isHidden());
        QCOMPARE(rig.screen.cwnumSeTemp->value(), 25.0);
        QCOMPARE(rig.screen.CWSlide1->value(), 25.0);
        QCOMPARE(rig.screen.txtMeaTemp->text(), QStringLiteral("25"));
    }
}

void tst_frmDiodeScreen::noMonitorNeverSendsTheMode() {
    // The laser regulates power already (set elsewhere): the screen shows what it
    // reads, but neither opening nor refreshing sends a mode.
    Rig rig{SimPreset::Minimal};
    rig.state().constantPower = true;
    rig.screen.load();
    rig.screen.cmdRefresh->click();
    rig.screen.cmdMeaGet->click();
    // Across the load, cmdRefresh and cmdMeaGet, no exchange with code 32 appears, and the
    // constantPower set before the load survives.
    QVERIFY(!rig.codes().contains(32));
    QVERIFY(!rig.screen.CWButton1->isEnabled());
    QVERIFY(rig.state().constantPower);
}

void tst_frmDiodeScreen::tableShowsFittedDiodes() {
    Rig rig;
    rig.host.sim.setMemoryWord(Mem::Option2, 2); // three diodes
    // The hours are read as two words, high at DiodeHours and low at DiodeHours + 2: 1 * 65536 +
    // 34464 = 100000. The screen shows this as "10000", dropping the last digit.
    rig.host.sim.setMemoryWord(Mem::DiodeHours, 1);
    rig.host.sim.setMemoryWord(Mem::DiodeHours + 2, 34464);
    rig.state().diodesOn = true;
    rig.state().setCurrent = 5800; // 50 W shared by three diodes
    rig.screen.load();
    // With three diodes, the fourth diode's cells (3, 7, 11, 15, 19) are hidden. Columns 1 and 2
    // stay blank, while measured voltage and power each fill three cells.
    QCOMPARE(rig.visibleCells(),
             (QStringList{"1", "2", "3",    "-",    "",     "",  "",      "-",     "",      "",
                          "",  "-", "7.14", "7.14", "7.14", "-", "16.66", "16.66", "16.66", "-"}));
    // A cell that is hidden still receives its text.
    QCOMPARE(rig.screen.lbltable[15]->text(), QStringLiteral("7.14"));
    // A screen reader reads a cell with its diode (the row) and its column's heading.
    const auto said = [&rig](int cell) {
        return QAccessible::queryAccessibleInterface(rig.screen.lbltable[cell])->text(QAccessible::Name);
    };
    QCOMPARE(said(13), QStringLiteral("Diode 2, Measured Voltage (V), 7.14"));
    QCOMPARE(said(18), QStringLiteral("Diode 3, Measured Power (W), 16.66"));
    QCOMPARE(rig.screen.lblDioHrs->text(), QStringLiteral("10000"));
}

void tst_frmDiodeScreen::diodeTemperatureControlsFollowOptionWord() {
    Rig rig;
    rig.host.sim.setMemoryWord(Mem::ErrorEnable, 0xFFFE);
    rig.screen.load();
    // QVERIFY2 prints the objectName, so a failure names the widget that stayed enabled.
    for (QWidget* w :
         std::initializer_list<QWidget*>{rig.screen.cwnumSeTemp, rig.screen.cmdsetemp, rig.screen.cmdTempget,
                                         rig.screen.Label10, rig.screen.Label11, rig.screen.CWSlide1})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(rig.screen.cmdSetTemGet->isEnabled());
}

void tst_frmDiodeScreen::tickExchangesInOrder_data() {
    QTest::addColumn<bool>("power");
    QTest::addColumn<Codes>("codes");
    // Power mode uses 18 where current mode uses 11, and 17 where it uses 13. It has no 10, and
    // both modes end with 8, 14, 19, 125, 127.
    QTest::newRow("current") << false << Codes{40, 11, 8, 40, 13, 10, 11, 8, 14, 19, 125, 127};
    QTest::newRow("power") << true << Codes{40, 18, 8, 40, 17, 18, 8, 14, 19, 125, 127};
}

void tst_frmDiodeScreen::tickExchangesInOrder() {
    QFETCH(bool, power);
    QFETCH(Codes, codes);
    Rig rig;
    rig.state().constantPower = power;
    rig.state().diodesOn = true;
    rig.loadFresh();
    // diodesOn is cleared only after the load, so this one tick alone must find that the diodes
    // are off.
    rig.state().diodesOn = false;
    rig.screen.Timer1_Timer();
    QCOMPARE(rig.codes(), codes);
    // Diodes off: the lamp goes out and the set current can no longer be moved.
    QVERIFY(!rig.screen.CWDiode->value());
    QVERIFY(!rig.screen.cwnumSetCur->isEnabled() && !rig.screen.CWSetCur->isEnabled());
    // Only the measured entry of the active mode is checked, and it must read "0" with the diodes
    // off.
    QCOMPARE((power ? rig.screen.txtMeaPow : rig.screen.txtMeaCur)->text(), QStringLiteral("0"));
}

void tst_frmDiodeScreen::diodeSwitch_data() {
    QTest::addColumn<bool>("startOn");
    QTest::addColumn<bool>("refused");
    QTest::newRow("on") << false << false;
    QTest::newRow("off") << true << false;
    QTest::newRow("on, refused") << false << true;
    QTest::newRow("off, refused") << true << true;
}

void tst_frmDiodeScreen::diodeSwitch() {
    QFETCH(bool, startOn);
    QFETCH(bool, refused);
    Rig rig;
    rig.state().diodesOn = startOn;
    rig.loadFresh();
    // A Status fault is queued before the click, so the controller refuses the switch's single
    // frame.
    if (refused) rig.host.sim.injectFault({SimFault::Status, 5, 1});
    // Space on the button drives the same toggle through the keyboard.
    QTest::keyClick(rig.screen.CWDiode, Qt::Key_Space);
    QCOMPARE(rig.codes(), Codes{0});
    // The frame carries 256 to switch on and 0 to switch off, chosen from the state before the
    // click.
    QCOMPARE(rig.words(0), (Words{quint16(startOn ? 0 : 256)}));
    // When refused, the state, the lamp and both set-current controls stay as they were, and two
    // boxes are shown.
    const bool nowOn = refused ? startOn : !startOn;
    QCOMPARE(rig.state().diodesOn, nowOn);
    QCOMPARE(rig.screen.CWDiode->value(), nowOn);
    QCOMPARE(rig.screen.cwnumSetCur->isEnabled(), nowOn);
    QCOMPARE(rig.screen.CWSetCur->isEnabled(), nowOn);
    QCOMPARE(rig.host.boxes().shown().size(), refused ? 2 : 0);
}

void tst_frmDiodeScreen::typedValuesAreRoundedAndSent_data() {
    QTest::addColumn<bool>("power");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("word");
    QTest::addColumn<Codes>("codes");
    // 0.29 x 100 is 28.999... in binary: it must round, not truncate.
    QTest::newRow("0.29 A") << false << "0.29" << 29 << Codes{9, 11};
    QTest::newRow("12.34 A") << false << "12.34" << 1234 << Codes{9, 11};
    // The power entry sends and reads nothing back.
    QTest::newRow("0.29 W") << true << "0.29" << 29 << Codes{16};
    QTest::newRow("30 W") << true << "30" << 3000 << Codes{16};
}

void tst_frmDiodeScreen::typedValuesAreRoundedAndSent() {
    QFETCH(bool, power);
    QFETCH(QString, typed);
    QFETCH(int, word);
    QFETCH(Codes, codes);
    Rig rig;
    rig.state().constantPower = power;
    rig.state().diodesOn = true;
    rig.loadFresh();
    Rig::type(power ? rig.screen.cwnumSetPow : rig.screen.cwnumSetCur, typed);
    QCOMPARE(rig.codes(), codes);
    // The sent word is the typed value times 100, rounded: "12.34" gives 1234 and "30" gives 3000.
    QCOMPARE(rig.words(power ? 16 : 9), (Words{quint16(word)}));
    // The slider takes the typed value exactly, not the rounded word divided back.
    QCOMPARE((power ? rig.screen.CWSetPow : rig.screen.CWSetCur)->value(), typed.toDouble());
}

void tst_frmDiodeScreen::refusedInputSendsNothing_data() {
    QTest::addColumn<bool>("power");
    QTest::addColumn<int>("maxCurrent"); // the controller's maximum, A x 100
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Codes>("codes");
    QTest::newRow("current, text") << false << 4000 << "abc"
                                   << "Invalid Input. Enter numerical value for Current" << Codes{11};
    // The message's bound comes from the controller's maximum: 3000 hundredths reads as "0 to 30
    // A".
    QTest::newRow("current above the maximum")
        << false << 3000 << "35"
        << "Current out of range. Enter a value from 0 to 30 A" << Codes{11};
    // A maximum above what a signed word in hundredths carries still stops the entry there.
    QTest::newRow("current beyond one word")
        << false << 40000 << "330"
        << "Current out of range. Enter a value from 0 to 327.67 A" << Codes{11};
    // Power's bound is 30 W in both rows, whatever maxCurrent holds.
    QTest::newRow("power, text") << true << 4000 << "1x2"
                                 << "Invalid input. Enter numerical value for Power" << Codes{18};
    QTest::newRow("power, too high") << true << 4000 << "31"
                                     << "Power out of range. Enter a value from 0 to 30 W" << Codes{18};
}

// After a refusal, the only exchange is code 11 in current mode or 18 in power mode; no set frame
// (9 or 16) goes out. One "Error !" box shows the message. setCurrent 2000 makes the loaded value
// differ from the default.
void tst_frmDiodeScreen::refusedInputSendsNothing() {
    QFETCH(bool, power);
    QFETCH(int, maxCurrent);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(Codes, codes);
    Rig rig;
    rig.state().constantPower = power;
    rig.state().diodesOn = true;
    rig.state().maxCurrent = maxCurrent;
    rig.state().setCurrent = 2000;
    rig.loadFresh();
    CWNumEdit* entry = power ? rig.screen.cwnumSetPow : rig.screen.cwnumSetCur;
    // The value is read after the load, so the refusal is checked against what the load put in the
    // entry.
    const double before = entry->value();
    Rig::type(entry, typed);
    QCOMPARE(rig.codes(), codes);
    QCOMPARE(rig.texts(), QStringList{message});
    QCOMPARE(rig.host.boxes().shown().first().caption, QStringLiteral("Error !"));
    QCOMPARE(entry->value(), before);
}

// Answers are queued before the click, and the boxes use them in order as they appear.
void tst_frmDiodeScreen::maximumCurrentDialog_data() {
    QTest::addColumn<QStringList>("typed");  // access codes typed in turn; "" cancels the input box
    QTest::addColumn<QList<int>>("answers"); // OK (0) or Cancel (1) to each wrong-code box
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("sent");
    const QString wrong = QStringLiteral("Please Enter Correct Password");
    // With the right code, the value is sent at once and the input box is the only box shown.
    QTest::newRow("right code") << QStringList{"mowk"} << QList<int>{} << QStringList{"EnterPassword"}
                                << true;
    // The code is compared case-sensitively: the first attempt differs only in the case of its
    // first letter and is refused. OK on the wrong-code box asks again.
    QTest::newRow("wrong, again, right") << QStringList{"Mowk", "mowk"} << QList<int>{0}
                                         << QStringList{"EnterPassword", wrong, "EnterPassword"} << true;
    QTest::newRow("wrong, then cancel")
        << QStringList{"x"} << QList<int>{1}
        << QStringList{"EnterPassword", wrong, "Upper Current Limit Unchange"} << false;
    // Cancelling the input box counts as a wrong code: the same wrong-code box follows, and Cancel
    // there ends with the unchanged-limit message.
    QTest::newRow("input box cancelled, then cancel")
        << QStringList{""} << QList<int>{1}
        << QStringList{"EnterPassword", wrong, "Upper Current Limit Unchange"} << false;
}

void tst_frmDiodeScreen::maximumCurrentDialog() {
    QFETCH(QStringList, typed);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(bool, sent);
    Rig rig;
    rig.state().diodesOn = true;
    // The home panel is registered with the host so that a new maximum can be checked on its knob
    // and entry as well.
    frmDiode home(rig.host); // the home diode panel, open alongside
    rig.host.addScreen(&home);
    rig.loadFresh();
    // Typing into the maximum entry sends nothing by itself; the value goes out only through
    // cmdMaxSet and the access code.
    Rig::type(rig.screen.cwnumSetMaxCur, QStringLiteral("35"));
    QCOMPARE(rig.codes(), Codes{});

    // typed[i] answers the i-th input box, "" cancelling it, and answers[i], when present, answers
    // the wrong-code box that follows.
    for (int i = 0; i < typed.size(); ++i) {
        if (typed[i].isEmpty())
            rig.host.boxes().answerCancel();
        else
            rig.host.boxes().answerText(typed[i]);
        if (i < answers.size()) rig.host.boxes().answer(answers[i] ? MsgAnswer::Cancel : MsgAnswer::Ok);
    }
    bool timerStopped = true;
    // onShow samples the timer at every box. timerStopped stays true only if Timer1 was stopped
    // for each of them, and it must be running again once the click returns.
    rig.host.boxes().onShow = [&](const ShownDialog&) { timerStopped &= !rig.screen.Timer1->isActive(); };
    rig.screen.cmdMaxSet->click();

    QCOMPARE(rig.texts(), messages);
    QVERIFY(timerStopped);
    QVERIFY(rig.screen.Timer1->isActive());
    const auto& shown = rig.host.boxes().shown();
    QCOMPARE(shown.first().caption, QStringLiteral("Enter Password.."));
    if (messages.size() > 1) {
        QCOMPARE(shown[1].caption, QStringLiteral("Password Incorrect"));
        QCOMPARE(shown[1].buttons, MsgButtons::OkCancel);
    }
    if (!sent) {
        QCOMPARE(shown.last().caption, QStringLiteral("LASER Controller"));
        QCOMPARE(rig.codes(), Codes{});
        // When nothing is sent, the slider keeps its loaded maximum of 40.
        QCOMPARE(rig.screen.CWSetCur->maximum(), 40.0);
        return;
    }
    // On success there is one frame, code 12 with 3500 (35 × 100). The new maximum reaches the
    // state, both set-current controls here, and both controls on the home panel.
    QCOMPARE(rig.codes(), Codes{12});
    QCOMPARE(rig.words(12), (Words{3500}));
    QCOMPARE(rig.state().maxCurrent, 3500);
    QCOMPARE(rig.screen.CWSetCur->maximum(), 35.0);
    QCOMPARE(rig.screen.cwnumSetCur->maximum(), 35.0);
    QCOMPARE(home.CWKnob1->maximum(), 35.0);
    QCOMPARE(home.cwSetCur->maximum(), 35.0);
}

void tst_frmDiodeScreen::refusedMaximumIsNotSentByTheButton() {
    Rig rig;
    rig.loadFresh();
    // Typed, then the click on Set takes the focus: the entry refuses 80 and
    // falls back to 40, which the button must not send as if it were typed.
    Rig::typeAndLeave(rig.screen.cwnumSetMaxCur, QStringLiteral("80"));
    rig.screen.cmdMaxSet->click();
    // The refusal text is the only message, and no frame goes out.
    QCOMPARE(rig.texts(), QStringList{QStringLiteral("Current out of range. Enter a value from 0 to 70 A")});
    QCOMPARE(rig.codes(), Codes{});

    // A later click, with nothing typed, asks for the code as usual.
    rig.host.clearLog();
    rig.host.boxes().answerText(QStringLiteral("mowk"));
    rig.screen.cmdMaxSet->click();
    // The send carries 4000, i.e. 40 × 100, which shows that the entry kept 40 after refusing 80.
    QCOMPARE(rig.words(12), (Words{4000}));
}

void tst_frmDiodeScreen::setTemperatureSendsTheWholeTable() {
    Rig rig;
    rig.loadFresh();
    // The table holds eight words. Typing 30.5 moves only the slider. The click reads the table
    // with 124, then writes it back whole with 123, with 305 as its first word and the other seven
    // words as read.
    rig.state().tempSettings = {250, 220, 400, 380, 0, 0, 300, 310};
    Rig::type(rig.screen.cwnumSeTemp, QStringLiteral("30.5"));
    QCOMPARE(rig.screen.CWSlide1->value(), 30.5);
    QCOMPARE(rig.codes(), Codes{});
    rig.screen.cmdsetemp->click();
    QCOMPARE(rig.codes(), (Codes{124, 123}));
    QCOMPARE(rig.words(123), (Words{305, 220, 400, 380, 0, 0, 300, 310}));

    // A failed read of the table sends nothing.
    rig.host.clearLog();
    // NoReply makes the read of 124 fail, and its box is answered OK. WaitIdle lets the link
    // settle before the log is checked, so a late 123 would still show up.
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.cmdsetemp->click();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.codes(), Codes{124});
}

void tst_frmDiodeScreen::failedTickLeavesDisplayAndNextTickWorks() {
    Rig rig;
    rig.state().diodesOn = true;
    rig.loadFresh();
    // setCurrent changes after the load, so the second tick's successful read is visible as 10 in
    // the entry.
    rig.state().setCurrent = 1000;
    // 40, 11, 8, 40, 13 pass; 10 is lost.
    rig.host.sim.injectFault({SimFault::Late, 0, 5});
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.Timer1_Timer();
    fixture::WaitIdle(rig.host.link);
    // Compared with a normal tick, the 11 after the failed 10 is missing, while 8 onwards still go
    // out.
    QCOMPARE(rig.codes(), (Codes{40, 11, 8, 40, 13, 10, 8, 14, 19, 125, 127}));
    QCOMPARE(rig.texts(), QStringList{kNoReply});
    // The set current read failed: entry and slider keep their values, nothing is echoed;
    // the refresh's other readings go on.
    QCOMPARE(rig.screen.cwnumSetCur->value(), 25.0);
    QCOMPARE(rig.screen.CWSetCur->value(), 25.0);
    // The measured voltage cell is refreshed even though an earlier read failed.
    QCOMPARE(rig.screen.lbltable[12]->text(), QStringLiteral("7.6"));

    rig.host.clearLog();
    rig.screen.Timer1_Timer();
    // The next tick reads 1000 and shows it as 10 in both the entry and the measured text, with no
    // box shown.
    QCOMPARE(rig.screen.cwnumSetCur->value(), 10.0);
    QCOMPARE(rig.screen.txtMeaCur->text(), QStringLiteral("10"));
    QVERIFY(rig.host.boxes().shown().isEmpty());
}

void tst_frmDiodeScreen::entriesWithFocusPauseTheTimer() {
    Rig rig;
    rig.loadFresh();
    // For the set-current entry and the maximum entry alike, focus in stops Timer1 and focus out
    // restarts it.
    for (CWNumEdit* e : {rig.screen.cwnumSetCur, rig.screen.cwnumSetMaxCur}) {
        Rig::focus(e->lineEdit(), true);
        QVERIFY(!rig.screen.Timer1->isActive());
        Rig::focus(e->lineEdit(), false);
        QVERIFY(rig.screen.Timer1->isActive());
    }
    // A box taking the focus from the entry does not restart it.
    Rig::focus(rig.screen.cwnumSetCur->lineEdit(), true);
    // This focus-out carries ActiveWindowFocusReason, as when a box takes the focus. It leaves the
    // timer stopped.
    QFocusEvent toBox(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(rig.screen.cwnumSetCur->lineEdit(), &toBox);
    QVERIFY(!rig.screen.Timer1->isActive());
    // An ordinary focus-out restarts the timer. Focusing the temperature entry then leaves it
    // running, so that entry does not pause it.
    Rig::focus(rig.screen.cwnumSetCur->lineEdit(), false);
    Rig::focus(rig.screen.cwnumSeTemp->lineEdit(), true);
    QVERIFY(rig.screen.Timer1->isActive());
    // After close the timer is stopped, and a late focus-out from the entry does not start it
    // again.
    rig.screen.close();
    QVERIFY(!rig.screen.Timer1->isActive());
    Rig::focus(rig.screen.cwnumSetCur->lineEdit(), false);
    QVERIFY(!rig.screen.Timer1->isActive());
}

// A bare host and a heap screen let the screen be deleted while its focused entry still holds the
// unsent "12". The window must be active for setFocus to take, and deletion must log no code.
void tst_frmDiodeScreen::destroyingWhileTypingSendsNothing() {
    TestHost host;
    auto* screen = new frmDiodeScreen(host);
    screen->show();
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen));
    screen->cwnumSetCur->lineEdit()->setFocus();
    QVERIFY(screen->cwnumSetCur->lineEdit()->hasFocus());
    screen->cwnumSetCur->lineEdit()->setText(QStringLiteral("12"));
    delete screen;
    QCOMPARE(host.codes(), Codes{});
}

QTEST_MAIN(tst_frmDiodeScreen)
#include "tst_frmDiodeScreen.moc"
