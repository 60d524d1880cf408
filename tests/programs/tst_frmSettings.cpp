// Parameter files: the reads of "Save Settings to File" in their order, the
// lines they write and what gates them, the ".Par" bytes, and a saved file
// loaded and proceeded setting the controller back to the same values.

#include "link/AppInfo.h"
#include "link/MemoryMap.h"
#include "programs/frmSettings.h"
#include "shell/frm1Main.h"
#include "tests/fixture/Exchange.h"
#include "tests/fixture/FrameText.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"
#include "tests/programs/PtySim.h"
#include "tests/shell/MainRig.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>
#include <memory>

namespace {

// Returns the marker "<missing>" when the file cannot be opened, so a comparison against expected
// bytes fails with a readable value instead of matching an empty array.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Bundles a simulated host with one settings screen; each open() replaces the previous screen, and
// hiddenMenus decides which menus that screen treats as offered.
struct Rig {
    TestHost host;
    std::unique_ptr<frmSettings> screen;
    QStringList hiddenMenus;
    // Noise off and a clock pinned at zero, so every read returns exactly the values placed in the
    // simulator state.
    Rig() {
        host.sim.setNoise(false);
        host.sim.setClock([] { return qint64(0); });
    }
    frmSettings& open(const QString& mode, const QString& file = {}) {
        // Clearing the log before each open also empties the received frames, which is why a
        // second open in a save-then-open test starts from an empty frame list.
        host.clearLog();
        screen = std::make_unique<frmSettings>(host);
        // The screen asks, per menu name, whether it is offered; any name in hiddenMenus answers
        // false and drops the reads and lines tied to it.
        screen->menuOffered = [this](const QString& m) { return !hiddenMenus.contains(m); };
        screen->mode = mode;
        screen->fileName = file;
        screen->show();
        // In save mode load() reads the controller and fills the text; in open mode it reads
        // fileName into the text and sends no frame.
        screen->load();
        fixture::WaitIdle(host.link);
        return *screen;
    }
    QString text() const { return screen->RichTextBox1->toPlainText(); }
    // "code" or "code:words" of every frame received.
    QStringList frames() const {
        QStringList out;
        for (const QByteArray& f : host.sim.receivedFrames())
            out << FrameText(f);
        return out;
    }
    // File dialogs and message boxes land in the same list, so this is whichever of them came
    // last.
    const ShownDialog& lastBox() const { return host.dialogsImpl.shown().last(); }
};

// Gives two distinct controller states: alt false holds the values the save tests expect, alt true
// a different set, so a round trip shows that the file, not leftover state, restored them.
void setState(SimState& s, bool alt) {
    s.setCurrent = alt ? 1000 : 29;
    s.repRate = alt ? 5000 : 70000;
    s.offTime = alt ? 900 : 250;
    s.constantPower = !alt;
    s.fps = !alt;
    s.externalTrigger = !alt;
    s.energy = alt ? 500 : 125;
    s.twinPulse = !alt;
    s.twinDelay = alt ? 10 : 125;
    s.twinSeparation = alt ? 10 : 33;
    s.twinOff1 = 400;
    s.twinOff2 = alt ? 100 : 700;
    s.attenuation = alt ? 0 : 155;
}

} // namespace

class tst_frmSettings : public QObject {
    Q_OBJECT
private slots:
    void saveReadsInOrderAndWritesTheLines();
    void linesFollowTheOptionsAndMenus();
    void failedReadLeavesAPartialTextThatSaves();
    void saveDialogAndFileBytes();
    void roundTripSetsTheSameValues();
    void proceedFailureKeepsTheScreen();
    void optionsMenuOpensTheScreen();
    void roundTripOnAPseudoTerminal();
};

