// The twin pulse screen against the simulated controller: the refresh and its
// echo of a new mode, the switch and its silent revert, SET with its frames and
// messages, the off time 1 that only the administrator sees, the energy share.

#include "link/AppInfo.h"
#include "link/FrameCodec.h"
#include "platform/CWButton.h"
#include "platform/CWKnob.h"
#include "platform/CWNumEdit.h"
#include "platform/CWSlide.h"
#include "pulse/frmTwin.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

using Codes = QList<int>;
using Words = QVector<quint16>;

// Wraps one host and one twin pulse screen bound to it; the screen is built from the host, so the
// host member must stay declared first.
struct Rig {
    TestHost host;
    frmTwin screen{host};

    // The role defaults to the administrator; simulator noise is turned off so every reply is
    // exact and the logged codes stay predictable.
    explicit Rig(const QString& role = QStringLiteral("admin")) {
        host.role = role;
        host.sim.setNoise(false);
        host.addScreen(&screen);
    }
    SimState& state() { return host.sim.state(); }
    // Loads the screen, waits for the link to go idle and then clears the log, so later checks see
    // only the frames of the step under test.
    void loadFresh() {
        screen.load();
        fixture::WaitIdle(host.link);
        host.clearLog();
    }
    // Walks the simulator's received frames from newest to oldest and returns the words of the
    // latest frame with this code.
    Words words(int code) const {
        const auto frames = host.sim.receivedFrames();
        for (auto it = frames.crbegin(); it != frames.crend(); ++it) {
            const auto f = DecodeFrame(*it);
            if (f && f->code == code) return f->words;
        }
        // When no frame with the code was received, a one-word marker list comes back, so a
        // comparison against any expected payload fails.
        return {0xDEAD};
    }
    // Sets the text and then presses Return, which commits the entry; setting the text alone
    // leaves it uncommitted, as several tests rely on.
    void type(CWNumEdit* entry, const QString& text) {
        entry->lineEdit()->setText(text);
        QTest::keyClick(entry->lineEdit(), Qt::Key_Return);
    }
    QStringList texts() const { return host.dialogsImpl.texts(); }
};

} // namespace

// Each slot builds its own Rig, so no simulator state, fault or dialog log carries over from one
// test to the next.
class tst_frmTwin : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirNames();
    void loadReadsEverythingAndShowsOffTime1ToTheAdministrator_data();
    void loadReadsEverythingAndShowsOffTime1ToTheAdministrator();
    void refreshEchoesANewModeOnly();
    void failedReadStopsTheRefreshAndTheTimerGoesOn();
    void switchRevertsSilentlyWhenRefused();
    void setSendsDelaysThenOffTimes();
    void refusedDelaysStillSendTheOffTimes();
    void nonNumericEntriesStopWithTheirMessage_data();
    void nonNumericEntriesStopWithTheirMessage();
    void hiddenOffTime1ComesFromTheController();
    void hiddenOffTime1UnreadableSendsNoOffTimes();
    void offTimesNeverReadTakeTheReadForTheWrite_data();
    void offTimesNeverReadTakeTheReadForTheWrite();
    void getReadsDelaysAndOffTimes();
    void energyShareCouplingSettles();
    void energyShareSetAndGet();
    void energyShareBoundaries_data();
    void energyShareBoundaries();
    void knobsFollowTheirEntries();
    void refusedTypingIsExplained_data();
    void refusedTypingIsExplained();
};

// Each listed name must be found as a child object; the failure message is the missing name.
void tst_frmTwin::controlsCarryTheirNames() {
    Rig rig;
    QCOMPARE(rig.screen.windowTitle(), QStringLiteral("Twin Pulse Screen"));
    for (const char* name :
         {"Frame8",    "CWPIV",      "Frame1",     "Label5",     "CWSlide1",  "CWNumEdit1", "Label4",
          "CWSlide2",  "CWNumEdit2", "cmdenerset", "cmdenerget", "Label2",    "CWdelay",    "cwnumDelay",
          "Label12",   "Label3",     "CWPulsep",   "cwnumSep",   "Label13",   "Label6",     "CWOff2",
          "cwnumOff2", "Label14",    "FraOff1",    "cwnumOff1",  "cmdPIVSet", "cmdGet",     "cmdRefresh",
          "Label8",    "lblTime",    "cmdHome",    "cmdExit",    "Timer1",    "Shape1",     "Shape2",
          "Shape3",    "Frame2",     "Frame6"})
        QVERIFY2(rig.screen.findChild<QObject*>(QLatin1String(name)), name);
    // The refresh timer fires every 20000 ms.
    QCOMPARE(rig.screen.Timer1->interval(), 20000);
    QCOMPARE(rig.screen.CWPIV->onText(), QStringLiteral("Enable"));
    QCOMPARE(rig.screen.CWPIV->offText(), QStringLiteral("Disable"));
    QCOMPARE(rig.screen.FraOff1->title(), QStringLiteral("PIV Offtime1"));
    QCOMPARE(rig.screen.Label3->text(), QStringLiteral("Pulse Seperation"));
    QCOMPARE(rig.screen.cmdRefresh->text(), QStringLiteral("Refresh Screen"));
    QCOMPARE(rig.screen.cwnumOff2->minimum(), 100.0);
    QCOMPARE(rig.screen.CWOff2->maximum(), 3000.0);
}

