// The burst editor: the table sent as entries, end mark and cycles; every cell
// checked before the first frame; a refused entry reported; the read-back;
// ".Bst" files and their damage; printing through a PDF printer.

#include "link/FrameCodec.h"
#include "platform/DesktopSettings.h"
#include "programs/frmBurstProgram.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"
#include "tests/programs/PtySim.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>
#include <memory>

namespace {

// Returns the file's bytes, or the marker "<missing>" when it cannot be opened, so an absent file
// shows up in a failed compare as that marker instead of as an empty byte array.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // QVERIFY returns only from this helper on failure, so the calling test goes on and fails
    // later at its own compare.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One burst screen on a fresh TestHost with the simulator's noise off and its clock held at 0, so
// frames and timings repeat run to run; load() in the constructor gives the header row and entry 1
// before any test step.
struct Rig {
    TestHost host;
    // Declared after host, so host is built first and outlives the screen that holds a reference
    // to it: members are destroyed in reverse order.
    std::unique_ptr<frmBurstProgram> screen = std::make_unique<frmBurstProgram>(host);
    Rig() {
        host.sim.setNoise(false);
        host.sim.setClock([] { return qint64(0); });
        screen->load();
    }
    frmBurstProgram& s() { return *screen; }
    // Types a row into the entry boxes; Next first unless it is the first row.
    void row(const QStringList& cells, bool next = true) {
        if (next) s().cmdNext_Click();
        // The boxes are in grid column order 1 to 5 (frequency, off time, delay, pulse, energy);
        // cells.value(i) gives an empty string past the list's end, so row({"1000"}) leaves the
        // other four boxes empty.
        QLineEdit* boxes[] = {s().txtfreq, s().txtOff, s().txtdelay, s().txtPulse, s().txtenergy};
        for (int i = 0; i < 5; ++i)
            boxes[i]->setText(cells.value(i));
    }
    // Three entries (frequencies 1000, 2000 and 3000), the log cleared, and
    // Yes to the question before sending.
    void threeEntriesToSend() {
        // No Next for the first row, since load() already made entry 1.
        row({"1000"}, false);
        row({"2000"});
        row({"3000"});
        host.clearLog();
        host.dialogsImpl.answer(MsgAnswer::Yes);
    }
    // Decodes every frame the simulator received into "code:word,word,…", e.g. an entry frame as
    // "94:256,1000,100,2,3,50"; the log is cumulative until host.clearLog().
    QStringList frames() const {
        QStringList out;
        for (const QByteArray& f : host.sim.receivedFrames()) {
            const auto d = DecodeFrame(f);
            QStringList w;
            for (quint16 x : d->words)
                w << QString::number(x);
            out << QStringLiteral("%1:%2").arg(d->code).arg(w.join(u','));
        }
        return out;
    }
    // Reads the six columns of a grid row, with a missing item read as an empty string, so an
    // untouched row compares as six empty strings.
    QStringList cells(int row) const {
        QStringList out;
        for (int c = 0; c < 6; ++c) {
            auto* it = screen->MSFlexGrid1->item(row, c);
            out << (it ? it->text() : QString());
        }
        return out;
    }
    void send(bool yes = true) {
        // The log is cleared first so frames() holds only this send; with No answered the screen
        // must send nothing.
        host.clearLog();
        host.dialogsImpl.answer(yes ? MsgAnswer::Yes : MsgAnswer::No);
        s().cmdSet->click();
        // Waits until the work started by the Set click has finished, so the frames and the last
        // box are final when the caller compares them.
        fixture::WaitIdleAfter(s().cmdSet);
    }
    // Triggers a toolbar action by object name; the names are the keys checked in
    // gridStartsWithHeadersAndOneEntry.
    void tool(const char* key) { s().Toolbar1->findChild<QAction*>(QString::fromLatin1(key))->trigger(); }
    const ShownDialog& lastBox() const { return host.dialogsImpl.shown().last(); }
};

} // namespace

