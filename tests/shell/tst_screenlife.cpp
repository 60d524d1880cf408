// A screen's life and the operator's input against a slow line: held input is
// replayed one event at a time and never behind a box, a screen goes only when
// its work has ended, closing waits for a setting or asks to stop a run, Exit
// sends what the screens owe the controller, and a script's lines neither meet
// a box in silence nor starve the operator.

#include "MainRig.h"
#include "platform/CWNumEdit.h"
#include "remote/RemoteControl.h"
#include "remote/RemoteServer.h"
#include "tests/fixture/CloseBox.h"
#include "tests/fixture/FrameText.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

namespace {

// Every reply of the controller comes this late, as on a slow line.
constexpr int PaceMs = 300;

struct Rig : MainRig {
    Rig() {
        main.comm().setTimeoutMs(1500);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
        sim().setNoise(false);
    }
    void pace() { sim().injectFault({SimFault::Late, PaceMs, 1000000}); }
    template <class T = QWidget> T* screen(const char* name) {
        return qobject_cast<T*>(main.findScreen(QString::fromLatin1(name)));
    }
    template <class T> T* control(const char* screenName, const char* name) {
        QWidget* s = screen(screenName);
        return s ? s->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    QStringList frames() {
        QStringList out;
        for (const QByteArray& f : main.simulator().receivedFrames()) out << FrameText(f);
        return out;
    }
    void clickMenuBar(const char* action) {
        QMenuBar* bar = main.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(main.action(QString::fromLatin1(action))).center());
    }
    // A real click on a screen's close box.
    static void clickCloseBox(QWidget* screen) {
        fixture::ClickCloseBox(qobject_cast<QMdiSubWindow*>(screen->parentWidget()));
    }
    // A box shown by the scripted dialogs stays open this long, the event loop
    // turning, as a real box's own loop turns while the operator reads it.
    void boxesStayOpen(int ms) {
        dialogs.onShow = [ms](const ShownDialog&) { QTest::qWait(ms); };
    }
};

std::unique_ptr<QTcpSocket> client(Rig& r) {
    r.main.remoteControl().setTokenFolder(r.folder.path());
    QString why;
    if (!r.main.remoteControl().server().isListening() && !r.main.remoteControl().enable(0, &why)) qWarning() << why;
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, r.main.remoteControl().server().port());
    QElapsedTimer t;
    t.start();
    while (s->state() != QAbstractSocket::ConnectedState && t.elapsed() < 3000) QTest::qWait(5);
    s->write("AUTH " + r.main.remoteControl().token() + '\n');
    while (!s->canReadLine() && t.elapsed() < 6000) QTest::qWait(5);
    if (s->readLine().trimmed() != "OK") qWarning() << "AUTH refused";
    return s;
}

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
};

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
    QVERIFY(r.main.comm().handlerLive());
    QTest::mouseClick(entry, Qt::LeftButton);
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(entry, QStringLiteral("99"));
    QTest::keyClick(entry, Qt::Key_Return);
    r.clickMenuBar("mnuChiller");
    bool chillerInsideTheBox = false, diodeInsideTheBox = true, sawBox = false;
    r.dialogs.onShow = [&](const ShownDialog& d) {
        if (!d.text.startsWith(QLatin1String("Temperature out of range"))) return;
        sawBox = true;
        QTest::qWait(400);
        chillerInsideTheBox = r.main.findScreen(QStringLiteral("frmChiller")) != nullptr;
        diodeInsideTheBox = diode && !diode->property("lcClosed").toBool();
    };
    QTRY_VERIFY_WITH_TIMEOUT(r.screen("frmChiller"), 10000);
    QVERIFY(sawBox);
    // The Chiller click came after the box, as it came after Enter.
    QVERIFY(!chillerInsideTheBox);
    QVERIFY(diodeInsideTheBox);
    QTRY_VERIFY(!diode);
}