void tst_frmTwin::loadReadsEverythingAndShowsOffTime1ToTheAdministrator_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("shown");
    QTest::newRow("admin") << "admin" << true;
    QTest::newRow("subadmin") << "subadmin" << false;
    QTest::newRow("user") << "user" << false;
}

// Each role runs the same load; only the visibility of the off time 1 frame depends on it.
void tst_frmTwin::loadReadsEverythingAndShowsOffTime1ToTheAdministrator() {
    QFETCH(QString, role);
    QFETCH(bool, shown);
    Rig rig(role);
    rig.state().twinDelay = 125;
    rig.state().twinSeparation = 30;
    rig.state().twinOff1 = 800;
    rig.state().twinOff2 = 1200;
    rig.state().energyShare = 600;
    rig.screen.load();
    // The load reads in a fixed order: 40, then 119 for the delays, 120 for the off times and 116
    // for the energy share.
    QCOMPARE(rig.host.codes(), (Codes{40, 119, 120, 116}));
    QCOMPARE(!rig.screen.FraOff1->isHidden(), shown);
    // The controller holds the delay and the separation in tenths, so 125 is shown as 12.5 and 30
    // as 3.0; the off times come through unscaled.
    QCOMPARE(rig.screen.cwnumDelay->value(), 12.5);
    QCOMPARE(rig.screen.CWdelay->value(), 12.5);
    QCOMPARE(rig.screen.cwnumSep->value(), 3.0);
    QCOMPARE(rig.screen.CWPulsep->value(), 3.0);
    QCOMPARE(rig.screen.cwnumOff1->value(), 800.0);
    QCOMPARE(rig.screen.cwnumOff2->value(), 1200.0);
    QCOMPARE(rig.screen.CWOff2->value(), 1200.0);
    // The energy share is held in tenths of a percent for the first pulse: 600 shows 60 % on the
    // first pulse and 100 − 60 = 40 % on the second.
    QCOMPARE(rig.screen.CWNumEdit1->value(), 60.0);
    QCOMPARE(rig.screen.CWNumEdit2->value(), 40.0);
    QCOMPARE(rig.screen.CWSlide1->value(), 60.0);
    QCOMPARE(rig.screen.CWSlide2->value(), 40.0);
    // The clock label takes a 12-hour hh:mm AM/PM form.
    QVERIFY(rig.screen.lblTime->text().contains(QRegularExpression("^\\d\\d:\\d\\d [AP]M$")));
    QVERIFY(rig.screen.Timer1->isActive());
    QVERIFY(rig.texts().isEmpty());
}

// The mode is changed on the simulator directly, so only the timer's read of code 40 can notice
// it.
void tst_frmTwin::refreshEchoesANewModeOnly() {
    Rig rig;
    rig.loadFresh();
    rig.state().twinPulse = true;
    rig.screen.Timer1_Timer();
    // Code 37 is sent only because the mode read back differs from the switch, and it goes out
    // between the mode read and the other reads.
    QCOMPARE(rig.host.codes(), (Codes{40, 37, 119, 120, 116}));
    QCOMPARE(rig.words(37), (Words{256}));
    QVERIFY(rig.screen.CWPIV->value());

    rig.host.clearLog();
    // With the mode unchanged, a manual refresh reads everything but sends no 37.
    rig.screen.cmdRefresh->click();
    QCOMPARE(rig.host.codes(), (Codes{40, 119, 120, 116}));
}

