// The program editor: the entry panel's lines, the command list and its file,
// the load's reads and what they disable, the ".Pro" files, running and printing.

#include "link/AppInfo.h"
#include "link/FrameCodec.h"
#include "link/MemoryMap.h"
#include "platform/CWButton.h"
#include "platform/CWNumEdit.h"
#include "platform/DesktopSettings.h"
#include "programs/ModValue.h"
#include "programs/RunProgress.h"
#include "programs/frmProgram.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"
#include "tests/shell/MainRig.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>
#include <memory>

namespace {

// Qt Test cases for the frmProgram program editor and the run progress it shows. Each case builds
// its screen through Rig on a TestHost that holds a simulated link, scripted dialog answers and a
// working folder. Rig::open creates the screen, runs load() and waits for the link to go idle, so
// every case starts after the option reads are done. Answers such as answerText, answer and
// answerBool are queued before the action whose dialog they answer. Cases then check the editor
// text, files in the folder, the command list, logged codes and the dialogs shown, while the
// main-window cases use MainRig instead. The readAll helper returns "<missing>" for a file it
// cannot open, so an absent file fails a byte comparison instead of matching empty content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Holds one host and at most one editor screen. Calling open() again assigns a new screen, which
// destroys the previous one after the new one is built, so its close-time writes (draft, command
// list) happen at that point.
struct Rig {
    TestHost host;
    std::unique_ptr<frmProgram> screen;
    QStringList hiddenMenus;
    // The role defaults to admin. The simulator's noise is off and its clock is pinned at zero, so
    // replies and timings repeat from run to run.
    explicit Rig(const QString& role = QStringLiteral("admin")) {
        host.role = role;
        host.sim.setNoise(false);
        host.sim.setClock([] { return qint64(0); });
    }
    // The menu filter is installed before load(), so load sees which menus are hidden. The wait
    // for an idle link means the option reads are finished before the test looks at the screen.
    frmProgram& open() {
        screen = std::make_unique<frmProgram>(host);
        // A menu counts as offered unless the test named it in hiddenMenus.
        screen->menuOffered = [this](const QString& m) { return !hiddenMenus.contains(m); };
        screen->load();
        fixture::WaitIdle(host.link);
        return *screen;
    }
    // The command list's file in the host folder. Tests write it before open() to seed the list,
    // and read it after the screen is destroyed.
    QString listPath() const { return host.folder.filePath(QStringLiteral("templst.txt")); }
    QString text() const { return screen->RichTextBox1->toPlainText(); }
    // Looks the button up by object name; the name must exist, because the result is used without
    // a check.
    void click(const char* name) { screen->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    // Toolbar actions are found by object name, such as "save", "open", "saveas" or "print".
    void tool(const char* key) { screen->Toolbar1->findChild<QAction*>(QString::fromLatin1(key))->trigger(); }
    // Requires at least one dialog to have been shown since the last clear.
    const ShownDialog& lastBox() const { return host.dialogsImpl.shown().last(); }
};

} // namespace

class tst_frmProgram : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test locations, so the settings and recent lists written
    // here stay apart from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void recentFilesOpenAsOpenDoes();
    void entryButtonsAppendTheirLines_data();
    void entryButtonsAppendTheirLines();
    void entryOutsideItsRangeIsRefusedInWords_data();
    void entryOutsideItsRangeIsRefusedInWords();
    void leavingAnEntryForItsButtonRefusesOnce();
    void diodeModeSwitchesTheCurrentFrame();
    void loadReadsOptionsAndDisables_data();
    void loadReadsOptionsAndDisables();
    void commandListRoundTrip();
    void listButtonsAndTheirMessages();
    void userSeesNoListEditing();
    void proFilesAndTheirDialogs();
    void runShowsSuccessOnlyAfterSuccess();
    void printsSelectionOncePerCopy_data();
    void runProgressCoversNoControl();
    void runProgressPaintsEachNewText_data();
    void runProgressPaintsEachNewText();
    void printsSelectionOncePerCopy();
    void mainWindowOpensEditorThenBurstEditor();
    void unsavedTextSurvivesEveryWayTheEditorCloses_data();
    void unsavedTextSurvivesEveryWayTheEditorCloses();
    void aDraftIsOnlyWhatWasNotSaved();
    void filesKeepTheirEncoding();
    void anEditChangesOnlyTheLinesItTouches_data();
    void anEditChangesOnlyTheLinesItTouches();
};

