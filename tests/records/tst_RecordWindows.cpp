// The Trends and Event Log windows on a recorded database, and the records
// of a whole program: the menu for every role, the events of a session.

#include "RecordsRig.h"
#include "records/Records.h"
#include "records/frmEventLog.h"
#include "records/frmTrends.h"
#include "tests/shell/MainRig.h"

#include "link/Commands.h"
#include "platform/ElidedLabel.h"
#include "platform/EventTexts.h"
#include "platform/Language.h"
#include "tests/fixture/Exchange.h"
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTableWidget>
#include <QTranslator>
#include <QTreeWidget>
#include <QtTest>

namespace {
// A translation of a few words, installed while it lives.
class WordTranslator : public QTranslator {
public:
    explicit WordTranslator(QHash<QString, QString> words) : m_words(std::move(words)) {
        QCoreApplication::installTranslator(this);
    }
    ~WordTranslator() override { QCoreApplication::removeTranslator(this); }
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        return m_words.value(QLatin1String(context) + u'|' + QString::fromUtf8(source));
    }

private:
    QHash<QString, QString> m_words;
};

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The sixteen temperature series at one sample every `step` seconds from
// `from` to `to`, written straight into a new database.
QStringList fillRecords(const QString& path, qint64 from, qint64 to, int step = 1) {
    QStringList keys;
    RecordStore store;
    if (!store.open(path)) return keys;
    QVector<SeriesDef> series;
    for (const SeriesDef& s : KnownSeries())
        if (s.key.startsWith(QLatin1String("temp"))) series << s;
    for (const SeriesDef& s : std::as_const(series)) keys << s.key;
    for (qint64 t = from; t <= to; t += step) {
        for (qsizetype k = 0; k < series.size(); ++k) store.addSample(series[k], t, qint32(200 + k * 10 + t % 7));
        if ((t - from) % 3600 == 0) store.flush();
    }
    store.close();
    return keys;
}

// A minute of the status monitor's polling with a warning raised and cleared.
void recordAMinute(RecordsRig& rig) {
    for (int s = 0; s < 60; s += 2) {
        rig.host.sim.state().temperatures[1] = 200 + s / 5; // within its limits
        rig.host.sim.setWarning(FaultBit::Flow1, s >= 20 && s < 40);
        QVERIFY(fixture::Query(rig.host.link, 125, 8));
        QVERIFY(fixture::Query(rig.host.link, 124, 8));
        QVERIFY(fixture::Query(rig.host.link, 121, 1));
        rig.clockMs += 2000;
    }
    rig.store.flush();
}
} // namespace

namespace {
// The tooltip shown where the mouse rests on `w`, as the desktop places it.
QRect shownTip(QWidget* w, QPoint at) {
    QHelpEvent e(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible()) return top->geometry();
    return {};
}
} // namespace

class TestRecordWindows : public QObject {
    Q_OBJECT
private slots:
    void trendsShowsSeriesMarksAndReadings();
    void eventLogFiltersSearchesAndExports();
    void eventLogKeepsAClockSetAheadWhereItWasRecorded();
    void exportsRunBesideTheWindow();
    void csvAndChartKeepBothPassesOfAClockSetBack();
    void sixteenSeriesHaveTheirOwnColoursAndFullNames();
    void rangeBoxShowsCustomAndAppliesAChoiceAgain();
    void raisedMarkShowsOverItsClearedMark();
    void secondCopySaysWhyItDoesNotRecord();
    void windowsShowStoredWordsInTheOperatorsLanguage();
    void eventLogShowsTheProgramsTextsInThePanelsLanguage_data();
    void eventLogShowsTheProgramsTextsInThePanelsLanguage();
    void everyEventTextHasItsGerman();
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
    QTRY_VERIFY(!w.loading());
    w.setRange(t0 - 30, t0 + 90);
    QTRY_VERIFY(!w.loading());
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
    QTRY_VERIFY(!w.exporting());
    const QByteArray bytes = fileBytes(csv);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFtime,Chiller temperature (\xC2\xB0" "C),Chiller set point (\xC2\xB0" "C)\r\n"));
    QCOMPARE(bytes.count("\r\n"), 31);
    QVERIFY(bytes.contains(",21.1,20.0\r\n"));
    const QString png = rig.dir.filePath(QStringLiteral("trends.png"));
    rig.host.boxes().answerText(png);
    w.cmdPng->click();
    QTRY_VERIFY(!w.exporting());
    QImage picture(png);
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() > 300);

    // Ten minutes without records break the line; a set point holds across.
    QCOMPARE(w.drawnLines(QStringLiteral("temp.1")), 1);
    rig.clockMs += 600 * 1000;
    QVERIFY(fixture::Query(rig.host.link, 125, 8));
    QVERIFY(fixture::Query(rig.host.link, 124, 8));
    rig.store.flush();
    w.setRange(t0 - 30, t0 + 900);
    QTRY_VERIFY(!w.loading());
    QCOMPARE(w.drawnLines(QStringLiteral("temp.1")), 2);
    QCOMPARE(w.drawnLines(QStringLiteral("tempset.1")), 1);

    // A range without samples draws nothing, and says nothing is wrong.
    w.setRange(t0 + 3600, t0 + 7200);
    QTRY_VERIFY(!w.loading());
    QVERIFY(w.drawnPoints(QStringLiteral("temp.1")).isEmpty());
    QVERIFY(rig.host.boxes().shown().size() == 2); // only the two save dialogs
}

