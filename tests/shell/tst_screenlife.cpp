// A screen's life and the operator's input against a slow line: held input is
// replayed one event at a time and never behind a box, a screen goes only when
// its work has ended, closing waits for a setting or asks to stop a run, Exit
// sends what the screens owe the controller, and a script's lines neither meet
// a box in silence nor starve the operator.

#include "MainRig.h"
#include "link/Commands.h"
#include "platform/CWNumEdit.h"
#include "platform/InputGate.h"
#include "remote/RemoteControl.h"
#include "remote/RemoteServer.h"
#include "tests/fixture/CloseBox.h"
#include "tests/fixture/FrameText.h"
#include "tests/fixture/RealBoxes.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

namespace {

// Every reply of the controller comes this late, as on a slow line.
constexpr int PaceMs = 300;

// A logged-in main window on the simulated controller, with scripted boxes and helpers that find
// screens, controls and the frames the simulator received.
struct Rig : MainRig {
    Rig() {
        // A lost reply raises the time-out box after 1.5 s rather than the default, which keeps
        // the no-reply cases short.
        main.comm().setTimeoutMs(1500);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
        // Noise is turned off after the login, so the simulated readings stay steady for the
        // checks that compare frames.
        sim().setNoise(false);
    }
    // Delays every reply by PaceMs. The count of 1000000 covers any run, so a handler stays live
    // long enough for the operator's input to arrive behind it.
    void pace() { sim().injectFault({SimFault::Late, PaceMs, 1000000}); }
    // qobject_cast yields nullptr both when the screen is not open and when it is not of type T.
    template <class T = QWidget> T* screen(const char* name) {
        return qobject_cast<T*>(main.findScreen(QString::fromLatin1(name)));
    }
    // Gives nullptr when the screen is not open, so a caller can test the result rather than crash
    // on a closed screen.
    template <class T> T* control(const char* screenName, const char* name) {
        QWidget* s = screen(screenName);
        return s ? s->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    // Each received frame is turned into text by FrameText; the tests take the part before ':' as
    // the command code.
    QStringList frames() {
        QStringList out;
        for (const QByteArray& f : main.simulator().receivedFrames()) out << FrameText(f);
        return out;
    }
    // A real mouse click at the action's place on the menu bar. This goes through the same input
    // path as the operator, unlike trigger().
    void clickMenuBar(const char* action) {
        QMenuBar* bar = main.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(main.action(QString::fromLatin1(action))).center());
    }
    // A real click on a screen's close box.
    static void clickCloseBox(QWidget* screen) {
        // The screen's parent is its MDI subwindow, and the click lands on that frame's own close
        // box.
        fixture::ClickCloseBox(qobject_cast<QMdiSubWindow*>(screen->parentWidget()));
    }
    // A box shown by the scripted dialogs stays open this long, the event loop
    // turning, as a real box's own loop turns while the operator reads it.
    void boxesStayOpen(int ms) {
        dialogs.onShow = [ms](const ShownDialog&) { QTest::qWait(ms); };
    }
};

// Connects a script to the remote server and authenticates it. Listening starts only on the first
// call; later calls reuse the open server.
std::unique_ptr<QTcpSocket> client(Rig& r) {
    r.main.remoteControl().setTokenFolder(r.folder.path());
    QString why;
    // Failure is only logged. The socket is still returned, and the test then fails on the replies
    // it waits for.
    if (!r.main.remoteControl().server().isListening() && !r.main.remoteControl().enable(0, &why)) qWarning() << why;
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, r.main.remoteControl().server().port());
    QElapsedTimer t;
    t.start();
    while (s->state() != QAbstractSocket::ConnectedState && t.elapsed() < 3000) QTest::qWait(5);
    // The token is read from the folder set just above, so every rig uses its own temporary
    // folder.
    s->write("AUTH " + r.main.remoteControl().token() + '\n');
    while (!s->canReadLine() && t.elapsed() < 6000) QTest::qWait(5);
    if (s->readLine().trimmed() != "OK") qWarning() << "AUTH refused";
    return s;
}

// The main window with the program's real modal boxes: what the operator
// does to a box reaches it through Qt, as on the desktop.
struct RealRig {
    // Members are built in declaration order: main takes dialogs by reference and needs it built
    // first, and watch comes after main.
    QTemporaryDir folder;
    fixture::RealBoxes dialogs;
    frm1Main main{dialogs};
    fixture::BoxWatch watch;

    RealRig() {
        dialogs.setParent(&main);
        main.setProgramFolder(folder.path());
        main.comm().setTimeoutMs(1500);
        main.resize(1024, 768);
        // start() comes before show(), and the login window asked for just after is taken from
        // main once both have run.
        main.start();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        frmLogin* login = main.loginWindow();
        login->findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(QStringLiteral("Vandermol"));
        login->findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(QStringLiteral("Kestrawn"));
        // The SIM port makes the login talk to the simulator whose received frames the test reads.
        login->findChild<QComboBox*>(QStringLiteral("cboPortnum"))->setCurrentText(QStringLiteral("SIM"));
        login->findChild<QPushButton*>(QStringLiteral("cmdLogin"))->click();
        // WaitIdle waits for the login's exchanges to end before noise is turned off, so nothing
        // in flight sees the change.
        QVERIFY(fixture::WaitIdle(main.comm()));
        main.simulator().setNoise(false);
    }
    QWidget* screen(const QString& name) { return main.findScreen(name); }
    QStringList frames() {
        QStringList out;
        for (const QByteArray& f : main.simulator().receivedFrames())
            out << FrameText(f);
        return out;
    }
};

} // namespace

