// The main window: feature configuration from the option bytes, the home
// layout, screen closing, keypad lock and the help entries.

#include "MainRig.h"
#include "link/FrameCodec.h"
#include "link/MemoryMap.h"
#include "platform/CWButton.h"
#include "remote/RemoteControl.h"
#include "shell/ConfigureFeatures.h"
#include "shell/ManualSections.h"
#include "shell/ScreenCatalog.h"
#include "tests/fixture/CloseBox.h"
#include "tests/fixture/RunHandler.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleOptionTitleBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {
// Walks the thirteen action names in the fixed order below and keeps those whose action is
// visible, so the result keeps that order; each expected list in optionBytes_data must therefore
// name its menus in the same order.
QStringList visibleMenus(const frm1Main& w) {
    QStringList out;
    for (const char* n : {"mnuOption", "mnuHome", "mnuDiode", "mnuChiller", "mnuHarmonic", "mnufps", "mnuTwinPulse",
                          "mnuBurst", "mnuPowAtt", "mnuProgram", "mnuHelp", "mnusetup", "mnusubadmin"})
        if (w.action(QString::fromLatin1(n))->isVisible()) out << QString::fromLatin1(n);
    return out;
}
// Collects the class name of the widget inside each MDI subwindow and sorts them, so comparisons
// do not depend on opening or stacking order; the home layout gives frmControl, frmDiode,
// frmPulse, frmWarn.
QStringList openScreens(const frm1Main& w) {
    QStringList out;
    for (QMdiSubWindow* s : w.area()->subWindowList())
        out << QString::fromLatin1(s->widget()->metaObject()->className());
    out.sort();
    return out;
}
// An empty manual and its section index beside the test, and a PATH of the
// test's choosing, for as long as it lives.
struct ManualBeside {
    // PATH is replaced first, whatever happens next. If either file is already there, nothing is
    // written and placed stays false, so the caller's QVERIFY(placed) stops the test. Otherwise
    // the manual is created empty and the index receives the given bytes; placed is true only when
    // both files opened and every byte of the index was written.
    ManualBeside(const QByteArray& searchPath, const QByteArray& sections) {
        qputenv("PATH", searchPath);
        if (QFile::exists(manual) || QFile::exists(index)) return;
        QFile pdf(manual), pages(index);
        placed = pdf.open(QIODevice::WriteOnly) && pages.open(QIODevice::WriteOnly) &&
                 pages.write(sections) == sections.size();
    }
    // Puts back the PATH captured at construction and deletes both files.
    ~ManualBeside() {
        qputenv("PATH", path);
        QFile::remove(manual);
        QFile::remove(index);
    }
    // Default member initializers run in declaration order before the constructor body, so this
    // holds the PATH from before the qputenv in the constructor replaced it.
    const QByteArray path = qgetenv("PATH");
    // Beside the test executable: the place whose path the "Cannot open file" message in
    // helpAndToolbar names first.
    const QString manual = QCoreApplication::applicationDirPath() + QStringLiteral("/Laserworddoc.pdf");
    const QString index = QCoreApplication::applicationDirPath() + QStringLiteral("/Laserworddoc.sections");
    // Stays false when a file already existed or any open or write failed.
    bool placed = false;
};
} // namespace

// Every slot builds its own MainRig or main window, so no window or simulator state is carried
// between slots; each _data slot feeds the slot of the same name one row at a time.
class TstMainWindow : public QObject {
    Q_OBJECT
private slots:
    void beforeLoginNothingButTheLogin();
    void optionBytes_data();
    void optionBytes();
    void configurationStopsAtTheFirstFailedRead();
    void homeLayoutAndCloseScreensKeepTheStatusMonitor();
    void keypadLockAndUnlock();
    void diodeControlsFollowTheDiodesFromTheStart_data();
    void diodeControlsFollowTheDiodesFromTheStart();
    void cancelInsideAnotherBoxClosesOnlyAfterItsHandler();
    void helpAndToolbar();
    void diodeScreensOpenFromMenusAndButtons_data();
    void diodeScreensOpenFromMenusAndButtons();
    void parameterFileWhileTheLineIsBusySaysSo();
    void settingsWindowHoldsTheMenusUntilEscape_data();
    void settingsWindowHoldsTheMenusUntilEscape();
    void manualOpenerThatFailsIsReported_data();
    void manualOpenerThatFailsIsReported();
    void leftoverSaveFilesGoOnceAMinuteOld_data();
    void leftoverSaveFilesGoOnceAMinuteOld();
    void oneClickOnTheCloseBoxCloses_data();
    void oneClickOnTheCloseBoxCloses();
    void everyMenuOfTheBarHasALetterOfItsOwn();
    void everyScreenHasItsSectionInTheManual();
    void f1OpensTheManualAtTheScreensSection();
    void f1WithNothingToOpenTheManualSaysSo();
    void parameterFileWindowByKeysAlone_data();
    void parameterFileWindowByKeysAlone();
    void remoteControlMenuOffersThePortAskedFor();
};

// Before login only frmLogin is open, no menu or toolbar shows, and nothing has been sent to the
// simulator.
void TstMainWindow::beforeLoginNothingButTheLogin() {
    MainRig r;
    QCOMPARE(r.main.windowTitle(), QStringLiteral("LASER Controller V1.6"));
    QVERIFY(visibleMenus(r.main).isEmpty());
    QVERIFY(r.main.toolbar()->isHidden());
    QCOMPARE(openScreens(r.main), QStringList{"frmLogin"});
    // Its size from the layout table; its place is the middle of the area (tst_loginscale).
    QCOMPARE(r.login()->parentWidget()->size(), QSize(320, 300));
    QVERIFY(r.sim().receivedFrames().isEmpty());
    QVERIFY(r.main.action("mnudual")->isChecked());
    QVERIFY(!r.main.action("mnuremote")->isChecked());
}