void tst_frmProgram::recentFilesOpenAsOpenDoes() {
    // The settings file is removed first, so the recent list starts empty and the placeholder
    // entry can be checked.
    QFile::remove(desktop::settingsFile());
    Rig rig;
    rig.open();
    auto& d = rig.host.dialogsImpl;
    const QString a = rig.host.folder.filePath(QStringLiteral("a.Pro"));
    const QString b = rig.host.folder.filePath(QStringLiteral("b.Pro"));
    auto* menu = rig.screen->Toolbar1->findChild<QMenu*>(QStringLiteral("mnuRecent"));
    QVERIFY(menu);
    // Emitting aboutToShow makes the menu rebuild its entries, as opening it would. Enabled
    // entries are reported by the file name in their data, disabled ones by their text, which is
    // how the placeholder shows up.
    auto entries = [&menu] {
        emit menu->aboutToShow();
        QStringList out;
        for (QAction* e : menu->actions())
            out << (e->isEnabled() ? QFileInfo(e->data().toString()).fileName() : e->text());
        return out;
    };
    QCOMPARE(entries(), QStringList{"No recent files"});

    // Saved and opened files are listed, newest first.
    rig.screen->RichTextBox1->setPlainText(QStringLiteral("FPS = ON \n"));
    // The queued answer makes Save As write the editor to a.Pro, which records it as a recent
    // file.
    d.answerText(a);
    rig.tool("saveas");
    // b.Pro is written directly and then opened through the dialog, which puts it ahead of a.Pro
    // in the list.
    QFile fb(b);
    QVERIFY(fb.open(QIODevice::WriteOnly));
    fb.write("WAIT = 2 \r\n");
    fb.close();
    d.answerText(b);
    rig.tool("open");
    QCOMPARE(entries(), (QStringList{"b.Pro", "a.Pro"}));
    // Numbered, so a key picks one.
    QVERIFY(menu->actions().at(0)->text().startsWith(QLatin1String("&1 ")));
    QVERIFY(menu->actions().at(1)->text().startsWith(QLatin1String("&2 ")));
    // The editor opened afresh: its first dialog starts where the last file was.
    rig.open();
    rig.tool("open");
    QCOMPARE(rig.lastBox().kind, QStringLiteral("open"));
    QCOMPARE(rig.lastBox().file.directory, QFileInfo(b).canonicalPath());
    menu = rig.screen->Toolbar1->findChild<QMenu*>(QStringLiteral("mnuRecent"));
    QCOMPARE(entries(), (QStringList{"b.Pro", "a.Pro"}));

    // An entry opens its file as Open does: text, name, and Save goes back to it.
    const int boxes = int(d.shown().size());
    menu->actions().at(1)->trigger();
    QCOMPARE(int(d.shown().size()), boxes);
    QCOMPARE(rig.text(), QStringLiteral("FPS = ON \n"));
    QCOMPARE(rig.screen->ProgramFileName, QStringLiteral("a.Pro"));
    // Opening a.Pro moves it to the top of the list.
    QCOMPARE(entries(), (QStringList{"a.Pro", "b.Pro"}));
    rig.screen->RichTextBox1->setPlainText(QStringLiteral("PIV = ON \n"));
    rig.tool("save");
    // Save writes straight back to a.Pro, with the editor's line feed turned into CRLF.
    QCOMPARE(readAll(a), QByteArray("PIV = ON \r\n"));

    // A file that is no longer text is refused with Open's message, and nothing changes.
    QVERIFY(fb.open(QIODevice::WriteOnly));
    fb.write(QByteArray("\x00\x01\x02\xff", 4));
    fb.close();
    // Entry 1 is now b.Pro, because a.Pro moved to the top.
    menu->actions().at(1)->trigger();
    QCOMPARE(rig.lastBox().caption, QStringLiteral("Error !"));
    QVERIFY(rig.lastBox().text.startsWith(QStringLiteral("The file ")));
    QCOMPARE(rig.text(), QStringLiteral("PIV = ON \n"));
    QCOMPARE(rig.screen->ProgramFileName, QStringLiteral("a.Pro"));
    // A file gone is not offered.
    QVERIFY(QFile::remove(b));
    QCOMPARE(entries(), QStringList{"a.Pro"});
}

void tst_frmProgram::entryButtonsAppendTheirLines_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value"); // "on"/"off" for switches, typed text for entries
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("line");
    QTest::newRow("qsw on") << "CWQsw"
                            << "on"
                            << "cmdQsw"
                            << "Qsw = ON \n";
    QTest::newRow("qsw off") << "CWQsw"
                             << "off"
                             << "cmdQsw"
                             << "Qsw = OFF \n";
    QTest::newRow("source int") << "CWFreqSrc"
                                << "on"
                                << "cmdfreqSrc"
                                << "Frequency Source = INT \n";
    QTest::newRow("source ext") << "CWFreqSrc"
                                << "off"
                                << "cmdfreqSrc"
                                << "Frequency Source = EXT \n";
    QTest::newRow("mode I") << "CWDioMode"
                            << "on"
                            << "cmdDioMode"
                            << "Diode Mode = I \n";
    QTest::newRow("mode P") << "CWDioMode"
                            << "off"
                            << "cmdDioMode"
                            << "Diode Mode = P \n";
    QTest::newRow("shutter") << "CWShut"
                             << "on"
                             << "cmdShut"
                             << "Shutter = ON \n";
    QTest::newRow("fps") << "CWFPS"
                         << "off"
                         << "cmdFPS"
                         << "FPS = OFF \n";
    QTest::newRow("diode") << "CWDiode"
                           << "on"
                           << "cmdDiode"
                           << "Diode = ON \n";
    QTest::newRow("piv") << "CWPIV"
                         << "on"
                         << "cmdPIV"
                         << "PIV = ON \n";
    // Numeric rows carry the typed text into the line unchanged; for example, "12.34" gives
    // "Current = 12.34 ".
    QTest::newRow("current") << "CWDioCur"
                             << "12.34"
                             << "cmdDioCur"
                             << "Current = 12.34 \n";
    QTest::newRow("power") << "CWDioPow"
                           << "7.5"
                           << "cmdDioPow"
                           << "Average Power= 7.5 \n";
    QTest::newRow("rate") << "CWRepRate"
                          << "1000"
                          << "cmdRepRate"
                          << "Rep Rate = 1000 \n";
    QTest::newRow("off time") << "CWQOff"
                              << "250"
                              << "cmdQswOff"
                              << "Qsw Offtime = 250 \n";
    QTest::newRow("energy") << "CWEner"
                            << "40"
                            << "cmdEner"
                            << "Pulse Energy = 40 \n";
    QTest::newRow("attenuation") << "CWAttPow"
                                 << "12"
                                 << "cmdAttPow"
                                 << "Att Power % = 12 \n";
    QTest::newRow("delay") << "CWPIVdel"
                           << "2.5"
                           << "cmdPIVdel"
                           << "PIV First Delay = 2.5 \n";
    QTest::newRow("separation") << "CWPIVsep"
                                << "3"
                                << "cmdPIVSep"
                                << "PIV Pulse Seperation = 3 \n";
    QTest::newRow("off time 2") << "CWPIVoff2"
                                << "700"
                                << "cmdPIVOff2"
                                << "PIV Offtime2 = 700 \n";
    QTest::newRow("wait") << "CWWait"
                          << "3"
                          << "cmdWait"
                          << "WAIT = 3 \n";
    QTest::newRow("share") << "CWPIV1ener"
                           << "50.5"
                           << "cmdPIV1ener"
                           << "PIV First Energy = 50.5 \n";
    QTest::newRow("cycles") << "CWBurstCycle"
                            << "4"
                            << "cmdBurstCycle"
                            << "Fire Burst No. of Cycle = 4 \n";
}