class TstScreenLife : public QObject {
    Q_OBJECT
private slots:
    void heldClicksWaitBehindTheEntrysBox();
    void heldToolbarClickWaitsForTheAccessCodeHandler();
    void aScreenClosedInsideItsLoadsBoxGoesAfterIt();
    void exitSendsTheMotorScreensClosingFrame_data();
    void exitSendsTheMotorScreensClosingFrame();
    void leavingDuringALoadSendsNothingOfItAfter_data();
    void leavingDuringALoadSendsNothingOfItAfter();
    void endingTheProgramDuringARampSaysWhatStoppedIt_data();
    void endingTheProgramDuringARampSaysWhatStoppedIt();
    void closeBoxWaitsForTheSettingInFlight();
    void closingDuringARunAsksAndStopsIt_data();
    void closingDuringARunAsksAndStopsIt();
    void aScriptsLineMeetingAReplayedBoxIsBusyAtOnce();
    void theOperatorsClickPassesAStreamOfQueries();
    void anImpatientOperatorAtARealBoxDuringALongOperation_data();
    void anImpatientOperatorAtARealBoxDuringALongOperation();
};

// Input given while a handler runs is held and replayed in order. The out-of-range box raised by
// the held Enter is shown before the held Chiller click is replayed.
void TstScreenLife::heldClicksWaitBehindTheEntrysBox() {
    Rig r;
    r.main.openScreen(QStringLiteral("frmDiodeScreen"));
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    QPointer<QWidget> diode = r.screen("frmDiodeScreen");
    QLineEdit* entry = r.control<CWNumEdit>("frmDiodeScreen", "cwnumSeTemp")->lineEdit();
    r.pace();
    // Refresh starts a handler; the operator goes on regardless: the entry,
    // 99 and Enter, then Chiller on the menu bar. All of it is held.
    QTest::mouseClick(r.control<QPushButton>("frmDiodeScreen", "cmdRefresh"), Qt::LeftButton);
    // The paced reply keeps Refresh's handler running, so everything typed from here on is held.
    QVERIFY(r.main.comm().handlerLive());
    QTest::mouseClick(entry, Qt::LeftButton);
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(entry, QStringLiteral("99"));
    QTest::keyClick(entry, Qt::Key_Return);
    r.clickMenuBar("mnuChiller");
    // diodeInsideTheBox starts true and chillerInsideTheBox false. Only the box's handler changes
    // them, so sawBox proves the checks were really made inside the box.
    bool chillerInsideTheBox = false, diodeInsideTheBox = true, sawBox = false;
    // This is set after the input was given, and still catches the box, because the held Enter is
    // replayed only after Refresh's handler ends.
    r.dialogs.onShow = [&](const ShownDialog& d) {
        if (!d.text.startsWith(QLatin1String("Temperature out of range"))) return;
        sawBox = true;
        // The wait turns the event loop inside the box, as a real box's own loop does. A replay
        // that ignored the box would open Chiller during this wait.
        QTest::qWait(400);
        chillerInsideTheBox = r.main.findScreen(QStringLiteral("frmChiller")) != nullptr;
        diodeInsideTheBox = diode && !diode->property("lcClosed").toBool();
    };
    QTRY_VERIFY_WITH_TIMEOUT(r.screen("frmChiller"), 10000);
    QVERIFY(sawBox);
    // The Chiller click came after the box, as it came after Enter.
    QVERIFY(!chillerInsideTheBox);
    QVERIFY(diodeInsideTheBox);
    // Once the box is answered, the replayed Chiller click opens its screen and the diode screen
    // goes.
    QTRY_VERIFY(!diode);
}