// Each row sets four memory words in the simulator; the column names carry the addresses that
// optionBytes checks the reads go to. The other columns list what must be visible afterwards for
// that role.
void TstMainWindow::optionBytes_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("w254");
    QTest::addColumn<int>("w250");
    QTest::addColumn<int>("w772");
    QTest::addColumn<int>("w768");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QList<int>>("buttons");   // toolbar buttons 9..13 and 15 visible
    QTest::addColumn<QStringList>("harmonic"); // harmonic menu entries visible
    QTest::addColumn<QList<int>>("entries");   // drop-down entries visible

    // The four menus every row shows, and the whole of the user row's menu list.
    const QStringList base = {"mnuOption", "mnuHome", "mnuDiode", "mnuHelp"};
    QTest::newRow("admin, everything")
        << "admin" << 0x3C01 << 0x00 << 0x00 << 0x0C
        << QStringList{"mnuOption", "mnuHome", "mnuDiode", "mnuChiller", "mnuHarmonic", "mnufps", "mnuTwinPulse",
                       "mnuBurst", "mnuPowAtt", "mnuProgram", "mnuHelp", "mnusetup"}
        << QList<int>{9, 10, 11, 12, 13, 15}
        << QStringList{"mnuCrysPos", "mnuBeam", "mnuPhaseMat", "mnuwavelength", "mnuCrysTemp"}
        << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("subadmin, harmonic options absent, no FPS")
        << "subadmin" << 0x0800 << 0x1C << 0x02 << 0x08
        << QStringList{"mnuOption", "mnuHome", "mnuDiode", "mnuHarmonic", "mnuProgram", "mnuHelp", "mnusubadmin"}
        << QList<int>{10, 15} << QStringList{"mnuwavelength", "mnuCrysTemp"} << QList<int>{4};
    QTest::newRow("user, nothing") << "user" << 0xC3FF << 0xFF << 0xFF << 0xF3 << base << QList<int>{}
                                   << QStringList{"mnuCrysTemp"} << QList<int>{};
}

// Sets the four words and the role, opens the simulated port, runs ConfigureFeatures as one
// exchange and waits for it to finish before checking frames and visibility.
void TstMainWindow::optionBytes() {
    QFETCH(QString, role);
    QFETCH(int, w254);
    QFETCH(int, w250);
    QFETCH(int, w772);
    QFETCH(int, w768);
    QFETCH(QStringList, menus);
    QFETCH(QList<int>, buttons);
    QFETCH(QStringList, harmonic);
    QFETCH(QList<int>, entries);
    MainRig r;
    // The four memory names line up with the four addresses checked below, which fixes which
    // column lands in which read.
    r.sim().setMemoryWord(Mem::Option1, quint16(w254));
    r.sim().setMemoryWord(Mem::Availability1, quint16(w250));
    r.sim().setMemoryWord(Mem::Availability2, quint16(w772));
    r.sim().setMemoryWord(Mem::Option2, quint16(w768));
    r.main.setUser(role);
    QVERIFY(r.main.openPort(QStringLiteral("SIM")));
    // WaitIdle blocks until the exchange has finished, so the frame log and the menus are final
    // when checked.
    r.main.comm().run(&r.main, [&r] { return ConfigureFeatures(r.main); });
    fixture::WaitIdle(r.main.comm());
    // No dialog: all four reads were answered.
    QVERIFY(r.dialogs.shown().isEmpty());
    // The four reads, in order, one word each.
    const QList<QByteArray> frames = r.sim().receivedFrames();
    QCOMPARE(frames.size(), 4);
    // Reads must go in exactly this order; a reordering fails the frame-by-frame comparison even
    // if the resulting menus are right.
    const int addresses[] = {254, 250, 772, 768};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(frames.at(i) + '\r', EncodeFrame(127, {quint16(addresses[i]), 256}));
    QCOMPARE(visibleMenus(r.main), menus);
    // Button 14 is a separator in the toolbar layout, so it is skipped. Buttons 9 to 13 and 15
    // carry the keys chiller, harmonic, twinpulse, pow, burst and program; in the subadmin row
    // only 10 and 15 show, matching mnuHarmonic and mnuProgram in its menu list.
    for (int b : {9, 10, 11, 12, 13, 15}) QCOMPARE(r.main.toolbarButton(b)->isVisible(), buttons.contains(b));
    for (const char* n : {"mnuCrysPos", "mnuBeam", "mnuPhaseMat", "mnuwavelength", "mnuCrysTemp"})
        QCOMPARE(r.main.action(QString::fromLatin1(n))->isVisible(), harmonic.contains(QString::fromLatin1(n)));
    // Drop-down entries are numbered 1 to 5; the admin row expects all five, the subadmin row only
    // 4, the user row none.
    for (int e = 1; e <= 5; ++e) QCOMPARE(r.main.harmonicEntry(e)->isVisible(), entries.contains(e));
}