void TestRecordWindows::eventLogFiltersSearchesAndExports() {
    RecordsRig rig;
    rig.recorder.recordEvent(QStringLiteral("program"), QStringLiteral("LASER Controller V1.6 started"));
    recordAMinute(rig);
    QVERIFY(fixture::Set(rig.host.link, 9, {1234}));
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

void TestRecordWindows::eventLogKeepsAClockSetAheadWhereItWasRecorded() {
    RecordsRig rig;
    rig.recorder.recordEvent(QStringLiteral("program"), QStringLiteral("before"));
    const qint64 back = rig.clockMs + 60 * 1000;
    rig.clockMs += qint64(365) * 86400 * 1000; // set a year ahead for a moment
    rig.recorder.recordEvent(QStringLiteral("program"), QStringLiteral("while ahead"));
    rig.clockMs = back;
    rig.recorder.recordEvent(QStringLiteral("program"), QStringLiteral("after"));
    rig.store.flush();
    frmEventLog w(rig.path(), rig.host.dialogs());
    QStringList texts, times;
    for (int r = 0; r < w.grdEvents->rowCount(); ++r) {
        texts << w.grdEvents->item(r, 3)->text();
        times << w.grdEvents->item(r, 0)->text();
    }
    // In the order recorded, newest first; the row says its time is not to be believed.
    QCOMPARE(texts, (QStringList{"after", "while ahead", "before"}));
    QVERIFY2(times[1].endsWith(QLatin1String(" (clock ahead)")), qPrintable(times[1]));
    QVERIFY(!times[0].contains(QLatin1String("ahead")) && !times[2].contains(QLatin1String("ahead")));
    // A clock that never jumped keeps the order by time (an event stamped a little earlier than one before
    // it).
    RecordsRig plain;
    plain.recorder.recordEvent(QStringLiteral("program"), QStringLiteral("second"));
    plain.clockMs -= 1000;
    plain.recorder.recordEvent(QStringLiteral("program"), QStringLiteral("first"));
    plain.store.flush();
    frmEventLog p(plain.path(), plain.host.dialogs());
    QCOMPARE(p.grdEvents->item(0, 3)->text(), QStringLiteral("second"));
    QCOMPARE(p.grdEvents->item(0, 0)->text().contains(QLatin1String("ahead")), false);
}

void TestRecordWindows::exportsRunBesideTheWindow() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    const qint64 t0 = 1'800'000'000, t1 = t0 + 6 * 3600 - 1;
    const QStringList keys = fillRecords(path, t0, t1);
    QCOMPARE(keys.size(), 16);
    TestHost host;
    frmTrends w(path, host.dialogs());
    w.resize(900, 500);
    w.show();
    w.setShownSeries(keys);
    QTRY_VERIFY(!w.loading());
    w.setRange(t0, t1);
    QTRY_VERIFY(!w.loading());

    // Cancelled: the window answers at once, and no file is left.
    const QString csv = dir.filePath(QStringLiteral("trends.csv"));
    host.boxes().answerText(csv);
    const QSize chartSize = w.wgtChart->size();
    QElapsedTimer clicked;
    clicked.start();
    w.cmdCsv->click();
    QVERIFY(clicked.elapsed() < 200);
    QVERIFY(w.exporting());
    QVERIFY(!w.prgExport->isHidden());
    // The progress row takes no room from the chart: a chart made smaller would redraw every point.
    QCoreApplication::processEvents();
    QCOMPARE(w.wgtChart->size(), chartSize);
    QVERIFY(!w.cmdCsv->isEnabled());
    w.cmdCancel->click();
    QTRY_VERIFY(!w.exporting());
    QVERIFY(!QFileInfo::exists(csv));
    QCOMPARE(w.lblExport->text(), QStringLiteral("Export cancelled: no file was written."));
    QVERIFY(w.prgExport->isHidden());

    // Whole: every second a row, in time order, while the window goes on.
    host.boxes().answerText(csv);
    w.cmdCsv->click();
    int turns = 0;
    while (w.exporting()) {
        QTest::qWait(5);
        ++turns;
    }
    QVERIFY(turns > 1);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray header = f.readLine();
    QVERIFY(header.startsWith("\xEF\xBB\xBFtime,Diode temperature (\xC2\xB0" "C),"));
    qint64 rows = 0;
    QDateTime previous;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        const QList<QByteArray> cells = line.trimmed().split(',');
        QCOMPARE(cells.size(), 17);
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(cells[0]), Qt::ISODate);
        if (previous.isValid()) QCOMPARE(previous.secsTo(at), qint64(1));
        previous = at;
        ++rows;
    }
    QCOMPARE(rows, t1 - t0 + 1);
    QCOMPARE(w.lblExport->text(), QStringLiteral("%1 rows exported to %2.").arg(rows).arg(QDir::toNativeSeparators(csv)));
    QCOMPARE(host.boxes().shown().size(), 2); // the two save dialogs, no message
}

