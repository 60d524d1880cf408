// The crystal-position screen against the simulated controller: what it sends
// on opening, on its timers and on the operator's actions, how it marks the
// buttons, and what a set or a reset does to the history file and the hours.

#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "motion/PositionHistory.h"
#include "motion/frmBeamSep.h"
#include "motion/frmDUVCrystal.h"
#include "motion/frmMotorStat.h"
#include "motion/frmwavelength.h"
#include "tests/fixture/AccessAnswer.h"
#include "tests/fixture/Exchange.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"
#include "tests/fixture/TripPort.h"
#include "tests/motion/MotionRig.h"
#include "tests/shell/MainRig.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

// Wraps a crystal screen on a test host whose simulator has its noise turned off and its motors
// sped up tenfold. The helpers below read and write the screen's history file directly.
struct Rig {
    TestHost host;
    frmDUVCrystal screen{host};
    qint64 clock = 0;

    Rig() {
        host.sim.setNoise(false);
        // Every look at the clock lets 50 ms pass, so a move ends after some polls.
        host.sim.setClock([this] { return clock += 50; });
        host.sim.setMotorSpeedup(10);
        host.addScreen(&screen);
    }
    // Places the simulated crystal at a 0-based position and opens the screen. It waits until the
    // link is idle before clearing the log, so no frame from the load leaks into a test's checks.
    void loadAt(int position) {
        host.sim.state().crystalPosition = position;
        screen.load();
        fixture::WaitIdle(host.link);
        host.clearLog();
    }
    QVector<quint16> words(int code, int nth = -1) const { return host.sentWords(code, nth); }
    PositionHistory history() const { return screen.history(); }
    // Replaces the history file with raw bytes, for files shaped unlike the ones the screen
    // writes. A failing QVERIFY here returns from this helper only, but the test is still marked
    // as failed.
    void writeHistory(const QByteArray& bytes) {
        QFile f(history().path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray historyBytes() const {
        QFile f(history().path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Returns the marker colour of 0-based button k, as read by PositionScreen::colourOf.
    QColor colour(int k) const { return PositionScreen::colourOf(screen.cmdcrys[k]); }
    QString cell(int row, int col) const {
        const auto* item = screen.CrystalPosition->item(row, col);
        return item ? item->text() : QString();
    }
};

// n consecutive hour reads (code 127), the frames of an hours refresh over n positions.
Codes hourReads(int n) {
    return Codes(n, 127);
}

} // namespace

class tst_frmDUVCrystal : public QObject {
    Q_OBJECT
private slots:
    void screenCarriesItsNamesAndTexts();
    void loadReadsPositionAndHoursThenStartsBothTimers();
    void refreshRepaintsOnlyTheGreenMark();
    void clickingButtonsSelectsAndShowsTheirHistory();
    void setWritesTheCommentAndMoves();
    void setWithAShortFileWritesAll36Records();
    void cancelledSetChangesNothingButReadsTheBusyStatus();
    void setRefusesWhatItCannotPlace_data();
    void setRefusesWhatItCannotPlace();
    void refusedMoveKeepsTheRewrittenFileAndSetsNoMark();
    void unwritableHistoryIsReportedAndTheMoveGoesOn();
    void setNeedsTheRecordOfThePositionLeft_data();
    void setNeedsTheRecordOfThePositionLeft();
    void olderHistoriesKeepTheirRecordsThroughASet_data();
    void olderHistoriesKeepTheirRecordsThroughASet();
    void theMotorWaitFollowsTheDistanceMoved_data();
    void theMotorWaitFollowsTheDistanceMoved();
    void resetZeroesThreeBlocksBehindTheCode_data();
    void resetZeroesThreeBlocksBehindTheCode();
    void timersRefreshAndSkipWhileTheLinkIsBusy();
    void homeHidesTheScreenAndKeepsItsTimers();
    void failedReadsLeaveTheDisplay();
    void harmonicMenuOpensTheScreensAndHomeKeepsThemLoaded();
    void setAndWavelengthOverAPseudoTerminal();
};

void tst_frmDUVCrystal::screenCarriesItsNamesAndTexts() {
    Rig rig;
    QCOMPARE(rig.screen.windowTitle(), QStringLiteral("Deep UV - Crystal  Position"));
    QCOMPARE(rig.screen.cmdcrys.size(), 36);
    // Every button is named cmdcrys(k) with the text k + 1, and each one starts with the Normal
    // colour before any load.
    for (int k = 0; k < 36; ++k) {
        auto* b = rig.screen.findChild<QPushButton*>(QStringLiteral("cmdcrys(%1)").arg(k));
        QVERIFY(b);
        QCOMPARE(b->text(), QString::number(k + 1));
        QCOMPARE(PositionScreen::colourOf(b), PositionScreen::Normal);
    }
    QCOMPARE(rig.screen.cboCrysSel->count(), 36);
    QCOMPARE(rig.screen.cboCrysSel->itemText(35), QStringLiteral("36"));
    const QList<QPair<const char*, const char*>> labels = {{"Label2", "Select position"},
                                                           {"Label1", "Current position"},
                                                           {"lblpno", "1"},
                                                           {"Label7", "Position  "},
                                                           {"Label6", "History"},
                                                           {"Label4", "Position Hours"},
                                                           {"Label3", "Crystal Postion Hours "},
                                                           {"Label5", "5X5 And 6X6 Crystal Position"},
                                                           {"Label9", "Last Updated"}};
    for (const auto& [name, text] : labels)
        QCOMPARE(rig.screen.findChild<QLabel*>(QLatin1String(name))->text(), QLatin1String(text));
    const QList<QPair<const char*, const char*>> buttons = {{"cmdCrysSet", "Set"},
                                                            {"cmdCrysGet", "Get"},
                                                            {"Reset", "Crystal Time Reset"},
                                                            {"cmdRefresh", "Refresh Screen"},
                                                            {"cmdHome", "HOME"},
                                                            {"cmdExit", "Close"}};
    for (const auto& [name, text] : buttons)
        QCOMPARE(rig.screen.findChild<QPushButton*>(QLatin1String(name))->text(), QLatin1String(text));
    QVERIFY(rig.screen.txtCrysCurr->isReadOnly());
    QVERIFY(rig.screen.txtCrysHistory->isReadOnly());
    // One header row plus one row per position: 37 rows in two columns, position and hour.
    QCOMPARE(rig.screen.CrystalPosition->rowCount(), 37);
    QCOMPARE(rig.screen.CrystalPosition->columnCount(), 2);
    QCOMPARE(rig.screen.Timer1->interval(), 10000);
    // Timer1 fires every 10 s and reads the position; Timer2 fires every 60 s and reads the hours.
    QCOMPARE(rig.screen.Timer2->interval(), 60000);
}

void tst_frmDUVCrystal::loadReadsPositionAndHoursThenStartsBothTimers() {
    Rig rig;
    rig.host.sharedState.MotorPassword = true;
    rig.host.sim.setMemoryWord(Mem::CrystalHours + 2 * 35, 1234);
    rig.host.sim.state().crystalPosition = 10;
    rig.screen.load();

    // The same opening as the beam screen, except for the position command (109) and the 36 hour
    // reads.
    QCOMPARE(rig.host.codes(), (Codes{4, 109} + hourReads(36)));
    QCOMPARE(rig.words(4), (QVector<quint16>{0}));
    // Hour words sit two apart from 1600: 0-based position 0 is read at 1600, and position 35 at
    // 1600 + 70 = 1670.
    QCOMPARE(rig.words(127, 0), (QVector<quint16>{1600, 256}));
    QCOMPARE(rig.words(127, 35), (QVector<quint16>{1670, 256}));
    // Loading this screen clears the shared MotorPassword flag, which the beam screen leaves set.
    QVERIFY(!rig.host.sharedState.MotorPassword);
    // The 0-based reply 10 is shown as "11", and button 10 turns Current with its tooltip.
    QCOMPARE(rig.screen.txtCrysCurr->text(), QStringLiteral("11"));
    QCOMPARE(rig.colour(10), PositionScreen::Current);
    QCOMPARE(rig.screen.cmdcrys[10]->toolTip(), QStringLiteral("Current Position"));
    QVERIFY(!rig.screen.lblTime->text().isEmpty());
    QCOMPARE(rig.cell(0, 0), QStringLiteral("Position"));
    QCOMPARE(rig.cell(0, 1), QStringLiteral("Hour"));
    QCOMPARE(rig.cell(36, 0), QStringLiteral("36"));
    // 1234 tenths appear as 123.4 in the last row.
    QCOMPARE(rig.cell(36, 1), QStringLiteral("123.4"));
    QVERIFY(rig.screen.Timer1->isActive());
    QVERIFY(rig.screen.Timer2->isActive());
    QVERIFY(rig.host.boxes().shown().isEmpty());
}

void tst_frmDUVCrystal::refreshRepaintsOnlyTheGreenMark() {
    Rig rig;
    rig.loadAt(2);
    rig.screen.cmdcrys[7]->click(); // cyan
    rig.host.clearLog();

    rig.host.sim.state().crystalPosition = 7; // a reply of 0x0700: the selected spot is now current
    rig.screen.cmdCrysGet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdCrysGet));
    // Get sends only the position read.
    QCOMPARE(rig.host.codes(), (Codes{109}));
    QCOMPARE(rig.screen.txtCrysCurr->text(), QStringLiteral("8"));
    QCOMPARE(rig.colour(7), PositionScreen::Current);
    // The position that was current before drops to Normal and loses its tooltip.
    QCOMPARE(rig.colour(2), PositionScreen::Normal);
    QCOMPARE(rig.screen.cmdcrys[2]->toolTip(), QString());

    rig.screen.cmdcrys[20]->click(); // cyan again, elsewhere
    rig.host.sim.state().crystalPosition = 30;
    rig.screen.cmdRefresh->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdRefresh));
    QCOMPARE(rig.colour(30), PositionScreen::Current);
    QCOMPARE(rig.colour(7), PositionScreen::Normal);
    QCOMPARE(rig.colour(20), PositionScreen::Selected); // cyan is not the refresh's business
}