void tst_frmSettings::saveReadsInOrderAndWritesTheLines() {
    Rig rig;
    setState(rig.host.sim.state(), false);
    frmSettings& s = rig.open(QStringLiteral("save"));
    // The order is part of what is tested: any reordering or extra read fails here.
    QCOMPARE(rig.frames(), (QStringList{"10", "25", "27", "127:254,256", "40", "40", "40", "127:768,256",
                                        "87", "40", "119", "120", "113"}));
    // Values are scaled on the way out: setCurrent 29 shows as 0.29 (divided by 100), and energy
    // 125, twinDelay 125, twinSeparation 33 and attenuation 155 show divided by 10, while rep rate
    // and offtimes appear as stored.
    QCOMPARE(rig.text(),
             QStringLiteral("Current = 0.29\nInternal Frequency = 70000\nQSW Offtime = 250\n"
                            "Diode Mode = P\nFPS = ON\nFrequency Source = EXT\nPulse Energy = 12.5\n"
                            "PIV = ON\nPIV First Delay = 12.5\nPIV Pulse Seperation = 3.3\n"
                            "PIV Second Offtime = 700\nAtt Power Percentage = 15.5\n"));
    QCOMPARE(s.lblq->text(), QStringLiteral("Save these values in a file ?"));
    // Save mode shows only the save button; open mode is the reverse.
    QVERIFY(s.cmdSave->isVisible() && !s.cmdSet->isVisible());
    QCOMPARE(s.windowTitle(), QStringLiteral("Settings"));
}

void tst_frmSettings::linesFollowTheOptionsAndMenus() {
    Rig rig;
    setState(rig.host.sim.state(), true);
    // With these option words, both the twin-pulse and attenuation menus hidden and the alt state,
    // the reads stop at seven frames and only five lines are written, with no Diode Mode, Pulse
    // Energy, PIV or Att line.
    rig.host.sim.setMemoryWord(Mem::Option1, 0x3C00);
    rig.host.sim.setMemoryWord(Mem::Option2, 0x000F);
    rig.hiddenMenus = {QStringLiteral("mnuTwinPulse"), QStringLiteral("mnuPowAtt")};
    rig.open(QStringLiteral("save"));
    QCOMPARE(rig.frames(), (QStringList{"10", "25", "27", "127:254,256", "40", "40", "127:768,256"}));
    QCOMPARE(rig.text(),
             QStringLiteral("Current = 10\nInternal Frequency = 5000\nQSW Offtime = 900\nFPS = OFF\n"
                            "Frequency Source = INT\n"));
}

void tst_frmSettings::failedReadLeavesAPartialTextThatSaves() {
    Rig rig;
    // Together these faults make the third read, 27 for QSW Offtime, fail; the sequence stops
    // there and the two lines already built stay in the text.
    rig.host.sim.injectFault({SimFault::Late, 0, 2});
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    frmSettings& s = rig.open(QStringLiteral("save"));
    QCOMPARE(rig.frames(), (QStringList{"10", "25", "27"}));
    QCOMPARE(rig.lastBox().text, QStringLiteral("Problem in getting QSW Offtime.. Retry !"));
    QCOMPARE(rig.text().count(u'\n'), 2);
    const QString path = rig.host.folder.filePath(QStringLiteral("part.Par"));
    // Queues the path as the save dialog's answer; without it the dialog is treated as cancelled.
    rig.host.dialogsImpl.answerText(path);
    s.cmdSave->click();
    fixture::WaitIdle(rig.host.link);
    // The partial text saves as it stands: two lines, each ended with CRLF.
    QCOMPARE(readAll(path).count("\r\n"), 2);
}

