// The beam-separation screen: where it differs from its crystal twin (10
// positions, its own commands and hour words, one timer, an opening that
// stops when motor-screen mode is refused, one reset write, the 512 wait).

#include "link/MemoryMap.h"
#include "motion/PositionHistory.h"
#include "motion/frmBeamSep.h"
#include "motion/frmMotorStat.h"
#include "tests/fixture/AccessAnswer.h"
#include "tests/fixture/Exchange.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"
#include "tests/fixture/TripPort.h"
#include "tests/motion/MotionRig.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

// Builds one beam screen on a test host whose simulator has its noise turned off and its motors
// sped up tenfold, then registers the screen with the host. Each test makes its own Rig, so no
// state carries over between tests.
struct Rig {
    TestHost host;
    frmBeamSep screen{host};
    qint64 clock = 0;

    Rig() {
        host.sim.setNoise(false);
        // The lambda captures this, so the Rig must stay where it was built for as long as the
        // simulator can call the clock. Each call moves the clock forward 50 ms.
        host.sim.setClock([this] { return clock += 50; });
        host.sim.setMotorSpeedup(10);
        host.addScreen(&screen);
    }
    // Places the simulated beam at a 0-based position and opens the screen. It then clears the
    // log, so later checks see only the frames that follow the load. Unlike the crystal rig, it
    // does not wait for the link to go idle first.
    void loadAt(int position) {
        host.sim.state().beamPosition = position;
        screen.load();
        host.clearLog();
    }
    // Returns the words of a frame sent with the given code. nth picks one of several such frames,
    // counted from 0, as in words(127, 9) for the tenth hour read.
    QVector<quint16> words(int code, int nth = -1) const { return host.sentWords(code, nth); }
    QColor colour(int k) const { return PositionScreen::colourOf(screen.cmdbeam[k]); }
    // Returns an empty string when the grid has no item at that cell, so a row that was never
    // filled compares as empty instead of dereferencing null.
    QString cell(int row, int col) const {
        const auto* item = screen.BeamPosition->item(row, col);
        return item ? item->text() : QString();
    }
};

} // namespace

class tst_frmBeamSep : public QObject {
    Q_OBJECT
private slots:
    void screenCarriesItsNamesAndTexts();
    void loadReadsPositionAndHours();
    void refusedModeStopsTheLoadButNotTheTimer();
    void setMovesWithCommand108AndWaitsFor512();
    void resetIsOneElevenWordWrite();
    void setNeedsTheHoursOfThePositionLeft();
    void aSetKeepsTheOtherRecordsAsWritten();
};

void tst_frmBeamSep::screenCarriesItsNamesAndTexts() {
    Rig rig;
    QCOMPARE(rig.screen.windowTitle(), QStringLiteral("Deep UV Beam Seperation Position"));
    QCOMPARE(rig.screen.cmdbeam.size(), 10);
    // Button object names carry the 0-based index in parentheses, while their text is 1-based, so
    // cmdbeam(9) reads "10".
    QCOMPARE(rig.screen.findChild<QPushButton*>(QStringLiteral("cmdbeam(9)"))->text(), QStringLiteral("10"));
    QCOMPARE(rig.screen.cboBeamSel->count(), 10);
    const QList<QPair<const char*, const char*>> labels = {{"Label1", "Select position"},
                                                           {"Label7", "Select position"},
                                                           {"Label6", "Current position"},
                                                           {"Label2", "Position "},
                                                           {"Label5", "History"},
                                                           {"Label8", "Position Hours"},
                                                           {"Label4", "Beam Seperation Postion Hours "},
                                                           {"Label3", "Beam Seperation Position"},
                                                           {"Label9", "Last Updated"}};
    for (const auto& [name, text] : labels)
        QCOMPARE(rig.screen.findChild<QLabel*>(QLatin1String(name))->text(), QLatin1String(text));
    QCOMPARE(rig.screen.Reset->text(), QStringLiteral("Beam Seperation Time Reset"));
    // Eleven rows: one header row, then one row per position, so row n holds position n.
    QCOMPARE(rig.screen.BeamPosition->rowCount(), 11);
    QCOMPARE(rig.screen.Timer1->interval(), 10000);
    // The screen has a single timer, where the crystal screen has two.
    QCOMPARE(rig.screen.findChildren<QTimer*>().size(), 1);
}