void tst_frmDUVCrystal::clickingButtonsSelectsAndShowsTheirHistory() {
    Rig rig;
    QVERIFY(rig.history().write({"one", "two", "three", "four", "five"}));
    rig.host.sim.setMemoryWord(Mem::CrystalHours + 2 * 4, 75);
    rig.loadAt(0);

    // Clicking button 4 selects it, puts "5" in the box, and reads that position's hour word at
    // 1600 + 2 * 4 = 1608.
    rig.screen.cmdcrys[4]->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdcrys[4]));
    QCOMPARE(rig.colour(4), PositionScreen::Selected);
    QCOMPARE(rig.screen.cmdcrys[4]->toolTip(), QStringLiteral("Selected Position"));
    QCOMPARE(rig.screen.cboCrysSel->currentText(), QStringLiteral("5"));
    // The number shown in the box brings the detail panel with it.
    QCOMPARE(rig.host.codes(), (Codes{127}));
    QCOMPARE(rig.words(127), (QVector<quint16>{1608, 256}));
    QCOMPARE(rig.screen.lblpno->text(), QStringLiteral("5"));
    // The stored word 75 is shown as 7.5, and the history box shows record 4, "five".
    QCOMPARE(rig.screen.lblcryhrs->text(), QStringLiteral("7.5"));
    QCOMPARE(rig.screen.txtCrysHistory->toPlainText(), QStringLiteral("five"));

    // Selecting another button returns the previous selection to Normal.
    rig.screen.cmdcrys[9]->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdcrys[9]));
    QCOMPARE(rig.colour(4), PositionScreen::Normal);
    QCOMPARE(rig.colour(9), PositionScreen::Selected);
    // No record 10 in the file: no comment, rather than position 5's.
    QCOMPARE(rig.screen.txtCrysHistory->toPlainText(), QString());

    rig.screen.cmdcrys[0]->click(); // green keeps its colour but is still chosen
    QCOMPARE(rig.colour(0), PositionScreen::Current);
    QCOMPARE(rig.colour(9), PositionScreen::Normal);
    QCOMPARE(rig.screen.cboCrysSel->currentText(), QStringLiteral("1"));

    // Choosing from the list is the same as the button.
    rig.host.clearLog();
    // QComboBox emits activated only for a choice made by the user, so the signal is emitted by
    // hand after setCurrentIndex.
    rig.screen.cboCrysSel->setCurrentIndex(2);
    emit rig.screen.cboCrysSel->activated(2);
    QCOMPARE(rig.colour(2), PositionScreen::Selected);
    QCOMPARE(rig.screen.txtCrysHistory->toPlainText(), QStringLiteral("three"));

    // Typing a number shows its panel; typing what is no position sends nothing.
    rig.host.clearLog();
    QTest::keyClicks(rig.screen.cboCrysSel->lineEdit(), QString()); // focus
    rig.screen.cboCrysSel->lineEdit()->clear();
    // Typing "4" shows position 4's panel. Typing "0" next makes "40", which is no position, so
    // the log still holds the one hour read and no box was shown.
    QTest::keyClicks(rig.screen.cboCrysSel->lineEdit(), QStringLiteral("4"));
    QCOMPARE(rig.screen.lblpno->text(), QStringLiteral("4"));
    QTest::keyClicks(rig.screen.cboCrysSel->lineEdit(), QStringLiteral("0"));
    QCOMPARE(rig.host.codes(), (Codes{127}));
    QVERIFY(rig.host.boxes().shown().isEmpty());
}