void TestRecordWindows::csvAndChartKeepBothPassesOfAClockSetBack() {
    RecordsRig rig;
    const qint64 t0 = rig.clockMs / 1000;
    // Two minutes, the clock set back one, two more minutes: the middle minute
    // twice; the set points every other second.
    for (int i = 0; i < 240; ++i) {
        rig.host.sim.state().temperatures[1] = i < 120 ? 200 : 300;
        QVERIFY(fixture::Query(rig.host.link, 125, 8));
        if (i % 2 == 0) QVERIFY(fixture::Query(rig.host.link, 124, 8));
        rig.clockMs += i == 119 ? -59 * 1000 : 1000;
    }
    rig.store.flush();
    frmTrends w(rig.path(), rig.host.dialogs());
    w.resize(900, 500);
    w.show();
    w.setShownSeries({QStringLiteral("temp.1"), QStringLiteral("tempset.1")});
    QTRY_VERIFY(!w.loading());
    w.setRange(t0 - 10, t0 + 200);
    QTRY_VERIFY(!w.loading());
    // Two lines, one after the other, not one line zig-zagging between them.
    QCOMPARE(w.drawnLines(QStringLiteral("temp.1")), 2);
    const QVector<QPointF> points = w.drawnPoints(QStringLiteral("temp.1"));
    int back = 0;
    for (qsizetype i = 1; i < points.size(); ++i)
        if (points[i].x() < points[i - 1].x()) ++back;
    QCOMPARE(back, 1);

    const QString csv = rig.dir.filePath(QStringLiteral("trends.csv"));
    rig.host.boxes().answerText(csv);
    w.cmdCsv->click();
    QTRY_VERIFY(!w.exporting());
    QList<QByteArray> lines = fileBytes(csv).split('\n');
    lines.removeFirst(); // the header
    lines.removeLast();  // after the last line end
    QCOMPARE(lines.size(), 240); // none dropped
    QVERIFY(lines[119].contains(",20.0,"));
    QVERIFY(lines[120].contains(",30.0,"));
    QCOMPARE(lines[120].left(19), lines[60].left(19)); // the same time again, after the first pass
    // Each row says its pass, so a spreadsheet's sort keeps the passes apart.
    QVERIFY(fileBytes(csv).split('\r').first().endsWith(",pass"));
    QVERIFY(lines[0].endsWith(",1\r") && lines[119].endsWith(",1\r"));
    QVERIFY(lines[120].endsWith(",2\r") && lines[239].endsWith(",2\r"));
    // The first pass whole, then the second: the time goes back once only.
    int steps = 0;
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (lines[i].left(19) < lines[i - 1].left(19)) ++steps;
    QCOMPARE(steps, 1);
}