void tst_frmProgram::entryButtonsAppendTheirLines() {
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, button);
    QFETCH(QString, line);
    Rig rig;
    frmProgram& s = rig.open();
    // The editor starts with one line, which shows that the button appends after the text instead
    // of replacing it.
    s.RichTextBox1->setPlainText(QStringLiteral("FPS = ON \n"));
    // findChild decides the kind of control. A CWButton takes setValue; otherwise the control must
    // be a CWNumEdit, which gets the text typed and Return pressed so the value is taken.
    if (auto* sw = s.findChild<CWButton*>(control)) {
        sw->setValue(value == u"on");
    } else {
        auto* e = s.findChild<CWNumEdit*>(control);
        QVERIFY(e);
        e->lineEdit()->setText(value);
        QTest::keyClick(e->lineEdit(), Qt::Key_Return);
    }
    QPushButton* b = s.findChild<QPushButton*>(button);
    // Every append button carries the tooltip "Set".
    QCOMPARE(b->toolTip(), QStringLiteral("Set"));
    b->click();
    QCOMPARE(rig.text(), QStringLiteral("FPS = ON \n") + line);
}

void tst_frmProgram::entryOutsideItsRangeIsRefusedInWords_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // Every refusal ends with the same sentence, so each row gives only the control's own name and
    // range.
    const QString tail = QStringLiteral(". Nothing was added to the program.");
    // 150000 is above the 0..100000 range given in the message.
    QTest::newRow("rate above its range") << "CWRepRate"
                                          << "150000"
                                          << "cmdRepRate"
                                          << "Rep. Rate must be a number from 0 to 100000" + tail;
    QTest::newRow("current above its range") << "CWDioCur"
                                             << "40.01"
                                             << "cmdDioCur"
                                             << "Diode Current must be a number from 0 to 40" + tail;
    QTest::newRow("negative off time") << "CWQOff"
                                       << "-1"
                                       << "cmdQswOff"
                                       << "Qsw Offtime must be a number from 0 to 3000" + tail;
    // Text that is not a number is refused with the same range message.
    QTest::newRow("letters") << "CWEner"
                             << "abc"
                             << "cmdEner"
                             << "Pulse Energy must be a number from 0 to 100" + tail;
    // 1e400 is beyond the largest double, so it does not read as a number and gets the range
    // message.
    QTest::newRow("beyond the reader") << "CWAttPow"
                                       << "1e400"
                                       << "cmdAttPow"
                                       << "Atten. Power must be a number from 0 to 100" + tail;
}

void tst_frmProgram::entryOutsideItsRangeIsRefusedInWords() {
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, message);
    Rig rig;
    frmProgram& s = rig.open();
    s.RichTextBox1->setPlainText(QStringLiteral("FPS = ON \n"));
    auto* e = s.findChild<CWNumEdit*>(control);
    // The entry holds 12 first, so each refusal can be shown to put the entry back to 12.
    e->setValue(12);
    // Clearing drops the dialogs recorded so far, so texts() holds only the refusal.
    rig.host.dialogsImpl.clear();
    // Typed and taken with Enter: refused at once, in words.
    e->lineEdit()->setText(typed);
    QTest::keyClick(e->lineEdit(), Qt::Key_Return);
    QCOMPARE(rig.host.dialogsImpl.texts(), QStringList{message});
    QCOMPARE(e->text(), QStringLiteral("12"));
    // Typed and the button pressed at once: the button refuses it; no line carries the old value.
    rig.host.dialogsImpl.clear();
    e->lineEdit()->setText(typed);
    s.findChild<QPushButton*>(button)->click();
    QCOMPARE(rig.host.dialogsImpl.texts(), QStringList{message});
    QCOMPARE(rig.text(), QStringLiteral("FPS = ON \n"));
    QCOMPARE(e->text(), QStringLiteral("12"));
}

void tst_frmProgram::leavingAnEntryForItsButtonRefusesOnce() {
    Rig rig;
    frmProgram& s = rig.open();
    // The window must be shown and active for focus changes to take effect; the QTRY checks wait
    // for them to arrive.
    s.show();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.CWRepRate->setValue(1000);
    s.CWRepRate->lineEdit()->setFocus();
    QTRY_VERIFY(s.CWRepRate->lineEdit()->hasFocus());
    s.CWRepRate->lineEdit()->setText(QStringLiteral("150000"));
    // The press on the button takes the focus first, then the click follows.
    auto* button = s.findChild<QPushButton*>(QStringLiteral("cmdRepRate"));
    // Focus moves to the button before the click, as a mouse press does, so the entry is left
    // holding a bad value and the button is clicked afterwards. Exactly one message is expected,
    // not one for leaving the entry and another for the click.
    button->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(button->hasFocus());
    button->click();
    QCOMPARE(rig.host.dialogsImpl.texts(),
             QStringList{"Rep. Rate must be a number from 0 to 100000. Nothing was added to the program."});
    // The editor started empty and must stay empty.
    QCOMPARE(rig.text(), QString());
    QCOMPARE(s.CWRepRate->text(), QStringLiteral("1000"));
}

void tst_frmProgram::diodeModeSwitchesTheCurrentFrame() {
    Rig rig;
    frmProgram& s = rig.open();
    // The screen is shown so that isVisible reflects the frame's switch.
    s.show();
    // Setting the mode off and pressing its button switches the frame to power: the title becomes
    // "Diode Power", the power entry and button appear and the current ones hide. Setting it on
    // switches back.
    s.CWDioMode->setValue(false);
    rig.click("cmdDioMode");
    QCOMPARE(s.fraDioCur->title(), QStringLiteral("Diode Power"));
    QVERIFY(s.CWDioPow->isVisible() && s.cmdDioPow->isVisible());
    QVERIFY(!s.CWDioCur->isVisible() && !s.cmdDioCur->isVisible());
    s.CWDioMode->setValue(true);
    rig.click("cmdDioMode");
    QCOMPARE(s.fraDioCur->title(), QStringLiteral("Diode Current"));
    QVERIFY(s.CWDioCur->isVisible() && !s.CWDioPow->isVisible());
}