void TstScreenLife::heldToolbarClickWaitsForTheAccessCodeHandler() {
    Rig r;
    QPointer<QWidget> pulse = r.screen("frmPulse");
    QVERIFY(pulse);
    r.control<CWNumEdit>("frmPulse", "cwOffTime")->setValue(500);
    r.pace();
    QTest::mouseClick(r.control<QPushButton>("frmPulse", "cmdRepGet"), Qt::LeftButton);
    QVERIFY(r.main.comm().handlerLive());
    // Set the off time (the access code is asked), then the toolbar's Home.
    QTest::mouseClick(r.control<QPushButton>("frmPulse", "cmdOffSet"), Qt::LeftButton);
    QToolBar* tools = r.main.toolbar();
    QTest::mouseClick(tools->widgetForAction(r.main.toolbarButton(2)), Qt::LeftButton);
    bool pulseKeptInsideTheBoxes = true;
    int boxes = 0;
    r.dialogs.answerText(QStringLiteral("wrong"));
    r.dialogs.answer(MsgAnswer::Cancel);
    r.dialogs.onShow = [&](const ShownDialog&) {
        ++boxes;
        QTest::qWait(200);
        pulseKeptInsideTheBoxes = pulseKeptInsideTheBoxes && pulse && !pulse->property("lcClosed").toBool();
    };
    QTRY_VERIFY_WITH_TIMEOUT(r.dialogs.texts().contains(QStringLiteral("U didn't set the QSW OffTime!")), 10000);
    QCOMPARE(boxes, 3); // the code, "Please Enter Correct Password", the outcome
    QVERIFY(pulseKeptInsideTheBoxes);
    // Then Home: the old pulse screen goes, the home layout has a new one.
    QTRY_VERIFY(!pulse);
    QTRY_VERIFY(r.screen("frmPulse"));
    r.sim().clearFaults();
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    QVERIFY(!r.frames().contains(QStringLiteral("26:500")));
}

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
        if (!d.text.startsWith(QLatin1String("Communication Error")) || pulse) return;
        pulse = r.screen("frmPulse");
        QVERIFY(pulse);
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
    QCOMPARE(r.frames().first(), QStringLiteral("127:768,256"));
}

void TstScreenLife::exitSendsTheMotorScreensClosingFrame_data() {
    QTest::addColumn<QString>("screen");
    QTest::newRow("phase matching") << QStringLiteral("frmPhase");
    QTest::newRow("wavelength") << QStringLiteral("frmwavelength");
    QTest::newRow("motor set-up") << QStringLiteral("frmmotor");
}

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
    QVERIFY(!r.main.isVisible());
    QVERIFY(!r.frames().isEmpty());
    QCOMPARE(r.frames().last(), QStringLiteral("4:0"));
    QVERIFY(!r.sim().state().motorScreen);
}