void TestRecordWindows::sixteenSeriesHaveTheirOwnColoursAndFullNames() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    const qint64 t0 = 1'800'000'000;
    const QStringList keys = fillRecords(path, t0 - 7 * 86400, t0, 600);
    TestHost host;
    frmTrends w(path, host.dialogs());
    w.resize(1000, 600);
    w.show();
    w.setShownSeries(keys);
    QTRY_VERIFY(!w.loading());
    w.setRange(t0 - 7 * 86400, t0);
    QTRY_VERIFY(!w.loading());
    QSet<QRgb> colours;
    for (const QString& k : keys) colours.insert(w.colourOf(k).rgb());
    QCOMPARE(colours.size(), 16);
    auto* legend = w.findChild<QLabel*>(QStringLiteral("lblLegend"));
    QVERIFY(legend);
    for (const SeriesDef& s : KnownSeries())
        if (keys.contains(s.key))
            QVERIFY2(legend->text().contains(QStringLiteral("%1 (%2)").arg(s.label, s.unit).toHtmlEscaped()),
                     qPrintable(s.label));
    // The picture holds the legend too.
    const QString png = dir.filePath(QStringLiteral("trends.png"));
    host.boxes().answerText(png);
    QTest::qWait(100); // the legend's lines laid out
    const int chartHeight = w.findChild<QChartView*>(QStringLiteral("chtTrends"))->height();
    const QSize shown = w.wgtChart->size();
    const int shownHeight = shown.height();
    w.cboPicture->setCurrentIndex(0); // as shown
    w.cmdPng->click();
    QTRY_VERIFY(!w.exporting());
    const QImage picture(png);
    QCOMPARE(picture.height(), shownHeight);
    QVERIFY(picture.height() >= chartHeight + legend->height());

    // At the sizes offered: laid out anew across the whole picture, not the
    // shown one stretched or put in a corner; the window stays as it was.
    const QRgb background = picture.pixel(picture.width() - 1, 0);
    for (int i = 1; i < w.cboPicture->count(); ++i) {
        w.cboPicture->setCurrentIndex(i);
        host.boxes().answerText(png);
        w.cmdPng->click();
        QTRY_VERIFY(!w.exporting());
        const QImage big = QImage(png).convertToFormat(QImage::Format_RGB32);
        const QSize asked = w.cboPicture->currentData().toSize();
        QCOMPARE(big.size(), asked);
        for (const double from : {0.02, 0.9}) { // the left and the right edge drawn on
            int drawn = 0;
            for (int x = int(big.width() * from); x < int(big.width() * (from + 0.08)); ++x)
                for (int y = big.height() / 4; y < big.height() * 3 / 4; y += 3)
                    drawn += big.pixel(x, y) != background;
            QVERIFY2(drawn > 0, qPrintable(w.cboPicture->currentText()));
        }
        QCOMPARE(w.wgtChart->size(), shown);
    }
    QCOMPARE(w.cboPicture->itemData(1).toSize(), QSize(1920, 1080)); // the least a report asks for
    // A page for reports; asked for while a range is read, written once it is drawn.
    const QString pdf = dir.filePath(QStringLiteral("trends.pdf"));
    w.setRange(t0 - 6 * 86400, t0);
    QVERIFY(w.loading());
    host.boxes().answerText(pdf);
    w.cmdPng->click();
    QTRY_VERIFY(!w.exporting());
    QVERIFY(fileBytes(pdf).startsWith("%PDF-"));
    QVERIFY(fileBytes(pdf).size() > 10000);
    QCOMPARE(w.wgtChart->size(), shown);
    w.cboPicture->setCurrentIndex(0);

    // Asked for while another range is read and drawn: the picture is of that range, whole.
    QVERIFY(QFile::remove(png));
    w.setRange(t0 - 86400, t0);
    QVERIFY(w.loading());
    QVERIFY(w.exportPng(png));
    QTRY_VERIFY(!w.exporting());
    QVERIFY(!w.loading());
    QCOMPARE(QImage(png).convertToFormat(QImage::Format_RGB32),
             w.wgtChart->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void TestRecordWindows::rangeBoxShowsCustomAndAppliesAChoiceAgain() {
    RecordsRig rig;
    recordAMinute(rig);
    frmTrends w(rig.path(), rig.host.dialogs());
    w.show();
    const int week = 4;
    QCOMPARE(frmTrends::Ranges()[week].first, QStringLiteral("7 days"));
    w.cboRange->setCurrentIndex(week);
    QTRY_VERIFY(!w.loading());
    QCOMPARE(w.rangeTo() - w.rangeFrom(), 7 * 86400);
    // Zoomed: the box says so; the week chosen again is a week again.
    w.setRange(w.rangeTo() - 3600, w.rangeTo());
    QTRY_VERIFY(!w.loading());
    QCOMPARE(w.cboRange->currentText(), QStringLiteral("Custom"));
    w.cboRange->setCurrentIndex(week);
    QTRY_VERIFY(!w.loading());
    QCOMPARE(w.rangeTo() - w.rangeFrom(), 7 * 86400);
    QVERIFY(w.chkLive->isChecked());
    // Chosen again while it shows: applied again, following new samples once more.
    w.chkLive->setChecked(false);
    QTest::qWait(10);
    emit w.cboRange->activated(week);
    QVERIFY(w.chkLive->isChecked());
    QCOMPARE(w.cboRange->currentIndex(), week);
}

void TestRecordWindows::raisedMarkShowsOverItsClearedMark() {
    RecordsRig rig;
    const qint64 t0 = rig.clockMs / 1000;
    rig.recorder.recordEvent(QStringLiteral("warning"), QStringLiteral("Water flow 1 warning raised"), 1);
    rig.clockMs += 60 * 1000; // under one pixel at a week
    rig.recorder.recordEvent(QStringLiteral("warning"), QStringLiteral("Water flow 1 warning cleared"), -1);
    rig.store.flush();
    frmTrends w(rig.path(), rig.host.dialogs());
    w.resize(1000, 600);
    w.show();
    w.setRange(t0 - 3 * 86400, t0 + 4 * 86400);
    QTRY_VERIFY(!w.loading());
    auto* view = w.findChild<QChartView*>(QStringLiteral("chtTrends"));
    QVERIFY(view);
    QTRY_VERIFY(view->chart()->plotArea().width() > 100);
    const QRectF area = view->chart()->plotArea();
    const QImage image = view->grab().toImage();
    const double x = area.left() + double(t0 - w.rangeFrom()) / double(w.rangeTo() - w.rangeFrom()) * area.width();
    // The marks lie in the chart's bottom margin, below the axis's labels and title.
    const int row = qRound(view->chart()->geometry().bottom() - view->chart()->margins().bottom()) + 1;
    const QColor tip = image.pixelColor(qRound(x), row + 5);
    QVERIFY2(tip.red() > 150 && tip.green() < 100, qPrintable(tip.name()));
    // And its clearing, in the row below, not hidden under it.
    const QColor cleared = image.pixelColor(qRound(x), row + 15);
    QVERIFY2(cleared.green() > 120 && cleared.red() < 100, qPrintable(cleared.name()));
    // Nothing of either over the time axis's labels.
    for (int y = qRound(area.bottom()) + 2; y < row - 1; ++y)
        for (int dx = -6; dx <= 6; ++dx) {
            const QColor c = image.pixelColor(qRound(x) + dx, y);
            QVERIFY2(!(c.red() > 150 && c.green() < 100) &&
                         !(c.green() > 120 && c.red() < 100 && c.blue() < 100),
                     qPrintable(QStringLiteral("%1 at %2, %3").arg(c.name()).arg(qRound(x) + dx).arg(y)));
        }
}

void TestRecordWindows::secondCopySaysWhyItDoesNotRecord() {
    // A deep folder, so the notice is far longer than the screen is wide.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a-rather-long-folder-name-for-records/").repeated(8));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("records.sqlite");
    RecordStore first;
    QVERIFY(first.open(path));
    {
        MainRig r;
        r.main.show();
        r.main.startRecords(path);
        auto* notice = r.main.statusBar()->findChild<QLabel*>(QStringLiteral("lblRecordsNotice"));
        QVERIFY(notice);
        const QString full = r.main.records()->store().notice();
        QVERIFY(full.startsWith(QLatin1String("Another copy of the program (process ")));
        QCOMPARE(qobject_cast<ElidedLabel*>(notice)->fullText(), full);
        QVERIFY(!notice->isHidden());
        QTest::qWait(50);
        // The text is cut with an ellipsis, its reason still shown; the window keeps its width.
        QVERIFY2(notice->text().endsWith(QChar(0x2026)), qPrintable(notice->text()));
        QVERIFY2(notice->text().startsWith(QLatin1String("Another copy")), qPrintable(notice->text()));
        // The whole text as tooltip, on the screen wherever the mouse rests on the notice.
        for (const QPoint at : {QPoint(2, 2), QPoint(notice->width() - 2, 2)}) {
            const QRect tip = shownTip(notice, at);
            QVERIFY(tip.isValid());
            QVERIFY2(notice->screen()->geometry().contains(tip), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                                .arg(tip.x())
                                                                                .arg(tip.y())
                                                                                .arg(tip.width())
                                                                                .arg(tip.height())));
        }
        QVERIFY(r.main.width() <= 1024);
        QVERIFY(r.main.minimumSizeHint().width() <= 1024);
        // The warnings' names alike.
        r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
        for (int bit : {FaultBit::Flow1, FaultBit::Flow2, FaultBit::Level1, FaultBit::Level2})
            r.sim().setWarning(bit, true);
        for (int k = 0; k < 8; ++k) r.sim().setWarning(k, true);
        r.main.findScreen(QStringLiteral("frmWarn"))->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        auto* warning = r.main.statusBar()->findChild<QLabel*>(QStringLiteral("lblWarningNotice"));
        const QString warned = qobject_cast<ElidedLabel*>(warning)->fullText();
        QVERIFY(warned.startsWith(QLatin1String("Warning: ")));
        QVERIFY(warned.size() > 100);
        QTest::qWait(50);
        QVERIFY(warning->text().endsWith(QChar(0x2026)) || warning->text() == warned);
        QVERIFY(r.main.minimumSizeHint().width() <= 1024);
        QVERIFY(r.main.width() <= 1024);

        // Its event log (the same file) says why.
        first.flush();
        {
            RecordReader reader(path);
            const auto events = reader.events(0, qint64(1) << 50, QStringLiteral("records"));
            QCOMPARE(events.size(), 1);
            QVERIFY(events[0].text.contains(QLatin1String("does not record: another copy")));
        }
        // The recording copy ends: this one takes over, and its status bar says so.
        first.close();
        QTRY_VERIFY_WITH_TIMEOUT(r.main.records()->store().isOpen(), 5000);
        const QString now = qobject_cast<ElidedLabel*>(notice)->fullText();
        QVERIFY2(now.startsWith(QLatin1String("Recording taken over: the copy that recorded (process ")),
                 qPrintable(now));
        QVERIFY(!notice->isHidden());
    }
}