// With the injected fault only one frame is sent and one dialog shown, so the remaining three
// reads are never attempted.
void TstMainWindow::configurationStopsAtTheFirstFailedRead() {
    MainRig r;
    r.main.setUser(QStringLiteral("admin"));
    QVERIFY(r.main.openPort(QStringLiteral("SIM")));
    r.sim().setMemoryWord(Mem::Option1, 0);
    r.sim().injectFault({SimFault::NoReply, 0, 1});
    // The answer is queued before the dialog appears; the scripted dialogs use it when the failure
    // box is shown.
    r.dialogs.answer(MsgAnswer::Ok);
    r.main.comm().run(&r.main, [&r] { return ConfigureFeatures(r.main); });
    fixture::WaitIdle(r.main.comm());
    QCOMPARE(r.dialogs.shown().size(), 1);
    QCOMPARE(r.sim().receivedFrames().size(), 1);
    // After the failed read the admin sees the base menus plus mnusetup, and this set of toolbar
    // buttons stays visible: the failure hides none of them.
    QCOMPARE(visibleMenus(r.main), (QStringList{"mnuOption", "mnuHome", "mnuDiode", "mnuHelp", "mnusetup"}));
    for (int b : {2, 3, 5, 6, 8, 9, 10, 11, 12, 13, 15, 16, 18})
        QVERIFY2(r.main.toolbarButton(b)->isVisible(), qPrintable(QString::number(b)));
}

// The window is never shown here, so isVisibleTo checks the toolbar's own visibility relative to
// the main window rather than on screen.
void TstMainWindow::homeLayoutAndCloseScreensKeepTheStatusMonitor() {
    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QVERIFY(!r.login());
    QVERIFY(r.main.toolbar()->isVisibleTo(&r.main));
    QCOMPARE(openScreens(r.main), (QStringList{"frmControl", "frmDiode", "frmPulse", "frmWarn"}));
    // Places from the layout table, in pixels at 96 dpi.
    const QList<QPair<QString, QRect>> places = {{"frmControl", QRect(5, 3, 387, 280)},
                                                 {"frmDiode", QRect(5, 286, 387, 304)},
                                                 {"frmPulse", QRect(393, 3, 400, 590)},
                                                 {"frmWarn", QRect(793, 3, 218, 590)}};
    for (const auto& p : places) QCOMPARE(r.main.findScreen(p.first)->parentWidget()->geometry(), p.second);
    // The status monitor stays for the whole run: no close box on its frame alone.
    for (const auto& p : places)
        QCOMPARE(bool(r.main.findScreen(p.first)->parentWidget()->windowFlags() & Qt::WindowCloseButtonHint),
                 p.first != QLatin1String("frmWarn"));

    // Closing screens leaves frmWarn alone open.
    r.main.CloseScreens();
    QCOMPARE(openScreens(r.main), QStringList{"frmWarn"});
    // "Home" brings the layout back, the status monitor kept (not reopened).
    QWidget* monitor = r.main.findScreen(QStringLiteral("frmWarn"));
    // Toolbar button 2 carries the key "home".
    r.main.toolbarButton(2)->trigger();
    QCOMPARE(openScreens(r.main), (QStringList{"frmControl", "frmDiode", "frmPulse", "frmWarn"}));
    QCOMPARE(r.main.findScreen(QStringLiteral("frmWarn")), monitor);
    // Home again with the layout already open must not duplicate any screen: still four entries.
    r.main.action(QStringLiteral("mnuHome"))->trigger();
    QCOMPARE(openScreens(r.main), (QStringList{"frmControl", "frmDiode", "frmPulse", "frmWarn"}));
}

// The CWAccess button on frmControl mirrors the keypad lock; its value follows each lock and
// unlock below.
void TstMainWindow::keypadLockAndUnlock() {
    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    auto* access = r.main.findScreen(QStringLiteral("frmControl"))->findChild<CWButton*>(QStringLiteral("CWAccess"));
    QVERIFY(access);
    // Clearing the log makes the lock command frame 0.
    r.sim().clearLog();
    // Locking sends the frame, checks mnuremote, unchecks mnudual, sets CWAccess and puts the
    // simulator in remote.
    r.main.toolbarButton(5)->trigger(); // "Lock LCD"
    QCOMPARE(r.sim().receivedFrames().value(0) + '\r', EncodeFrame(3, {256}));
    QVERIFY(r.main.action("mnuremote")->isChecked());
    QVERIFY(!r.main.action("mnudual")->isChecked());
    QVERIFY(access->value());
    QVERIFY(r.sim().state().remote);

    // Not acknowledged: marks and switch stay.
    r.sim().injectFault({SimFault::Status, 5, 1});
    r.main.action(QStringLiteral("mnudual"))->trigger();
    QCOMPARE(r.dialogs.texts(), (QStringList{"Data Value Out Of range Error", "Bad response..Acknowledgement Error"}));
    QVERIFY(r.main.action("mnuremote")->isChecked());
    QVERIFY(!r.main.action("mnudual")->isChecked());
    QVERIFY(access->value());

    // Without the fault the same entry unlocks: the marks swap back, CWAccess clears and the last
    // frame is the unlock command.
    r.main.action(QStringLiteral("mnudual"))->trigger();
    QVERIFY(r.main.action("mnudual")->isChecked());
    QVERIFY(!r.main.action("mnuremote")->isChecked());
    QVERIFY(!access->value());
    QCOMPARE(r.sim().receivedFrames().last() + '\r', EncodeFrame(3, {0}));
}

// Rows run with the simulator's diodes off and on at login.
void TstMainWindow::diodeControlsFollowTheDiodesFromTheStart_data() {
    QTest::addColumn<bool>("diodesOn");
    QTest::newRow("diodes off") << false;
    QTest::newRow("diodes on") << true;
}