void tst_frmDUVCrystal::setWritesTheCommentAndMoves() {
    Rig rig;
    QStringList before;
    for (int i = 0; i < 36; ++i)
        before << QStringLiteral("note %1").arg(i + 1);
    QVERIFY(rig.history().write(before));
    rig.loadAt(4);

    rig.screen.cmdcrys[8]->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdcrys[8]));
    rig.host.clearLog();
    // The answer has double quotes, which the stored record turns into single quotes.
    const auto seen = answerAccessCode(QStringLiteral("zeb"), QStringLiteral("left at 5: \"fine\""));
    rig.screen.cmdCrysSet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdCrysSet));

    // The dialog is frmPass. Its prompt names the position left (5), and it is prefilled with that
    // position's current record.
    QCOMPARE(seen->dialog, QStringLiteral("frmPass"));
    QCOMPARE(seen->label, QStringLiteral("Enter Comments for Current Position 5"));
    QCOMPARE(seen->prefilled, QStringLiteral("note 5"));
    QStringList after = before;
    after[4] = QStringLiteral("left at 5: 'fine'");
    QCOMPARE(rig.history().read(), after);
    // Each of the 36 records ends with a CR LF pair.
    QCOMPARE(rig.historyBytes().count("\r\n"), 36);

    // History read for the position left, the move, the panel of the new one, then the busy status.
    const Codes codes = rig.host.codes();
    QCOMPARE(codes.mid(0, 4), (Codes{127, 107, 127, 100}));
    QCOMPARE(rig.words(127, 0), (QVector<quint16>{1608, 256}));
    // The move word is the 0-based target times 256: button 8 gives 8 * 256.
    QCOMPARE(rig.words(107), (QVector<quint16>{8 * 256}));
    // The target's hour read is at 1600 + 2 * 8 = 1616, which fills the panel for position 9.
    QCOMPARE(rig.words(127, 1), (QVector<quint16>{1616, 256}));
    QCOMPARE(rig.colour(8), PositionScreen::LastSet);
    QCOMPARE(rig.screen.cmdcrys[8]->toolTip(), QStringLiteral("Last Set Position"));
    QCOMPARE(rig.screen.lblpno->text(), QStringLiteral("9"));
    QCOMPARE(rig.screen.txtCrysHistory->toPlainText(), QStringLiteral("note 9"));
    // The crystal's X motor was moving (1024): the X indexes stored for the columns left (5)
    // and chosen (3) were read for the distance, then its rate (motor 2, the word at 1922),
    // and the wait screen polled until the status changed.
    QCOMPARE(rig.words(100, 0), QVector<quint16>());
    QVERIFY(codes.count(100) >= 2);
    QCOMPARE(codes.mid(4, 3), (Codes{104, 104, 127}));
    // The 104 reads fetch X indexes 4 and 2, passed as entry * 256.
    QCOMPARE(rig.words(104, 0), (QVector<quint16>{4 * 256}));
    QCOMPARE(rig.words(104, 1), (QVector<quint16>{2 * 256}));
    QCOMPARE(rig.words(127, 2), (QVector<quint16>{1922, 256}));
    // Every frame after the seventh is a busy-status poll, sent until the held motor stops.
    QCOMPARE(codes.mid(7), Codes(codes.size() - 7, 100));
}

void tst_frmDUVCrystal::setWithAShortFileWritesAll36Records() {
    Rig rig;
    // A three-record file. The target is typed into the box instead of clicked.
    rig.writeHistory("\"first\"\r\n\"second\"\r\n\"third\"\r\n");
    rig.loadAt(1);
    rig.screen.cboCrysSel->setEditText(QStringLiteral("3"));
    const auto seen = answerAccessCode(QStringLiteral("zeb"), QStringLiteral("new"));
    rig.screen.cmdCrysSet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdCrysSet));

    // The prompt is prefilled with record 1, "second", which belongs to position 2, the one being
    // left.
    QCOMPARE(seen->prefilled, QStringLiteral("second"));
    QStringList expected{"first", "new", "third"};
    while (expected.size() < 36)
        expected << QString();
    // Decoding for 40 records yields exactly 36, with the four beyond them empty, so the short
    // file was padded to 36 and no further.
    QCOMPARE(PositionHistory::decode(rig.historyBytes(), 40), (expected + QStringList{"", "", "", ""}));
    QCOMPARE(rig.historyBytes(), PositionHistory::encode(expected, 36));
}