void tst_frmProgram::loadReadsOptionsAndDisables_data() {
    // Each row gives the two option words put into the simulator's memory, the menus to hide,
    // whether the first read gets no reply, the group boxes that must end up disabled, and whether
    // the mode switch is locked. The values are only compared with the screen's result.
    QTest::addColumn<int>("option2");
    QTest::addColumn<int>("option1");
    QTest::addColumn<QStringList>("hiddenMenus");
    QTest::addColumn<bool>("firstReadLost");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<bool>("modeLocked");
    QTest::newRow("everything") << 0x1F << 0x3C07 << QStringList{} << false << QStringList{} << false;
    QTest::newRow("no energy, no monitors")
        << 0x0F << 0x3C00 << QStringList{} << false << QStringList{"fraEner"} << true;
    // With three menus hidden, seven frames are expected disabled.
    QTest::newRow("menus hidden") << 0x1F << 0x0001 << QStringList{"mnuTwinPulse", "mnuPowAtt", "mnuBurst"}
                                  << false
                                  << QStringList{"fraPIV",      "fraPIVdel", "fraPIVsep",    "fraPIVoff2",
                                                 "fraPIV1ener", "fraAttPow", "fraBurstCycle"}
                                  << false;
    // With the first read lost, no frame is expected disabled and the mode stays free, even though
    // the words match the "no energy" row.
    QTest::newRow("first read lost") << 0x0F << 0x3C00 << QStringList{} << true << QStringList{} << false;
}

void tst_frmProgram::loadReadsOptionsAndDisables() {
    QFETCH(int, option2);
    QFETCH(int, option1);
    QFETCH(QStringList, hiddenMenus);
    QFETCH(bool, firstReadLost);
    QFETCH(QStringList, disabled);
    QFETCH(bool, modeLocked);
    Rig rig;
    // The option words are set before open(), because load() reads them.
    rig.host.sim.setMemoryWord(Mem::Option2, quint16(option2));
    rig.host.sim.setMemoryWord(Mem::Option1, quint16(option1));
    rig.hiddenMenus = hiddenMenus;
    // The fault gives no reply to the first frame.
    if (firstReadLost) rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    frmProgram& s = rig.open();
    // Code 127 is logged for each read; a lost first read leaves one entry in the log instead of
    // two.
    const QList<int> expected = firstReadLost ? QList<int>{127} : QList<int>{127, 127};
    QCOMPARE(rig.host.codes(), expected);
    const auto frames = rig.host.sim.receivedFrames();
    // frames[0] is the first frame the simulator received; its words are checked as the first
    // read's request, and frames[1] as the second's.
    QCOMPARE(DecodeFrame(frames[0])->words, (QVector<quint16>{768, 256}));
    if (!firstReadLost) QCOMPARE(DecodeFrame(frames[1])->words, (QVector<quint16>{254, 256}));
    QStringList actual;
    // Every disabled group box is collected by name. Both lists are sorted, so the order of the
    // children does not matter.
    for (QGroupBox* g : s.findChildren<QGroupBox*>())
        if (!g->isEnabled()) actual << g->objectName();
    actual.sort();
    disabled.sort();
    QCOMPARE(actual, disabled);
    QCOMPARE(!s.CWDioMode->isEnabled(), modeLocked);
    // When the switch is locked, it must also be left on.
    if (modeLocked) QVERIFY(s.CWDioMode->value());
}

void tst_frmProgram::commandListRoundTrip() {
    Rig rig;
    {
        QFile f(rig.listPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\"FPS = ON\"\r\n\"Rep Rate = 1000\"\r\n");
    }
    frmProgram& s = rig.open();
    QCOMPARE(s.lstCode->count(), 2);
    QCOMPARE(s.lstCode->item(1)->text(), QStringLiteral("Rep Rate = 1000"));
    // Two selected lines, one already listed, one holding a double quote.
    s.RichTextBox1->setPlainText(
        QStringLiteral("Qsw = ON \n  Rep Rate = 1000 \r\nWAIT = \"2\" \nDiode = ON \n"));
    QTextCursor c = s.RichTextBox1->textCursor();
    // Position 10 is just after "Qsw = ON \n" (nine characters plus the line feed). The selection
    // runs to the start of "Diode", so it takes the second and third lines.
    c.setPosition(10);
    c.setPosition(int(rig.text().indexOf(QStringLiteral("Diode"))), QTextCursor::KeepAnchor);
    s.RichTextBox1->setTextCursor(c);
    rig.click("cmdSave");
    // The trimmed "Rep Rate = 1000" matches entry 1, so it gives the message and is not added
    // again. The WAIT line is added with its double quotes turned into single ones.
    QCOMPARE(rig.host.dialogsImpl.texts(), QStringList{"Code is already present in the reserve"});
    QCOMPARE(s.lstCode->count(), 3);
    QCOMPARE(s.lstCode->item(2)->text(), QStringLiteral("WAIT = '2'"));
    // Both selected lines leave the editor, the one already listed included.
    QCOMPARE(rig.text(), QStringLiteral("Qsw = ON \nDiode = ON \n"));
    // Destroying the screen is what writes the list file.
    rig.screen.reset();
    QCOMPARE(readAll(rig.listPath()),
             QByteArray("\"FPS = ON\"\r\n\"Rep Rate = 1000\"\r\n\"WAIT = '2'\"\r\n"));
    // A second rig copies the file into its own folder and reads three entries back, which shows
    // that the written format loads.
    Rig again;
    QFile::copy(rig.listPath(), again.listPath());
    QCOMPARE(again.open().lstCode->count(), 3);
}