// Two faults, each for one exchange: code 40 is answered late but still accepted, and 119 gets no
// reply, so the load stops there.
void tst_frmTwin::failedReadStopsTheRefreshAndTheTimerGoesOn() {
    Rig rig;
    rig.host.sim.injectFault({SimFault::Late, 0, 1});
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.state().twinOff2 = 2222;
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.load();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.host.codes(), (Codes{40, 119}));
    // Since 120 was never read, off time 2 keeps its starting value, the minimum 100 set on that
    // entry.
    QCOMPARE(rig.screen.cwnumOff2->value(), 100.0);
    QVERIFY(rig.screen.Timer1->isActive());

    rig.host.clearLog();
    // The next tick runs a complete refresh with no faults left, and shows the controller's 2222.
    rig.screen.Timer1_Timer();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.host.codes(), (Codes{40, 119, 120, 116}));
    QCOMPARE(rig.screen.cwnumOff2->value(), 2222.0);
}

void tst_frmTwin::switchRevertsSilentlyWhenRefused() {
    Rig rig;
    rig.loadFresh();
    // The next exchange is answered with an out-of-range status, so the controller refuses the
    // switch.
    rig.host.sim.injectFault({SimFault::Status, SimController::OutOfRange, 1});
    QTest::mouseClick(rig.screen.CWPIV, Qt::LeftButton);
    QCOMPARE(rig.host.codes(), (Codes{37}));
    // The switch goes back to off and the two messages come from the refused acknowledgement;
    // nothing else is shown and the simulator stays off.
    QVERIFY(!rig.screen.CWPIV->value());
    QCOMPARE(rig.texts(),
             (QStringList{"Data Value Out Of range Error", "Bad response..Acknowledgement Error"}));
    QVERIFY(!rig.state().twinPulse);

    rig.host.clearLog();
    QTest::mouseClick(rig.screen.CWPIV, Qt::LeftButton);
    QCOMPARE(rig.host.codes(), (Codes{37}));
    // Without the fault, the same click sends 37 with the word 256, the same word the refresh
    // sends to enable.
    QCOMPARE(rig.words(37), (Words{256}));
    QVERIFY(rig.state().twinPulse);
}

void tst_frmTwin::setSendsDelaysThenOffTimes() {
    Rig rig;
    rig.loadFresh();
    // Values are committed with Return so that SET uses them as typed.
    rig.type(rig.screen.cwnumDelay, QStringLiteral("12.5"));
    rig.type(rig.screen.cwnumSep, QStringLiteral("3"));
    rig.type(rig.screen.cwnumOff1, QStringLiteral("800"));
    rig.type(rig.screen.cwnumOff2, QStringLiteral("1200"));
    rig.screen.cmdPIVSet->click();
    QCOMPARE(rig.host.codes(), (Codes{117, 118}));
    // The delays go out in tenths: 12.5 → 125 and 3 → 30; the off times in frame 118 are sent
    // unscaled.
    QCOMPARE(rig.words(117), (Words{125, 30}));
    QCOMPARE(rig.words(118), (Words{800, 1200}));
    QCOMPARE(rig.state().twinOff1, 800);
    QVERIFY(rig.texts().isEmpty());
}

// A refusal of the delays frame 117 does not stop SET: the off times frame 118 still follows.
void tst_frmTwin::refusedDelaysStillSendTheOffTimes() {
    Rig rig;
    rig.loadFresh();
    rig.host.sim.injectFault({SimFault::Status, SimController::OutOfRange, 1});
    rig.screen.cmdPIVSet->click();
    QCOMPARE(rig.host.codes(), (Codes{117, 118}));
    QCOMPARE(rig.texts(),
             (QStringList{"Data Value Out Of range Error", "Bad response..Acknowledgement Error"}));
}

void tst_frmTwin::nonNumericEntriesStopWithTheirMessage_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Codes>("codes");
    // Delay and separation are checked before anything is sent; each off time is checked only
    // after frame 117 has gone out.
    QTest::newRow("delay") << "cwnumDelay"
                           << "Enter numeric value for Delay" << Codes{};
    QTest::newRow("separation") << "cwnumSep"
                                << "Enter numeric value for Pulse Seperation" << Codes{};
    QTest::newRow("off time 1") << "cwnumOff1"
                                << "Enter numeric value for Offtime 1" << Codes{117};
    // The delays have gone out before off time 2 is looked at.
    QTest::newRow("off time 2") << "cwnumOff2"
                                << "Enter numeric value for Offtime 2" << Codes{117};
}