// The pulse screen outlives all three boxes of a held access-code handler. The held toolbar Home
// is replayed only after them, and the wrongly set off time never reaches the controller.
void TstScreenLife::heldToolbarClickWaitsForTheAccessCodeHandler() {
    Rig r;
    QPointer<QWidget> pulse = r.screen("frmPulse");
    QVERIFY(pulse);
    // 500 is put in the entry before the line is paced, so the setting that is later refused
    // carries a known value.
    r.control<CWNumEdit>("frmPulse", "cwOffTime")->setValue(500);
    r.pace();
    QTest::mouseClick(r.control<QPushButton>("frmPulse", "cmdRepGet"), Qt::LeftButton);
    QVERIFY(r.main.comm().handlerLive());
    // Set the off time (the access code is asked), then the toolbar's Home.
    QTest::mouseClick(r.control<QPushButton>("frmPulse", "cmdOffSet"), Qt::LeftButton);
    QToolBar* tools = r.main.toolbar();
    // Toolbar button 2 is the Home of the comment above; its click is held behind the live
    // cmdRepGet handler.
    QTest::mouseClick(tools->widgetForAction(r.main.toolbarButton(2)), Qt::LeftButton);
    bool pulseKeptInsideTheBoxes = true;
    int boxes = 0;
    // The scripted answers are queued in the order the boxes come: the wrong code for the text
    // prompt, then Cancel.
    r.dialogs.answerText(QStringLiteral("wrong"));
    r.dialogs.answer(MsgAnswer::Cancel);
    r.dialogs.onShow = [&](const ShownDialog&) {
        ++boxes;
        QTest::qWait(200);
        pulseKeptInsideTheBoxes = pulseKeptInsideTheBoxes && pulse && !pulse->property("lcClosed").toBool();
    };
    QTRY_VERIFY_WITH_TIMEOUT(r.dialogs.texts().contains(QStringLiteral("U didn't set the QSW OffTime!")), 10000);
    // Three boxes: the code prompt, the wrong-password message, and the outcome.
    QCOMPARE(boxes, 3); // the code, "Please Enter Correct Password", the outcome
    QVERIFY(pulseKeptInsideTheBoxes);
    // Then Home: the old pulse screen goes, the home layout has a new one.
    QTRY_VERIFY(!pulse);
    QTRY_VERIFY(r.screen("frmPulse"));
    // With the pacing removed, WaitIdle ends quickly, and the frame log is complete before it is
    // read.
    r.sim().clearFaults();
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    // The frame that would carry the 500 of the off time never went out, since the code was wrong.
    QVERIFY(!r.frames().contains(QStringLiteral("26:500")));
}

// A screen closed while its load's time-out box is up is only marked closed. It is deleted once
// its handler has left the box.
void TstScreenLife::aScreenClosedInsideItsLoadsBoxGoesAfterIt() {
    Rig r;
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    r.sim().clearLog();
    // The pulse screen's load reads controller memory; the reply is lost and
    // the time-out box is up when a menu closes the screen.
    r.sim().injectFault({SimFault::NoReply, 0, 1});
    QPointer<QWidget> pulse, deletedInsideTheBox;
    bool closedInsideTheBox = false;
    r.dialogs.onShow = [&](const ShownDialog& d) {
        // The check on pulse makes the handler act on the first Communication Error box only.
        // Boxes after that one, with pulse already set, are passed over.
        if (!d.text.startsWith(QLatin1String("Communication Error")) || pulse) return;
        pulse = r.screen("frmPulse");
        QVERIFY(pulse);
        // Opening Chiller from inside the box is what closes the pulse screen. The 100 ms wait
        // then lets that close run as far as it can while the box is still open.
        r.main.openScreen(QStringLiteral("frmChiller"));
        QTest::qWait(100);
        closedInsideTheBox = pulse && pulse->property("lcClosed").toBool();
    };
    r.main.openScreen(QStringLiteral("frmPulse"));
    QTRY_VERIFY_WITH_TIMEOUT(r.screen("frmChiller"), 5000);
    // Still there (hidden, closed) while its handler was in the box; gone after.
    QVERIFY(closedInsideTheBox);
    QTRY_VERIFY(!pulse);
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    // The log was cleared before the screen opened, so the first frame is the load's memory read
    // whose reply was lost.
    QCOMPARE(r.frames().first(), QStringLiteral("127:768,256"));
}

void TstScreenLife::exitSendsTheMotorScreensClosingFrame_data() {
    QTest::addColumn<QString>("screen");
    QTest::newRow("phase matching") << QStringLiteral("frmPhase");
    QTest::newRow("wavelength") << QStringLiteral("frmwavelength");
    QTest::newRow("motor set-up") << QStringLiteral("frmmotor");
}

// Each motor screen, once open, sets the simulator's motorScreen flag. Exit must send "4:0" as its
// last frame and leave that flag cleared.
void TstScreenLife::exitSendsTheMotorScreensClosingFrame() {
    QFETCH(QString, screen);
    Rig r;
    r.main.openScreen(screen);
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    QVERIFY(r.main.findScreen(screen));
    QVERIFY(r.sim().state().motorScreen);
    r.sim().clearLog();
    r.main.action(QStringLiteral("mnuExit"))->trigger();
    QTRY_VERIFY(!r.main.portOpen());
    // The window is hidden as well as the port closed, so Exit did end the program instead of only
    // closing the line.
    QVERIFY(!r.main.isVisible());
    QVERIFY(!r.frames().isEmpty());
    QCOMPARE(r.frames().last(), QStringLiteral("4:0"));
    QVERIFY(!r.sim().state().motorScreen);
}

void TstScreenLife::leavingDuringALoadSendsNothingOfItAfter_data() {
    QTest::addColumn<QString>("way");
    // A row's leave request is made once the last logged frame equals inFlight. after is the exact
    // list of frames expected from that point on.
    QTest::addColumn<QString>("inFlight"); // the load's frame awaiting its reply as the request comes
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("waiting"); // a menu item of the program's own, waiting its turn
    // Before the motor mode nothing is owed; once it went out, its 4[0] is.
    QTest::newRow("Exit button before the motor mode")
        << QStringLiteral("button") << QStringLiteral("127:254,256") << QStringList{} << QString();
    QTest::newRow("close with the motor mode in flight")
        << QStringLiteral("close") << QStringLiteral("4:256") << QStringList{"4:0"} << QString();
    QTest::newRow("signal at the calibration read")
        << QStringLiteral("signal") << QStringLiteral("127:776,512") << QStringList{"4:0"} << QString();
    // Not a screen's: only the request to leave keeps it from starting.
    QTest::newRow("close with the keypad lock waiting") << QStringLiteral("close") << QStringLiteral("4:256")
                                                        << QStringList{"4:0"} << QStringLiteral("mnuremote");
}

