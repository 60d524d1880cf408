// The home control panel against the simulated controller: switches read from
// the status word, the operator's switching with its confirmations and its
// reverts, the keypad lock through the main window, and the reset.

#include "platform/CWButton.h"
#include "shell/frmControl.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/ScriptedPort.h"
#include "tests/fixture/TestHost.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// lit() walks this order, so the expected lists in the data rows must follow it, e.g. {"CWDiode",
// "CWQsw", "CWShut"}.
const char* const kSwitches[] = {"CWPower", "CWDiode", "CWQsw", "CWShut", "CWAccess"};

struct Fixture {
    TestHost host;
    // Stands in for the diode panel: only its current slider and entry matter here.
    QWidget diode;
    // The panel looks these two children up by the object names set in the constructor; the test
    // reads their enabled state to see what the panel did to the diode controls.
    QWidget* knob = new QWidget(&diode);
    QWidget* entry = new QWidget(&diode);
    frmControl panel{host};

    Fixture() {
        knob->setObjectName(QStringLiteral("CWKnob1"));
        entry->setObjectName(QStringLiteral("cwSetCur"));
        host.screens.insert(QStringLiteral("frmDiode"), &diode);
    }
    CWButton* sw(const QString& name) { return panel.findChild<CWButton*>(name); }
    QTimer* timer() { return panel.findChild<QTimer*>(QStringLiteral("Timer1")); }
    // The result is the names of the switches that are on, in kSwitches order; an empty list means
    // all are off.
    QStringList lit() {
        QStringList on;
        for (const char* n : kSwitches)
            if (sw(QLatin1String(n))->value()) on << QLatin1String(n);
        return on;
    }
    bool diodeControlsEnabled() { return knob->isEnabled() && entry->isEnabled(); }
    void setDiodeControls(bool enabled) {
        knob->setEnabled(enabled);
        entry->setEnabled(enabled);
    }
    // The controller's side of a switch.
    bool& simSwitch(const QString& name) {
        SimState& s = host.sim.state();
        if (name == QLatin1String("CWDiode")) return s.diodesOn;
        if (name == QLatin1String("CWQsw")) return s.qswitchOn;
        if (name == QLatin1String("CWShut")) return s.shutterOpen;
        return s.remote;
    }
    // Opens the panel with one switch in a known state, logs cleared.
    void openWith(const QString& name, bool on) {
        // The controller state is set first so load() reads it. The log is cleared afterwards, so
        // later checks see only the traffic caused by the click.
        simSwitch(name) = on;
        panel.load();
        QCOMPARE(sw(name)->value(), on);
        host.clearLog();
    }
    // The link takes ownership of the port; the raw pointer stays usable only while the link keeps
    // that port.
    ScriptedPort* scriptedPort() {
        auto port = std::make_unique<ScriptedPort>();
        ScriptedPort* p = port.get();
        host.link.setPort(std::move(port));
        return p;
    }
};

// QTimer::timeout is a private signal; the meta-object still lets a test fire it.
void tick(QTimer* timer) {
    QMetaObject::invokeMethod(timer, "timeout");
}

// A status reply is a frame with code 136 carrying a single word, the status word whose bits set
// the switches.
QByteArray statusReply(int word) {
    return EncodeFrame(136, {quint16(word)});
}

} // namespace

class TestFrmControl : public QObject {
    Q_OBJECT
private slots:
    void statusWordAtLoadAndOnRefresh_data();
    void statusWordAtLoadAndOnRefresh();
    void failedLoadKeepsDefaultsAndTimerRuns();
    void operatorSwitching_data();
    void operatorSwitching();
    void refusedSwitchingPutsSwitchBack_data();
    void refusedSwitchingPutsSwitchBack();
    void accessSwitchGoesThroughMainWindow_data();
    void accessSwitchGoesThroughMainWindow();
    void resetDependsOnKeypadLock_data();
    void resetDependsOnKeypadLock();
    void refreshWaitsWhileOperatorAnswers();
};