void tst_frmDUVCrystal::cancelledSetChangesNothingButReadsTheBusyStatus() {
    Rig rig;
    rig.writeHistory("\"a\"\r\n");
    rig.loadAt(0);
    rig.screen.cmdcrys[5]->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdcrys[5]));
    rig.host.clearLog();
    // Text is typed into the dialog, but the dialog is cancelled.
    const auto seen = answerAccessCode(std::nullopt, QStringLiteral("typed but cancelled"));
    rig.screen.cmdCrysSet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdCrysSet));

    QCOMPARE(seen->dialog, QStringLiteral("frmPass"));
    // Only the hour read of the position left and one status read are sent. The file, the Selected
    // mark and the simulated position all stay as they were.
    QCOMPARE(rig.host.codes(), (Codes{127, 100}));
    QCOMPARE(rig.historyBytes(), QByteArray("\"a\"\r\n"));
    QCOMPARE(rig.colour(5), PositionScreen::Selected);
    QCOMPARE(rig.host.sim.state().crystalPosition, 0);
}

void tst_frmDUVCrystal::setRefusesWhatItCannotPlace_data() {
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("positionRead");
    QTest::addColumn<QString>("message");
    // Each row gives the box text, whether the screen was loaded first, and the one message box
    // expected.
    QTest::newRow("nothing selected") << "" << true << "Please Select a position";
    QTest::newRow("above 36") << "37" << true << "Please Select a position from 1 to 36";
    QTest::newRow("zero") << "0" << true << "Please Select a position from 1 to 36";
    QTest::newRow("not a number") << "x" << true << "Please Select a position from 1 to 36";
    QTest::newRow("no current position read yet")
        << "3" << false << "The current position is not known yet. Press \"Get\" and try again";
}

void tst_frmDUVCrystal::setRefusesWhatItCannotPlace() {
    QFETCH(QString, selection);
    QFETCH(bool, positionRead);
    QFETCH(QString, message);
    Rig rig;
    rig.writeHistory("\"a\"\r\n");
    // Without a load, the screen has never read a current position.
    if (positionRead) rig.loadAt(0);
    rig.screen.cboCrysSel->setEditText(selection);
    rig.host.clearLog();
    const auto seen = answerAccessCode(QStringLiteral("zeb"));
    rig.screen.cmdCrysSet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdCrysSet));
    // Lets pending events run before the message boxes are inspected.
    QCoreApplication::processEvents();

    // Each refusal shows exactly one box, captioned "LASER Controller" with no icon. Nothing is
    // sent, the dialog is skipped, and the file is untouched.
    QCOMPARE(rig.host.boxes().texts(), QStringList{message});
    QCOMPARE(rig.host.boxes().shown().first().caption, QStringLiteral("LASER Controller"));
    QCOMPARE(rig.host.boxes().shown().first().icon, MsgIcon::None);
    QVERIFY(rig.host.codes().isEmpty());
    QVERIFY(seen->dialog.isEmpty());
    QCOMPARE(rig.historyBytes(), QByteArray("\"a\"\r\n"));
}

void tst_frmDUVCrystal::refusedMoveKeepsTheRewrittenFileAndSetsNoMark() {
    Rig rig;
    rig.loadAt(0);
    rig.screen.cmdcrys[3]->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdcrys[3]));
    rig.host.clearLog();
    // A MotorBusy status answers the move frame itself, so the move is refused by the controller.
    TripPort::install(rig.host.link, rig.host.sim,
                      [](const DecodedFrame& f) { return f.code == Cmd::MoveCrystal; },
                      {SimFault::Status, SimController::MotorBusy, 1});
    const auto seen = answerAccessCode(QStringLiteral("zeb"), QStringLiteral("kept"));
    rig.screen.cmdCrysSet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdCrysSet));

    // The exchange stops after the refused move: there is no target read and no busy poll.
    QCOMPARE(rig.host.codes(), (Codes{127, 107}));
    // The comment was written before the move went out, so the file keeps "kept" while the button
    // stays Selected.
    QCOMPARE(rig.history().comment(0), QStringLiteral("kept"));
    QCOMPARE(rig.colour(3), PositionScreen::Selected);
    QVERIFY(!rig.host.boxes().shown().isEmpty()); // the exchange said why
    QCOMPARE(rig.host.sim.state().crystalPosition, 0);
}

void tst_frmDUVCrystal::unwritableHistoryIsReportedAndTheMoveGoesOn() {
    Rig rig;
    // A link into a folder that does not exist: read as a missing file, but nothing can be saved there.
    QVERIFY(QFile::link(QDir(rig.host.programFolder()).filePath(QStringLiteral("gone/tempcryshist.txt")),
                        rig.history().path()));
    rig.loadAt(0);
    rig.screen.cmdcrys[1]->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdcrys[1]));
    rig.host.clearLog();
    const auto seen = answerAccessCode(QStringLiteral("zeb"), QStringLiteral("lost"));
    rig.screen.cmdCrysSet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdCrysSet));
    // Exactly one box is shown, captioned "Error !". The move is still sent, followed by the
    // target's hour read, and the target is marked LastSet.
    QCOMPARE(rig.host.boxes().shown().size(), 1);
    QVERIFY(rig.host.boxes().texts().first().startsWith(
        QStringLiteral("The position history could not be saved")));
    QCOMPARE(rig.host.boxes().shown().first().caption, QStringLiteral("Error !"));
    QCOMPARE(rig.host.codes().mid(0, 3), (Codes{127, 107, 127}));
    QCOMPARE(rig.colour(1), PositionScreen::LastSet);
}

void tst_frmDUVCrystal::setNeedsTheRecordOfThePositionLeft_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // Each row names the fault, the start of the last box's text, and its end.
    QTest::newRow("its hour read fails")
        << "hours"
        << "The record of the current position 5 could not be read: its hours could not be read from the "
           "controller"
        << ". Nothing was changed; press Set again.";
    // Pressing Set again would meet the same file: the operator is told to see to it, once.
    QTest::newRow("the history cannot be read")
        << "file"
        << "The position history "
        << " cannot be used: it cannot be read (file to open is a directory). Nothing was changed. Repair "
           "the "
           "file or move it out of the way, then set the position again.";
}