// The diodes' state is set before login, so the enabled state must come from the values read at
// login rather than from a later timer tick.
void TstMainWindow::diodeControlsFollowTheDiodesFromTheStart() {
    QFETCH(bool, diodesOn);
    MainRig r;
    r.sim().state().diodesOn = diodesOn;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QWidget* diode = r.main.findScreen(QStringLiteral("frmDiode"));
    QVERIFY(diode);
    // The panel loads before the diode screen exists; no tick has run yet.
    for (const char* name : {"CWKnob1", "cwSetCur"})
        QCOMPARE(diode->findChild<QWidget*>(QLatin1String(name))->isEnabled(), diodesOn);
}

// The Q-switch is on before login so CWQsw starts set; clicking it asks for confirmation, and
// inside that box the diode timer is fired.
void TstMainWindow::cancelInsideAnotherBoxClosesOnlyAfterItsHandler() {
    MainRig r;
    r.sim().state().qswitchOn = true;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    r.main.show();
    QPointer<QWidget> panel = r.main.findScreen(QStringLiteral("frmControl"));
    auto* qsw = panel->findChild<CWButton*>(QStringLiteral("CWQsw"));
    QVERIFY(qsw->value());
    bool nested = false;
    int sentDuringTheBox = -1;
    // While the operator reads "Are you sure ...", the diode screen's timer
    // fires: its handler is still running, so the tick is skipped.
    r.dialogs.onShow = [&](const ShownDialog& d) {
        // The hook also fires for later boxes; the nested flag limits the work to the first "Are
        // you sure" box.
        if (nested || !d.text.startsWith(QStringLiteral("Are you sure"))) return;
        nested = true;
        const int before = r.sim().receivedCodes().size();
        auto* tick = r.main.findScreen(QStringLiteral("frmDiode"))->findChild<QTimer*>(QStringLiteral("Timer1"));
        // Emitting the timer's timeout signal through invokeMethod runs the tick handler as a real
        // timeout would; processEvents lets any queued sends happen before counting.
        QMetaObject::invokeMethod(tick, "timeout");
        QCoreApplication::processEvents();
        // Frames received during the box; 0 means the tick sent nothing while the click's handler
        // was still open.
        sentDuringTheBox = r.sim().receivedCodes().size() - before;
    };
    // Queued before the click so the confirmation is answered Yes.
    r.dialogs.answer(MsgAnswer::Yes); // the confirmation
    QTest::mouseClick(qsw, Qt::LeftButton);
    QVERIFY(nested);
    QCOMPARE(sentDuringTheBox, 0);
    // The QPointer is still set: the panel was not deleted while its handler ran. One box only,
    // the main window still visible and the Q-switch off in the simulator.
    QVERIFY(panel);
    QCOMPARE(r.dialogs.shown().size(), 1);
    QVERIFY(r.main.isVisible());
    QVERIFY(!r.sim().state().qswitchOn);
}

// No manual exists beside the test, so the Help entry and its toolbar button both report the two
// places looked in.
void TstMainWindow::helpAndToolbar() {
    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    r.dialogs.clear();
    r.sim().clearLog();
    // The manual is not beside the test program.
    r.main.action(QStringLiteral("mnuSoftMan"))->trigger();
    const QString dir = QCoreApplication::applicationDirPath();
    // The second path is cleaned: with the program in /x/build/tests it reads
    // /x/build/share/doc/laser-controller/Laserworddoc.pdf.
    const QString missing =
        QStringLiteral("Cannot open file ") + dir + QStringLiteral("/Laserworddoc.pdf\n") +
        QStringLiteral("The file does not exist (nor ") +
        QDir::cleanPath(dir + QStringLiteral("/../share/doc/laser-controller/Laserworddoc.pdf")) +
        QStringLiteral(").");
    QCOMPARE(r.dialogs.texts(), QStringList{missing});
    QCOMPARE(r.dialogs.shown().first().caption, QStringLiteral("Sorry !"));
    QCOMPARE(r.dialogs.shown().first().icon, MsgIcon::Critical);
    r.dialogs.clear();
    r.main.findChild<QAction*>(QStringLiteral("tb_softman"))->trigger();
    QCOMPARE(r.dialogs.texts(), QStringList{missing});

    // The bodies of the drop-down buttons do nothing.
    const QStringList before = openScreens(r.main);
    // Button 10 carries "harmonic" and 16 "manual"; triggering their actions opens no screen and
    // sends no frame.
    r.main.toolbarButton(10)->trigger();
    r.main.toolbarButton(16)->trigger();
    QCOMPARE(openScreens(r.main), before);
    QVERIFY(r.sim().receivedFrames().isEmpty());

    // The toolbar as laid out: keys, captions and tooltips.
    const QStringList keys = {"", "home", "exit", "", "remote", "keypadon", "", "diode", "chiller", "harmonic",
                              "twinpulse", "pow", "burst", "", "program", "manual", "", "about"};
    for (int i = 1; i <= 18; ++i) {
        QAction* a = r.main.toolbarButton(i);
        QVERIFY(a);
        QCOMPARE(a->isSeparator(), keys.at(i - 1).isEmpty());
        if (!a->isSeparator()) QCOMPARE(a->data().toString(), keys.at(i - 1));
    }
    QCOMPARE(r.main.toolbarButton(5)->toolTip(), QStringLiteral("Lock LCD Keypad (Remote Mode of Operation)"));
    // Ctrl+X is the exit shortcut.
    QCOMPARE(r.main.action("mnuExit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QVERIFY(r.main.action("mnuChiller")->isEnabled());
    QVERIFY(r.main.toolbarButton(9)->isEnabled());
    QVERIFY(r.main.action("mnuHome")->isEnabled());

    // F1 does what the Help entry does, also from a screen's text box.
    r.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.main));
    r.main.openScreen(QStringLiteral("frmProgram"));
    QWidget* editor = r.main.findScreen(QStringLiteral("frmProgram"))->findChild<QWidget*>("RichTextBox1");
    QVERIFY(editor);
    editor->setFocus();
    r.dialogs.clear();
    QTest::keyClick(editor, Qt::Key_F1);
    QCOMPARE(r.dialogs.texts().size(), 1);
    QVERIFY2(r.dialogs.texts().first().startsWith(QStringLiteral("Cannot open file ")), qPrintable(r.dialogs.texts().first()));
}