class tst_frmBurstProgram : public QObject {
    Q_OBJECT
private slots:
    // Puts QStandardPaths in test mode, so settings and the recent-file list go to test locations
    // instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void recentTablesOpenAsOpenDoes();
    void gridStartsWithHeadersAndOneEntry();
    void entryBoxesEditTheCurrentRow();
    void sendsEntriesEndMarkAndCycles();
    void twentyAndMoreEntries();
    void refusedEntryStopsAndReports();
    void stopEndsTheSendingAfterTheEntryInFlight();
    void cellsCheckedBeforeTheFirstFrame_data();
    void cellsCheckedBeforeTheFirstFrame();
    void readBackFillsTheGrid();
    void bstFilesRoundTrip();
    void damagedBstLoadsNothing_data();
    void damagedBstLoadsNothing();
    void printsOnePagePerCopy();
    void sentAndReadBackOnAPseudoTerminal();
};

// After load the grid holds the header row and one entry (two rows), entry 1 is current and the
// cycle count is 1; toolbar separators are skipped and tooltips are compared exactly, including
// the trailing space of "Print the Program ".
void tst_frmBurstProgram::gridStartsWithHeadersAndOneEntry() {
    Rig rig;
    QCOMPARE(rig.s().MSFlexGrid1->rowCount(), 2);
    QCOMPARE(rig.cells(0), (QStringList{"Number", "Frequency", "Off Time", "Delay", "Pulse", "Energy"}));
    QCOMPARE(rig.s().CurrentEntry, 1);
    QCOMPARE(rig.s().txtnocyc->text(), QStringLiteral("1"));
    QCOMPARE(rig.s().windowTitle(), QStringLiteral("Burst Editor"));
    QStringList keys;
    for (QAction* a : rig.s().Toolbar1->actions())
        if (!a->isSeparator()) keys << a->objectName() + u'=' + a->toolTip();
    QCOMPARE(keys, (QStringList{"new=New File", "open=Open File", "save=Save File", "saveas=Save As File",
                                "go=Start..", "stop=Stop", "print=Print the Program "}));
}

void tst_frmBurstProgram::entryBoxesEditTheCurrentRow() {
    Rig rig;
    rig.row({"1000", "100", "2", "3", "50"}, false);
    // Typing into the boxes writes straight into the current row; the Number column is filled in
    // by the screen.
    QCOMPARE(rig.cells(1), (QStringList{"1", "1000", "100", "2", "3", "50"}));
    // Enter on Next adds a row as a click does.
    QTest::keyClick(rig.s().cmdNext, Qt::Key_Return);
    QCOMPARE(rig.s().MSFlexGrid1->rowCount(), 3);
    QCOMPARE(rig.s().CurrentEntry, 2);
    QCOMPARE(rig.s().txtNumber->text(), QStringLiteral("2"));
    rig.s().txtfreq->setText(QStringLiteral("2000"));
    QCOMPARE(rig.cells(2), (QStringList{"2", "2000", "", "", "", ""}));
    // Double-click takes a row into the boxes; Next then adds a row without
    // wiping the one edited.
    rig.s().MSFlexGrid1->setCurrentCell(1, 0);
    rig.s().MSFlexGrid1_DblClick();
    QCOMPARE(rig.s().CurrentEntry, 1);
    QCOMPARE(rig.s().txtOff->text(), QStringLiteral("100"));
    rig.s().cmdNext_Click();
    QCOMPARE(rig.cells(2), (QStringList{"2", "2000", "", "", "", ""}));
    QCOMPARE(rig.s().CurrentEntry, 3);
}