void tst_frmProgram::listButtonsAndTheirMessages() {
    Rig rig;
    frmProgram& s = rig.open();
    s.lstCode->addItems({QStringLiteral("FPS = ON"), QStringLiteral("PIV = OFF")});
    // With nothing selected, each list button answers with its own message and changes nothing.
    rig.click("cmdGet");
    QCOMPARE(rig.lastBox().text, QStringLiteral("Please Select an item from the Right side COMMAND LIST"));
    QCOMPARE(rig.lastBox().icon, MsgIcon::Information);
    rig.click("cmddelete");
    QCOMPARE(rig.lastBox().text, QStringLiteral("Select an item from the Rightside COMMAND LIST to delete"));
    rig.click("cmdSave");
    QCOMPARE(rig.lastBox().text,
             QStringLiteral("Please select items from the EDITOR to put be in the COMMAND LIST"));

    // Get adds the selected entry and a line feed to the editor, then clears the list's selection.
    s.lstCode->setCurrentRow(1);
    rig.click("cmdGet");
    QCOMPARE(rig.text(), QStringLiteral("PIV = OFF\n"));
    QVERIFY(s.lstCode->selectedItems().isEmpty());
    s.lstCode->setCurrentRow(0);
    // A double-click is expected to add the entry followed by a space and a line feed, where Get
    // added only the line feed.
    s.lstCode_DblClick();
    QCOMPARE(rig.text(), QStringLiteral("PIV = OFF\nFPS = ON \n"));

    s.lstCode->setCurrentRow(0);
    // The answer is queued before the click; No keeps both entries.
    rig.host.dialogsImpl.answer(MsgAnswer::No);
    rig.click("cmddelete");
    QCOMPARE(rig.lastBox().text, QStringLiteral("Do you want to remove the current item"));
    QCOMPARE(rig.lastBox().caption, QStringLiteral("DELETE ?"));
    QCOMPARE(rig.lastBox().icon, MsgIcon::Critical);
    QCOMPARE(rig.lastBox().buttons, MsgButtons::YesNo);
    QCOMPARE(s.lstCode->count(), 2);
    s.lstCode->setCurrentRow(0);
    // Yes removes the selected row 0, leaving "PIV = OFF".
    rig.host.dialogsImpl.answer(MsgAnswer::Yes);
    rig.click("cmddelete");
    QCOMPARE(s.lstCode->count(), 1);
    QCOMPARE(s.lstCode->item(0)->text(), QStringLiteral("PIV = OFF"));
}

void tst_frmProgram::userSeesNoListEditing() {
    // For the "user" role, the save and delete buttons are hidden while Get stays.
    Rig rig(QStringLiteral("user"));
    frmProgram& s = rig.open();
    s.show();
    QVERIFY(!s.cmdSave->isVisible() && !s.cmddelete->isVisible());
    QVERIFY(s.cmdGet->isVisible());
}

void tst_frmProgram::proFilesAndTheirDialogs() {
    Rig rig;
    frmProgram& s = rig.open();
    const QString a = rig.host.folder.filePath(QStringLiteral("a.Pro"));
    const QString b = rig.host.folder.filePath(QStringLiteral("b.Pro"));
    s.RichTextBox1->setPlainText(QStringLiteral("FPS = ON \nWAIT = 1 \n"));
    auto& d = rig.host.dialogsImpl;
    // No answer is queued, so the save dialog returns nothing and no file is written. The title,
    // filter, default extension and overwrite prompt are read from the recorded box.
    rig.tool("save"); // cancelled: nothing written
    QCOMPARE(rig.lastBox().kind, QStringLiteral("save"));
    QCOMPARE(rig.lastBox().file.title, QStringLiteral("Save File"));
    QCOMPARE(rig.lastBox().file.filter, QStringLiteral("Pro Files (*.Pro)|*.Pro|All Files (*.*)|*.*"));
    QCOMPARE(rig.lastBox().file.defaultExt, QStringLiteral("Pro"));
    QVERIFY(rig.lastBox().file.overwritePrompt);
    QVERIFY(!QFile::exists(a));
    d.answerText(a);
    rig.tool("save");
    // The editor's line feeds are written as CRLF.
    QCOMPARE(readAll(a), QByteArray("FPS = ON \r\nWAIT = 1 \r\n"));
    const int shown = int(d.shown().size());
    rig.tool("save"); // still untitled: asks again
    QCOMPARE(int(d.shown().size()), shown + 1);

    // New empties the editor.
    rig.tool("new");
    QCOMPARE(rig.text(), QString());
    d.answerText(a);
    rig.tool("open");
    QCOMPARE(rig.lastBox().file.title, QStringLiteral("Open File"));
    QCOMPARE(rig.text(), QStringLiteral("FPS = ON \nWAIT = 1 \n"));
    QCOMPARE(s.ProgramFileName, QStringLiteral("a.Pro"));
    s.RichTextBox1->setPlainText(QStringLiteral("PIV = ON \n"));
    const int before = int(d.shown().size());
    rig.tool("save"); // straight back to a
    QCOMPARE(int(d.shown().size()), before);
    QCOMPARE(readAll(a), QByteArray("PIV = ON \r\n"));
    // Save As to b.Pro: afterwards Save writes b.Pro, a.Pro keeps its old text, and
    // ProgramFileName still reads "a.Pro".
    d.answerText(b);
    rig.tool("saveas");
    QCOMPARE(rig.lastBox().file.title, QStringLiteral("Save File As .. "));
    s.RichTextBox1->setPlainText(QStringLiteral("Diode = OFF"));
    rig.tool("save"); // to b now
    // Text without a final line feed is written as it is.
    QCOMPARE(readAll(b), QByteArray("Diode = OFF"));
    QCOMPARE(readAll(a), QByteArray("PIV = ON \r\n"));
    QCOMPARE(s.ProgramFileName, QStringLiteral("a.Pro"));
    // Stop leaves the editor text alone.
    rig.tool("stop");
    QCOMPARE(rig.text(), QStringLiteral("Diode = OFF"));
}

void tst_frmProgram::runShowsSuccessOnlyAfterSuccess() {
    Rig rig;
    frmProgram& s = rig.open();
    s.RichTextBox1->setPlainText(QStringLiteral("FPS = ON \n"));
    rig.host.clearLog();
    // The run first asks Yes or No; Yes lets it go ahead.
    rig.host.dialogsImpl.answer(MsgAnswer::Yes);
    rig.click("cmdRun");
    // The single FPS line leads to exactly one logged code, 35.
    QCOMPARE(rig.host.codes(), QList<int>{35});
    QCOMPARE(rig.lastBox().text, QStringLiteral("The Program has been successfully completed"));
    QCOMPARE(rig.lastBox().caption, QStringLiteral("Program completed !"));
    QCOMPARE(rig.lastBox().icon, MsgIcon::Information);
    rig.host.clearLog();
    // The fault makes the first status reply report OutOfRange, so the FPS step fails and its
    // message replaces the success box. The "go" tool starts the same run as cmdRun.
    rig.host.sim.injectFault({SimFault::Status, SimController::OutOfRange, 1});
    rig.host.dialogsImpl.answer(MsgAnswer::Yes);
    rig.tool("go");
    QCOMPARE(rig.lastBox().text, QStringLiteral("Error in changing FPS status. Please retry!"));
}