void TstScreenLife::leavingDuringALoadSendsNothingOfItAfter_data() {
    QTest::addColumn<QString>("way");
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

void TstScreenLife::leavingDuringALoadSendsNothingOfItAfter() {
    QFETCH(QString, way);
    QFETCH(QString, inFlight);
    QFETCH(QStringList, after);
    QFETCH(QString, waiting);
    Rig r;
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    r.sim().clearLog();
    r.pace();
    r.main.openScreen(QStringLiteral("frmwavelength"));
    QTRY_VERIFY_WITH_TIMEOUT(!r.frames().isEmpty() && r.frames().last() == inFlight, 10000);
    if (!waiting.isEmpty()) r.main.action(waiting)->trigger();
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

void TstScreenLife::endingTheProgramDuringARampSaysWhatStoppedIt() {
    QFETCH(QString, way);
    QFETCH(QString, stopped);
    Rig r;
    r.main.openScreen(QStringLiteral("frmProgram"));
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    QWidget* program = r.screen("frmProgram");
    program->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"))
        ->setPlainText(QStringLiteral("Current = 10"));
    r.sim().state().setCurrent = 0;
    r.sim().injectFault({SimFault::Late, 40, 1000000});
    r.dialogs.answer(MsgAnswer::Yes); // "Start ?"
    QTest::mouseClick(program->findChild<QPushButton*>(QStringLiteral("cmdRun")), Qt::LeftButton);
    QTRY_VERIFY(r.main.comm().stoppable());
    QTRY_VERIFY(!r.frames().isEmpty());
    if (way == QLatin1String("exit")) {
        r.dialogs.answer(MsgAnswer::Yes); // "Stop ?"
        r.main.action(QStringLiteral("mnuExit"))->trigger();
    } else {
        r.main.endOnRequest();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!r.main.portOpen(), 10000);
    QVERIFY2(r.dialogs.shown().last().text.startsWith(stopped), qPrintable(r.dialogs.texts().join(u'|')));
}

void TstScreenLife::closeBoxWaitsForTheSettingInFlight() {
    Rig r;
    r.main.openScreen(QStringLiteral("frmTwin"));
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    QPointer<QWidget> twin = r.screen("frmTwin");
    r.sim().clearLog();
    r.pace();
    QTest::mouseClick(r.control<QPushButton>("frmTwin", "cmdPIVSet"), Qt::LeftButton);
    QTest::qWait(PaceMs * 2 / 3);
    Rig::clickCloseBox(twin);
    QTRY_VERIFY_WITH_TIMEOUT(!twin, 5000);
    // The setting went out whole, then the screen closed.
    QStringList codes;
    for (const QString& f : r.frames()) codes << f.section(u':', 0, 0);
    QCOMPARE(codes.mid(0, 2), (QStringList{"117", "118"}));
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
    QCOMPARE(after.mid(after.size() - lastFrames.size()), lastFrames);
    QVERIFY(!after.contains(QStringLiteral("94:1280,0,0,0,0,0"))); // no end mark
}

void TstScreenLife::aScriptsLineMeetingAReplayedBoxIsBusyAtOnce() {
    Rig r;
    auto script = client(r);
    r.pace();
    QTest::mouseClick(r.control<QPushButton>("frmPulse", "cmdRepGet"), Qt::LeftButton);
    QTest::mouseClick(r.control<QPushButton>("frmPulse", "cmdOffSet"), Qt::LeftButton);
    // A setting waits its turn (a query answers at once from the latest readings).
    script->write("Rep Rate = 1000\n");
    QString reply;
    bool boxOpenAtReply = false;
    r.dialogs.onShow = [&](const ShownDialog& d) {
        if (d.text != QLatin1String("EnterPassword")) return;
        QElapsedTimer t;
        t.start();
        while (!script->canReadLine() && t.elapsed() < 3000) QTest::qWait(5);
        boxOpenAtReply = script->canReadLine();
        reply = QString::fromUtf8(script->readLine()).trimmed();
    };
    r.dialogs.answerCancel();
    r.dialogs.answer(MsgAnswer::Cancel);
    QTRY_VERIFY_WITH_TIMEOUT(r.dialogs.texts().contains(QStringLiteral("U didn't set the QSW OffTime!")), 10000);
    QVERIFY(boxOpenAtReply);
    QVERIFY2(reply.startsWith(QLatin1String("ERR busy")), qPrintable(reply));
}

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
    QVERIFY2(t.elapsed() < 500, qPrintable(QString::number(t.elapsed())));
    options->close();
    // The script's lines went on after it.
    int replies = 0;
    QElapsedTimer more;
    more.start();
    while (replies < 100 && more.elapsed() < 5000) {
        QTest::qWait(5);
        while (script->canReadLine()) {
            script->readLine();
            ++replies;
        }
    }
    QVERIFY(replies >= 100);
}

QTEST_MAIN(TstScreenLife)
#include "tst_screenlife.moc"