void tst_frmTwin::nonNumericEntriesStopWithTheirMessage() {
    QFETCH(QString, entry);
    QFETCH(QString, message);
    QFETCH(Codes, codes);
    Rig rig;
    rig.loadFresh();
    // Text left in the entry without pressing Enter, as an operator leaves it.
    rig.screen.findChild<CWNumEdit*>(entry)->lineEdit()->setText(QStringLiteral("abc"));
    // SET reads the uncommitted text, finds no number, shows exactly one message box with the
    // application title and an Ok button, and sends nothing further.
    rig.screen.cmdPIVSet->click();
    QCOMPARE(rig.host.codes(), codes);
    const auto shown = rig.host.boxes().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, message);
    QCOMPARE(shown[0].caption, QString::fromLatin1(kAppTitle));
    QCOMPARE(shown[0].buttons, MsgButtons::Ok);
}

// A user cannot see off time 1, so SET must take its value from the controller rather than from
// the hidden entry.
void tst_frmTwin::hiddenOffTime1ComesFromTheController() {
    Rig rig(QStringLiteral("user"));
    rig.state().twinOff1 = 777;
    // The load fails at its first read: off time 1 was never read.
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.load();
    fixture::WaitIdle(rig.host.link);
    // The failed load left the hidden entry at 0, which must never reach the controller.
    QCOMPARE(rig.screen.cwnumOff1->value(), 0.0);
    rig.host.clearLog();
    rig.type(rig.screen.cwnumOff2, QStringLiteral("900"));
    rig.screen.cmdPIVSet->click();
    fixture::WaitIdle(rig.host.link);
    // SET sends the delays, then reads 120, then writes 118 with the off time 1 just read (777)
    // and the typed off time 2 (900).
    QCOMPARE(rig.host.codes(), (Codes{117, 120, 118}));
    QCOMPARE(rig.words(118), (Words{777, 900}));
    QCOMPARE(rig.state().twinOff1, 777);

    // Read again for every write: a value changed since on the laser goes back as it is now.
    rig.state().twinOff1 = 650;
    rig.host.clearLog();
    rig.screen.cmdPIVSet->click();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.host.codes(), (Codes{117, 120, 118}));
    QCOMPARE(rig.words(118), (Words{650, 900}));
}

// The load fails on its first read, so neither off time entry holds a value read from the laser.
void tst_frmTwin::offTimesNeverReadTakeTheReadForTheWrite_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("typedOff1"); // empty: left as the entry starts
    QTest::addColumn<QString>("typedOff2");
    QTest::addColumn<Words>("sent");
    // The load's read failed: an entry left alone holds no value of the laser.
    QTest::newRow("user, off time 2 left alone") << "user"
                                                 << ""
                                                 << "" << Words{777, 1300};
    QTest::newRow("user, off time 2 typed") << "user"
                                            << ""
                                            << "900" << Words{777, 900};
    QTest::newRow("admin, both left alone") << "admin"
                                            << ""
                                            << "" << Words{777, 1300};
    QTest::newRow("admin, off time 1 typed") << "admin"
                                             << "800"
                                             << "" << Words{800, 1300};
    // Typed and left without Enter: still the operator's value.
    QTest::newRow("user, off time 2 typed, not taken") << "user"
                                                       << ""
                                                       << "~950" << Words{777, 950};
    QTest::newRow("admin, off time 2 typed") << "admin"
                                             << ""
                                             << "1100" << Words{777, 1100};
}

// Each row uses the same failed load; only the role and the typing change.
void tst_frmTwin::offTimesNeverReadTakeTheReadForTheWrite() {
    QFETCH(QString, role);
    QFETCH(QString, typedOff1);
    QFETCH(QString, typedOff2);
    QFETCH(Words, sent);
    Rig rig(role);
    rig.state().twinOff1 = 777;
    rig.state().twinOff2 = 1300;
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.load();
    fixture::WaitIdle(rig.host.link);
    rig.host.clearLog();
    if (!typedOff1.isEmpty()) rig.type(rig.screen.cwnumOff1, typedOff1);
    // A leading "~" marks text that is set without pressing Return; the rest is the text itself.
    if (typedOff2.startsWith(u'~'))
        rig.screen.cwnumOff2->lineEdit()->setText(typedOff2.mid(1));
    else if (!typedOff2.isEmpty())
        rig.type(rig.screen.cwnumOff2, typedOff2);
    rig.screen.cmdPIVSet->click();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.host.codes(), (Codes{117, 120, 118}));
    QCOMPARE(rig.words(118), sent);
    // After SET, the off time 2 entry shows the value that was sent, whether it was read or typed.
    QCOMPARE(rig.screen.cwnumOff2->text().toDouble(), double(sent.at(1)));
    QVERIFY(rig.texts().isEmpty());
}

