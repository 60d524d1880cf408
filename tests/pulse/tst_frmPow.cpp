// The power attenuator screen against the simulated controller: the full read,
// the calibration polynomial, the 5 s tick, lasers without a power monitor, and
// a load whose reads failed (the monitor's presence is then unknown).

#include "link/FrameCodec.h"
#include "link/MemoryMap.h"
#include "platform/CWKnob.h"
#include "platform/CWNumEdit.h"
#include "pulse/frmPow.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

using Codes = QList<int>;
using Words = QVector<quint16>;

// A host and the screen built on it, with the screen registered on the host; every test starts
// from a fresh rig.
struct Rig {
    TestHost host;
    frmPow screen{host};

    Rig() {
        // The simulator runs without noise, so the monitor word comes out exactly; the QCOMPARE in
        // emitting() and the exact display texts depend on that.
        host.sim.setNoise(false);
        host.addScreen(&screen);
    }
    SimState& state() { return host.sim.state(); }
    // The laser emitting so that the monitor word (word 4 of command 19) reads `word`.
    void emitting(int word) {
        state().diodesOn = state().shutterOpen = state().qswitchOn = true;
        state().constantPower = true;
        state().attenuation = 0;
        // The set power is the wanted word times 10 / 4: 100 gives 250 and 500 gives 1250; with
        // attenuation zero and constant power on, the check below confirms the word.
        state().setPower = word * 10 / 4;
        QCOMPARE(host.sim.powerMonitors()[4], word);
    }
    void noMonitor() {
        // Setting the HarmonicPowerMonitor bit in Availability1 marks the monitor as absent, and
        // the check proves the simulator's monitor word then reads zero.
        host.sim.setMemoryWord(Mem::Availability1,
                               host.sim.memoryWord(Mem::Availability1) | (1 << Avail1::HarmonicPowerMonitor));
        QCOMPARE(host.sim.powerMonitors()[4], 0);
    }
    // Scans newest first, so the words of the last frame sent with that code come back; when no
    // frame has the code, {0xDEAD} is returned, which no expected list here equals, so the
    // comparison fails.
    Words words(int code) const {
        const auto frames = host.sim.receivedFrames();
        for (auto it = frames.crbegin(); it != frames.crend(); ++it) {
            const auto f = DecodeFrame(*it);
            if (f && f->code == code) return f->words;
        }
        return {0xDEAD};
    }
};

} // namespace

class tst_frmPow : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirNames();
    void loadReadsAttenuationOptionAndMonitor();
    void outputPower_data();
    void outputPower();
    void tickReadsTheMonitorOnly();
    void noMonitorShowsNotAvailableEverywhere();
    void unknownMonitorSendsNothingUntilGetSucceeds();
    void setSendsTheAttenuation();
    void homeAndClose();
};

void tst_frmPow::controlsCarryTheirNames() {
    Rig rig;
    QCOMPARE(rig.screen.windowTitle(), QStringLiteral("Power Attenuator Screen"));
    for (const char* name :
         {"Label3", "CWPowSet", "cwnumPowSet", "Label1", "cmdSet", "Label4", "CWKnob2", "txtPowMea", "Label2",
          "cmdGet", "cmdHome", "cmdExit", "Timer1", "Shape1", "Shape2", "Frame6"})
        QVERIFY2(rig.screen.findChild<QObject*>(QLatin1String(name)), name);
    QCOMPARE(rig.screen.Timer1->interval(), 5000);
    // Running from the screen's creation.
    QVERIFY(rig.screen.Timer1->isActive());
    // The measured power is display only, so the operator cannot type into it.
    QVERIFY(!rig.screen.txtPowMea->isEnabled());
    QCOMPARE(rig.screen.Label3->text(), QStringLiteral("Power Attenuation Percentage"));
    QCOMPARE(rig.screen.Label4->text(), QStringLiteral("Laser Output Power"));
    QCOMPARE(rig.screen.CWKnob2->maximum(), 5.0);
}

void tst_frmPow::loadReadsAttenuationOptionAndMonitor() {
    Rig rig;
    rig.emitting(100);
    // 45.5 % attenuation takes the monitor word from 100 down to 54.
    rig.state().attenuation = 455;
    rig.screen.load();
    // Load sends 113, then 127 for the option word at address 250, then 19 for the monitors;
    // attenuation arrives in tenths, so 455 shows as 45.5 on both the entry and the knob.
    QCOMPARE(rig.host.codes(), (Codes{113, 127, 19}));
    QCOMPARE(rig.words(127), (Words{250, 256}));
    QCOMPARE(rig.screen.cwnumPowSet->value(), 45.5);
    QCOMPARE(rig.screen.CWPowSet->value(), 45.5);
    // Word 54 is x = 0.54 for the polynomial, which shows as 0.16 on the text and the knob alike.
    QCOMPARE(rig.screen.txtPowMea->text(), QStringLiteral("0.16"));
    QCOMPARE(rig.screen.CWKnob2->value(), 0.16);
    QVERIFY(rig.host.boxes().shown().isEmpty());
}

void tst_frmPow::outputPower_data() {
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("shown");
    QTest::newRow("dark") << 0 << "0";
    // The row names give x as the monitor word divided by 100; the expected texts are exact
    // strings, so the rounding and number format are checked as well as the value.
    QTest::newRow("x = 1") << 100 << "0.39";
    QTest::newRow("x = 5") << 500 << "7.43";
    QTest::newRow("x = 10") << 1000 << "111.12";
    QTest::newRow("x = 2.5") << 250 << "1.6";
}