void tst_frmDUVCrystal::setNeedsTheRecordOfThePositionLeft() {
    QFETCH(QString, fault);
    QFETCH(QString, start);
    QFETCH(QString, end);
    Rig rig;
    QStringList notes;
    for (int i = 0; i < 36; ++i)
        notes << QStringLiteral("note %1").arg(i + 1);
    QVERIFY(rig.history().write(notes));
    const QByteArray before = rig.historyBytes();
    rig.loadAt(4);
    // The panel shows position 9 first; a failed read of position 5 must not leave it there.
    rig.screen.cmdcrys[8]->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdcrys[8]));
    QCOMPARE(rig.screen.txtCrysHistory->toPlainText(), QStringLiteral("note 9"));
    // Trips the hour read of position 5 (1600 + 2 * 4), which Set must read before it stores the
    // comment.
    if (fault == u"hours") {
        TripPort::install(rig.host.link, rig.host.sim, [](const DecodedFrame& f) {
            return f.code == 127 && f.words.value(0) == Mem::CrystalHours + 2 * 4;
        });
    } else {
        // Replaces the file with a directory at the same path, so the history can neither be read
        // nor written.
        QVERIFY(QFile::remove(rig.history().path()));
        QVERIFY(QDir().mkpath(rig.history().path()));
    }
    // Seeds position 5's hours with 75, so that in the file case the panel shows 7.5.
    rig.host.sim.setMemoryWord(Mem::CrystalHours + 2 * 4, 75);
    rig.host.clearLog();
    rig.host.boxes().clear();
    const auto seen = answerAccessCode(QStringLiteral("zeb"), QStringLiteral("stored under 5"));
    rig.screen.cmdCrysSet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdCrysSet));
    QCoreApplication::processEvents();

    // In both cases the dialog never opens and only one hour read is sent. The panel is left on
    // position 5 with its history cleared, and the crystal stays where it was.
    QVERIFY(seen->dialog.isEmpty());
    const QStringList texts = rig.host.boxes().texts();
    QVERIFY(!texts.isEmpty());
    if (fault == u"file") QCOMPARE(texts.size(), 1); // the failed hour read has the exchange's box too
    QVERIFY2(texts.last().startsWith(start) && texts.last().endsWith(end), qPrintable(texts.last()));
    QCOMPARE(rig.host.codes(), (Codes{127}));
    QCOMPARE(rig.screen.lblpno->text(), QStringLiteral("5"));
    QCOMPARE(rig.screen.lblcryhrs->text(), fault == u"hours" ? QString() : QStringLiteral("7.5"));
    QCOMPARE(rig.screen.txtCrysHistory->toPlainText(), QString());
    // In the hours case the file's bytes are unchanged. In the file case the path is still a
    // directory.
    if (fault == u"hours") QCOMPARE(rig.historyBytes(), before);
    QCOMPARE(rig.host.sim.state().crystalPosition, 4);
}

void tst_frmDUVCrystal::olderHistoriesKeepTheirRecordsThroughASet_data() {
    QTest::addColumn<QByteArray>("record2"); // the second record as the older program wrote it
    QTest::addColumn<QString>("comment");    // as it reads
    QTest::addColumn<QByteArray>("last");    // what follows the text of record 36
    QTest::newRow("inner quotes") << QByteArray("\"he said \"hi\" ok\"") << "he said \"hi\" ok"
                                  << QByteArray("\"\r\n");
    // A form feed inside a record reads as a space.
    QTest::newRow("form feed") << QByteArray("\"pasted\x0Chere\"") << "pasted here" << QByteArray("\"\r\n");
    QTest::newRow("code page") << QByteArray("\"R\xE9glage\"") << "R\u00E9glage" << QByteArray("\"\r\n");
    QTest::newRow("junk after the last record")
        << QByteArray("\"two\"") << "two" << QByteArray("\"\r\n\0\0GARBAGE\xFF", 13);
    // With an empty tail, record 36 ends without its closing quote.
    QTest::newRow("last record without its closing quote") << QByteArray("\"two\"") << "two" << QByteArray();
}

void tst_frmDUVCrystal::olderHistoriesKeepTheirRecordsThroughASet() {
    QFETCH(QByteArray, record2);
    QFETCH(QString, comment);
    QFETCH(QByteArray, last);
    Rig rig;
    QByteArray rest = record2 + "\r\n";
    QStringList expected{"one", comment};
    for (int i = 3; i <= 36; ++i) {
        // Record 36 gets no closing quote or CR LF here, so the row's tail supplies whatever
        // follows its text.
        rest += "\"note " + QByteArray::number(i) + (i < 36 ? "\"\r\n" : "");
        expected << QStringLiteral("note %1").arg(i);
    }
    rig.writeHistory("\"one\"\r\n" + rest + last);
    rig.loadAt(0);
    rig.screen.cmdcrys[35]->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdcrys[35]));
    QCOMPARE(rig.screen.txtCrysHistory->toPlainText(), QStringLiteral("note 36"));
    // The answer contains double quotes and a form feed. It is stored as "first 'new' one".
    const auto seen = answerAccessCode(QStringLiteral("zeb"), QStringLiteral("first \"new\"\fone"));
    rig.screen.cmdCrysSet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdCrysSet));

    // Only the record set changes; every other stays as it was written.
    expected[0] = QStringLiteral("first 'new' one");
    QCOMPARE(rig.history().read(), expected);
    // Record 1 is rewritten and the bytes from record 2 on are kept. Whatever followed record 36's
    // text is replaced by a closing quote and CR LF, so junk is dropped and a missing quote is
    // supplied.
    QCOMPARE(rig.historyBytes(), "\"first 'new' one\"\r\n" + rest + "\"\r\n");
    // The panel still shows the target's record, not the one just written.
    QCOMPARE(rig.screen.txtCrysHistory->toPlainText(), QStringLiteral("note 36"));
}