// Worked encoding: the first word is entry number × 256 plus the frequency's top byte and the
// second its low 16 bits; 100000 = 0x186A0 gives 2×256+1 = 513 and 0x86A0 = 34464, and 16777215
// gives 3×256+255 = 1023 and 65535. The end mark is 4×256 = 1024 with zeros, then code 93 carries
// the cycles.
void tst_frmBurstProgram::sendsEntriesEndMarkAndCycles() {
    Rig rig;
    rig.row({"1000", "100", "2", "3", "50"}, false);
    rig.row({"100000", "200", "4", "5", "60"});
    rig.row({"16777215", "0", "0", "1", "0"});
    rig.s().txtnocyc->setText(QStringLiteral("7"));
    // With No answered to the question, not a single frame goes out.
    rig.send(false);
    QCOMPARE(rig.frames(), QStringList{});
    // No progress stands under the final message.
    QString progressAtEnd = QStringLiteral("none shown");
    rig.host.dialogsImpl.onShow = [&](const ShownDialog& d) {
        if (d.caption == QLatin1String("Burst Program"))
            progressAtEnd = rig.s().findChild<QLabel*>(QStringLiteral("lblRunProgress"))->text();
    };
    rig.send();
    QCOMPARE(progressAtEnd, QString());
    QCOMPARE(rig.frames(), (QStringList{"94:256,1000,100,2,3,50", "94:513,34464,200,4,5,60",
                                        "94:1023,65535,0,0,1,0", "94:1024,0,0,0,0,0", "93:7"}));
    QCOMPARE(rig.lastBox().text, QStringLiteral("The Burst Program has been successfully completed"));
    QCOMPARE(rig.lastBox().caption, QStringLiteral("Burst Program"));
    QCOMPARE(rig.lastBox().icon, MsgIcon::Information);
    QCOMPARE(rig.host.sim.state().burstCycles, 7);
}

// Frequencies are 10, 20, 30…; entry 20 gives 20×256 = 5120 and frequency 200. With exactly 20
// entries no end mark follows; with 22 only the first 20 go and the warning box is shown.
void tst_frmBurstProgram::twentyAndMoreEntries() {
    for (int rows : {20, 22}) {
        Rig rig;
        rig.row({"10"}, false);
        for (int r = 2; r <= rows; ++r)
            rig.row({QString::number(10 * r)});
        rig.send();
        const QStringList f = rig.frames();
        QCOMPARE(f.size(), 21); // 20 entries, no end mark, the cycles
        QCOMPARE(f[19], QStringLiteral("94:5120,200,0,0,0,0"));
        QCOMPARE(f[20], QStringLiteral("93:1"));
        const bool warned =
            rig.host.dialogsImpl.texts().contains(QStringLiteral("Only upto 20 Entries should be entered"));
        QCOMPARE(warned, rows > 20);
    }
}

void tst_frmBurstProgram::refusedEntryStopsAndReports() {
    Rig rig;
    rig.threeEntriesToSend();
    // The second entry is refused: no end mark, no cycles.
    rig.host.sim.injectFault({SimFault::Late, 0, 1});
    rig.host.sim.injectFault({SimFault::Status, SimController::OutOfRange, 1});
    // The refusal's box stands over the progress of the entry refused.
    QString progressAtRefusal;
    // Only the first box shown is recorded, since later boxes appear after the progress text may
    // have changed.
    rig.host.dialogsImpl.onShow = [&](const ShownDialog&) {
        const QString now = rig.s().findChild<QLabel*>(QStringLiteral("lblRunProgress"))->text();
        if (progressAtRefusal.isEmpty()) progressAtRefusal = now;
    };
    rig.tool("go");
    rig.host.dialogsImpl.onShow = nullptr;
    QCOMPARE(progressAtRefusal, QStringLiteral("Sending entry 2 of 3"));
    // The empty cells of threeEntriesToSend go out as zeros; nothing follows the refused second
    // entry.
    QCOMPARE(rig.frames(), (QStringList{"94:256,1000,0,0,0,0", "94:512,2000,0,0,0,0"}));
    QCOMPARE(rig.lastBox().text, QStringLiteral("Burst Program Failed... Please Retry"));
    QCOMPARE(rig.lastBox().caption, QStringLiteral("Failed.."));
    QCOMPARE(rig.lastBox().icon, MsgIcon::Warning);
    // From the Set button the failure of the cycles reads differently.
    rig.host.sim.injectFault({SimFault::Late, 0, 4});
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.send();
    QCOMPARE(rig.frames().last(), QStringLiteral("93:1"));
    QCOMPARE(rig.lastBox().text, QStringLiteral("Burst Program failed... Please Retry"));
    QCOMPARE(rig.lastBox().caption, QStringLiteral("Failed..."));
}