// The records keep the English words; the windows show them translated and
// still filter, number and export by what is stored.
void TestRecordWindows::windowsShowStoredWordsInTheOperatorsLanguage() {
    RecordsRig rig;
    rig.recorder.recordEvent(QStringLiteral("program"), QStringLiteral("LASER Controller V1.6 started"));
    rig.recorder.recordEvent(QStringLiteral("warning"), QStringLiteral("Water flow 1 warning raised"), 1);
    rig.recorder.recordEvent(QStringLiteral("cleanup"), QStringLiteral("a kind without a translation"));
    const SeriesDef chiller = KnownSeries().at(2); // temp.1
    QCOMPARE(chiller.key, QStringLiteral("temp.1"));
    const SeriesDef motor{
        QStringLiteral("motor.3"),  QStringLiteral("Motor 3 index"), QStringLiteral("steps"), 1, 0,
        QStringLiteral("Positions")};
    const qint64 t0 = rig.clockMs / 1000;
    for (qint64 t = t0; t < t0 + 10; ++t) {
        rig.store.addSample(chiller, t, 200);
        rig.store.addSample(motor, t, 1000);
    }
    rig.store.flush();

    const WordTranslator german({
        {QStringLiteral("frmEventLog|warning"), QStringLiteral("Warnung")},
        {QStringLiteral("frmEventLog|program"), QStringLiteral("Programm")},
        {QStringLiteral("SeriesTable|Temperatures"), QStringLiteral("Temperaturen")},
        {QStringLiteral("SeriesTable|Chiller temperature"), QStringLiteral("Kühlertemperatur")},
        {QStringLiteral("SeriesTable|Motor %1 index"), QStringLiteral("Index Motor %1")},
        {QStringLiteral("SeriesTable|steps"), QStringLiteral("Schritte")},
    });
    frmEventLog log(rig.path(), rig.host.dialogs());
    QStringList kinds, texts;
    for (int r = 0; r < log.grdEvents->rowCount(); ++r) {
        kinds << log.grdEvents->item(r, 1)->text();
        texts << log.grdEvents->item(r, 3)->text();
    }
    QCOMPARE(kinds, (QStringList{"cleanup", "Warnung", "Programm"}));
    QCOMPARE(texts.at(1), QStringLiteral("Water flow 1 warning raised"));
    const int warnings = log.cboKind->findText(QStringLiteral("Warnung"));
    QVERIFY(warnings > 0);
    log.cboKind->setCurrentIndex(warnings);
    QCOMPARE(log.shown().size(), 1);
    QCOMPARE(log.shown().first().kind, QStringLiteral("warning"));
    log.cboKind->setCurrentIndex(log.cboKind->findText(QStringLiteral("cleanup")));
    QCOMPARE(log.shown().size(), 1);

    frmTrends trends(rig.path(), rig.host.dialogs());
    QMap<QString, QString> picker; // key -> shown
    QStringList groups;
    for (int g = 0; g < trends.treSeries->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = trends.treSeries->topLevelItem(g);
        groups << group->text(0);
        for (int i = 0; i < group->childCount(); ++i)
            picker.insert(group->child(i)->data(0, Qt::UserRole).toString(), group->child(i)->text(0));
    }
    QCOMPARE(groups, (QStringList{"Temperaturen", "Positions"}));
    QCOMPARE(picker.value(QStringLiteral("temp.1")), QStringLiteral("Kühlertemperatur (°C)"));
    QCOMPARE(picker.value(QStringLiteral("motor.3")), QStringLiteral("Index Motor 3 (Schritte)"));
    trends.setShownSeries({QStringLiteral("temp.1"), QStringLiteral("motor.3")});
    trends.setRange(t0 - 5, t0 + 15);
    QTRY_VERIFY(!trends.loading());
    QCOMPARE(trends.readingAt((t0 + 5) * 1000),
             (QStringList{"Kühlertemperatur 20.0 °C", "Index Motor 3 1000 Schritte"}));
    const QString csv = rig.dir.filePath(QStringLiteral("trends.csv"));
    QVERIFY(trends.exportCsv(csv));
    QTRY_VERIFY(!trends.exporting());
    const QByteArray header = fileBytes(csv).split('\n').first();
    QVERIFY2(header.contains("Chiller temperature") && header.contains("Motor 3 index"), header.constData());
}