void tst_frmDUVCrystal::theMotorWaitFollowsTheDistanceMoved_data() {
    QTest::addColumn<int>("to");      // from position 5 (0-based 4); -1: the dialog is cancelled
    QTest::addColumn<int>("motor");   // the one held moving
    QTest::addColumn<QString>("how"); // "", or "no table": the stored index cannot be read
    QTest::addColumn<int>("from");    // the entries of the motor's table the distance lies between
    QTest::addColumn<int>("entry");
    // to 8 is position 9. The X motor (2) moves between X entries 4 and 2.
    QTest::newRow("X: column 5 to column 3") << 8 << 2 << "" << 4 << 2;
    // to 10 is position 11. The Y motor (3) moves between Y entries 0 and 1.
    QTest::newRow("Y: row 1 to row 2, same column") << 10 << 3 << "" << 0 << 1;
    // Not this screen's move, or no index to go by: bounded all the same, and short.
    QTest::newRow("moving, but the dialog cancelled") << -1 << 2 << "" << -1 << -1;
    QTest::newRow("stored index cannot be read") << 8 << 2 << "no table" << -1 << -1;
}

void tst_frmDUVCrystal::theMotorWaitFollowsTheDistanceMoved() {
    QFETCH(int, to);
    QFETCH(int, motor);
    QFETCH(QString, how);
    QFETCH(int, from);
    QFETCH(int, entry);
    Rig rig;
    rig.loadAt(4);
    auto& s = rig.host.sim.state();
    // Each table has six entries. The distance expected below is the difference between two of
    // them.
    s.xTable = {10000, 12000, 14500, 16000, 19000, 20000};
    s.yTable = {10000, 13000, 14000, 16000, 18000, 20000};
    // The motors stand at position 5: column 5, row 1.
    s.motorIndex[2] = s.xTable[4];
    s.motorIndex[3] = s.yTable[0];
    rig.host.sim.setMotorStuck(motor, true);
    // A cancelled Set sends no move, so the motor is started here with a direct counter-clockwise
    // command.
    if (to < 0) fixture::Set(rig.host.comm(), Cmd::MotorCounterClockwise, {motor * 256, 500});
    if (how == u"no table")
        TripPort::install(rig.host.link, rig.host.sim, [](const DecodedFrame& f) { return f.code == 104; });
    // A cancelled row types position 2; the others type the 1-based target.
    rig.screen.cboCrysSel->setEditText(QString::number(to < 0 ? 2 : to + 1));
    rig.host.clearLog();
    const auto seen = answerAccessCode(to < 0 ? std::nullopt : std::optional<QString>(QStringLiteral("zeb")),
                                       QStringLiteral("moved"));
    bool shown = false;
    MotorWaitTimes times;
    QString elapsed;
    whenWaitScreenShows(
        [&](frmMotorStat* wait) {
            times = wait->times();
            elapsed = wait->lblElapsed->text();
            rig.host.sim.setMotorStuck(motor, false);
        },
        &shown);
    rig.screen.cmdCrysSet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdCrysSet));
    QVERIFY(shown);

    MotorWaitTimes expected = UnknownMoveWait();
    if (from >= 0) {
        const auto& table = motor == 2 ? s.xTable : s.yTable;
        // Word 1922 holds both rates: the high byte is the X motor's and the low byte the Y
        // motor's.
        const int word = rig.host.sim.memoryWord(1922);
        // The bound uses the absolute distance. For X from entry 4 to entry 2, that is |14500 -
        // 19000| = 4500 steps.
        expected = MotorWaitBound(std::abs(qint64(table[entry]) - qint64(table[from])),
                                  motor == 2 ? word / 256 : word % 256);
    } else {
        QCOMPARE(expected.expectedMs, 60000); // "Stop waiting" after a minute
        QCOMPARE(expected.limitMs, 180000);   // and the wait over after three
    }
    QCOMPARE(times.expectedMs, expected.expectedMs);
    QCOMPARE(times.limitMs, expected.limitMs);
    // The label rounds the expected time up to whole seconds. For example, 60000 ms gives "0 s of
    // about 60 s".
    QCOMPARE(elapsed, QStringLiteral("0 s of about %1 s").arg((expected.expectedMs + 999) / 1000));
    // The moving motor's index command (104 for X, 105 for Y) is sent only when the Set goes
    // ahead, and the other motor's command is never sent.
    QCOMPARE(rig.host.codes().contains(motor == 2 ? 104 : 105), to >= 0);
    QVERIFY(!rig.host.codes().contains(motor == 2 ? 105 : 104));
}

void tst_frmDUVCrystal::resetZeroesThreeBlocksBehindTheCode_data() {
    QTest::addColumn<QString>("code"); // empty: Cancel
    QTest::addColumn<bool>("zeroed");
    QTest::newRow("right code") << "brisk" << true;
    QTest::newRow("cancel") << "" << false;
}

void tst_frmDUVCrystal::resetZeroesThreeBlocksBehindTheCode() {
    QFETCH(QString, code);
    QFETCH(bool, zeroed);
    Rig rig;
    rig.loadAt(0);
    const auto seen = answerAccessCode(code.isEmpty() ? std::nullopt : std::optional<QString>(code));
    rig.screen.Reset->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.Reset));

    QCOMPARE(seen->dialog, QStringLiteral("frmpassword1"));
    if (zeroed) {
        // Three 126 writes of 13 words each: a start address of 1600 + 24i, then 12 zeros. Three
        // blocks of 12 positions, 24 bytes apart, cover all 36 positions.
        QCOMPARE(rig.host.codes(), (Codes{126, 126, 126} + hourReads(36)));
        for (int i = 0; i < 3; ++i) {
            QVector<quint16> expected{quint16(1600 + 24 * i)};
            expected.resize(13, 0);
            QCOMPARE(rig.words(126, i), expected);
        }
        for (int p = 0; p < 36; ++p)
            QCOMPARE(rig.host.sim.memoryWord(Mem::CrystalHours + 2 * p), quint16(0));
        QCOMPARE(rig.cell(20, 1), QStringLiteral("0"));
    } else {
        // Cancel sends only the refresh, and the stored hours stay nonzero.
        QCOMPARE(rig.host.codes(), hourReads(36));
        QVERIFY(rig.host.sim.memoryWord(Mem::CrystalHours + 2 * 1) != 0);
    }
}