void tst_frmProgram::printsSelectionOncePerCopy_data() {
    QTest::addColumn<QString>("program");
    // Eight characters select exactly "FPS = ON". With three copies, both rows expect three pages
    // in all.
    QTest::addColumn<int>("selected"); // characters selected from the start; 0: none
    QTest::newRow("selection") << "FPS = ON \nPIV = OFF \n" << 8;
    // Every copy after the first starts a page; its other lines follow on it.
    QTest::newRow("five lines") << "Current = 10\nRep Rate = 1000\nShutter = ON\nWAIT = 1\nShutter = OFF"
                                << 0;
}

void tst_frmProgram::runProgressCoversNoControl() {
    // The running line has a place of its own: it covers neither the editor nor
    // the run buttons, shows the line a failure stops at, and is empty after.
    Rig rig;
    frmProgram& s = rig.open();
    s.resize(778, 562); // its place in the main window
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // lblRunProgress must be visible once the screen is shown at its usual size.
    auto* progress = s.findChild<QLabel*>(QStringLiteral("lblRunProgress"));
    QVERIFY(progress && progress->isVisible());
    // The label's rectangle in the screen's coordinates. Each control is mapped the same way and
    // must not intersect it; a failure reports the control's object name.
    const QRect place(progress->mapTo(&s, QPoint()), progress->size());
    for (QWidget* w : {static_cast<QWidget*>(s.cmdRun), static_cast<QWidget*>(s.cmdburstpro),
                       static_cast<QWidget*>(s.RichTextBox1)})
        QVERIFY2(!place.intersects(QRect(w->mapTo(&s, QPoint()), w->size())), qPrintable(w->objectName()));

    QStringList shown;
    // onShow records the label's text as each dialog appears, so the last entry is what was
    // showing when the failure box came up.
    rig.host.dialogsImpl.onShow = [&](const ShownDialog&) { shown << progress->text(); };
    s.RichTextBox1->setPlainText(QStringLiteral("FPS = ON \n"));
    // With this fault the run stops at the FPS line.
    rig.host.sim.injectFault({SimFault::Status, SimController::OutOfRange, 1});
    rig.host.dialogsImpl.answer(MsgAnswer::Yes);
    rig.click("cmdRun");
    QCOMPARE(rig.lastBox().text, QStringLiteral("Error in changing FPS status. Please retry!"));
    QVERIFY2(shown.last().contains(QStringLiteral("FPS = ON")), qPrintable(shown.join(u'|')));
    // The label is empty again once the run has ended.
    QCOMPARE(progress->text(), QString());
}

void tst_frmProgram::runProgressPaintsEachNewText_data() {
    QTest::addColumn<bool>("note"); // floating over a screen that keeps no line for it
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // For each look, the rows pair two texts that differ slightly: one digit, one line run on by a
    // character, and a second line changing while the first stays.
    for (bool note : {false, true}) {
        const char* look = note ? "note" : "line";
        QTest::addRow("%s, one digit", look) << note << "line 3 of 10"
                                             << "line 7 of 10";
        QTest::addRow("%s, the same line run on", look) << note << "Current = 1"
                                                        << "Current = 10";
        // The program line stays while the ramp's line below it moves on.
        QTest::addRow("%s, the second of two lines", look) << note << "Current = 10\ncurrent: 1.25 A"
                                                           << "Current = 10\ncurrent: 1.26 A";
    }
}

void tst_frmProgram::runProgressPaintsEachNewText() {
    // The operator reads the progress off the pixels: a new text changes them
    // where the text is drawn, and the first text shown again paints as before.
    QFETCH(bool, note);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QWidget screen;
    screen.resize(700, 400);
    // For the line look, the screen gets a placed line before RunProgress is built; without one,
    // the progress floats as a note.
    if (!note) RunProgress::line(&screen)->setGeometry(10, 10, 520, 60);
    ScriptedDialogs dialogs;
    RunProgress progress(&screen, dialogs, [] {});
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* label = screen.findChild<QLabel*>(QStringLiteral("lblRunProgress"));
    QVERIFY(label);
    // Only the contents rectangle is grabbed, and it is converted to RGB32, so two grabs compare
    // pixel by pixel in one format.
    auto grab = [label] {
        return label->grab(label->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    progress.show(first, true);
    const QImage atFirst = grab();
    progress.show(second, true);
    QVERIFY2(grab() != atFirst, "the progress looks the same for two texts");
    // Showing the first text again must give the same image, so nothing of the second text may
    // remain.
    progress.show(first, true);
    QCOMPARE(grab(), atFirst);
}

void tst_frmProgram::printsSelectionOncePerCopy() {
    QFETCH(QString, program);
    QFETCH(int, selected);
    Rig rig;
    frmProgram& s = rig.open();
    s.RichTextBox1->setPlainText(program);
    QTextCursor c = s.RichTextBox1->textCursor();
    c.setPosition(0);
    // The selection runs from 0 to `selected`; 0 leaves none.
    c.setPosition(selected, QTextCursor::KeepAnchor);
    s.RichTextBox1->setTextCursor(c);
    const QString pdf = rig.host.folder.filePath(QStringLiteral("out.pdf"));
    // When the printer dialog is accepted, it is set up to print to out.pdf as a PDF with three
    // copies.
    rig.host.dialogsImpl.printerSetup = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        p.setCopyCount(3);
    };
    rig.tool("print"); // cancelled
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(rig.lastBox().kind, QStringLiteral("printer"));
    // The printer dialog's text reads "selection" only when there is a selection.
    QCOMPARE(rig.lastBox().text, selected ? QStringLiteral("selection") : QString());
    // Accepts the next printer dialog.
    rig.host.dialogsImpl.answerBool(true);
    rig.tool("print");
    const QByteArray bytes = readAll(pdf);
    // Pages are counted as "/Type /Page" followed by a line feed, a carriage return, ">" or a
    // space, so "/Type /Pages" is not counted. Three copies must give exactly three pages.
    QCOMPARE(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page>") +
                 bytes.count("/Type /Page ")),
             3);
}