// A row of -1 selects the cycles box instead of a grid cell. Each value lies outside what its
// field carries: numbers outside the 20 entries, 16777216 needing a 25th bit, 65536 and 70000
// beyond a 16-bit word, a negative delay, and an energy of 1e9.
void tst_frmBurstProgram::cellsCheckedBeforeTheFirstFrame_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("where");
    QTest::newRow("number 0") << 2 << 0 << "0"
                              << "Row 2, column \"Number\"";
    QTest::newRow("number 21") << 1 << 0 << "21"
                               << "Row 1, column \"Number\"";
    QTest::newRow("frequency 2^24") << 2 << 1 << "16777216"
                                    << "Row 2, column \"Frequency\"";
    QTest::newRow("off time") << 2 << 2 << "65536"
                              << "Row 2, column \"Off Time\"";
    QTest::newRow("delay negative") << 1 << 3 << "-1"
                                    << "Row 1, column \"Delay\"";
    QTest::newRow("pulses") << 2 << 4 << "70000"
                            << "Row 2, column \"Pulse\"";
    QTest::newRow("energy") << 2 << 5 << "1e9"
                            << "Row 2, column \"Energy\"";
    QTest::newRow("cycles") << -1 << 0 << "65536"
                            << "Number of Cycles";
}

void tst_frmBurstProgram::cellsCheckedBeforeTheFirstFrame() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QString, where);
    Rig rig;
    rig.row({"1000"}, false);
    rig.row({"2000"});
    if (row < 0)
        rig.s().txtnocyc->setText(value);
    else
        rig.s().MSFlexGrid1->setItem(row, column, new QTableWidgetItem(value));
    // An empty frame list proves the check runs over every cell before the first entry is sent;
    // the message must begin with the cell's place and a colon.
    rig.send();
    QCOMPARE(rig.frames(), QStringList{});
    QVERIFY2(rig.lastBox().text.startsWith(where + u':'), qPrintable(rig.lastBox().text));
    QCOMPARE(rig.lastBox().caption, QStringLiteral("Error !"));
}

void tst_frmBurstProgram::readBackFillsTheGrid() {
    Rig rig;
    // Entry i+1 is preset with top byte 1, so entry 2 reads back as 65536+1 = 65537; burst[4] is
    // the end mark 5×256, so reading stops after the fifth request.
    auto& burst = rig.host.sim.state().burst;
    for (int i = 0; i < 4; ++i)
        burst[i] = {quint16((i + 1) * 256 + 1), quint16(i), 10, 20, 30, 40};
    burst[4] = {5 * 256, 0, 0, 0, 0, 0};
    // Seven more rows make nine grid rows before the read, so the read must also drop rows beyond
    // what the controller holds.
    for (int r = 2; r <= 8; ++r)
        rig.row({"1"});
    rig.host.clearLog();
    rig.s().cmdgetcurval->click();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.frames().size(), 5);
    // Read requests carry the zero-based entry index × 256, so the fifth is 4×256 = 1024; the grid
    // then holds the header plus five rows, the last being the all-zero end mark.
    QCOMPARE(rig.frames()[4], QStringLiteral("95:1024"));
    QCOMPARE(rig.s().MSFlexGrid1->rowCount(), 6);
    QCOMPARE(rig.cells(2), (QStringList{"2", "65537", "10", "20", "30", "40"}));
    QCOMPARE(rig.cells(5), (QStringList{"5", "0", "0", "0", "0", "0"}));
    // The boxes edit a row that still exists.
    QCOMPARE(rig.s().CurrentEntry, 5);
    rig.s().txtPulse->setText(QStringLiteral("9"));
    QCOMPARE(rig.cells(5)[4], QStringLiteral("9"));
    // A failed read keeps what was read.
    rig.host.sim.injectFault({SimFault::Late, 0, 2});
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.s().cmdgetcurval->click();
    fixture::WaitIdle(rig.host.link);
    // Three rows are the header and the two entries that came back before the failing request.
    QCOMPARE(rig.s().MSFlexGrid1->rowCount(), 3);
}