void tst_frmBeamSep::loadReadsPositionAndHours() {
    Rig rig;
    rig.host.sharedState.MotorPassword = true;
    rig.host.sim.setMemoryWord(Mem::BeamHours + 2 * 9, 75);
    rig.host.sim.state().beamPosition = 9; // a reply of 0x0900
    rig.screen.load();

    // Opening sends code 4 with the word 0, then one position read (110), then one hour read (127)
    // for each of the ten positions.
    QCOMPARE(rig.host.codes(), (Codes{4, 110} + Codes(10, 127)));
    QCOMPARE(rig.words(4), (QVector<quint16>{0}));
    // The hour word of 0-based position k is read at 1764 + 2k, so position 9 is read at 1782.
    // That is the address that was seeded above as Mem::BeamHours + 2 * 9.
    QCOMPARE(rig.words(127, 0), (QVector<quint16>{1764, 256}));
    QCOMPARE(rig.words(127, 9), (QVector<quint16>{1782, 256}));
    QVERIFY(rig.host.sharedState.MotorPassword); // this screen leaves the wait captions alone
    // The reply is 0-based: position 9 is shown as "10", and button 9 takes the Current colour.
    QCOMPARE(rig.screen.txtBeamCurr->text(), QStringLiteral("10"));
    QCOMPARE(rig.colour(9), PositionScreen::Current);
    QCOMPARE(rig.cell(10, 0), QStringLiteral("10"));
    // The stored word is shown divided by ten, so 75 appears as 7.5 in the hours column of row 10.
    QCOMPARE(rig.cell(10, 1), QStringLiteral("7.5"));
    QVERIFY(rig.screen.Timer1->isActive());

    rig.host.clearLog();
    // Calling the timer slot directly reads only the position (110), not the hours.
    rig.screen.Timer1_Timer();
    QCOMPARE(rig.host.codes(), (Codes{110}));
}

void tst_frmBeamSep::refusedModeStopsTheLoadButNotTheTimer() {
    Rig rig;
    // A status fault on the first exchange refuses the code-4 request. After that refusal, load
    // sends nothing more and fills neither the text box nor the grid.
    rig.host.sim.injectFault({SimFault::Status, SimController::OutOfRange, 1});
    rig.screen.load();
    QCOMPARE(rig.host.codes(), (Codes{4}));
    QVERIFY(rig.screen.txtBeamCurr->text().isEmpty());
    QCOMPARE(rig.cell(1, 1), QString());
    // The timer is started even though the load stopped, and Get still works: it reads the
    // simulator's position and shows it as "1".
    QVERIFY(rig.screen.Timer1->isActive());
    rig.screen.cmdBeamGet->click();
    QCOMPARE(rig.screen.txtBeamCurr->text(), QStringLiteral("1"));
}

void tst_frmBeamSep::setMovesWithCommand108AndWaitsFor512() {
    Rig rig;
    rig.loadAt(0);
    rig.screen.cmdbeam[2]->click();
    rig.host.clearLog();
    const auto seen = answerAccessCode(QStringLiteral("zeb"), QStringLiteral("beam note"));
    bool shown = false;
    MotorWaitTimes times;
    // Motor 1 is held stuck, so the busy status reports it moving. The wait-screen hook records
    // the times it was given and then frees the motor, so the polling can end.
    rig.host.sim.setMotorStuck(1, true);
    whenWaitScreenShows(
        [&](frmMotorStat* wait) {
            times = wait->times();
            rig.host.sim.setMotorStuck(1, false);
        },
        &shown);
    rig.screen.cmdBeamSet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdBeamSet));

    // The comment prompt names the position being left (1), not the target (3).
    QCOMPARE(seen->label, QStringLiteral("Enter Comments for Current Position 1"));
    const Codes codes = rig.host.codes();
    QCOMPARE(codes.mid(0, 4), (Codes{127, 108, 127, 100}));
    // The move word carries the 0-based target times 256: 2 * 256 = 512 for button 2.
    QCOMPARE(rig.words(108), (QVector<quint16>{512}));
    // The target's hour read uses 1764 + 2 * 2 = 1768, so the panel then shows the new position.
    QCOMPARE(rig.words(127, 1), (QVector<quint16>{1768, 256}));
    // The beam motor (1) was moving: 512 opens the wait screen, which polls until it stops.
    // Its bound follows from the indexes stored for positions 1 and 3, and the motor's rate.
    QVERIFY(codes.count(100) >= 2);
    QCOMPARE(codes.mid(4, 3), (Codes{106, 106, 127}));
    // The two 106 reads fetch the stored indexes of entries 0 (from) and 2 (to), passed as index *
    // 256.
    QCOMPARE(rig.words(106, 0), (QVector<quint16>{0}));
    QCOMPARE(rig.words(106, 1), (QVector<quint16>{2 * 256}));
    // Word 1920 is read for the rate. The expected bound below uses its low byte (memoryWord(1920)
    // % 256).
    QCOMPARE(rig.words(127, 2), (QVector<quint16>{1920, 256}));
    QVERIFY(shown);
    const auto& beam = rig.host.sim.state().beamTable;
    // The distance is the signed difference of the stored indexes, target minus start, converted
    // to qint64 before subtracting.
    const MotorWaitTimes bound =
        MotorWaitBound(qint64(beam[2]) - qint64(beam[0]), rig.host.sim.memoryWord(1920) % 256);
    QCOMPARE(times.expectedMs, bound.expectedMs);
    QCOMPARE(times.limitMs, bound.limitMs);
    QCOMPARE(rig.host.sim.state().beamPosition, 2);
    QCOMPARE(rig.colour(2), PositionScreen::LastSet);

    // The history holds ten records. The comment typed for the position left goes into record 0,
    // and the other nine stay empty.
    QStringList expected{"beam note"};
    while (expected.size() < 10)
        expected << QString();
    QFile f(rig.screen.history().path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), PositionHistory::encode(expected, 10));
    QCOMPARE(QFileInfo(f).fileName(), QStringLiteral("tempbeamhist.txt"));

    // A busy value of another motor (the crystal's 1024) is not this screen's to wait for.
    rig.host.sim.setMotorStuck(2, true);
    fixture::Set(rig.host.link, Cmd::MotorCounterClockwise, {2 * 256, 5000});
    QCOMPARE(rig.host.sim.busyWord(), quint16(1024));
    rig.host.clearLog();
    // Passing std::nullopt as the code answers the access dialog with Cancel.
    const auto cancel = answerAccessCode(std::nullopt);
    rig.screen.cmdBeamSet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdBeamSet));
    QCOMPARE(rig.host.codes(), (Codes{127, 100}));
}