void tst_frmProgram::mainWindowOpensEditorThenBurstEditor() {
    // MainRig drives the full main window after a login.
    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QVERIFY(r.menuVisible("mnuProgram") && r.menuVisible("mnuBurst"));
    // After the login, both menus and the two toolbar buttons must be enabled.
    QVERIFY(r.main.toolbarButton(15)->isEnabled() && r.main.toolbarButton(13)->isEnabled());
    r.main.action(QStringLiteral("mnuProgram"))->trigger();
    auto* p = qobject_cast<frmProgram*>(r.main.findScreen(QStringLiteral("frmProgram")));
    QVERIFY(p);
    // The program editor is expected to open without a control screen present.
    QVERIFY(!r.main.findScreen(QStringLiteral("frmControl")));
    // The editor's frame geometry is kept so the burst editor can be shown to take the same place.
    const QRect place = p->parentWidget()->geometry();
    p->cmdburstpro->click();
    QTRY_VERIFY(r.main.findScreen(QStringLiteral("frmBurstProgram")));
    QCOMPARE(r.main.findScreen(QStringLiteral("frmBurstProgram"))->parentWidget()->geometry(), place);
    // A frmWarn screen is also expected once the burst editor opens.
    QVERIFY(r.main.findScreen(QStringLiteral("frmWarn")));
}

void tst_frmProgram::unsavedTextSurvivesEveryWayTheEditorCloses_data() {
    // The four ways the editor closes: its burst button, another screen's menu, the close box, and
    // Exit.
    QTest::addColumn<QString>("how");
    QTest::newRow("Load Burst Editor") << "cmdburstpro";
    QTest::newRow("another screen") << "mnuChiller";
    QTest::newRow("close box") << "close";
    QTest::newRow("Exit") << "mnuExit";
}

void tst_frmProgram::unsavedTextSurvivesEveryWayTheEditorCloses() {
    QFETCH(QString, how);
    // The text ends in U+00B5 with no line feed, so the draft shows both the CRLF conversion and
    // the single byte 0xB5.
    const QString typed = QStringLiteral("Rep Rate = 20 \nWAIT = 2 \u00B5");
    // The temporary folder outlives the MainRig block, so the Exit row can start a second run on
    // the same folder.
    QTemporaryDir folder;
    {
        MainRig r;
        r.main.setProgramFolder(folder.path());
        r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
        r.main.action(QStringLiteral("mnuProgram"))->trigger();
        auto* p = qobject_cast<frmProgram*>(r.main.findScreen(QStringLiteral("frmProgram")));
        QVERIFY(p);
        // There is no draft at the start, so the notice is hidden.
        QVERIFY(p->lblDraft->isHidden());
        QTest::keyClicks(p->RichTextBox1, QStringLiteral("Rep Rate = 20 "));
        QTest::keyClick(p->RichTextBox1, Qt::Key_Return);
        // Kept on disk soon after the typing stops, so a crash does not take it.
        QTRY_COMPARE(QFile::exists(folder.filePath(QStringLiteral("programdraft.txt"))), true);
        // Typed, and the editor closed at once: what was typed last is kept as it closes.
        QTest::keyClicks(p->RichTextBox1, QStringLiteral("WAIT = 2 \u00B5"));
        // The second typing comes right before the close, so only the close can have saved it.
        QCOMPARE(p->RichTextBox1->toPlainText(), typed);
        // Menu rows trigger the action whose object name the row gives.
        if (how == u"cmdburstpro")
            p->cmdburstpro->click();
        else if (how == u"close")
            p->parentWidget()->close();
        else
            r.main.action(how)->trigger();
        // The burst editor takes the editor's place once the click is over; deletions wait.
        QCoreApplication::processEvents();
        QCOMPARE(readAll(folder.filePath(QStringLiteral("programdraft.txt"))),
                 QByteArray("Rep Rate = 20 \r\nWAIT = 2 \xB5"));
        QTRY_VERIFY(!r.main.findScreen(QStringLiteral("frmProgram")));
        QVERIFY(r.dialogs.texts().isEmpty()); // no question added on the way out
        // Except for Exit, the editor is reopened in the same run and must restore the text and
        // show the notice. Emptied and closed again, it must leave no draft file.
        if (how != u"mnuExit") {
            r.main.action(QStringLiteral("mnuProgram"))->trigger();
            p = qobject_cast<frmProgram*>(r.main.findScreen(QStringLiteral("frmProgram")));
            QVERIFY(p);
            QCOMPARE(p->RichTextBox1->toPlainText(), typed);
            // isVisibleTo checks against the screen itself, whether or not the window is on
            // screen.
            QVERIFY(p->lblDraft->isVisibleTo(p));
            QCOMPARE(p->lblDraft->text(), QStringLiteral("An unsaved draft was restored."));
            p->RichTextBox1->clear(); // emptied by the operator: nothing is kept
            r.main.action(QStringLiteral("mnuChiller"))->trigger();
            QTRY_VERIFY(!r.main.findScreen(QStringLiteral("frmProgram")));
            QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("programdraft.txt"))));
            // Only the Exit row goes on past the block.
            return;
        }
    }
    // The next run of the program finds it in the file.
    QCOMPARE(readAll(folder.filePath(QStringLiteral("programdraft.txt"))),
             QByteArray("Rep Rate = 20 \r\nWAIT = 2 \xB5"));
    // A fresh MainRig on the same folder must restore the draft and show the notice.
    MainRig next;
    next.main.setProgramFolder(folder.path());
    next.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    next.main.action(QStringLiteral("mnuProgram"))->trigger();
    auto* p = qobject_cast<frmProgram*>(next.main.findScreen(QStringLiteral("frmProgram")));
    QVERIFY(p);
    QCOMPARE(p->RichTextBox1->toPlainText(), typed);
    QVERIFY(p->lblDraft->isVisibleTo(p));
}