void tst_frmSettings::saveDialogAndFileBytes() {
    Rig rig;
    rig.host.sim.setMemoryWord(Mem::Option1, 0x3C00);
    rig.hiddenMenus = {QStringLiteral("mnuTwinPulse"), QStringLiteral("mnuPowAtt")};
    frmSettings& s = rig.open(QStringLiteral("save"));
    // No answer is queued, so the save dialog returns nothing and no file is written.
    s.cmdSave->click(); // cancelled: the screen stays
    const ShownDialog& d = rig.lastBox();
    QCOMPARE(d.kind, QStringLiteral("save"));
    QCOMPARE(d.file.title, QStringLiteral("Save File As .. "));
    QCOMPARE(d.file.filter, QStringLiteral("Param Files (*.Par)|*.Par|All Files (*.*)|*.*"));
    QCOMPARE(d.file.defaultExt, QStringLiteral("Par"));
    QVERIFY(d.file.overwritePrompt);
    QVERIFY(s.isVisible());
    const QString path = rig.host.folder.filePath(QStringLiteral("laser.Par"));
    rig.host.dialogsImpl.answerText(path);
    s.cmdSave->click();
    // The file uses CRLF endings although the screen text uses plain newlines; these values come
    // from the simulator's default state.
    QCOMPARE(readAll(path),
             QByteArray("Current = 25\r\nInternal Frequency = 10000\r\nQSW Offtime = 1000\r\nFPS = OFF\r\n"
                        "Frequency Source = INT\r\nPulse Energy = 100\r\n"));
    QCOMPARE(rig.lastBox().text,
             QStringLiteral("The Settings are Saved in ") + QDir::toNativeSeparators(path));
    QCOMPARE(rig.lastBox().icon, MsgIcon::Information);
    // A successful save shows the information box and then hides the screen.
    QVERIFY(!s.isVisible());
}

void tst_frmSettings::roundTripSetsTheSameValues() {
    Rig rig;
    SimState& st = rig.host.sim.state();
    setState(st, false);
    rig.open(QStringLiteral("save"));
    const QString path = rig.host.folder.filePath(QStringLiteral("trip.Par"));
    rig.host.dialogsImpl.answerText(path);
    rig.screen->cmdSave->click();

    // Switching the controller to the alt values after saving means every value compared below
    // must have come from the file.
    setState(st, true);
    frmSettings& s = rig.open(QStringLiteral("open"), path);
    // Open mode reads only the file, so the controller sees no frame.
    QCOMPARE(rig.frames(), QStringList{});
    QCOMPARE(s.lblq->text(), QStringLiteral("Set these values as current settings ?"));
    QVERIFY(s.cmdSet->isVisible() && !s.cmdSave->isVisible());
    // Queues Yes for the confirmation that set asks for before sending.
    rig.host.dialogsImpl.answer(MsgAnswer::Yes);
    s.cmdSet->click();
    fixture::WaitIdleAfter(s.cmdSet);
    QStringList expected{"10"};
    // After the read "10", current is stepped one unit per frame from the controller's 1000 down
    // to the file's 29, which is 972 set frames.
    for (int v = 1000; v >= 29; --v)
        expected << QStringLiteral("9:%1").arg(v);
    // The pair 1,4464 is 70000 as a high and a low word (65536 + 4464). Each two-value PIV command
    // follows a read and carries the other value from the controller: the first 117 sends delay
    // 125 with the controller's separation 10, the second sends 125 with the file's 33, and 118
    // pairs the unchanged off1 of 400 with 700.
    expected << QStringList{"24:1,4464",  "26:250", "32:256",      "35:256",     "38:256",
                            "86:125",     "37:256", "119",         "117:125,10", "119",
                            "117:125,33", "120",    "118:400,700", "112:155"};
    QCOMPARE(rig.frames(), expected);
    SimState want;
    setState(want, false);
    QCOMPARE(st.setCurrent, want.setCurrent);
    QCOMPARE(st.repRate, want.repRate);
    QCOMPARE(st.offTime, want.offTime);
    // The flags are compared with true because setState(want, false) sets each of them to !false.
    QCOMPARE(st.constantPower, true);
    QCOMPARE(st.fps, true);
    QCOMPARE(st.externalTrigger, true);
    QCOMPARE(st.energy, want.energy);
    QCOMPARE(st.twinPulse, true);
    QCOMPARE(st.twinDelay, want.twinDelay);
    QCOMPARE(st.twinSeparation, want.twinSeparation);
    // twinOff1 is skipped because both states hold 400, so it would prove nothing.
    QCOMPARE(st.twinOff2, want.twinOff2);
    QCOMPARE(st.attenuation, want.attenuation);
    QCOMPARE(rig.lastBox().text, QStringLiteral("Values are Loaded Successfully"));
    QCOMPARE(rig.lastBox().icon, MsgIcon::Information);
    QVERIFY(!s.isVisible());
}

