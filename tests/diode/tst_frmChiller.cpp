// The chiller screen against the simulated controller: the refresh on load,
// tick and buttons, Set with its six words, and that neither a failed read nor
// the tick loses what the operator typed.

#include "diode/frmChiller.h"
#include "platform/CWSlide.h"
#include "tests/diode/DiodeRig.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
using Rig = DiodeRig<frmChiller>;
}

class tst_frmChiller : public QObject {
    Q_OBJECT
private slots:
    void loadRefreshesAndStartsTheTimer();
    void refreshButtonsAndTickReadSettingsThenTemperatures();
    void failedReads_data();
    void failedReads();
    void setSendsSixWords_data();
    void setSendsSixWords();
    void failedSettingsReadSendsNothing();
    void tickLeavesTheSettingBeingTyped();
    void refusedTextIsNotSentBySet();
};

// Load reads both tables and shows the setting in tenths: 215 gives 21.5 in the entry and on
// slider 1. It starts the one-second tick, and closing must stop that tick again.
void tst_frmChiller::loadRefreshesAndStartsTheTimer() {
    Rig rig;
    rig.state().tempSettings[1] = 215;
    rig.state().temperatures[1] = 0; // a reading of 0 shows "0" with the slider at 0
    rig.screen.load();
    QCOMPARE(rig.codes(), (Codes{124, 125}));
    QCOMPARE(rig.screen.cwnumSeTemp->value(), 21.5);
    QCOMPARE(rig.screen.CWSlide1->value(), 21.5);
    QCOMPARE(rig.screen.txtMeatemp->text(), QStringLiteral("0"));
    QCOMPARE(rig.screen.CWSlide2->value(), 0.0);
    // The shared table keeps the raw word, 215, not the 21.5 the entry shows.
    QCOMPARE(rig.host.sharedState.TempSettings[1], 215.0);
    QVERIFY(!rig.screen.lblTime->text().isEmpty());
    QVERIFY(rig.screen.Timer1->isActive());
    QCOMPARE(rig.screen.Timer1->interval(), 1000);
    rig.screen.close();
    QVERIFY(!rig.screen.Timer1->isActive());
}

// After a fresh load, GET, Refresh and a direct tick each send the same pair, 124 then 125. The
// reading of 253 tenths then shows as 25.3 in the text and on slider 2.
void tst_frmChiller::refreshButtonsAndTickReadSettingsThenTemperatures() {
    Rig rig;
    rig.loadFresh();
    rig.state().temperatures[1] = 253;
    rig.screen.cmdGet->click();
    rig.screen.cmdRefresh->click();
    rig.screen.Timer1_Timer();
    QCOMPARE(rig.codes(), (Codes{124, 125, 124, 125, 124, 125}));
    QCOMPARE(rig.screen.txtMeatemp->text(), QStringLiteral("25.3"));
    QCOMPARE(rig.screen.CWSlide2->value(), 25.3);
}

void tst_frmChiller::failedReads_data() {
    QTest::addColumn<int>("failing"); // 0: the settings read, 1: the temperature read
    QTest::addColumn<Codes>("codes");
    QTest::newRow("settings") << 0 << Codes{124, 125};
    QTest::newRow("temperatures") << 1 << Codes{124, 125};
}

