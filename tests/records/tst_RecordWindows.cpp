// The Trends and Event Log windows on a recorded database, and the records
// of a whole program: the menu for every role, the events of a session.

#include "RecordsRig.h"
#include "records/Records.h"
#include "records/frmEventLog.h"
#include "records/frmTrends.h"
#include "tests/shell/MainRig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QtTest>

namespace {
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A minute of the status monitor's polling with a warning raised and cleared.
void recordAMinute(RecordsRig& rig) {
    for (int s = 0; s < 60; s += 2) {
        rig.host.sim.state().temperatures[1] = 200 + s / 5; // within its limits
        rig.host.sim.setWarning(FaultBit::Flow1, s >= 20 && s < 40);
        QVERIFY(rig.host.link.query(125, 8));
        QVERIFY(rig.host.link.query(124, 8));
        QVERIFY(rig.host.link.query(121, 1));
        rig.clockMs += 2000;
    }
    rig.store.flush();
}
} // namespace

class TestRecordWindows : public QObject {
    Q_OBJECT
private slots:
    void trendsShowsSeriesMarksAndReadings();
    void eventLogFiltersSearchesAndExports();
    void mainWindowRecordsItsSession_data();
    void mainWindowRecordsItsSession();
};

void TestRecordWindows::trendsShowsSeriesMarksAndReadings() {
    RecordsRig rig;
    recordAMinute(rig);
    const qint64 t0 = 1'800'000'000;
    frmTrends w(rig.path(), rig.host.dialogs());
    w.resize(900, 500);
    w.show();
    w.setShownSeries({QStringLiteral("temp.1"), QStringLiteral("tempset.1")});
    w.setRange(t0 - 30, t0 + 90);
    QVERIFY(!w.chkLive->isChecked());

    const QVector<QPointF> points = w.drawnPoints(QStringLiteral("temp.1"));
    QCOMPARE(points.size(), 30);
    QCOMPARE(points.first(), QPointF(t0 * 1000.0, 20.0));
    QCOMPARE(points.last(), QPointF((t0 + 58) * 1000.0, 21.1));
    // A set point holds its last value up to now (the fixture's times lie ahead of the real clock).
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(w.drawnPoints(QStringLiteral("tempset.1")).size(), now > t0 + 58 ? 31 : 30);
    const auto marks = w.marks();
    QCOMPARE(marks.size(), 2);
    QCOMPARE(marks[0].ms, (t0 + 20) * 1000);
    QCOMPARE(marks[0].mark, 1);
    QCOMPARE(marks[1].ms, (t0 + 40) * 1000);
    QCOMPARE(marks[1].mark, -1);
    // The cross-hair reads every shown series at one time.
    QCOMPARE(w.readingAt((t0 + 11) * 1000 - 100),
             (QStringList{"Chiller temperature 20.2 °C", "Chiller set point 20.0 °C"}));

    // The shown range as CSV and PNG, through the save dialog.
    const QString csv = rig.dir.filePath(QStringLiteral("trends.csv"));
    rig.host.boxes().answerText(csv);
    w.cmdCsv->click();
    const QByteArray bytes = fileBytes(csv);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFtime,Chiller temperature (\xC2\xB0" "C),Chiller set point (\xC2\xB0" "C)\r\n"));
    QCOMPARE(bytes.count("\r\n"), 31);
    QVERIFY(bytes.contains(",21.1,20.0\r\n"));
    const QString png = rig.dir.filePath(QStringLiteral("trends.png"));
    rig.host.boxes().answerText(png);
    w.cmdPng->click();
    QImage picture(png);
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() > 300);

    // Ten minutes without records break the line; a set point holds across.
    QCOMPARE(w.drawnLines(QStringLiteral("temp.1")), 1);
    rig.clockMs += 600 * 1000;
    QVERIFY(rig.host.link.query(125, 8));
    QVERIFY(rig.host.link.query(124, 8));
    rig.store.flush();
    w.setRange(t0 - 30, t0 + 900);
    QCOMPARE(w.drawnLines(QStringLiteral("temp.1")), 2);
    QCOMPARE(w.drawnLines(QStringLiteral("tempset.1")), 1);

    // A range without samples draws nothing, and says nothing is wrong.
    w.setRange(t0 + 3600, t0 + 7200);
    QVERIFY(w.drawnPoints(QStringLiteral("temp.1")).isEmpty());
    QVERIFY(rig.host.boxes().shown().size() == 2); // only the two save dialogs
}