void TestRecordWindows::eventLogShowsTheProgramsTextsInThePanelsLanguage_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a warning's name too") << "warning"
                                          << "Water flow 1 warning raised"
                                          << "Wasserdurchfluss 1: Warnung ausgelöst";
    QTest::newRow("a %1 in a file name") << "memory"
                                         << "Memory read into /tmp/a%1b.mem"
                                         << "Speicher gelesen in /tmp/a%1b.mem";
    QTest::newRow("the longer text of the two that fit")
        << "memory"
        << "Memory read into C:\\x %2.mem stopped at block 3 of 16"
        << "Speicher lesen in C:\\x %2.mem abgebrochen bei Block 3 von 16";
    QTest::newRow("values in their places") << "login"
                                            << "\"ann\" logged in as admin on port SIM"
                                            << "\"ann\" angemeldet als admin an Port SIM";
    QTest::newRow("a failure with the box's words") << "link"
                                                    << "set current: refused with status 3 (\"Refused\")"
                                                    << "set current: abgelehnt mit Status 3 (\"Refused\")";
    QTest::newRow("after a remote client's name") << "remote"
                                                  << "127.0.0.1:5025 (bench): named \"rig\""
                                                  << "127.0.0.1:5025 (bench): benannt \"rig\"";
    QTest::newRow("no values") << "status"
                               << "Shutter closed"
                               << "Shutter geschlossen";
    QTest::newRow("one line, not lines") << "program"
                                         << "Run of 1 line started from Program"
                                         << "Ablauf von 1 Zeile gestartet aus Program";
    QTest::newRow("unknown: as stored") << "cleanup"
                                        << "a kind without a translation"
                                        << "a kind without a translation";
    QTest::newRow("a setting: as stored") << "setting"
                                          << "set current: 12.34 A"
                                          << "set current: 12.34 A";
    QTest::newRow("a text of another kind: as stored") << "login"
                                                       << "Memory read into x.mem"
                                                       << "Memory read into x.mem";
    QTest::newRow("a value missing: as stored") << "memory"
                                                << "Memory read into"
                                                << "Memory read into";
    QTest::newRow("more after the text: as stored") << "status"
                                                    << "Shutter closed twice"
                                                    << "Shutter closed twice";
    QTest::newRow("a name before it, not a remote client's: as stored") << "status"
                                                                        << "Laser: Shutter open"
                                                                        << "Laser: Shutter open";
}