// Load sees 200 and 210, then the controller moves to 230 and 240, so each field shows whether its
// own read landed.
void tst_frmChiller::failedReads() {
    QFETCH(int, failing);
    QFETCH(Codes, codes);
    Rig rig;
    rig.state().tempSettings[1] = 200;
    rig.state().temperatures[1] = 210;
    rig.loadFresh();
    rig.state().tempSettings[1] = 230;
    rig.state().temperatures[1] = 240;

    // A zero-length Late fault lets one reply through, which moves the bad checksum onto the
    // second exchange when failing is 1.
    if (failing) rig.host.sim.injectFault({SimFault::Late, 0, 1});
    rig.host.sim.injectFault({SimFault::BadChecksum, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.Timer1_Timer();
    // Both rows expect both codes: a spoiled first reply does not stop the second read from being
    // sent.
    QCOMPARE(rig.codes(), codes);
    QCOMPARE(rig.texts(), QStringList{QStringLiteral("CheckSum Error1..Check Cable and Try again")});
    // The table keeps its last good value; the reading stays when its read failed.
    QCOMPARE(rig.screen.cwnumSeTemp->value(), failing ? 23.0 : 20.0);
    // With failing 1, the setting read passed (230 gives 23.0) and the reading keeps 210 as "21".
    // With failing 0 it is the other way round: 20.0 and "24".
    QCOMPARE(rig.screen.txtMeatemp->text(), failing ? QStringLiteral("21") : QStringLiteral("24"));

    // The next tick, free of faults, brings both fields to the controller's values and shows no
    // box.
    rig.host.clearLog();
    rig.screen.Timer1_Timer();
    QCOMPARE(rig.screen.cwnumSeTemp->value(), 23.0);
    QCOMPARE(rig.screen.txtMeatemp->text(), QStringLiteral("24"));
    QVERIFY(rig.host.boxes().shown().isEmpty());
}

// Typed degrees become a word in tenths, rounded half to even: 215.5 and 216.5 both give 216.
void tst_frmChiller::setSendsSixWords_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("word");
    QTest::newRow("21.5") << "21.5" << 215;
    QTest::newRow("21.55, half to even") << "21.55" << 216;
    QTest::newRow("21.65, half to even") << "21.65" << 216;
    QTest::newRow("40") << "40" << 400;
}

void tst_frmChiller::setSendsSixWords() {
    QFETCH(QString, typed);
    QFETCH(int, word);
    Rig rig;
    rig.loadFresh();
    // The table has eight entries, so the test can see which of them Set sends.
    rig.state().tempSettings = {250, 220, 400, 0, 0, 0, 300, 310};
    Rig::type(rig.screen.cwnumSeTemp, typed);
    // Typing commits the entry but sends nothing; only the button writes.
    QCOMPARE(rig.codes(), Codes{});
    rig.screen.cmdSet->click();
    QCOMPARE(rig.codes(), (Codes{124, 123}));
    // Set reads the table, swaps in entry 1 and sends only the first six words. Entry 7 is never
    // written, so it stays 310.
    QCOMPARE(rig.words(123), (Words{250, quint16(word), 400, 0, 0, 0}));
    QCOMPARE(rig.state().tempSettings[1], word);
    QCOMPARE(rig.state().tempSettings[7], 310);
}

// When the read that comes before the write gets no reply, Set stops after the box and sends no
// write.
void tst_frmChiller::failedSettingsReadSendsNothing() {
    Rig rig;
    rig.loadFresh();
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.cmdSet->click();
    QCOMPARE(rig.codes(), Codes{124});
}

// The window must be active for the entry to take real focus. The timer is stopped so that only
// the explicit ticks run.
void tst_frmChiller::tickLeavesTheSettingBeingTyped() {
    Rig rig;
    rig.screen.show();
    rig.screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&rig.screen));
    rig.loadFresh();
    rig.screen.Timer1->stop();

    QLineEdit* edit = rig.screen.cwnumSeTemp->lineEdit();
    edit->setFocus();
    QVERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("22.4"));
    rig.state().temperatures[1] = 199;
    // The tick updates the reading (199 shows 19.9) but leaves the text in the focused entry
    // alone.
    rig.screen.Timer1_Timer();
    QCOMPARE(edit->text(), QStringLiteral("22.4"));
    QCOMPARE(rig.screen.txtMeatemp->text(), QStringLiteral("19.9"));

    // A late Set sends what was typed, not what the controller had.
    rig.screen.cmdSet->setFocus();
    rig.screen.cmdSet->click();
    // First the tick's pair, then Set's own read and write; the typed 22.4 goes out as 224.
    QCOMPARE(rig.codes(), (Codes{124, 125, 124, 123}));
    QCOMPARE(rig.words(123)[1], quint16(224));

    // Once the operator has left the entry, the tick shows the controller's value again.
    rig.state().tempSettings[1] = 180;
    rig.screen.Timer1_Timer();
    // 180 tenths shows as 18.0 now that the entry has lost focus.
    QCOMPARE(rig.screen.cwnumSeTemp->value(), 18.0);
}

// 55 lies outside 15 to 40, so the box appears and no code goes out, not even Set's read. The
// entry falls back to the 20.0 it held.
void tst_frmChiller::refusedTextIsNotSentBySet() {
    Rig rig;
    rig.loadFresh();
    Rig::typeAndLeave(rig.screen.cwnumSeTemp, QStringLiteral("55"));
    rig.screen.cmdSet->click();
    QCOMPARE(rig.texts(),
             QStringList{QStringLiteral("Temperature out of range. Enter a value from 15 to 40 *C")});
    QCOMPARE(rig.codes(), Codes{});
    QCOMPARE(rig.screen.cwnumSeTemp->value(), 20.0);
}

QTEST_MAIN(tst_frmChiller)
#include "tst_frmChiller.moc"