void TestRecordWindows::eventLogFiltersSearchesAndExports() {
    RecordsRig rig;
    rig.recorder.recordEvent(QStringLiteral("program"), QStringLiteral("LASER Controller V1.6 started"));
    recordAMinute(rig);
    QVERIFY(rig.host.link.setCommand(9, {1234}));
    rig.clockMs += 2000; // a setting is held a moment, in case more of its kind follow
    rig.store.flush();

    frmEventLog w(rig.path(), rig.host.dialogs());
    auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < w.grdEvents->rowCount(); ++r) out << w.grdEvents->item(r, c)->text();
        return out;
    };
    QCOMPARE(column(3), (QStringList{"set current: 12.34 A", "Water flow 1 warning cleared",
                                     "Water flow 1 warning raised", "LASER Controller V1.6 started"}));
    QCOMPARE(column(2).first(), QStringLiteral("tester (admin)"));
    w.cboKind->setCurrentText(QStringLiteral("warning"));
    QCOMPARE(column(3), (QStringList{"Water flow 1 warning cleared", "Water flow 1 warning raised"}));
    w.txtSearch->setText(QStringLiteral("RAISED"));
    QCOMPARE(column(3), QStringList{"Water flow 1 warning raised"});
    w.txtSearch->setText(QStringLiteral("50%_"));
    QCOMPARE(w.grdEvents->rowCount(), 0); // the search is text, not a pattern

    w.txtSearch->clear();
    w.cboKind->setCurrentIndex(0);
    const QString csv = rig.dir.filePath(QStringLiteral("events.csv"));
    rig.host.boxes().answerText(csv);
    w.cmdExport->click();
    QCOMPARE(fileBytes(csv), EventsCsv(w.shown()));
    QCOMPARE(w.shown().size(), 4);
}

void TestRecordWindows::mainWindowRecordsItsSession_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("role");
    QTest::newRow("admin") << "Vandermol" << "Kestrawn" << "admin";
    QTest::newRow("subadmin") << "Vandermol" << "Vandermol" << "subadmin";
    QTest::newRow("user") << "ann" << "pw" << "user";
}

void TestRecordWindows::mainWindowRecordsItsSession() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, role);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    {
        MainRig r;
        r.writeCredentials("\"ann\",\"pw\"\r\n");
        r.main.startRecords(path);
        QVERIFY(!r.menuVisible("mnuRecords"));
        r.loginAs(user, password);
        QCOMPARE(r.main.user(), role);
        QVERIFY(r.menuVisible("mnuRecords"));

        // A warning asks for attention in the status line while it lasts.
        r.sim().setWarning(FaultBit::Flow1, true);
        auto* monitor = r.main.findScreen(QStringLiteral("frmWarn"));
        QVERIFY(monitor);
        monitor->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        auto* notice = r.main.statusBar()->findChild<QLabel*>(QStringLiteral("lblWarningNotice"));
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("Warning: Water flow 1"));
        QVERIFY(!notice->isHidden());

        r.main.action(QStringLiteral("mnuTrends"))->trigger();
        r.main.action(QStringLiteral("mnuEventLog"))->trigger();
        QVERIFY(r.main.findScreen(QStringLiteral("frmTrends")));
        auto* log = static_cast<frmEventLog*>(r.main.findScreen(QStringLiteral("frmEventLog")));
        QVERIFY(log);
        // Opening a screen keeps them open: they read the database, never the line.
        r.main.openScreen(QStringLiteral("frmChiller"));
        QVERIFY(r.main.findScreen(QStringLiteral("frmTrends")));
        QVERIFY(r.main.findScreen(QStringLiteral("frmEventLog")));
    }
    RecordReader reader(path);
    QStringList texts;
    const auto events = reader.events(0, qint64(1) << 50);
    for (auto it = events.crbegin(); it != events.crend(); ++it)
        if (it->kind != QLatin1String("setting") && it->kind != QLatin1String("status"))
            texts << it->kind + QStringLiteral(": ") + it->text;
    QCOMPARE(texts, (QStringList{"program: LASER Controller V1.6 started",
                                 QStringLiteral("login: \"%1\" logged in as %2 on port SIM").arg(user, role),
                                 "warning: Water flow 1 warning raised", "program: LASER Controller V1.6 ended"}));
    QCOMPARE(events[1].user, QStringLiteral("%1 (%2)").arg(user, role));
    bool temperatures = false;
    for (const StoredSeries& s : reader.series()) temperatures = temperatures || s.key == QLatin1String("temp.0");
    QVERIFY(temperatures);
}

QTEST_MAIN(TestRecordWindows)
#include "tst_RecordWindows.moc"