// Rows pair each menu entry with its toolbar action, both opening the same screen in the same
// place.
void TstMainWindow::diodeScreensOpenFromMenusAndButtons_data() {
    QTest::addColumn<QString>("entry"); // a menu entry or a toolbar button's action
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QRect>("place"); // empty: fills the area
    // From x 5 to 790 with the same top and height as the home columns, so it stops short of
    // frmWarn's column at 793.
    const QRect working(5, 3, 786, 590);
    QTest::newRow("mnuDiode") << "mnuDiode"
                              << "frmDiodeScreen" << working;
    QTest::newRow("tb_diode") << "tb_diode"
                              << "frmDiodeScreen" << working;
    QTest::newRow("mnuChiller") << "mnuChiller"
                                << "frmChiller" << working;
    QTest::newRow("tb_chiller") << "tb_chiller"
                                << "frmChiller" << working;
    QTest::newRow("mnuCrysTemp") << "mnuCrysTemp"
                                 << "frmCrysTemp" << working;
    QTest::newRow("tb_crystemp") << "tb_crystemp"
                                 << "frmCrysTemp" << working;
    // An empty rect means the frame must cover the whole viewport.
    QTest::newRow("mnuSetting1") << "mnuSetting1"
                                 << "frmSetup" << QRect();
}

// The window is shown and exposed first so the viewport has its real size before the frame's
// geometry is compared.
void TstMainWindow::diodeScreensOpenFromMenusAndButtons() {
    QFETCH(QString, entry);
    QFETCH(QString, screen);
    QFETCH(QRect, place);
    MainRig r;
    r.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.main));
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QAction* a = r.main.findChild<QAction*>(entry);
    QVERIFY(a && a->isEnabled());
    // Opening the screen closes the home layout, so the sorted list is the screen plus frmWarn.
    a->trigger();
    // The home layout closes; the status monitor stays.
    QCOMPARE(openScreens(r.main), (QStringList{screen, "frmWarn"}));
    QCOMPARE(r.main.findScreen(screen)->parentWidget()->geometry(),
             place.isEmpty() ? r.main.area()->viewport()->rect() : place);
    // On failure the message lists every dialog text, joined with " | ".
    QVERIFY2(r.dialogs.shown().isEmpty(), qPrintable(r.dialogs.texts().join(" | ")));
}

// The dual-mode exchange goes unanswered; from inside its error box, while the line is still held,
// the save entry is chosen.
void TstMainWindow::parameterFileWhileTheLineIsBusySaysSo() {
    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    r.dialogs.clear();
    // Chosen while the box of a failed exchange is still open.
    r.sim().injectFault({SimFault::NoReply, 0, 1});
    bool chosen = false;
    r.dialogs.onShow = [&](const ShownDialog&) {
        // The busy message itself also shows a box; the flag keeps the hook from choosing the
        // entry again.
        if (chosen) return;
        chosen = true;
        r.main.action(QStringLiteral("mnusaveas1"))->trigger();
    };
    r.main.action(QStringLiteral("mnudual"))->trigger();
    fixture::WaitIdle(r.main.comm());
    QVERIFY(chosen);
    // value(1) yields an empty string if there was no second box, so a missing message fails the
    // comparison instead of reading out of range.
    QCOMPARE(r.dialogs.texts().value(1),
             QStringLiteral("The line to the controller is busy with another exchange. "
                            "Please try again in a moment."));
    // No parameter-file window was opened while the line was busy.
    QVERIFY(!r.main.findScreen(QStringLiteral("frmSettings")));
}

// Rows cover the save and the load entries, each opening frmSettings.
void TstMainWindow::settingsWindowHoldsTheMenusUntilEscape_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("save") << "mnusaveas1";
    QTest::newRow("load") << "mnuload1";
}

// The parameter-file window lies over the other screens: nothing may open behind
// it, and Escape leaves it as Cancel does.
void TstMainWindow::settingsWindowHoldsTheMenusUntilEscape() {
    // A one-line parameter file with CRLF endings is written, and its name is queued as the file
    // dialog's answer.
    QFETCH(QString, entry);
    MainRig r;
    r.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.main));
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    const QString file = r.folder.filePath(QStringLiteral("s.Par"));
    QFile par(file);
    QVERIFY(par.open(QIODevice::WriteOnly));
    par.write("Current = 5\r\n");
    par.close();
    r.dialogs.answerText(file);
    // Enabled before, disabled while frmSettings is open, enabled again once Escape has closed it.
    QVERIFY(r.main.menuBar()->isEnabled() && r.main.toolbar()->isEnabled());
    r.main.action(entry)->trigger();
    QPointer<QWidget> settings = r.main.findScreen(QStringLiteral("frmSettings"));
    QVERIFY(settings);
    QVERIFY(!r.main.menuBar()->isEnabled());
    QVERIFY(!r.main.toolbar()->isEnabled());
    QWidget* text = settings->findChild<QWidget*>(QStringLiteral("RichTextBox1"));
    QVERIFY(text);
    text->setFocus();
    QTest::keyClick(text, Qt::Key_Escape);
    // The window may be deleted later than the key press, so the check retries until the QPointer
    // clears.
    QTRY_VERIFY(!settings);
    QVERIFY(r.main.menuBar()->isEnabled());
    QVERIFY(r.main.toolbar()->isEnabled());
    QVERIFY(QFile::exists(file)); // Cancel saves nothing and removes nothing
}