void tst_frmProgram::aDraftIsOnlyWhatWasNotSaved() {
    Rig rig;
    const QString draft = rig.host.folder.filePath(QStringLiteral("programdraft.txt"));
    const QString a = rig.host.folder.filePath(QStringLiteral("a.Pro"));
    rig.open();
    // A fresh screen with no draft file shows no notice.
    QVERIFY(rig.screen->lblDraft->isHidden());
    rig.screen->RichTextBox1->setPlainText(QStringLiteral("FPS = ON \n"));
    // Saved through Save As and then closed, the text leaves no draft, and reopening gives an
    // empty editor.
    rig.host.dialogsImpl.answerText(a);
    rig.tool("saveas");
    rig.screen.reset();
    QVERIFY(!QFile::exists(draft));
    QCOMPARE(rig.open().RichTextBox1->toPlainText(), QString());
    QVERIFY(rig.screen->lblDraft->isHidden());

    // Opened, edited, then closed: the edit is the draft; opened again and closed unchanged: none.
    rig.host.dialogsImpl.answerText(a);
    rig.tool("open");
    rig.screen->RichTextBox1->setPlainText(QStringLiteral("FPS = OFF \n"));
    // Closed after the edit, the draft holds the edited text in CRLF, and reopening restores it.
    rig.screen.reset();
    QCOMPARE(readAll(draft), QByteArray("FPS = OFF \r\n"));
    QCOMPARE(rig.open().RichTextBox1->toPlainText(), QStringLiteral("FPS = OFF \n"));
    rig.host.dialogsImpl.answerText(a);
    // Opening the file over the restored draft and closing unchanged removes the draft.
    rig.tool("open");
    QVERIFY(rig.screen->lblDraft->isHidden());
    rig.screen.reset();
    QVERIFY(!QFile::exists(draft));
    QCOMPARE(rig.open().RichTextBox1->toPlainText(), QString());
}

void tst_frmProgram::filesKeepTheirEncoding() {
    Rig rig;
    // A program edited by both programs: one line in UTF-8, one in the code page.
    const QString mixed = rig.host.folder.filePath(QStringLiteral("mixed.Pro"));
    // The first line holds é as the UTF-8 bytes C3 A9, the second as the single byte E9; both must
    // read as é.
    const QByteArray mixedBytes("WAIT = 1 R\xC3\xA9glage\r\nWAIT = 2 R\xE9glage\r\n");
    {
        QFile f(mixed);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(mixedBytes);
        QFile l(rig.listPath());
        QVERIFY(l.open(QIODevice::WriteOnly));
        l.write("\"Current = 5 \xB5\"\r\n");
    }
    // The list file's time is set a day back. setFileTime needs the file open, and the later check
    // compares whole seconds.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    {
        QFile l(rig.listPath());
        QVERIFY(l.open(QIODevice::ReadWrite));
        QVERIFY(l.setFileTime(old, QFileDevice::FileModificationTime));
    }
    rig.open();
    QCOMPARE(rig.screen->lstCode->item(0)->text(), QStringLiteral("Current = 5 \u00B5"));
    rig.host.dialogsImpl.answerText(mixed);
    rig.tool("open");
    QCOMPARE(rig.text(), QStringLiteral("WAIT = 1 R\u00E9glage\nWAIT = 2 R\u00E9glage\n"));
    rig.tool("save"); // nothing changed: the file stays as it is
    QCOMPARE(readAll(mixed), mixedBytes);
    // The older program's list, unchanged, is not rewritten when the screen closes.
    rig.screen.reset();
    QCOMPARE(readAll(rig.listPath()), QByteArray("\"Current = 5 \xB5\"\r\n"));
    QCOMPARE(QFileInfo(rig.listPath()).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    // Changed, it stays in the code page it was read in.
    rig.open().lstCode->addItem(QStringLiteral("Qsw = ON \u00E9"));
    rig.screen.reset();
    QCOMPARE(readAll(rig.listPath()), QByteArray("\"Current = 5 \xB5\"\r\n\"Qsw = ON \xE9\"\r\n"));
}

void tst_frmProgram::anEditChangesOnlyTheLinesItTouches_data() {
    // Each row gives the file's bytes, the text replaced in the editor, and the bytes expected
    // after Save. Untouched lines keep their endings and their encoding.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("from"); // the edit: this text replaced
    QTest::addColumn<QString>("to");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("line feeds only") << QByteArray("Qsw = ON \nWAIT = 1 \n") << "WAIT = 1"
                                     << "WAIT = 2" << QByteArray("Qsw = ON \nWAIT = 2 \n");
    // A file using carriage returns alone keeps them.
    QTest::newRow("carriage returns only") << QByteArray("Qsw = ON \rWAIT = 1 \r") << "WAIT = 1"
                                           << "WAIT = 2" << QByteArray("Qsw = ON \rWAIT = 2 \r");
    // A line inserted into a line-feed file ends with a line feed, not CRLF.
    QTest::newRow("a line added to a line-feed file")
        << QByteArray("Qsw = ON \nWAIT = 1 \n") << "WAIT = 1 "
        << "WAIT = 1 \nFPS = ON " << QByteArray("Qsw = ON \nWAIT = 1 \nFPS = ON \n");
    // Only "c" changes; "a\r\n", "b\n" and the final "d" with no ending keep their bytes.
    QTest::newRow("each line its own end") << QByteArray("a\r\nb\nc\rd") << "c"
                                           << "C" << QByteArray("a\r\nb\nC\rd");
    // The untouched UTF-8 line stays UTF-8 beside the code-page line edited.
    QTest::newRow("both encodings") << QByteArray("WAIT = 1 R\xC3\xA9glage\r\nWAIT = 2 R\xE9glage\r\n")
                                    << "WAIT = 2"
                                    << "WAIT = 3"
                                    << QByteArray("WAIT = 1 R\xC3\xA9glage\r\nWAIT = 3 R\xE9glage\r\n");
}

void tst_frmProgram::anEditChangesOnlyTheLinesItTouches() {
    QFETCH(QByteArray, before);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QByteArray, after);
    Rig rig;
    const QString path = rig.host.folder.filePath(QStringLiteral("edited.Pro"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    rig.open();
    rig.host.dialogsImpl.answerText(path);
    rig.tool("open");
    // The replaced text must be present, or replace would change nothing and the case would only
    // test an unchanged save.
    QVERIFY(rig.text().contains(from));
    rig.screen->RichTextBox1->setPlainText(rig.text().replace(from, to));
    rig.tool("save");
    QCOMPARE(readAll(path), after);
}

// QTEST_MAIN creates the application and runs each private slot, with each _data slot supplying
// the rows for its test.
QTEST_MAIN(tst_frmProgram)
#include "tst_frmProgram.moc"