void tst_frmDUVCrystal::timersRefreshAndSkipWhileTheLinkIsBusy() {
    Rig rig;
    rig.loadAt(0);
    rig.screen.Timer1_Timer();
    QCOMPARE(rig.host.codes(), (Codes{109}));
    rig.host.clearLog();
    rig.screen.Timer2_Timer();
    QCOMPARE(rig.host.codes(), hourReads(36));

    // A tick while the comment dialog waits for the operator finds Set's
    // handler running: it does not exchange among that handler's frames.
    rig.host.clearLog();
    rig.screen.cboCrysSel->setEditText(QStringLiteral("2"));
    rig.host.sim.state().crystalPosition = 5;
    // The dialog hook fires Timer1 while Set's handler is waiting for the operator. The log still
    // starts with that handler's two frames and nothing in between.
    const auto seen = answerAccessCode(std::nullopt, std::nullopt,
                                       [&] { QMetaObject::invokeMethod(rig.screen.Timer1, "timeout"); });
    rig.screen.cmdCrysSet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdCrysSet));
    QCOMPARE(rig.host.codes().mid(0, 2), (Codes{127, 100}));
    // The next tick, the link free, reads the position.
    QMetaObject::invokeMethod(rig.screen.Timer1, "timeout");
    // QTRY waits for the deferred read. Every frame after Set's two is a position read.
    QTRY_VERIFY(rig.host.codes().mid(2).contains(109));
    QCOMPARE(rig.host.codes().mid(2).count(109), rig.host.codes().size() - 2);
    // The simulated position 5 is shown as "6".
    QCOMPARE(rig.screen.txtCrysCurr->text(), QStringLiteral("6"));

    // A tick that falls inside another exchange's message box waits for the next one.
    rig.host.clearLog();
    // The status query gets no reply, and its exchange shows a box. While that box is up, both
    // timer slots run but send nothing, so only the query (8) is logged.
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().onShow = [&](const ShownDialog&) {
        rig.screen.Timer1_Timer();
        rig.screen.Timer2_Timer();
    };
    fixture::Query(rig.host.link, Cmd::ReadStatus, 1);
    QCOMPARE(rig.host.codes(), (Codes{8}));
}

void tst_frmDUVCrystal::homeHidesTheScreenAndKeepsItsTimers() {
    Rig rig;
    rig.loadAt(0);
    rig.screen.show();
    rig.screen.cmdHome->click();
    QVERIFY(rig.screen.isHidden());
    // The host records the call that brings the home layout back.
    QCOMPARE(rig.host.calls, QStringList{"ShowHome"});
    QVERIFY(rig.screen.Timer1->isActive());
    QVERIFY(rig.screen.Timer2->isActive());
    rig.screen.show();
    rig.screen.cmdExit->click();
    QVERIFY(!rig.screen.Timer1->isActive());
    QVERIFY(!rig.screen.Timer2->isActive());
}

void tst_frmDUVCrystal::failedReadsLeaveTheDisplay() {
    Rig rig;
    rig.loadAt(6);
    rig.host.sim.state().crystalPosition = 9;
    // No reply to this Get, so the position text, the time label and the green mark keep their old
    // values.
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.screen.lblTime->setText(QStringLiteral("read before"));
    rig.screen.cmdCrysGet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdCrysGet));
    QCOMPARE(rig.screen.txtCrysCurr->text(), QStringLiteral("7"));
    QCOMPARE(rig.screen.lblTime->text(), QStringLiteral("read before"));
    QCOMPARE(rig.colour(6), PositionScreen::Current);
    // The next one works.
    rig.screen.cmdCrysGet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdCrysGet));
    QCOMPARE(rig.screen.txtCrysCurr->text(), QStringLiteral("10"));
    QVERIFY(rig.screen.lblTime->text() != QStringLiteral("read before"));

    // A position the screen does not have is ignored.
    rig.host.sim.state().crystalPosition = 40;
    rig.screen.cmdCrysGet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdCrysGet));
    QCOMPARE(rig.screen.txtCrysCurr->text(), QStringLiteral("10"));
    QCOMPARE(rig.colour(9), PositionScreen::Current);

    // The grid stops at the row whose read failed; the rows above are filled.
    rig.host.sim.setMemoryWord(Mem::CrystalHours, 20);
    TripPort::install(rig.host.link, rig.host.sim, [](const DecodedFrame& f) {
        return f.code == 127 && f.words.value(0) == 1600 + 2 * 4;
    });
    rig.host.clearLog();
    rig.screen.HoursRefresh();
    QCOMPARE(rig.host.codes(), hourReads(5));
    QCOMPARE(rig.cell(1, 1), QStringLiteral("2"));
    QCOMPARE(rig.cell(5, 0), QStringLiteral("5"));
}

void tst_frmDUVCrystal::harmonicMenuOpensTheScreensAndHomeKeepsThemLoaded() {
    MainRig r;
    r.main.setUser(QStringLiteral("user"));
    // Opens the main window on the simulated port, so its menus are checked live.
    QVERIFY(r.main.openPort(QStringLiteral("SIM")));
    r.main.finishLogin();
    for (const char* name : {"mnuCrysPos", "mnuBeam", "mnuwavelength"})
        QVERIFY2(r.main.action(QLatin1String(name))->isEnabled() &&
                     r.main.action(QLatin1String(name))->isVisible(),
                 name);
    for (int entry : {1, 2, 4})
        QVERIFY(r.main.harmonicEntry(entry)->isEnabled());

    r.sim().clearLog();
    r.main.action(QStringLiteral("mnuCrysPos"))->trigger();
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    auto* crystal = qobject_cast<frmDUVCrystal*>(r.main.findScreen(QStringLiteral("frmDUVCrystal")));
    QVERIFY(crystal);
    QVERIFY(!r.main.findScreen(QStringLiteral("frmControl")));
    QVERIFY(r.main.findScreen(QStringLiteral("frmWarn")));
    auto* window = qobject_cast<QMdiSubWindow*>(crystal->parentWidget());
    // The crystal window's frame is placed in twips.
    QCOMPARE(window->geometry(), QRect(Twips(80), Twips(50), Twips(11790), Twips(8850)));
    // The simulator receives the mode request first, then the position read.
    QCOMPARE(r.sim().receivedCodes().mid(0, 2), (Codes{4, 109}));

    // HOME: the home layout comes back, the crystal screen stays loaded behind it and keeps polling.
    crystal->cmdHome->click();
    QVERIFY(window->isHidden());
    QCOMPARE(r.main.findScreen(QStringLiteral("frmDUVCrystal")), crystal);
    QVERIFY(crystal->Timer1->isActive());
    QVERIFY(r.main.findScreen(QStringLiteral("frmControl")));

    // Another screen closes it; its own "Close" closes its window.
    r.main.harmonicEntry(4)->trigger();
    QVERIFY(!r.main.findScreen(QStringLiteral("frmDUVCrystal")));
    QVERIFY(r.main.findScreen(QStringLiteral("frmwavelength")));
    QVERIFY(r.main.shared().MotorPassword);
    r.main.harmonicEntry(2)->trigger();
    auto* beam = qobject_cast<frmBeamSep*>(r.main.findScreen(QStringLiteral("frmBeamSep")));
    QVERIFY(beam);
    QVERIFY(!r.main.findScreen(QStringLiteral("frmwavelength")));
    QVERIFY(!r.sim().state().motorScreen);
    beam->cmdExit->click();
    // Waits until the beam screen is gone after its Close.
    QTRY_VERIFY(!r.main.findScreen(QStringLiteral("frmBeamSep")));
}