// Leaving while the wavelength screen loads lets the reply in flight come back. After it only the
// owed frames go out, and nothing else of the load follows.
void TstScreenLife::leavingDuringALoadSendsNothingOfItAfter() {
    QFETCH(QString, way);
    QFETCH(QString, inFlight);
    QFETCH(QStringList, after);
    QFETCH(QString, waiting);
    Rig r;
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    r.sim().clearLog();
    // Pacing makes each reply 300 ms late, which leaves time to catch the load at the very frame a
    // row names.
    r.pace();
    r.main.openScreen(QStringLiteral("frmwavelength"));
    QTRY_VERIFY_WITH_TIMEOUT(!r.frames().isEmpty() && r.frames().last() == inFlight, 10000);
    // The menu action is triggered while the load runs, so it waits its turn behind the load; only
    // the leave request keeps it from ever starting.
    if (!waiting.isEmpty()) r.main.action(waiting)->trigger();
    // The count taken here splits the frames sent before the request from the ones compared with
    // after.
    const qsizetype sent = r.frames().size();
    if (way == QLatin1String("button"))
        QTest::mouseClick(r.main.toolbar()->widgetForAction(r.main.toolbarButton(3)), Qt::LeftButton);
    else if (way == QLatin1String("close"))
        r.main.close();
    else
        r.main.endOnRequest();
    QTRY_VERIFY_WITH_TIMEOUT(!r.main.portOpen(), 10000);
    QVERIFY(!r.main.isVisible());
    // The reply in flight is taken; nothing more of the load, no calibration
    // written back, no tick: only what the screen owes.
    QCOMPARE(r.frames().mid(sent), after);
    QCOMPARE(r.sim().state().motorScreen, false);
}

void TstScreenLife::endingTheProgramDuringARampSaysWhatStoppedIt_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("stopped");
    QTest::newRow("Exit") << QStringLiteral("exit")
                          << QStringLiteral("Stopped by closing the program at line 1, current ");
    QTest::newRow("signal") << QStringLiteral("signal")
                            << QStringLiteral(
                                   "Stopped by the system's request to end the program at line 1, current ");
}

// Ending the program while a script ramps the current stops the ramp, and the last box names the
// cause and the line.
void TstScreenLife::endingTheProgramDuringARampSaysWhatStoppedIt() {
    QFETCH(QString, way);
    QFETCH(QString, stopped);
    Rig r;
    r.main.openScreen(QStringLiteral("frmProgram"));
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    QWidget* program = r.screen("frmProgram");
    program->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"))
        ->setPlainText(QStringLiteral("Current = 10"));
    // The simulator's current starts at 0, so the ramp to 10 takes many late replies and is still
    // running when the program ends.
    r.sim().state().setCurrent = 0;
    r.sim().injectFault({SimFault::Late, 40, 1000000});
    // Queued ahead of the run for the "Start ?" box; the Exit row queues a second Yes for "Stop
    // ?". The signal row ends without asking.
    r.dialogs.answer(MsgAnswer::Yes); // "Start ?"
    QTest::mouseClick(program->findChild<QPushButton*>(QStringLiteral("cmdRun")), Qt::LeftButton);
    // stoppable() going true shows the run has begun, and a non-empty log shows it has sent
    // frames.
    QTRY_VERIFY(r.main.comm().stoppable());
    QTRY_VERIFY(!r.frames().isEmpty());
    if (way == QLatin1String("exit")) {
        r.dialogs.answer(MsgAnswer::Yes); // "Stop ?"
        r.main.action(QStringLiteral("mnuExit"))->trigger();
    } else {
        r.main.endOnRequest();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!r.main.portOpen(), 10000);
    // On failure every box text shown is joined into the message.
    QVERIFY2(r.dialogs.shown().last().text.startsWith(stopped), qPrintable(r.dialogs.texts().join(u'|')));
}

// A close-box click while a two-frame setting is half sent waits for the setting to finish before
// the screen closes.
void TstScreenLife::closeBoxWaitsForTheSettingInFlight() {
    Rig r;
    r.main.openScreen(QStringLiteral("frmTwin"));
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    QPointer<QWidget> twin = r.screen("frmTwin");
    r.sim().clearLog();
    r.pace();
    QTest::mouseClick(r.control<QPushButton>("frmTwin", "cmdPIVSet"), Qt::LeftButton);
    // Two thirds of the pace: the first frame is out and its reply is not yet back when the close
    // box is clicked.
    QTest::qWait(PaceMs * 2 / 3);
    Rig::clickCloseBox(twin);
    QTRY_VERIFY_WITH_TIMEOUT(!twin, 5000);
    // The setting went out whole, then the screen closed.
    QStringList codes;
    for (const QString& f : r.frames()) codes << f.section(u':', 0, 0);
    // Codes 117 and 118 lead the log. The close did not cut the setting short after its first
    // frame.
    QCOMPARE(codes.mid(0, 2), (QStringList{"117", "118"}));
    // A close that broke the exchange would show an error box; none of the boxes shown may mention
    // one.
    QVERIFY(r.dialogs.texts().isEmpty() || !r.dialogs.texts().join(u' ').contains(QLatin1String("Error")));
}