void tst_frmBurstProgram::bstFilesRoundTrip() {
    Rig rig;
    const QString a = rig.host.folder.filePath(QStringLiteral("t.Bst"));
    rig.row({"1000", "100", "2", "3", "50"}, false);
    rig.row({"2000", "", "", "", ""});
    rig.tool("save"); // asks: cancelled
    // The first save has no path answered, so the dialog is cancelled and nothing is written; its
    // title, filter and extension are still recorded.
    QCOMPARE(rig.lastBox().file.title, QStringLiteral("Save File"));
    QCOMPARE(rig.lastBox().file.filter, QStringLiteral("Bst Files (*.Bst)|*.Bst|All Files (*.*)|*.*"));
    QCOMPARE(rig.lastBox().file.defaultExt, QStringLiteral("Bst"));
    rig.host.dialogsImpl.answerText(a);
    rig.tool("save");
    // A .Bst file holds each cell as a quoted line ending in CR LF, six lines per entry starting
    // with the Number, with empty cells written as "".
    QCOMPARE(readAll(a), QByteArray("\"1\"\r\n\"1000\"\r\n\"100\"\r\n\"2\"\r\n\"3\"\r\n\"50\"\r\n"
                                    "\"2\"\r\n\"2000\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"));
    rig.tool("new");
    QCOMPARE(rig.s().MSFlexGrid1->rowCount(), 2);
    QCOMPARE(rig.cells(1), (QStringList{"1", "", "", "", "", ""}));
    rig.host.dialogsImpl.answerText(a);
    rig.tool("open");
    // The three filter strings differ (space and case in Open's, "Pro Files" in Save As's) and are
    // compared exactly as the screen passes them.
    QCOMPARE(rig.lastBox().file.filter, QStringLiteral("Bst Files (*.Bst)|*.Bst| All files(*.*)|*.*"));
    QCOMPARE(rig.s().MSFlexGrid1->rowCount(), 3);
    QCOMPARE(rig.cells(1), (QStringList{"1", "1000", "100", "2", "3", "50"}));
    // After an open the current entry is the last row loaded, and BurstFileName keeps only the
    // file name without its folder.
    QCOMPARE(rig.s().CurrentEntry, 2);
    QCOMPARE(rig.s().BurstFileName, QStringLiteral("t.Bst"));
    // An empty file clears the table.
    const QString empty = rig.host.folder.filePath(QStringLiteral("e.Bst"));
    writeFile(empty, {});
    rig.host.dialogsImpl.answerText(empty);
    rig.tool("open");
    QCOMPARE(rig.s().MSFlexGrid1->rowCount(), 2);
    // Unlike New, which numbers row 1, an empty file leaves all six cells of row 1 empty, Number
    // included.
    QCOMPARE(rig.cells(1), QStringList(6));
    QCOMPARE(rig.s().CurrentEntry, 1);
    rig.host.dialogsImpl.answerText(rig.host.folder.filePath(QStringLiteral("b.Bst")));
    rig.tool("saveas");
    QCOMPARE(rig.lastBox().file.title, QStringLiteral("Save File As .. "));
    QCOMPARE(rig.lastBox().file.filter, QStringLiteral("Pro Files (*.Bst)|*.Bst|All Files (*.*)|*.*"));
    QCOMPARE(rig.lastBox().file.defaultExt, QStringLiteral("Bst"));
}