void tst_frmSettings::proceedFailureKeepsTheScreen() {
    Rig rig;
    const QString path = rig.host.folder.filePath(QStringLiteral("bad.Par"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // FPS is a valid line but an offtime of 99999 is not; the whole file is checked before any
    // frame goes out, so even the FPS line is never sent.
    f.write("FPS = ON\r\nQSW Offtime = 99999\r\n");
    f.close();
    frmSettings& s = rig.open(QStringLiteral("open"), path);
    QCOMPARE(rig.text(), QStringLiteral("FPS = ON\nQSW Offtime = 99999\n"));
    rig.host.dialogsImpl.answer(MsgAnswer::Yes);
    s.cmdSet->click();
    fixture::WaitIdleAfter(s.cmdSet);
    QCOMPARE(rig.frames(), QStringList{});
    // The failure message quotes the offending line in double quotes.
    QVERIFY(rig.lastBox().text.contains(QStringLiteral("\"QSW Offtime = 99999\"")));
    // Unlike a success, a failed proceed keeps the screen open for another try; only cancel closes
    // it.
    QVERIFY(s.isVisible());
    s.cmdcancel->click();
    QVERIFY(!s.isVisible());
}

void tst_frmSettings::optionsMenuOpensTheScreen() {
    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QAction* load = r.main.action(QStringLiteral("mnuload1"));
    QAction* save = r.main.action(QStringLiteral("mnusaveas1"));
    QVERIFY(load->isEnabled() && save->isEnabled());
    // No path is queued, so the open dialog is cancelled and no settings screen appears.
    load->trigger(); // cancelled: no screen
    QCOMPARE(r.dialogs.shown().last().file.title, QStringLiteral("Open File"));
    QCOMPARE(r.dialogs.shown().last().file.defaultExt, QStringLiteral("Par"));
    QVERIFY(!r.main.findScreen(QStringLiteral("frmSettings")));
    // Save-as opens the screen straight into a controller read, so its text already starts with
    // the Current line.
    save->trigger();
    auto* s = qobject_cast<frmSettings*>(r.main.findScreen(QStringLiteral("frmSettings")));
    QVERIFY(s);
    QVERIFY(s->RichTextBox1->toPlainText().startsWith(QStringLiteral("Current = ")));
    // The home layout stays open under it.
    QVERIFY(r.main.findScreen(QStringLiteral("frmControl")));
    const QString path = r.folder.filePath(QStringLiteral("m.Par"));
    r.dialogs.answerText(path);
    s->cmdSave->click();
    QVERIFY(QFile::exists(path));
    r.dialogs.answerText(path);
    // Load with a queued path opens a screen in open mode that shows the file with CRLF turned
    // into newlines.
    load->trigger();
    s = qobject_cast<frmSettings*>(r.main.findScreen(QStringLiteral("frmSettings")));
    QVERIFY(s);
    QCOMPARE(s->mode, QStringLiteral("open"));
    QCOMPARE(s->RichTextBox1->toPlainText(),
             QString::fromUtf8(readAll(path)).replace(QStringLiteral("\r\n"), "\n"));
}

void tst_frmSettings::roundTripOnAPseudoTerminal() {
    PtySim line;
    // Runs only where the external simulator can be started; elsewhere the test is skipped rather
    // than failed.
    if (!line.start()) QSKIP("laser-sim is not available here");
    Rig rig;
    QVERIFY(line.connect(rig.host.link));
    // A controller with settings of its own, set over the line.
    QVERIFY(fixture::Set(rig.host.link, Cmd::SetCurrent, {29}));
    QVERIFY(fixture::Set(rig.host.link, Cmd::SetRepRate, {1, 4464}));
    QVERIFY(fixture::Set(rig.host.link, Cmd::SetAttenuation, {155}));
    // Discards the setup frames, so the next comparison sees only the screen's own reads.
    line.frames();

    rig.screen = std::make_unique<frmSettings>(rig.host);
    rig.screen->mode = QStringLiteral("save");
    rig.screen->load();
    fixture::WaitIdle(rig.host.link);
    // The same thirteen reads as in the simulated case, now over a real pseudo terminal.
    QCOMPARE(line.frames(), (QStringList{"10", "25", "27", "127:254,256", "40", "40", "40", "127:768,256",
                                         "87", "40", "119", "120", "113"}));
    const QString saved = rig.text();
    QVERIFY2(saved.startsWith(QStringLiteral("Current = 0.29\nInternal Frequency = 70000\n")),
             qPrintable(saved));
    QVERIFY(saved.endsWith(QStringLiteral("Att Power Percentage = 15.5\n")));
    const QString path = rig.host.folder.filePath(QStringLiteral("pty.Par"));
    rig.host.dialogsImpl.answerText(path);
    rig.screen->cmdSave->click();

    // Changed on the controller, then the file applied: everything comes back.
    QVERIFY(fixture::Set(rig.host.link, Cmd::SetCurrent, {33}));
    // Current 33, rep rate 5000 and attenuation 0 differ from the saved 29, 70000 and 155, so the
    // checks below show that the file put them back.
    QVERIFY(fixture::Set(rig.host.link, Cmd::SetRepRate, {0, 5000}));
    QVERIFY(fixture::Set(rig.host.link, Cmd::SetAttenuation, {0}));
    line.frames();
    rig.screen = std::make_unique<frmSettings>(rig.host);
    rig.screen->mode = QStringLiteral("open");
    rig.screen->fileName = path;
    rig.screen->load();
    rig.host.dialogsImpl.answer(MsgAnswer::Yes);
    rig.screen->cmdSet->click();
    fixture::WaitIdleAfter(rig.screen->cmdSet);
    QCOMPARE(rig.lastBox().text, QStringLiteral("Values are Loaded Successfully"));
    const QStringList sent = line.frames();
    // After the read "10", current steps down from the controller's 33 to 29, one frame per unit.
    QCOMPARE(sent.mid(0, 6), (QStringList{"10", "9:33", "9:32", "9:31", "9:30", "9:29"}));
    QCOMPARE(sent[6], QStringLiteral("24:1,4464"));
    QCOMPARE(sent.last(), QStringLiteral("112:155"));

    rig.screen = std::make_unique<frmSettings>(rig.host);
    rig.screen->mode = QStringLiteral("save");
    rig.screen->load();
    fixture::WaitIdle(rig.host.link);
    // A fresh read yields text identical to what was saved, line for line.
    QCOMPARE(rig.text(), saved);

    // A bad value in a file sends nothing.
    line.frames();
    // The text is edited in place; the Current = 800 line is refused, so not even the valid FPS
    // line before it is sent.
    rig.screen->RichTextBox1->setPlainText(QStringLiteral("FPS = ON\nCurrent = 800\n"));
    rig.host.dialogsImpl.answer(MsgAnswer::Yes);
    rig.screen->cmdSet->click();
    fixture::WaitIdleAfter(rig.screen->cmdSet);
    QCOMPARE(line.frames(), QStringList{});
}

QTEST_MAIN(tst_frmSettings)
#include "tst_frmSettings.moc"