void TstScreenLife::closingDuringARunAsksAndStopsIt_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("stopped");
    QTest::addColumn<QStringList>("lastFrames");
    QTest::newRow("program") << QStringLiteral("frmProgram")
                             << QStringLiteral("Stopped by the operator at line 1, current ") << QStringList{};
    QTest::newRow("burst table") << QStringLiteral("frmBurstProgram")
                                 << QStringLiteral("Stopped by the operator at entry ") << QStringList{"93:1"};
}

// Closing a running screen asks "Stop ?". No keeps the run going, and Yes stops it as the Stop
// button does, without the end mark.
void TstScreenLife::closingDuringARunAsksAndStopsIt() {
    QFETCH(QString, screen);
    QFETCH(QString, stopped);
    QFETCH(QStringList, lastFrames);
    Rig r;
    r.main.openScreen(screen);
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    QPointer<QWidget> s = r.main.findScreen(screen);
    QPushButton* start = nullptr;
    if (screen == QLatin1String("frmProgram")) {
        s->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"))->setPlainText(QStringLiteral("Current = 10"));
        start = s->findChild<QPushButton*>(QStringLiteral("cmdRun"));
    } else {
        auto* freq = s->findChild<QLineEdit*>(QStringLiteral("txtfreq"));
        for (const char* f : {"1000", "2000", "3000", "4000"}) {
            // Next is clicked only once the current entry holds text, so each of the four
            // frequencies goes into an entry of its own.
            if (freq->text().size()) QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("cmdNext")), Qt::LeftButton);
            freq->setText(QString::fromLatin1(f));
        }
        start = s->findChild<QPushButton*>(QStringLiteral("cmdSet"));
    }
    r.sim().state().setCurrent = 0;
    r.sim().injectFault({SimFault::Late, 40, 1000000});
    r.dialogs.answer(MsgAnswer::Yes); // "Start ?"
    QTest::mouseClick(start, Qt::LeftButton);
    QTRY_VERIFY(r.main.comm().stoppable());
    // The run gets 100 ms to send frames before the log is cleared, so what follows comes from the
    // close alone.
    QTest::qWait(100);
    r.sim().clearLog();
    // Closing asks first; No keeps the run going.
    r.dialogs.answer(MsgAnswer::No);
    Rig::clickCloseBox(s);
    QVERIFY2(r.dialogs.shown().last().caption == QLatin1String("Stop ?"), qPrintable(r.dialogs.texts().join(u'|')));
    QVERIFY(s && s->isVisible());
    QVERIFY(r.main.comm().stoppable());
    r.dialogs.answer(MsgAnswer::Yes);
    Rig::clickCloseBox(s);
    QTRY_VERIFY_WITH_TIMEOUT(!s, 10000);
    // It ended as Stop ends it: its message, then the window went.
    QVERIFY2(r.dialogs.shown().last().text.startsWith(stopped), qPrintable(r.dialogs.shown().last().text));
    const QStringList after = r.frames();
    // The burst row expects "93:1" as its last frame. The program row's empty list makes this
    // compare the empty tail and always pass.
    QCOMPARE(after.mid(after.size() - lastFrames.size()), lastFrames);
    // The burst table's end-mark frame must not follow a run stopped by closing.
    QVERIFY(!after.contains(QStringLiteral("94:1280,0,0,0,0,0"))); // no end mark
}

// A script's setting that arrives while a replayed handler shows a box is answered "ERR busy" at
// once. It does not wait for the box to close.
void TstScreenLife::aScriptsLineMeetingAReplayedBoxIsBusyAtOnce() {
    Rig r;
    auto script = client(r);
    r.pace();
    QTest::mouseClick(r.control<QPushButton>("frmPulse", "cmdRepGet"), Qt::LeftButton);
    // This click is held behind the live cmdRepGet handler, so its EnterPassword box comes later,
    // when the hold is replayed.
    QTest::mouseClick(r.control<QPushButton>("frmPulse", "cmdOffSet"), Qt::LeftButton);
    // A setting waits its turn (a query answers at once from the latest readings).
    script->write("Rep Rate = 1000\n");
    QString reply;
    bool boxOpenAtReply = false;
    r.dialogs.onShow = [&](const ShownDialog& d) {
        // The reply must be readable while EnterPassword is still open. The 10 s loop turns events
        // inside the box as a real box would.
        if (d.text != QLatin1String("EnterPassword")) return;
        QElapsedTimer t;
        t.start();
        while (!script->canReadLine() && t.elapsed() < 10000) QTest::qWait(5);
        boxOpenAtReply = script->canReadLine();
        reply = QString::fromUtf8(script->readLine()).trimmed();
    };
    // Cancel for the password prompt, then Cancel for the message that follows it.
    r.dialogs.answerCancel();
    r.dialogs.answer(MsgAnswer::Cancel);
    // Bounds for a loaded machine under the sanitizers.
    QTRY_VERIFY_WITH_TIMEOUT(r.dialogs.texts().contains(QStringLiteral("U didn't set the QSW OffTime!")), 30000);
    QVERIFY(boxOpenAtReply);
    QVERIFY2(reply.startsWith(QLatin1String("ERR busy")), qPrintable(reply));
}