void tst_frmDUVCrystal::setAndWavelengthOverAPseudoTerminal() {
    // LASER_SIM is empty where pseudo-terminals are not available, and then the test is skipped.
    if (QByteArray(LASER_SIM).isEmpty()) QSKIP("laser-sim needs pseudo-terminals");
    QProcess sim;
    sim.start(QStringLiteral(LASER_SIM), {QStringLiteral("--log")});
    QVERIFY(sim.waitForStarted() && sim.waitForReadyRead(5000));
    // The simulator's first line of output is the terminal path to connect to.
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();
    MainRig r;
    r.main.comm().setTimeoutMs(1500);
    QFile file(QDir(r.folder.path()).filePath(QStringLiteral("tempcryshist.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\"one\"\r\n\"two\"\r\n\"three\"\r\n");
    file.close();
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"), pty);
    QCOMPARE(r.main.user(), QStringLiteral("admin"));

    r.main.action(QStringLiteral("mnuCrysPos"))->trigger();
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    auto* crystal = qobject_cast<frmDUVCrystal*>(r.main.findScreen(QStringLiteral("frmDUVCrystal")));
    QVERIFY(crystal);
    QCOMPARE(crystal->txtCrysCurr->text(), QStringLiteral("1"));
    crystal->cmdcrys[1]->click(); // 2000 steps of the X motor: two seconds at the simulator's rate
    QVERIFY(fixture::WaitIdleAfter(crystal->cmdcrys[1]));
    bool waited = false;
    QTimer poll;
    // Polls every 20 ms for the motor wait screen as the active modal widget, since it shows only
    // while the move is under way.
    connect(&poll, &QTimer::timeout, [&] {
        if (qobject_cast<frmMotorStat*>(QApplication::activeModalWidget())) waited = true;
    });
    poll.start(20);
    const auto seen = answerAccessCode(QStringLiteral("zeb"), QStringLiteral("over the line"));
    crystal->cmdCrysSet->click();
    QVERIFY(fixture::WaitIdleAfter(crystal->cmdCrysSet));
    // The prompt is prefilled with record 0, the record of position 1, where the crystal started.
    QCOMPARE(seen->prefilled, QStringLiteral("one"));
    QVERIFY(waited);
    QStringList expected{"over the line", "two", "three"};
    while (expected.size() < 36)
        expected << QString();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), PositionHistory::encode(expected, 36));

    r.main.action(QStringLiteral("mnuwavelength"))->trigger();
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    auto* wave = qobject_cast<frmwavelength*>(r.main.findScreen(QStringLiteral("frmwavelength")));
    QVERIFY(wave);
    QCOMPARE(wave->highWav->text(), QStringLiteral("820"));
    wave->txtMovWav->setText(QStringLiteral("820"));
    wave->MovWav->click();
    QVERIFY(fixture::WaitIdleAfter(wave->MovWav));
    // A target of 820, which is the value highWav shows, is refused with this single message.
    QCOMPARE(r.dialogs.texts(), QStringList{"Caliberation Wavelength is out of range or empty"});
    r.main.close();

    sim.terminate();
    sim.waitForFinished(5000);
    QStringList frames;
    // Lines starting with "<< " in the simulator's log are taken as frames, and they are compared
    // as text against EncodeFrame output.
    for (const QByteArray& line : sim.readAllStandardOutput().split('\n'))
        if (line.startsWith("<< ")) frames << QString::fromLatin1(line.mid(3).trimmed());
    auto hex = [](int code, const QVector<quint16>& words) {
        return QString::fromLatin1(EncodeFrame(code, words).trimmed());
    };
    // The move to position 2, the panel, the busy status, the X indexes stored for columns 1
    // and 2 and the X motor's rate, then the busy status until the X motor stopped.
    const int move = int(frames.indexOf(hex(107, {256})));
    // The move (107 with the word 256) must appear, and not as the first frame.
    QVERIFY(move > 0);
    QCOMPARE(frames.value(move + 1), hex(127, {1602, 256}));
    QCOMPARE(frames.value(move + 2), hex(100, {}));
    // X entries 0 and 1 are read for the distance from position 1 to position 2.
    QCOMPARE(frames.value(move + 3), hex(104, {0}));
    QCOMPARE(frames.value(move + 4), hex(104, {256}));
    QCOMPARE(frames.value(move + 5), hex(127, {1922, 256}));
    QCOMPARE(frames.value(move + 6), hex(100, {}));
    // The wavelength screen opened, and the refused target moved nothing.
    const int wavelength = int(frames.indexOf(hex(4, {256})));
    // The wavelength screen's opening request must come after the move.
    QVERIFY(wavelength > move);
    QCOMPARE(frames.mid(wavelength).filter(QRegularExpression(QStringLiteral("^026[01]"))), QStringList());
}

QTEST_MAIN(tst_frmDUVCrystal)
#include "tst_frmDUVCrystal.moc"