void tst_frmBurstProgram::recentTablesOpenAsOpenDoes() {
    // The settings file is removed first so the recent list starts empty and can be checked to
    // hold exactly one path at the end.
    QFile::remove(desktop::settingsFile());
    Rig rig;
    const QString a = rig.host.folder.filePath(QStringLiteral("r.Bst"));
    writeFile(a, "\"1\"\r\n\"1000\"\r\n\"100\"\r\n\"2\"\r\n\"3\"\r\n\"50\"\r\n");
    rig.host.dialogsImpl.answerText(a);
    rig.tool("open");
    QCOMPARE(rig.lastBox().kind, QStringLiteral("open"));
    const QStringList loaded = {"1", "1000", "100", "2", "3", "50"};
    QCOMPARE(rig.cells(1), loaded);
    rig.tool("new");
    QVERIFY(rig.cells(1) != loaded);
    // A new table's first dialog starts in the folder last used.
    rig.tool("saveas");
    QCOMPARE(rig.lastBox().file.directory, QFileInfo(a).canonicalPath());
    auto* menu = rig.s().Toolbar1->findChild<QMenu*>(QStringLiteral("mnuRecent"));
    QVERIFY(menu);
    // The menu is filled on aboutToShow, so the signal is emitted by hand before its actions are
    // counted; each action's data is the canonical path of the file.
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().at(0)->data().toString(), QFileInfo(a).canonicalFilePath());
    menu->actions().at(0)->trigger();
    QCOMPARE(rig.cells(1), loaded);
    QCOMPARE(rig.s().BurstFileName, QStringLiteral("r.Bst"));
    // A damaged table is refused as Open refuses it, and not listed.
    const QString bad = rig.host.folder.filePath(QStringLiteral("bad.Bst"));
    writeFile(bad, "\"1\"\r\n\"fast\"\r\n");
    // openFile returns false for a damaged table, and the recent list afterwards still holds only
    // the good file.
    QVERIFY(!rig.s().openFile(bad));
    QCOMPARE(rig.lastBox().caption, QStringLiteral("Error !"));
    QCOMPARE(desktop::recentFiles(desktop::kBursts), QStringList{QFileInfo(a).canonicalFilePath()});
}

void tst_frmBurstProgram::damagedBstLoadsNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Five lines where an entry takes six.
    QTest::newRow("short record count") << QByteArray("\"1\"\r\n\"1000\"\r\n\"0\"\r\n\"0\"\r\n\"0\"\r\n");
    QTest::newRow("text in a number cell")
        << QByteArray("\"1\"\r\n\"fast\"\r\n\"0\"\r\n\"0\"\r\n\"0\"\r\n\"0\"\r\n");
    // A box laying out the whole cell would hold the program for seconds.
    QTest::newRow("huge cell") << QByteArray("\"1\"\r\n\"") + QByteArray(900000, 'x') +
                                      QByteArray("\"\r\n\"0\"\r\n\"0\"\r\n\"0\"\r\n\"0\"\r\n");
}

// The row typed before the open must survive each damaged file, and BurstFileName must keep its
// post-load "Untitled.Pro".
void tst_frmBurstProgram::damagedBstLoadsNothing() {
    QFETCH(QByteArray, bytes);
    Rig rig;
    rig.row({"1000", "100", "2", "3", "50"}, false);
    const QString path = rig.host.folder.filePath(QStringLiteral("d.Bst"));
    writeFile(path, bytes);
    rig.host.dialogsImpl.answerText(path);
    rig.tool("open");
    QCOMPARE(rig.lastBox().caption, QStringLiteral("Error !"));
    // The error text is held under 400 characters however large the bad cell is.
    QVERIFY(rig.lastBox().text.size() < 400);
    QCOMPARE(rig.cells(1), (QStringList{"1", "1000", "100", "2", "3", "50"}));
    QCOMPARE(rig.s().BurstFileName, QStringLiteral("Untitled.Pro"));
}

void tst_frmBurstProgram::printsOnePagePerCopy() {
    Rig rig;
    rig.row({"1000", "100", "2", "3", "50"}, false);
    const QString pdf = rig.host.folder.filePath(QStringLiteral("grid.pdf"));
    // The printer-setup hook sends output to a PDF file with two copies; answerBool(true) accepts
    // the print dialog.
    rig.host.dialogsImpl.printerSetup = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        p.setCopyCount(2);
    };
    rig.host.dialogsImpl.answerBool(true);
    rig.tool("print");
    const QByteArray bytes = readAll(pdf);
    // Pages are counted as "/Type /Page" followed by a newline, ">", a space or a CR, so the
    // "/Type /Pages" tree node is not counted; one grid page per copy gives 2.
    QCOMPARE(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page>") + bytes.count("/Type /Page ") +
                 bytes.count("/Type /Page\r")),
             2);
    rig.s().show();
    // With no run in progress Stop closes the window; QTRY_VERIFY polls the event loop until it is
    // hidden.
    rig.tool("stop");
    QTRY_VERIFY(!rig.s().isVisible());
}