// Exit code 0 expects no message; 3 and 4 each expect their own reason after the file name.
void TstMainWindow::manualOpenerThatFailsIsReported_data() {
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("reason"); // empty: no message
    QTest::newRow("a viewer opened it") << 0 << QString();
    QTest::newRow("no viewer installed") << 3 << "No program to open this kind of file is installed.";
    QTest::newRow("the opener failed") << 4 << "The desktop's opener (xdg-open) failed with exit code 4.";
}

// The desktop's opener starts, and only then finds out whether it can open the
// manual: its answer is heard, not taken for granted.
void TstMainWindow::manualOpenerThatFailsIsReported() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The script writes its first argument to the marker file and exits with the row's code.
    QFETCH(int, exitCode);
    QFETCH(QString, reason);
    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("asked"));
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write(
        QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexit %2\n").arg(marker).arg(exitCode).toUtf8());
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The temporary directory goes first in PATH so this xdg-open is found before any installed
    // one.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    // The manual beside the program, for this test only.
    const QString manual = QCoreApplication::applicationDirPath() + QStringLiteral("/Laserworddoc.pdf");
    // The check refuses to run over an existing manual, which the guard below would delete.
    QVERIFY(!QFile::exists(manual));
    QFile pdf(manual);
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    // The guard restores PATH and removes the manual even when a QVERIFY returns early; it is
    // destroyed before bin, whose directory holds the script.
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        QFile::remove(manual);
    });

    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    r.dialogs.clear();
    r.main.action(QStringLiteral("mnuSoftMan"))->trigger();
    // The marker appears once the opener has run, so its exit code is known by the time the report
    // is checked.
    QTRY_VERIFY(QFile::exists(marker));
    if (reason.isEmpty()) {
        // A wait long enough for a wrong report to appear before asserting there is none.
        QTest::qWait(300); // time for a report that must not come
        QVERIFY2(r.dialogs.shown().isEmpty(), qPrintable(r.dialogs.texts().join(" | ")));
        return;
    }
    // Message form: "Cannot open file ", the manual path, a newline, then the reason for the exit
    // code.
    QTRY_COMPARE(r.dialogs.texts(),
                 QStringList{QStringLiteral("Cannot open file ") + manual + QChar(u'\n') + reason});
    QCOMPARE(r.dialogs.shown().first().caption, QStringLiteral("Sorry !"));
#else
    QSKIP("the desktop opens documents itself here");
#endif
}

// 60 seconds is the boundary: exactly a minute old is removed, 59 seconds is kept.
void TstMainWindow::leftoverSaveFilesGoOnceAMinuteOld_data() {
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("removed");
    QTest::newRow("an hour old") << 3600 << true;
    QTest::newRow("exactly a minute old") << 60 << true;
    QTest::newRow("59 s: another copy may still be saving") << 59 << false;
    QTest::newRow("just written") << 0 << false;
}

// What a killed save left beside the credential file goes when the program starts.
void TstMainWindow::leftoverSaveFilesGoOnceAMinuteOld() {
    // The leftover's modification time is set back by the row's age before the program starts.
    QFETCH(int, ageSeconds);
    QFETCH(bool, removed);
    QTemporaryDir folder;
    const QString leftover = folder.filePath(QStringLiteral("binary.txt.qWeRtY"));
    QFile f(leftover);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(
        f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    f.close();
    // The main window is built directly, not through MainRig, so the program folder can be set
    // before start() looks there.
    ScriptedDialogs dialogs;
    frm1Main main{dialogs};
    main.setProgramFolder(folder.path());
    main.start();
    QCOMPARE(QFile::exists(leftover), !removed);
}

// Rows are screens opened by name and closed through their frame's close box.
void TstMainWindow::oneClickOnTheCloseBoxCloses_data() {
    QTest::addColumn<QString>("screen");
    QTest::newRow("program editor") << "frmProgram";
    QTest::newRow("burst editor") << "frmBurstProgram";
    QTest::newRow("chiller") << "frmChiller";
}

void TstMainWindow::oneClickOnTheCloseBoxCloses() {
    QFETCH(QString, screen);
    MainRig r;
    r.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.main));
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    r.main.openScreen(screen);
    QPointer<QWidget> opened = r.main.findScreen(screen);
    QVERIFY(opened);
    auto* window = qobject_cast<QMdiSubWindow*>(opened->parentWidget());
    // The close box's point within the subwindow frame comes from the fixture.
    const QPoint box = fixture::CloseBoxPoint(window);
    // The pointer arrives from the toolbar, then one click.
    QTest::mouseMove(&r.main, r.main.toolbar()->geometry().center());
    QTest::mouseMove(window, box);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, box);
    // Closing may delete the screen later, so the check retries until the QPointer clears.
    QTRY_VERIFY(!opened);
}