// 0x0700 lights the diodes, Q-switch and shutter together, and 0x0100 the diodes alone. Bit 15
// (0x8000) lights the power switch at load but not on refresh, and bit 14 (0x4000) the reverse.
// Bit 11 (0x0800) sets remote at load, and a refresh reading 0 leaves it lit.
void TestFrmControl::statusWordAtLoadAndOnRefresh_data() {
    QTest::addColumn<int>("loadWord");
    QTest::addColumn<QStringList>("afterLoad");
    QTest::addColumn<int>("refreshWord");
    QTest::addColumn<QStringList>("afterRefresh");

    QTest::newRow("diodes, shutter, Q-switch")
        << 0x0700 << QStringList{"CWDiode", "CWQsw", "CWShut"} << 0x0000 << QStringList{};
    QTest::newRow("laser enable bit 15 counts at load")
        << 0x8000 << QStringList{"CWPower"} << 0x8000 << QStringList{};
    QTest::newRow("laser enable bit 14 counts on refresh")
        << 0x4000 << QStringList{} << 0x4000 << QStringList{"CWPower"};
    QTest::newRow("remote mode is read at load only")
        << 0x0800 << QStringList{"CWAccess"} << 0x0000 << QStringList{"CWAccess"};
    QTest::newRow("diodes come on") << 0x0000 << QStringList{} << 0x0100 << QStringList{"CWDiode"};
}

void TestFrmControl::statusWordAtLoadAndOnRefresh() {
    QFETCH(int, loadWord);
    QFETCH(QStringList, afterLoad);
    QFETCH(int, refreshWord);
    QFETCH(QStringList, afterRefresh);
    Fixture f;
    QCOMPARE(f.panel.windowTitle(), QStringLiteral("Control Status"));
    ScriptedPort* port = f.scriptedPort();
    // Two replies are queued: the first is consumed by load(), the second by the timer tick.
    port->queueReply(statusReply(loadWord));
    port->queueReply(statusReply(refreshWord));

    f.setDiodeControls(!afterLoad.contains("CWDiode"));
    f.panel.load();
    QCOMPARE(f.lit(), afterLoad);
    QCOMPARE(f.diodeControlsEnabled(), afterLoad.contains("CWDiode"));
    QVERIFY(f.timer()->isActive());
    QCOMPARE(f.timer()->interval(), 1000);

    // Firing the timer by hand runs one refresh without waiting the 1000 ms interval.
    tick(f.timer());
    QCOMPARE(f.lit(), afterRefresh);
    QCOMPARE(f.diodeControlsEnabled(), afterRefresh.contains("CWDiode"));

    // The program's own updates of the switches send nothing.
    QCOMPARE(port->written(), (QByteArrayList{"00080008\r", "00080008\r"}));
    QVERIFY(f.host.boxes().shown().isEmpty());

    f.panel.close();
    // Closing the panel must stop the refresh timer.
    QVERIFY(!f.timer()->isActive());
}

void TestFrmControl::failedLoadKeepsDefaultsAndTimerRuns() {
    Fixture f;
    ScriptedPort* port = f.scriptedPort();
    // An empty reply makes the load fail. The one box is answered Ok, the switches keep their
    // all-off defaults, the timer still starts, and the next tick recovers the real state.
    port->queueReply(QByteArray()); // no answer at load
    port->queueReply(statusReply(0x0700));
    f.host.boxes().answer(MsgAnswer::Ok);
    f.panel.load();
    fixture::WaitIdle(f.host.link);

    QCOMPARE(f.host.boxes().shown().size(), 1);
    QVERIFY(f.lit().isEmpty());
    QVERIFY(f.timer()->isActive());

    tick(f.timer());
    QCOMPARE(f.lit(), (QStringList{"CWDiode", "CWQsw", "CWShut"}));
}

// Only turning the Q-switch off and opening the shutter ask for confirmation; answering No sends
// no frame and leaves the switch as it was.
void TestFrmControl::operatorSwitching_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("initial");
    QTest::addColumn<int>("answer"); // -1: no confirmation expected
    QTest::addColumn<QString>("question");
    QTest::addColumn<QByteArray>("frame"); // empty: nothing sent
    QTest::addColumn<bool>("final");

    const QString qswOff = QStringLiteral("Are you sure to Turn Off the Q-switch ?");
    const QString shutOpen = QStringLiteral("Are you sure to Turn On the Shutter ?");
    const int yes = int(MsgAnswer::Yes), no = int(MsgAnswer::No);

    QTest::newRow("diodes on") << "CWDiode" << false << -1 << QString() << QByteArray("010001000002") << true;
    QTest::newRow("diodes off") << "CWDiode" << true << -1 << QString() << QByteArray("010000000001")
                                << false;
    QTest::newRow("Q-switch on") << "CWQsw" << false << -1 << QString() << QByteArray("010201000004") << true;
    QTest::newRow("Q-switch off, Yes")
        << "CWQsw" << true << yes << qswOff << QByteArray("010200000003") << false;
    QTest::newRow("Q-switch off, No") << "CWQsw" << true << no << qswOff << QByteArray() << true;
    QTest::newRow("shutter open, Yes")
        << "CWShut" << false << yes << shutOpen << QByteArray("010101000003") << true;
    QTest::newRow("shutter open, No") << "CWShut" << false << no << shutOpen << QByteArray() << false;
    QTest::newRow("shutter close") << "CWShut" << true << -1 << QString() << QByteArray("010100000002")
                                   << false;
}