void tst_frmBurstProgram::sentAndReadBackOnAPseudoTerminal() {
    PtySim line;
    // The test is skipped, not failed, where the simulator cannot be started on a pseudo-terminal.
    if (!line.start()) QSKIP("laser-sim is not available here");
    Rig rig;
    QVERIFY(line.connect(rig.host.link));
    rig.row({"1000", "100", "2", "3", "50"}, false);
    rig.row({"100000", "200", "4", "5", "60"});
    rig.s().txtnocyc->setText(QStringLiteral("3"));
    rig.host.dialogsImpl.answer(MsgAnswer::Yes);
    rig.s().cmdSet->click();
    fixture::WaitIdleAfter(rig.s().cmdSet);
    QCOMPARE(rig.lastBox().text, QStringLiteral("The Burst Program has been successfully completed"));
    QCOMPARE(line.frames(),
             (QStringList{"94:256,1000,100,2,3,50", "94:513,34464,200,4,5,60", "94:768,0,0,0,0,0", "93:3"}));
    rig.tool("new");
    rig.s().cmdgetcurval->click();
    fixture::WaitIdleAfter(rig.s().cmdgetcurval);
    // The third read returns the end mark 3×256 = 768, so only three requests go out and the grid
    // ends with an all-zero row 3.
    QCOMPARE(line.frames(), (QStringList{"95:0", "95:256", "95:512"}));
    QCOMPARE(rig.s().MSFlexGrid1->rowCount(), 4);
    QCOMPARE(rig.cells(2), (QStringList{"2", "100000", "200", "4", "5", "60"}));
    QCOMPARE(rig.cells(3), (QStringList{"3", "0", "0", "0", "0", "0"}));
    // A bad cell sends nothing.
    rig.s().MSFlexGrid1->setItem(2, 1, new QTableWidgetItem(QStringLiteral("16777216")));
    rig.host.dialogsImpl.answer(MsgAnswer::Yes);
    rig.s().cmdSet->click();
    fixture::WaitIdleAfter(rig.s().cmdSet);
    // The refused send is expected to leave the line with no frame.
    QCOMPARE(line.frames(), QStringList{});
}

void tst_frmBurstProgram::stopEndsTheSendingAfterTheEntryInFlight() {
    Rig rig;
    rig.threeEntriesToSend();
    // The controller's replies are delayed so long that the click returns with only the first
    // entry out, leaving time to press Stop mid-run.
    rig.host.sim.injectFault({SimFault::Late, 15, 1000000});
    rig.s().cmdSet->click();
    QCOMPARE(rig.frames(), QStringList{"94:256,1000,0,0,0,0"});
    auto* stop = rig.s().findChild<QPushButton*>(QStringLiteral("cmdStopRun"));
    QVERIFY(stop);
    // The Stop button exists only while the run is in progress and carries the lcStop property.
    QVERIFY(stop->property("lcStop").toBool());
    stop->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // The entry in flight is finished; no further entry and no end mark follow
    // it, and the number of cycles is still sent, as after a refused entry.
    QCOMPARE(rig.frames(), (QStringList{"94:256,1000,0,0,0,0", "93:1"}));
    QCOMPARE(rig.lastBox().text, QStringLiteral("Stopped by the operator at entry 1 of 3"));
    QCOMPARE(rig.lastBox().caption, QStringLiteral("Burst Program"));
    // After the run the link can no longer be stopped and the Stop button has been removed.
    QVERIFY(!rig.host.link.stoppable());
    QVERIFY(!rig.s().findChild<QPushButton*>(QStringLiteral("cmdStopRun")));
}

QTEST_MAIN(tst_frmBurstProgram)
#include "tst_frmBurstProgram.moc"