// A menu-bar click among 3000 queued script queries opens its menu within 500 ms, and the queries
// go on being answered after it.
void TstScreenLife::theOperatorsClickPassesAStreamOfQueries() {
    Rig r;
    auto script = client(r);
    QByteArray lines;
    for (int i = 0; i < 3000; ++i) lines += "Current?\n";
    script->write(lines);
    // The stream is under way.
    QTRY_VERIFY(script->canReadLine());
    QTest::qWait(200);
    QMenu* options = r.main.action(QStringLiteral("mnuOption"))->menu();
    QElapsedTimer t;
    t.start();
    r.clickMenuBar("mnuOption");
    QTRY_VERIFY_WITH_TIMEOUT(options->isVisible(), 2000);
    // The time starts before the click and covers the menu's opening, so a stream that starved the
    // event loop would show here.
    QVERIFY2(t.elapsed() < 500, qPrintable(QString::number(t.elapsed())));
    options->close();
    // The script's lines went on after it.
    int replies = 0;
    QElapsedTimer more;
    more.start();
    // At least 100 more replies must come within 5 s of the menu closing.
    while (replies < 100 && more.elapsed() < 5000) {
        QTest::qWait(5);
        while (script->canReadLine()) {
            script->readLine();
            ++replies;
        }
    }
    QVERIFY(replies >= 100);
}

void TstScreenLife::anImpatientOperatorAtARealBoxDuringALongOperation_data() {
    QTest::addColumn<QString>("operation"); // program, settings, ramp (a script's), burst, copy, motor
    QTest::addColumn<QString>("box");       // what opens it: "close screen", "close program", "no reply"
    QTest::addColumn<QString>("act");       // what the operator does while it is open
    QTest::addColumn<int>("answer");        // the box's answer (MsgAnswer)
    QTest::addColumn<QString>("outcome");   // the start of the operation's last word (a script's reply)
    QTest::addColumn<bool>("closes");       // the program ends
    QTest::addColumn<int>("code");          // the operation's own frames
    QTest::addColumn<bool>("goesOn");       // ... go on after the box

    // The MsgAnswer values go in as int because the column is int; the test compares them the same
    // way.
    const int no = int(MsgAnswer::No), ok = int(MsgAnswer::Ok), yes = int(MsgAnswer::Yes);
    const int cancel = int(MsgAnswer::Cancel);
    QTest::newRow("program run, Escape in Stop ? keeps it")
        << "program"
        << "close screen"
        << "escape" << no << "The Program has been successfully completed" << false << Cmd::SetCurrent
        << true;
    QTest::newRow("program run, Stop behind the time-out box, then Enter")
        << "program"
        << "no reply"
        << "stop, enter" << ok << "Error in setting Current" << false << Cmd::SetCurrent << false;
    QTest::newRow("settings file, Yes in the program's Stop ?")
        << "settings"
        << "close program"
        << "yes" << yes << "Stopped by closing the program at line 1" << true << Cmd::SetCurrent << false;
    QTest::newRow("settings file, the program closed behind the time-out box")
        << "settings"
        << "no reply"
        << "close program, enter" << ok << "Error in setting Current" << true << Cmd::SetCurrent << false;
    QTest::newRow("script's ramp, Escape in the program's Stop ? keeps it")
        << "ramp"
        << "close program"
        << "escape" << no << "OK" << false << Cmd::SetCurrent << true;
    QTest::newRow("script's ramp, Yes in the program's Stop ?")
        << "ramp"
        << "close program"
        << "yes" << yes << "" << true << Cmd::SetCurrent << false;
    QTest::newRow("burst, Enter in Stop ? keeps it")
        << "burst"
        << "close screen"
        << "enter" << no << "The Burst Program has been successfully completed" << false
        << Cmd::WriteBurstEntry << true;
    QTest::newRow("burst, Yes in Stop ? after the screen's close box behind it")
        << "burst"
        << "close screen"
        << "close screen, yes" << yes << "Stopped by the operator at entry" << false << Cmd::WriteBurstEntry
        << false;
    QTest::newRow("memory copy, Escape in the time-out box closes the program")
        << "copy"
        << "no reply"
        << "escape" << cancel << "" << true << Cmd::ReadMemory << false;
    QTest::newRow("memory copy, Enter in the program's Stop ? keeps it")
        << "copy"
        << "close program"
        << "enter" << no << "Memory is copied sucessfully" << false << Cmd::ReadMemory << true;
    QTest::newRow("motor wait, Enter in the time-out box ends the wait")
        << "motor"
        << "no reply"
        << "enter" << ok << "" << false << Cmd::ReadMotorBusy << false;
}