// Unlike the test above, the read of off time 1 that SET makes is also made to fail.
void tst_frmTwin::hiddenOffTime1UnreadableSendsNoOffTimes() {
    Rig rig(QStringLiteral("user"));
    rig.state().twinOff1 = 777;
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.load();
    fixture::WaitIdle(rig.host.link);
    rig.host.clearLog();
    // 117 passes, the read of off time 1 goes unanswered.
    rig.host.sim.injectFault({SimFault::Late, 0, 1});
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.cmdPIVSet->click();
    fixture::WaitIdle(rig.host.link);
    // Without a valid off time 1, frame 118 is never sent, and the simulator keeps its 777.
    QCOMPARE(rig.host.codes(), (Codes{117, 120}));
    QCOMPARE(rig.texts().size(), 2);
    QVERIFY(rig.texts().at(1).contains(QStringLiteral("not sent")));
    QCOMPARE(rig.state().twinOff1, 777);
}

// GET reads only the delays and the off times, 119 and 120; the mode and the energy share are not
// read.
void tst_frmTwin::getReadsDelaysAndOffTimes() {
    Rig rig;
    rig.loadFresh();
    rig.state().twinDelay = 4321;
    rig.state().twinOff2 = 1500;
    rig.screen.cmdGet->click();
    QCOMPARE(rig.host.codes(), (Codes{119, 120}));
    // 4321 tenths is shown as 432.1.
    QCOMPARE(rig.screen.cwnumDelay->value(), 432.1);
    QCOMPARE(rig.screen.CWOff2->value(), 1500.0);
}

// The two share entries and their slides are coupled, each pair summing to 100.
void tst_frmTwin::energyShareCouplingSettles() {
    Rig rig;
    QSignalSpy first(rig.screen.CWNumEdit1, &CWNumEdit::valueChanged);
    QSignalSpy second(rig.screen.CWNumEdit2, &CWNumEdit::valueChanged);
    // Moving the second slide to 25 sets the first entry and its slide to 100 − 25 = 75.
    rig.screen.CWSlide2->setValue(25);
    QCOMPARE(rig.screen.CWNumEdit1->value(), 75.0);
    QCOMPARE(rig.screen.CWSlide1->value(), 75.0);
    QCOMPARE(rig.screen.CWNumEdit2->value(), 25.0);
    // A share whose complement does not come back exactly still settles at once.
    rig.type(rig.screen.CWNumEdit1, QStringLiteral("33.3"));
    QCOMPARE(rig.screen.CWNumEdit1->value(), 33.3);
    QCOMPARE(rig.screen.CWNumEdit2->value(), 100 - 33.3);
    QCOMPARE(rig.screen.CWSlide2->value(), 100 - 33.3);
    // Across both steps each entry emits valueChanged exactly twice, so the coupling does not feed
    // back into itself.
    QCOMPARE(first.size(), 2);
    QCOMPARE(second.size(), 2);
    // Coupling is local to the screen and sends no frame.
    QVERIFY(rig.host.codes().isEmpty());
}

void tst_frmTwin::energyShareSetAndGet() {
    Rig rig;
    rig.loadFresh();
    // Typing 25 for the second pulse leaves 75 % on the first, sent as 750 tenths.
    rig.type(rig.screen.CWNumEdit2, QStringLiteral("25"));
    rig.screen.cmdenerset->click();
    QCOMPARE(rig.host.codes(), (Codes{115}));
    QCOMPARE(rig.words(115), (Words{750}));

    rig.host.clearLog();
    rig.state().energyShare = 600;
    // 600 from the controller is shown as 60 % on the first pulse and 40 % on the second.
    rig.screen.cmdenerget->click();
    QCOMPARE(rig.host.codes(), (Codes{116}));
    QCOMPARE(rig.screen.CWNumEdit1->value(), 60.0);
    QCOMPARE(rig.screen.CWSlide2->value(), 40.0);

    // Text in the entry that holds no number is refused, not sent as 0 %.
    auto* typed = rig.screen.CWNumEdit1->findChild<QLineEdit*>();
    QVERIFY(typed);
    // Non-numeric, empty, overflowing and hexadecimal-style texts all give the same range message
    // and no frame.
    for (const char* text : {"abc", "", "1e400", "&H10000000000000000"}) {
        rig.host.clearLog();
        rig.host.dialogsImpl.clear();
        typed->setText(QString::fromLatin1(text));
        rig.screen.cmdenerset->click();
        QVERIFY2(rig.host.codes().isEmpty(), text);
        QCOMPARE(rig.host.dialogsImpl.texts(),
                 QStringList{"Pulse Energy Ratio should be in the range 0 % to 100 %"});
    }
}