void tst_frmBeamSep::setNeedsTheHoursOfThePositionLeft() {
    Rig rig;
    const PositionHistory file = rig.screen.history();
    // Three records are written before the load. Clicking button 0 then shows record 0, "b1", in
    // the history box.
    QVERIFY(file.write({"b1", "b2", "b3"}));
    rig.loadAt(2);
    rig.screen.cmdbeam[0]->click();
    QCOMPARE(rig.screen.txtBeamHistory->toPlainText(), QStringLiteral("b1"));
    // Trips the hour read of 0-based position 2 (BeamHours + 4), the position that Set has to read
    // before it can store a comment.
    TripPort::install(rig.host.link, rig.host.sim, [](const DecodedFrame& f) {
        return f.code == 127 && f.words.value(0) == Mem::BeamHours + 2 * 2;
    });
    rig.host.clearLog();
    const auto seen = answerAccessCode(QStringLiteral("zeb"), QStringLiteral("not for 3"));
    rig.screen.cmdBeamSet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdBeamSet));
    QCoreApplication::processEvents();
    // The comment dialog never opened. Only the failed hour read was sent, the panel is left at
    // position 3 with its history cleared, and the first three records are unchanged.
    QVERIFY(seen->dialog.isEmpty());
    QVERIFY(rig.host.boxes().texts().last().startsWith(
        QStringLiteral("The record of the current position 3 could not be read")));
    QCOMPARE(rig.host.codes(), (Codes{127}));
    QCOMPARE(rig.screen.lblpno->text(), QStringLiteral("3"));
    QCOMPARE(rig.screen.txtBeamHistory->toPlainText(), QString());
    QCOMPARE(file.read().mid(0, 3), (QStringList{"b1", "b2", "b3"}));
}

void tst_frmBeamSep::aSetKeepsTheOtherRecordsAsWritten() {
    Rig rig;
    // As the older program left it: quotes inside a comment, line feeds alone, the code page.
    const QByteArray rest =
        "\n\"he said \"hi\" ok\"\n\"R\xE9glage\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"b10\"\n";
    {
        QFile f(rig.screen.history().path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\"b1\"" + rest);
    }
    rig.loadAt(0);
    rig.screen.cmdbeam[1]->click();
    // The double quotes in the comment are stored as single quotes, so "here" becomes 'here'.
    const auto seen = answerAccessCode(QStringLiteral("zeb"), QStringLiteral("left \"here\""));
    rig.screen.cmdBeamSet->click();
    QVERIFY(fixture::WaitIdleAfter(rig.screen.cmdBeamSet));
    QFile f(rig.screen.history().path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only record 0's bytes change. Every byte after it, including the bare line feeds and the
    // 8-bit byte, is kept exactly.
    QCOMPARE(f.readAll(), "\"left 'here'\"" + rest);
}

void tst_frmBeamSep::resetIsOneElevenWordWrite() {
    Rig rig;
    rig.loadAt(0);
    // The reset asks through the frmpassword1 dialog and is answered with the code "brisk".
    const auto seen = answerAccessCode(QStringLiteral("brisk"));
    rig.screen.Reset->click();
    QCOMPARE(seen->dialog, QStringLiteral("frmpassword1"));
    // One 126 write clears all ten positions, then the ten hour reads refresh the grid.
    QCOMPARE(rig.host.codes(), (Codes{126} + Codes(10, 127)));
    // The write's words are the start address 1764 followed by ten zeros, eleven words in all.
    QVector<quint16> expected{1764};
    expected.resize(11, 0);
    QCOMPARE(rig.words(126), expected);
    // After the refresh, row 4 shows 0 hours.
    QCOMPARE(rig.cell(4, 1), QStringLiteral("0"));
}

QTEST_MAIN(tst_frmBeamSep)
#include "tst_frmBeamSep.moc"