// Real QMessageBoxes are opened by a long operation, and the operator acts on them through Qt.
// After each box the operation either goes on or stops, ends with its own last word, and leaves no
// input held.
void TstScreenLife::anImpatientOperatorAtARealBoxDuringALongOperation() {
    QFETCH(QString, operation);
    QFETCH(QString, box);
    QFETCH(QString, act);
    QFETCH(int, answer);
    QFETCH(QString, outcome);
    QFETCH(bool, closes);
    QFETCH(int, code);
    QFETCH(bool, goesOn);
    RealRig r;
    SimController& sim = r.main.simulator();
    // Every proceed question met along the way is answered Yes, so only the row's own box needs a
    // decision.
    r.watch.always(QStringLiteral("Are You Sure You Want to Proceed ?"),
                   [](QMessageBox* b) { fixture::BoxWatch::press(b, QMessageBox::Yes); });
    const QString copy = r.folder.filePath(QStringLiteral("copy.Mem"));
    std::unique_ptr<QTcpSocket> script;
    QString screenName, startName;
    // Each starts from 0 A, stepping 0.01 A a reply.
    sim.state().setCurrent = 0;
    if (operation == QLatin1String("program")) {
        screenName = QStringLiteral("frmProgram"), startName = QStringLiteral("cmdRun");
        r.main.openScreen(screenName);
        QVERIFY(fixture::WaitIdle(r.main.comm()));
        r.screen(screenName)
            ->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"))
            ->setPlainText("Current = 1");
    } else if (operation == QLatin1String("settings")) {
        screenName = QStringLiteral("frmSettings"), startName = QStringLiteral("cmdSet");
        // The file has one CRLF line. Its path is queued for the program's open dialog, which
        // mnuload1 then shows.
        const QString file = r.folder.filePath(QStringLiteral("run.Par"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Current = 1\r\n");
        f.close();
        r.dialogs.paths << file;
        r.main.action(QStringLiteral("mnuload1"))->trigger();
        QVERIFY(fixture::WaitIdle(r.main.comm()));
    } else if (operation == QLatin1String("burst")) {
        screenName = QStringLiteral("frmBurstProgram"), startName = QStringLiteral("cmdSet");
        r.main.openScreen(screenName);
        QVERIFY(fixture::WaitIdle(r.main.comm()));
        QWidget* s = r.screen(screenName);
        auto* freq = s->findChild<QLineEdit*>(QStringLiteral("txtfreq"));
        // Twenty entries of 1000·i Hz make a table long enough to outlast more than three of its
        // own frames before the box.
        for (int i = 1; i <= 20; ++i) {
            if (freq->text().size())
                QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("cmdNext")), Qt::LeftButton);
            freq->setText(QString::number(1000 * i));
        }
    } else if (operation == QLatin1String("copy")) {
        screenName = QStringLiteral("Memoryaccess"), startName = QStringLiteral("Command1");
        r.main.openScreen(screenName);
        QVERIFY(fixture::WaitIdle(r.main.comm()));
        // The save path is queued now, ready for the file dialog the copy will ask.
        r.dialogs.paths << copy;
    } else if (operation == QLatin1String("ramp")) {
        RemoteControl& remote = r.main.remoteControl();
        remote.setTokenFolder(r.folder.path());
        QVERIFY(remote.enable(0));
        script = std::make_unique<QTcpSocket>();
        script->connectToHost(QHostAddress::LocalHost, remote.server().port());
        script->write("AUTH " + remote.token() + '\n');
        QTRY_VERIFY_WITH_TIMEOUT(script->canReadLine(), 30000);
        QCOMPARE(script->readLine().trimmed(), QByteArray("OK"));
    } else {
        screenName = QStringLiteral("frmPhase"), startName = QStringLiteral("cmdCW");
        r.main.openScreen(screenName);
        QVERIFY(fixture::WaitIdle(r.main.comm()));
        // A stuck motor 0 keeps the motor wait polling its busy state, so the operation has no end
        // of its own.
        sim.setMotorStuck(0, true);
        r.screen(screenName)
            ->findChild<QLineEdit*>(QStringLiteral("txtStePos"))
            ->setText(QStringLiteral("500"));
    }
    // The ramp row has no screen; its operation is the script's line.
    QPointer<QWidget> screen = script ? nullptr : r.screen(screenName);
    QVERIFY(script || screen);
    // A slow line; where the box is the time-out's, the 12th reply of the operation never comes.
    const bool noReply = box == QLatin1String("no reply");
    sim.injectFault({SimFault::Late, 20, noReply ? 11 : 1000000});
    // After eleven late replies the lost twelfth raises the Communication Error box for this
    // operation.
    if (noReply) sim.injectFault({SimFault::NoReply, 0, 1});
    sim.clearLog();

    qsizetype sentAtAnswer = -1;
    QString boxText;
    // Runs inside the row's box. It records the box text and the number of frames sent at that
    // moment, then does each step in order, stopping once the box has closed.
    auto operatorActs = [&](QMessageBox* b) {
        boxText = b->text();
        sentAtAnswer = r.frames().size();
        QPointer<QMessageBox> open(b);
        for (const QString& step : act.split(QStringLiteral(", "))) {
            // A step that closed the box, such as Escape, leaves the rest of the steps undone.
            if (!open) return;
            if (step == QLatin1String("escape"))
                QTest::keyClick(b, Qt::Key_Escape);
            else if (step == QLatin1String("enter"))
                QTest::keyClick(b, Qt::Key_Return);
            else if (step == QLatin1String("yes"))
                fixture::BoxWatch::press(b, QMessageBox::Yes);
            else if (step == QLatin1String("stop")) {
                // Behind the box: Qt keeps the click from it.
                auto* stop = screen ? screen->findChild<QPushButton*>(QStringLiteral("cmdStopRun")) : nullptr;
                QVERIFY(stop && stop->isVisible());
                QTest::mouseClick(stop, Qt::LeftButton);
            } else if (step == QLatin1String("close screen"))
                Rig::clickCloseBox(screen);
            else if (step == QLatin1String("close program")) {
                // The program asks in a box of its own over this one; Yes.
                r.watch.on(QStringLiteral("An operation is still running."),
                           [](QMessageBox* ask) { fixture::BoxWatch::press(ask, QMessageBox::Yes); });
                r.main.close();
            }
        }
    };
    // Closing the program and closing a screen ask in differently worded boxes; the watch waits
    // for the one the row opens.
    const QString closeAsk = box == QLatin1String("close program")
                                 ? QStringLiteral("An operation is still running.")
                                 : QStringLiteral("An operation of this window is still running.");
    r.watch.on(noReply ? QStringLiteral("Communication Error") : closeAsk, operatorActs);

    // Started as the operator starts it; the click on the start button again
    // while it runs is held and comes to nothing once its screen has gone.
    if (script)
        script->write("Current = 1\n");
    else
        QTest::mouseClick(screen->findChild<QPushButton*>(startName), Qt::LeftButton);
    // Counts the frames carrying the operation's own command code, from index from on.
    auto own = [&r, code](qsizetype from) {
        int n = 0;
        for (const QString& f : r.frames().mid(from))
            n += f.section(u':', 0, 0).toInt() == code;
        return n;
    };
    // The operation must have sent more than three of its own frames before the box is brought up.
    QTRY_VERIFY_WITH_TIMEOUT(own(0) > 3, 30000);
    // The screen goes when the program ends, or when its close box stops the operation.
    const bool screenGoes = closes || (box == QLatin1String("close screen") && !goesOn);
    // The second click on start is held while the operation runs. The row then checks it sent
    // nothing after the screen went.
    if (screen && screenGoes) QTest::mouseClick(screen->findChild<QPushButton*>(startName), Qt::LeftButton);
    // No-reply rows open their time-out box on their own; the other rows open theirs by closing
    // the screen or the program.
    if (!noReply) {
        if (box == QLatin1String("close screen"))
            Rig::clickCloseBox(screen);
        else
            r.main.close();
    }
    QTRY_VERIFY_WITH_TIMEOUT(r.watch.fired(noReply ? QStringLiteral("Communication Error") : closeAsk),
                             30000);
    // The answer recorded for the box, such as No from Escape in "Stop ?" or Cancel from Escape in
    // the time-out box, must match the row.
    QTRY_VERIFY_WITH_TIMEOUT(r.dialogs.answerOf(boxText).has_value(), 30000);
    QCOMPARE(int(*r.dialogs.answerOf(boxText)), answer);

    // Rows that end the program wait up to 60 s for the port to close before anything else is
    // checked.
    if (closes) QTRY_VERIFY_WITH_TIMEOUT(!r.main.portOpen(), 60000);
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    QTRY_VERIFY_WITH_TIMEOUT(!r.main.comm().dialogs().anyOpen(), 30000);
    // The operation's last word is the last box shown; for the ramp it is replaced by the script's
    // reply, or by an empty line when the socket dropped.
    QString last = r.dialogs.boxes.isEmpty() ? QString() : r.dialogs.boxes.last().text;
    if (script) {
        // A script whose line the program's end cut short is not told it went well.
        QTRY_VERIFY_WITH_TIMEOUT(
            script->canReadLine() || script->state() == QAbstractSocket::UnconnectedState, 30000);
        last = QString::fromUtf8(script->readLine()).trimmed();
        QVERIFY2(!closes || !last.startsWith(QLatin1String("OK")), qPrintable(last));
    }
    QVERIFY2(outcome.isEmpty() || last.startsWith(outcome),
             qPrintable(r.dialogs.texts().join(u'|') + u'|' + last));

    // After the box: the operation went on, or sent nothing more of its own
    // than the exchange in flight.
    const int after = own(sentAtAnswer);
    const QStringList frames = r.frames();
    if (goesOn)
        QVERIFY2(after > 3, qPrintable(frames.mid(sentAtAnswer).join(u' ')));
    else
        QVERIFY2(after <= 1, qPrintable(frames.mid(sentAtAnswer).join(u' ')));
    // The copy file exists exactly when the copy went on past its box.
    if (operation == QLatin1String("copy")) QCOMPARE(QFile::exists(copy), goesOn);
    if (screenGoes) QTRY_VERIFY_WITH_TIMEOUT(!screen, 30000);
    // Nothing is left held for later.
    for (QObject* o : r.main.children())
        if (auto* gate = dynamic_cast<InputGate*>(o)) QTRY_COMPARE_WITH_TIMEOUT(gate->held(), 0, 10000);
    // The motor is freed again once the checks are done.
    if (operation == QLatin1String("motor")) sim.setMotorStuck(0, false);
}

QTEST_MAIN(TstScreenLife)
#include "tst_screenlife.moc"