// Text not yet committed is read at SET just as committed text is; the word is the first pulse's
// share in tenths.
void tst_frmTwin::energyShareBoundaries_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("committed"); // Return pressed, or SET straight after typing
    QTest::addColumn<int>("word");       // sent with command 115; -1: refused
    QTest::newRow("all to the first pulse") << "100" << true << 1000;
    QTest::newRow("100, not yet taken") << "100" << false << 1000;
    QTest::newRow("none to the first pulse") << "0" << true << 0;
    // 99.9 % becomes 999; 100.1 and −0.1 fall outside 0 to 100 and are refused before anything is
    // sent.
    QTest::newRow("one step under 100") << "99.9" << false << 999;
    QTest::newRow("just over 100") << "100.1" << false << -1;
    QTest::newRow("just under 0") << "-0.1" << false << -1;
}

void tst_frmTwin::energyShareBoundaries() {
    QFETCH(QString, typed);
    QFETCH(bool, committed);
    QFETCH(int, word);
    Rig rig;
    rig.loadFresh();
    if (committed)
        rig.type(rig.screen.CWNumEdit1, typed);
    else
        rig.screen.CWNumEdit1->lineEdit()->setText(typed);
    rig.screen.cmdenerset->click();
    if (word < 0) {
        QVERIFY(rig.host.codes().isEmpty());
        QCOMPARE(rig.texts(), QStringList{"Pulse Energy Ratio should be in the range 0 % to 100 %"});
        return;
    }
    // On failure, the messages that were shown are joined into the failure text.
    QVERIFY2(rig.texts().isEmpty(), qPrintable(rig.texts().join(" | ")));
    QCOMPARE(rig.host.codes(), (Codes{115}));
    QCOMPARE(rig.words(115), (Words{quint16(word)}));
}

// The knobs and their entries move together in both directions without any link traffic.
void tst_frmTwin::knobsFollowTheirEntries() {
    Rig rig;
    rig.screen.CWPulsep->setValue(250);
    QCOMPARE(rig.screen.cwnumSep->value(), 250.0);
    rig.type(rig.screen.cwnumDelay, QStringLiteral("40"));
    QCOMPARE(rig.screen.CWdelay->value(), 40.0);
    // Zero is passed on to the knob, not treated as "no value".
    rig.type(rig.screen.cwnumDelay, QStringLiteral("0"));
    QCOMPARE(rig.screen.CWdelay->value(), 0.0);
    QVERIFY(rig.host.codes().isEmpty());
}

// Typing that is refused at Return gets a message specific to the entry and its range.
void tst_frmTwin::refusedTypingIsExplained_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("delay too long") << "cwnumDelay"
                                    << "1000.5"
                                    << "First Pulse Delay should be in the range 0 to 1000";
    QTest::newRow("off time 2 too short") << "cwnumOff2"
                                          << "50"
                                          << "Second Offtime should be in the range 100 to 3000";
    QTest::newRow("share not a number") << "CWNumEdit1"
                                        << "half"
                                        << "Invalid Input for First Pulse. Enter Numeric value";
}

// Entries are found by object name, so the row names must match the names checked in
// controlsCarryTheirNames.
void tst_frmTwin::refusedTypingIsExplained() {
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Rig rig;
    auto* e = rig.screen.findChild<CWNumEdit*>(entry);
    // The value is captured before typing; a refused entry must keep it, and no frame is sent.
    const double before = e->value();
    rig.type(e, typed);
    QCOMPARE(rig.texts(), QStringList{message});
    QCOMPARE(e->value(), before);
    QVERIFY(rig.host.codes().isEmpty());
}

// Builds the test runner's main for this class; the moc include supplies the slot table that the
// test runner uses.
QTEST_MAIN(tst_frmTwin)
#include "tst_frmTwin.moc"