void TestFrmControl::operatorSwitching() {
    QFETCH(QString, name);
    QFETCH(bool, initial);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QByteArray, frame);
    QFETCH(bool, final);
    Fixture f;
    f.openWith(name, initial);
    // The answer is queued before the click, because the confirmation is asked during the click.
    if (answer >= 0) f.host.boxes().answer(MsgAnswer(answer));

    QTest::mouseClick(f.sw(name), Qt::LeftButton);

    const QList<ShownDialog>& shown = f.host.boxes().shown();
    if (question.isEmpty()) {
        QVERIFY(shown.isEmpty());
    } else {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, question);
        QCOMPARE(shown[0].caption, QStringLiteral("Wait..."));
        QCOMPARE(shown[0].icon, MsgIcon::Question);
        QCOMPARE(shown[0].buttons, MsgButtons::YesNo);
        QCOMPARE(shown[0].defaultButton, MsgAnswer::No);
    }
    // The simulated controller must have received exactly the row's frame, or nothing when the
    // operator said No.
    QCOMPARE(f.host.sim.receivedFrames(), frame.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{frame});
    QCOMPARE(f.sw(name)->value(), final);
    QCOMPARE(f.simSwitch(name), final);
    // Switching the diodes on enables the current controls at once; switching
    // them off leaves that to the next refresh.
    const bool diodeRow = name == QLatin1String("CWDiode");
    // For the diode row, "on" gives false||true and "off" gives true||false, so both expect the
    // controls enabled. For the other rows the controls follow the diode switch that openWith
    // loaded.
    QCOMPARE(f.diodeControlsEnabled(), diodeRow ? initial || final : f.sw("CWDiode")->value());
}

void TestFrmControl::refusedSwitchingPutsSwitchBack_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("initial");
    QTest::addColumn<int>("fault");

    // Status makes the controller refuse the command, and NoReply leaves it unanswered; both must
    // put the switch back.
    const int refused = SimFault::Status, lost = SimFault::NoReply;
    QTest::newRow("diodes on refused") << "CWDiode" << false << refused;
    QTest::newRow("diodes on unanswered") << "CWDiode" << false << lost;
    QTest::newRow("diodes off refused") << "CWDiode" << true << refused;
    QTest::newRow("Q-switch on refused") << "CWQsw" << false << refused;
    QTest::newRow("Q-switch off refused") << "CWQsw" << true << refused;
    QTest::newRow("shutter open refused") << "CWShut" << false << refused;
    QTest::newRow("shutter close refused") << "CWShut" << true << refused;
}

void TestFrmControl::refusedSwitchingPutsSwitchBack() {
    QFETCH(QString, name);
    QFETCH(bool, initial);
    QFETCH(int, fault);
    Fixture f;
    f.openWith(name, initial);
    // Yes lets the Q-switch-off and shutter-open rows get past their confirmation to the command
    // that fails.
    f.host.boxes().answer(MsgAnswer::Yes); // any confirmation
    f.host.sim.injectFault({SimFault::Kind(fault), SimController::OutOfRange, 1});

    QTest::mouseClick(f.sw(name), Qt::LeftButton);
    fixture::WaitIdle(f.host.link);

    QVERIFY(!f.host.boxes().shown().isEmpty());
    QCOMPARE(f.sw(name)->value(), initial);
    // The diode panel's current controls follow the switch back.
    QCOMPARE(f.diodeControlsEnabled(), f.sw("CWDiode")->value());
    // Putting the switch back sends nothing.
    QCOMPARE(f.host.codes().size(), 1);
}