void TestRecordWindows::eventLogShowsTheProgramsTextsInThePanelsLanguage() {
    // The window shows a row in the panel's language; the store and the
    // export keep the English the program wrote, byte for byte.
    QFETCH(QString, kind);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QVERIFY(language::apply(QStringLiteral("de")));
    const auto english = qScopeGuard([] { language::apply(QStringLiteral("en")); });
    RecordsRig rig;
    rig.recorder.recordEvent(kind, stored);
    rig.store.flush();
    frmEventLog w(rig.path(), rig.host.dialogs());
    QCOMPARE(w.grdEvents->rowCount(), 1);
    QCOMPARE(w.grdEvents->item(0, 3)->text(), shown);
    // The kind's German word, longer than the English, is read whole too.
    const QString kindShown = w.grdEvents->item(0, 1)->text();
    QVERIFY2(w.grdEvents->columnWidth(1) >= w.grdEvents->fontMetrics().horizontalAdvance(kindShown) + 8,
             qPrintable(kindShown));
    QCOMPARE(w.shown().first().text, stored);
    const QString csv = rig.dir.filePath(QStringLiteral("events.csv"));
    QVERIFY(w.exportCsv(csv));
    QCOMPARE(fileBytes(csv), EventsCsv(w.shown()));
    if (shown != stored) QVERIFY(!fileBytes(csv).contains(shown.toUtf8()));
}