void TstMainWindow::everyMenuOfTheBarHasALetterOfItsOwn() {
    MainRig r;
    // The bar is read after startRecords, and must hold more than ten entries.
    r.main.startRecords(r.folder.filePath(QStringLiteral("records.sqlite")));
    QHash<QString, QString> taken;
    const auto entries = r.main.menuBar()->actions();
    QVERIFY(entries.size() > 10);
    for (const QAction* a : entries) {
        if (a->isSeparator()) continue;
        // QKeySequence::mnemonic gives the key marked by & in the text, or an empty sequence when
        // none is marked.
        const QString key = QKeySequence::mnemonic(a->text()).toString();
        QVERIFY2(!key.isEmpty(), qPrintable(a->text() + QStringLiteral(": no letter")));
        // taken maps each letter to the first entry that used it, so a clash names both entries.
        QVERIFY2(!taken.contains(key), qPrintable(a->text() + QStringLiteral(" and ") + taken.value(key)));
        taken.insert(key, a->text());
    }
}

// Every screen's section name must be a level 2 or 3 heading of the manual source, and, when the
// build wrote a page index, a line of that index.
void TstMainWindow::everyScreenHasItsSectionInTheManual() {
    QFile manual(QStringLiteral(LC_MANUAL_MD));
    QVERIFY(manual.open(QIODevice::ReadOnly));
    QStringList headings;
    // MultilineOption makes ^ and $ match at each line; the lazy capture drops trailing spaces, so
    // "## Chiller  " yields "Chiller".
    static const QRegularExpression heading(QStringLiteral("^#{2,3} +(.+?) *$"),
                                            QRegularExpression::MultilineOption);
    for (auto it = heading.globalMatch(QString::fromUtf8(manual.readAll())); it.hasNext();)
        headings << it.next().captured(1);
    ScreenCatalog catalog;
    RegisterHomeScreens(catalog);
    RegisterDiodeScreens(catalog);
    RegisterPulseScreens(catalog);
    RegisterMotionScreens(catalog);
    RegisterProgramScreens(catalog);
    RegisterShellScreens(catalog);
    // The catalog is filled from all six registrations and must hold at least 21 screens.
    QVERIFY(catalog.size() >= 21);
    // The built manual's index of pages, where the build has written it.
    QFile index(QStringLiteral(LC_MANUAL_INDEX));
    // The index is optional: when it cannot be opened only the headings are checked.
    const bool built = index.open(QIODevice::ReadOnly);
    const QString pages = built ? QString::fromUtf8(index.readAll()) : QString();
    // Three windows that the catalog does not hold are checked as well.
    const QStringList windows = catalog.keys() + QStringList{"frmLogin", "frmTrends", "frmEventLog"};
    for (const QString& screen : windows) {
        const QString section = ManualSection(screen);
        QVERIFY2(headings.contains(section), qPrintable(screen + QStringLiteral(": \"") + section + u'"'));
        if (built)
            QVERIFY2(QRegularExpression(QStringLiteral("(^|\n)[1-9][0-9]*\t") +
                                        QRegularExpression::escape(section) + QStringLiteral("\n"))
                         .match(pages)
                         .hasMatch(),
                     qPrintable(section));
    }
}