void TestFrmControl::accessSwitchGoesThroughMainWindow_data() {
    QTest::addColumn<bool>("initial");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("frame");

    // Locking goes through the host's remotemode and unlocking through keypadon, and each sends
    // the frame in its row, refused or not.
    QTest::newRow("lock") << false << false << "remotemode" << QByteArray("010301000005");
    QTest::newRow("unlock") << true << false << "keypadon" << QByteArray("010300000004");
    QTest::newRow("lock refused") << false << true << "remotemode" << QByteArray("010301000005");
    QTest::newRow("unlock refused") << true << true << "keypadon" << QByteArray("010300000004");
}

void TestFrmControl::accessSwitchGoesThroughMainWindow() {
    QFETCH(bool, initial);
    QFETCH(bool, refused);
    QFETCH(QString, call);
    QFETCH(QByteArray, frame);
    Fixture f;
    f.openWith(QStringLiteral("CWAccess"), initial);
    if (refused) f.host.sim.injectFault({SimFault::Status, SimController::OutOfRange, 1});

    QTest::mouseClick(f.sw("CWAccess"), Qt::LeftButton);
    fixture::WaitIdle(f.host.link);

    // host.calls records which main-window entry the panel called.
    QCOMPARE(f.host.calls, QStringList{call});
    QCOMPARE(f.host.sim.receivedFrames(), QList<QByteArray>{frame});
    // The controller's remote flag changes only when the command is not refused.
    QCOMPARE(f.host.sim.state().remote, refused ? initial : !initial);
    // Either way the switch stays where the operator put it.
    QCOMPARE(f.sw("CWAccess")->value(), !initial);
}

void TestFrmControl::resetDependsOnKeypadLock_data() {
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("keypad locked: refused") << true << QByteArray();
    QTest::newRow("keypad unlocked: command 7") << false << QByteArray("010700000008\r");
}

void TestFrmControl::resetDependsOnKeypadLock() {
    QFETCH(bool, locked);
    QFETCH(QByteArray, written);
    Fixture f;
    // setValue sets the lock switch directly, without any exchange with the controller.
    f.sw("CWAccess")->setValue(locked);
    ScriptedPort* port = f.scriptedPort();
    // A stray remnant after the reset: too short to satisfy a wait, and dropped
    // by the next exchange.
    port->queueReply(QByteArray("01FF07"));

    QTest::mouseClick(f.panel.findChild<QPushButton*>("commandreset"), Qt::LeftButton);
    fixture::WaitIdle(f.host.link);

    // With the keypad locked nothing is written; otherwise only the reset command is written, with
    // its trailing carriage return.
    QCOMPARE(port->written().join(), written);
    const QList<ShownDialog>& shown = f.host.boxes().shown();
    if (locked) {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Please UnLock LCD before system reset"));
        QCOMPARE(shown[0].caption, QStringLiteral("Error !"));
        QCOMPARE(shown[0].icon, MsgIcon::Warning);
        // The refused reset ends the test here, since no exchange follows.
        return;
    }
    // Nothing was awaited: no time-out, and the next exchange reads its own reply.
    QVERIFY(shown.isEmpty());
    // The remnant must not be taken as this exchange's reply: the refresh succeeds and reads
    // 0x0100, lighting the diodes alone.
    port->queueReply(statusReply(0x0100));
    f.panel.ControlRefresh();
    fixture::WaitIdle(f.host.link);
    QVERIFY(f.host.link.CommOk());
    QCOMPARE(f.lit(), QStringList{"CWDiode"});
}

void TestFrmControl::refreshWaitsWhileOperatorAnswers() {
    Fixture f;
    f.openWith(QStringLiteral("CWQsw"), true);
    // The -1 makes the final isEmpty check fail if the hook never runs during the confirmation.
    QList<int> codesDuringBox{-1};
    f.host.boxes().onShow = [&](const ShownDialog&) {
        // The refresh fires while the confirmation is still up; no code may reach the controller
        // until the operator answers.
        tick(f.timer());
        codesDuringBox = f.host.codes();
    };
    // No keeps the Q-switch on, so nothing is sent at all, and the codes stay empty after the box
    // is gone as well.
    f.host.boxes().answer(MsgAnswer::No);

    QTest::mouseClick(f.sw("CWQsw"), Qt::LeftButton);

    QVERIFY(codesDuringBox.isEmpty());
    QVERIFY(f.sw("CWQsw")->value());
    QVERIFY(f.host.codes().isEmpty());
}

QTEST_MAIN(TestFrmControl)
#include "tst_frmControl.moc"