void TestRecordWindows::everyEventTextHasItsGerman() {
    // A text the program writes into the log without a German translation
    // would show in English in a German window.
    QVERIFY(language::apply(QStringLiteral("de")));
    const auto english = qScopeGuard([] { language::apply(QStringLiteral("en")); });
    QStringList untranslated;
    for (int i = 0; i < EventTexts::All().size(); ++i) {
        const EventTexts::Entry& e = EventTexts::All()[i];
        QCOMPARE(int(e.id), i);
        if (EventTexts::Translated(e.id) == EventTexts::Source(e.id))
            untranslated << EventTexts::Source(e.id);
        // A row the writers make from the template shows translated, values and all.
        QStringList values;
        for (int v = 1; v <= 5; ++v)
            values << QStringLiteral("v%1").arg(v);
        const QString row = EventTexts::Text(e.id, values);
        if (EventTexts::Shown(QString::fromLatin1(e.kind), row) == row) untranslated << row;
    }
    // The status rows are made from the watched bits' own words.
    for (const WatchedBit& b : WatchedBits()) {
        if (b.warning) continue;
        for (const char* state : {b.onText, b.offText}) {
            const QString row = QString::fromLatin1(b.name) + u' ' + QString::fromLatin1(state);
            if (EventTexts::Shown(QStringLiteral("status"), row) == row) untranslated << row;
        }
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QStringLiteral("; "))));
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