void tst_frmPow::outputPower() {
    QFETCH(int, word);
    QFETCH(QString, shown);
    Rig rig;
    // Word 0 leaves the laser dark, and the screen shows 0.
    if (word) rig.emitting(word);
    rig.screen.load();
    QCOMPARE(rig.screen.txtPowMea->text(), shown);
}

void tst_frmPow::tickReadsTheMonitorOnly() {
    Rig rig;
    rig.screen.load();
    fixture::WaitIdle(rig.host.link);
    rig.host.clearLog();
    rig.emitting(500);
    // Calling the slot directly stands for one timer tick; only 19 goes out, and word 500 shows as
    // 7.43.
    rig.screen.Timer1_Timer();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.host.codes(), (Codes{19}));
    QCOMPARE(rig.screen.txtPowMea->text(), QStringLiteral("7.43"));

    // A failed tick leaves the display; the next one reads again.
    rig.host.clearLog();
    rig.emitting(1000);
    // The next reply is lost; the queued Ok answers the error box that the failure raises, so the
    // test does not block.
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.Timer1_Timer();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.screen.txtPowMea->text(), QStringLiteral("7.43"));
    rig.screen.Timer1_Timer();
    fixture::WaitIdle(rig.host.link);
    // Both ticks sent 19, so the failure did not stop polling, and the second read shows word 1000
    // as 111.12.
    QCOMPARE(rig.host.codes(), (Codes{19, 19}));
    QCOMPARE(rig.screen.txtPowMea->text(), QStringLiteral("111.12"));
}

void tst_frmPow::noMonitorShowsNotAvailableEverywhere() {
    Rig rig;
    rig.emitting(500);
    rig.noMonitor();
    rig.screen.load();
    // Without the monitor, load stops after the option read and 19 is never sent; ticks then send
    // nothing, and Get repeats only 113 and 127.
    QCOMPARE(rig.host.codes(), (Codes{113, 127}));
    QCOMPARE(rig.screen.txtPowMea->text(), QStringLiteral("n/a"));
    rig.host.clearLog();
    rig.screen.Timer1_Timer();
    QVERIFY(rig.host.codes().isEmpty());
    QCOMPARE(rig.screen.txtPowMea->text(), QStringLiteral("n/a"));
    rig.screen.cmdGet->click();
    QCOMPARE(rig.host.codes(), (Codes{113, 127}));
    QCOMPARE(rig.screen.txtPowMea->text(), QStringLiteral("n/a"));
}

void tst_frmPow::unknownMonitorSendsNothingUntilGetSucceeds() {
    Rig rig;
    rig.emitting(500);
    // The option word goes unanswered at load.
    rig.host.sim.injectFault({SimFault::Late, 0, 1});
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.load();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.host.codes(), (Codes{113, 127}));
    rig.host.clearLog();
    rig.screen.Timer1_Timer();
    fixture::WaitIdle(rig.host.link);
    rig.screen.Timer1_Timer();
    fixture::WaitIdle(rig.host.link);
    // While the monitor's presence is unknown, ticks send nothing at all.
    QVERIFY(rig.host.codes().isEmpty());
    QCOMPARE(rig.screen.txtPowMea->text(), QStringLiteral("n/a"));

    rig.screen.cmdGet->click();
    fixture::WaitIdle(rig.host.link);
    // A Get that succeeds learns the option and reads the monitor, after which ticks poll 19
    // again.
    QCOMPARE(rig.host.codes(), (Codes{113, 127, 19}));
    QCOMPARE(rig.screen.txtPowMea->text(), QStringLiteral("7.43"));
    rig.host.clearLog();
    rig.screen.Timer1_Timer();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.host.codes(), (Codes{19}));
}

void tst_frmPow::setSendsTheAttenuation() {
    Rig rig;
    rig.screen.load();
    rig.host.clearLog();
    // Typing 45.5 and pressing Return commits the entry, which moves the knob; Set then sends 112
    // with the percentage in tenths, 455.
    rig.screen.cwnumPowSet->lineEdit()->setText(QStringLiteral("45.5"));
    QTest::keyClick(rig.screen.cwnumPowSet->lineEdit(), Qt::Key_Return);
    QCOMPARE(rig.screen.CWPowSet->value(), 45.5);
    rig.screen.cmdSet->click();
    QCOMPARE(rig.host.codes(), (Codes{112}));
    QCOMPARE(rig.words(112), (Words{455}));
    QCOMPARE(rig.state().attenuation, 455);
    // The knob moves the entry; nothing is sent until Set.
    rig.host.clearLog();
    rig.screen.CWPowSet->setValue(20);
    QCOMPARE(rig.screen.cwnumPowSet->value(), 20.0);
    QVERIFY(rig.host.codes().isEmpty());
}

void tst_frmPow::homeAndClose() {
    Rig rig;
    rig.screen.show();
    rig.screen.cmdHome->click();
    QVERIFY(!rig.screen.isVisible());
    // Hidden, not closed: the timer keeps polling behind the home layout.
    QCOMPARE(rig.host.calls, QStringList{QStringLiteral("ShowHome")});
    QVERIFY(rig.screen.Timer1->isActive());
    rig.screen.show();
    // Exit hides the screen and also stops its timer, unlike Home.
    rig.screen.cmdExit->click();
    QVERIFY(!rig.screen.isVisible());
    QVERIFY(!rig.screen.Timer1->isActive());
}

QTEST_MAIN(tst_frmPow)
#include "tst_frmPow.moc"