void TstMainWindow::f1OpensTheManualAtTheScreensSection() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's choice is mupdf; both it and the query are stand-ins that note what they are asked.
    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("asked"));
    // Writes an executable shell script of the given name into bin.
    auto script = [&](const char* name, const QString& body) {
        QFile f(bin.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\n").toUtf8() + body.toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    script("xdg-mime", QStringLiteral("echo mupdf.desktop\n"));
    // The arguments go to a .tmp file that is then moved onto the marker, so askedFor never reads
    // a half-written answer.
    script("mupdf", QStringLiteral("echo \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(marker));
    // bin first in PATH, and an index of three pages for the manual placed beside the program.
    ManualBeside beside(QFile::encodeName(bin.path()) + ':' + qgetenv("PATH"),
                        "1\tFirst start\n9\tChiller screen (menu Chiller)\n15\t3. The home layout\n");
    QVERIFY(beside.placed);
    const QString& manual = beside.manual;
    // Empty while the marker is missing, so QTRY_COMPARE keeps polling until the viewer has
    // written it.
    auto askedFor = [&]() -> QString {
        QFile f(marker);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    };

    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    const QString shown = QFileInfo(manual).absoluteFilePath();
    // frmChiller maps to page 9; frmControl, reached through Home, to page 15, whose section is
    // "3. The home layout". Each expects "<absolute manual path> <page>".
    for (const auto& [screen, page] : {std::pair{"frmChiller", "9"}, std::pair{"frmControl", "15"}}) {
        // Removing the marker keeps the first screen's answer from passing for the second.
        QFile::remove(marker);
        if (QString::fromLatin1(screen) == u"frmChiller")
            r.main.openScreen(QStringLiteral("frmChiller"));
        else
            r.main.goHome();
        QWidget* w = r.main.findScreen(QString::fromLatin1(screen));
        QVERIFY(w);
        // The help key acts on the active subwindow, so the screen is made active first.
        r.main.area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        r.main.action(QStringLiteral("actHelpKey"))->trigger();
        QTRY_COMPARE(askedFor(), shown + u' ' + QString::fromLatin1(page));
    }
    QVERIFY(r.dialogs.shown().isEmpty());
#else
    QSKIP("the viewers that take a page are looked for on Linux desktops");
#endif
}

// The temporary directory alone forms PATH, so no program named by name can be found through it.
void TstMainWindow::f1WithNothingToOpenTheManualSaysSo() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Neither a viewer that takes a page nor the desktop's opener: F1 says what
    // the Help entry says, rather than nothing.
    QTemporaryDir bin;
    ManualBeside beside(QFile::encodeName(bin.path()), "9\tChiller screen (menu Chiller)\n");
    QVERIFY(beside.placed);

    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    r.dialogs.clear();
    r.main.action(QStringLiteral("mnuSoftMan"))->trigger();
    QTRY_COMPARE(r.dialogs.texts().size(), 1);
    // The Help entry's message is kept and F1 must then show the same text with the same caption.
    const QString helpEntry = r.dialogs.texts().first();
    QVERIFY2(helpEntry.contains(QStringLiteral("No program to open PDF files was found")),
             qPrintable(helpEntry));
    r.dialogs.clear();
    r.main.openScreen(QStringLiteral("frmChiller"));
    QWidget* w = r.main.findScreen(QStringLiteral("frmChiller"));
    QVERIFY(w);
    r.main.area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    r.main.action(QStringLiteral("actHelpKey"))->trigger();
    QTRY_COMPARE(r.dialogs.texts(), QStringList{helpEntry});
    QCOMPARE(r.dialogs.shown().first().caption, QStringLiteral("Sorry !"));
#else
    QSKIP("the viewers that take a page are looked for on Linux desktops");
#endif
}

void TstMainWindow::parameterFileWindowByKeysAlone_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("save") << "mnusaveas1";
    QTest::newRow("load") << "mnuload1";
}

// Focus needs an active window, so the main window must be active before any key is sent.
void TstMainWindow::parameterFileWindowByKeysAlone() {
    // Tab leaves the text for the buttons, and each button has its Alt key:
    // the window is finished without the mouse, and nothing typed lands in the text.
    QFETCH(QString, entry);
    const bool saving = entry == u"mnusaveas1";
    MainRig r;
    r.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&r.main));
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    const QString file = r.folder.filePath(QStringLiteral("keys.Par"));
    // Only the load row needs a file to read, and its name is queued for the file dialog.
    if (!saving) {
        QFile par(file);
        QVERIFY(par.open(QIODevice::WriteOnly));
        par.write("Current = 5\r\n");
        par.close();
        r.dialogs.answerText(file);
    }
    r.main.action(entry)->trigger();
    QPointer<QWidget> settings = r.main.findScreen(QStringLiteral("frmSettings"));
    QVERIFY(settings);
    auto* text = settings->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
    QVERIFY(text);
    // The window is used only after its text has filled in and the line is free.
    QTRY_VERIFY(!text->toPlainText().isEmpty());
    QTRY_VERIFY(!r.main.comm().busy());
    const QString before = text->toPlainText();
    text->setFocus();
    QTRY_VERIFY(text->hasFocus());
    // Tab must move focus to a button and leave the text unchanged: no tab character is inserted.
    QTest::keyClick(text, Qt::Key_Tab);
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    QVERIFY2(button,
             QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    // The first button reached differs: cmdSave when saving, cmdSet when loading.
    QCOMPARE(button->objectName(), saving ? QStringLiteral("cmdSave") : QStringLiteral("cmdSet"));
    QCOMPARE(text->toPlainText(), before);
    text->setFocus();
    r.dialogs.clear();
    if (saving) {
        // Saved, the window has done its work and goes; the file holds the text as shown.
        r.dialogs.answerText(file);
        QTest::keyClick(text, Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!settings);
        QCOMPARE(r.dialogs.shown().first().kind, QStringLiteral("save"));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(saved.readAll()),
                 QString(before).replace(u'\n', QStringLiteral("\r\n")));
        return;
    }
    // The confirmation is answered No, so Alt+P asks "Start ?" and changes nothing in the text.
    r.dialogs.answer(MsgAnswer::No); // "Are You Sure You Want to Proceed ?"
    QTest::keyClick(text, Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(r.dialogs.shown().size(), 1);
    QCOMPARE(r.dialogs.shown().first().caption, QStringLiteral("Start ?"));
    QCOMPARE(text->toPlainText(), before);
    // Alt+C cancels and the window closes, leaving the file in place.
    QTest::keyClick(text, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(!settings);
    QVERIFY(QFile::exists(file)); // Cancel removes nothing
}

void TstMainWindow::remoteControlMenuOffersThePortAskedFor() {
    // A port another program holds: turning remote control on fails, and the
    // menu then offers that port again, not the usual one.
    QTcpServer holder;
    // Listening on localhost with no port given picks a free one; the server holds it while the
    // test runs.
    QVERIFY(holder.listen(QHostAddress::LocalHost));
    const quint16 port = holder.serverPort();
    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QString why;
    // Enabling on the held port fails and gives a reason.
    QVERIFY(!r.main.remoteControl().enable(port, &why));
    QVERIFY(!why.isEmpty());
    QAction* toggle = r.main.action(QStringLiteral("mnuremotecontrol"));
    QVERIFY(toggle);
    // The entry's text names the refused port; had the server got 41234, it must contain "port
    // 41234". The toggle stays unchecked.
    QVERIFY2(toggle->text().contains(QStringLiteral("port %1").arg(port)), qPrintable(toggle->text()));
    QVERIFY(!toggle->isChecked());
}

// QTEST_MAIN creates the application object and runs the private slots, with no scale factor set,
// unlike tst_loginscale.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
