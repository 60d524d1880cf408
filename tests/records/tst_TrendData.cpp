// The CSV exports byte for byte, and the reduction of long ranges to the
// lowest and highest sample of each pixel column.

#include "records/RecordReader.h"
#include "records/TrendData.h"

#include <QtTest>
#include <random>

class TestTrendData : public QObject {
    Q_OBJECT
private slots:
    void csvExactBytes();
    void stampsCarryTheirOffset_data();
    void stampsCarryTheirOffset();
    void decimationKeepsEveryMinimumAndMaximum_data();
    void decimationKeepsEveryMinimumAndMaximum();
};

void TestTrendData::csvExactBytes() {
    const qint64 t = 1'800'000'000; // 2027-01-15T08:00:00Z
    // The third field sets the decimals shown: 20.14 at one decimal is written "20.1", while the
    // repetition rate at zero decimals is written "10000".
    const QVector<CsvSeries> series = {
        {QStringLiteral("Chiller temperature"), QStringLiteral("°C"), 1, {{t, 20.0}, {t + 2, 20.14}}},
        {QStringLiteral("Repetition rate"), QStringLiteral("Hz"), 0, {{t + 1, 10000}, {t + 2, 12500}}},
        {QStringLiteral("Fault word, raw"), QString(), 0, {{t, 32768}}},
    };
    // A byte order mark, CRLF line ends, and a header of "name (unit)", or the bare name when the
    // unit is empty; a name holding a comma is quoted. Rows merge the series' times in order (t,
    // t+1, t+2), and a series with no sample at that time leaves an empty cell.
    const QByteArray trends = "\xEF\xBB\xBF"
                              "time,Chiller temperature (\xC2\xB0"
                              "C),Repetition rate (Hz),\"Fault word, raw\"\r\n"
                              "2027-01-15T08:00:00+00:00,20.0,,32768\r\n"
                              "2027-01-15T08:00:01+00:00,,10000,\r\n"
                              "2027-01-15T08:00:02+00:00,20.1,12500,\r\n";
    QCOMPARE(TrendsCsv(series, QTimeZone::utc()), trends);

    // The clock set back by two seconds: each row says its pass, so a sort keeps the passes apart.
    const QVector<CsvSeries> twice = {
        {QStringLiteral("Chiller temperature"),
         QStringLiteral("°C"),
         1,
         {{t, 20.0}, {t + 1, 20.1}, {t, 30.0}}},
        {QStringLiteral("Repetition rate"), QStringLiteral("Hz"), 0, {{t + 1, 10}}},
    };
    // A "pass" column appears only here, where time goes back: the third chiller sample at t opens
    // pass 2, while the rate's sample at t+1 shares the pass-1 row.
    const QByteArray passes = "\xEF\xBB\xBF"
                              "time,Chiller temperature (\xC2\xB0"
                              "C),Repetition rate (Hz),pass\r\n"
                              "2027-01-15T08:00:00+00:00,20.0,,1\r\n"
                              "2027-01-15T08:00:01+00:00,20.1,10,1\r\n"
                              "2027-01-15T08:00:00+00:00,30.0,,2\r\n";
    QCOMPARE(TrendsCsv(twice, QTimeZone::utc()), passes);

    // Event times are in milliseconds and the rows keep the given order without sorting. The first
    // event, at t*1000+1500, is stamped 08:00:01 because its time is cut to whole seconds.
    const QVector<StoredEvent> events = {
        {t * 1000 + 1500, QStringLiteral("warning"), QStringLiteral("ann (user)"),
         QStringLiteral("Water flow 1 warning raised"), 1},
        {t * 1000, QStringLiteral("program"), QString(), QStringLiteral("Run stopped at the line \"Current = 99\": "
                                                                        "out of range, nothing sent"), 0},
    };
    // Text holding a comma or quotes is quoted, and the inner quotes are doubled.
    const QByteArray log =
        "\xEF\xBB\xBF"
        "time,kind,user,text\r\n"
        "2027-01-15T08:00:01+00:00,warning,ann (user),Water flow 1 warning raised\r\n"
        "2027-01-15T08:00:00+00:00,program,,\"Run stopped at the line \"\"Current = 99\"\": out of "
        "range, nothing sent\"\r\n";
    QCOMPARE(EventsCsv(events, QTimeZone::utc()), log);
}

void TestTrendData::stampsCarryTheirOffset_data() {
    QTest::addColumn<QTimeZone>("zone");
    QTest::addColumn<qint64>("second");
    QTest::addColumn<QByteArray>("stamp");
    const qint64 t = 1'800'000'000; // 2027-01-15T08:00:00Z
    QTest::newRow("half an hour ahead")
        << QTimeZone(5 * 3600 + 1800) << t << QByteArray("2027-01-15T13:30:00+05:30");
    QTest::newRow("behind") << QTimeZone(-3 * 3600) << t << QByteArray("2027-01-15T05:00:00-03:00");
    // The hour the autumn change repeats: the same local time twice, told apart by the offset.
    const QTimeZone berlin("Europe/Berlin");
    // 00:30 UTC is 02:30 at +02:00 on the day of the change, and one hour later, 01:30 UTC, is
    // 02:30 again at +01:00.
    const qint64 repeated = QDateTime(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc()).toSecsSinceEpoch();
    QTest::newRow("summer time") << berlin << repeated << QByteArray("2026-10-25T02:30:00+02:00");
    QTest::newRow("winter time, an hour on")
        << berlin << repeated + 3600 << QByteArray("2026-10-25T02:30:00+01:00");
}

void TestTrendData::stampsCarryTheirOffset() {
    QFETCH(QTimeZone, zone);
    QFETCH(qint64, second);
    QFETCH(QByteArray, stamp);
    QVERIFY(zone.isValid());
    // Rows a second apart through the change: each stamp carries the offset of its own time.
    const QVector<CsvSeries> series = {
        {QStringLiteral("x"), QString(), 0, {{second - 3600, 1}, {second - 1, 2}, {second, 3}}}};
    const QList<QByteArray> lines = TrendsCsv(series, zone).split('\n');
    // Splitting on '\n' leaves the '\r' of each CRLF at the end of the line.
    QCOMPARE(lines[3], stamp + ",3\r");
    QCOMPARE(IsoStamp(QDateTime::fromSecsSinceEpoch(second, zone)), stamp);
}

void TestTrendData::decimationKeepsEveryMinimumAndMaximum_data() {
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("everyNth"); // one sample every n seconds
    // 60480 samples, ten seconds apart, over one week, drawn on 800 columns.
    QTest::newRow("a week on 800 columns") << 7 * 86400 / 10 << 800 << 10;
    QTest::newRow("fewer samples than columns") << 300 << 1000 << 1;
    QTest::newRow("gappy polling") << 5000 << 137 << 3;
}

void TestTrendData::decimationKeepsEveryMinimumAndMaximum() {
    QFETCH(int, samples);
    QFETCH(int, columns);
    QFETCH(int, everyNth);
    // `to` is the last covered second, so the span is samples x everyNth.
    const qint64 from = 1'800'000'000, to = from + qint64(samples) * everyNth - 1;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> noise(-1, 1);
    QVector<QPair<qint64, double>> in;
    for (int i = 0; i < samples; ++i) {
        double v = 20 + 3 * std::sin(i / 500.0) + noise(rng);
        // Sample 0 gets both +40 and -40, so its net change is zero.
        if (i % 997 == 0) v += 40; // lone spikes must survive
        if (i % 1499 == 0) v -= 40;
        in.append({from + qint64(i) * everyNth, v});
    }
    MinMaxDecimator d(from, to, columns);
    for (const auto& [t, v] : in) d.add(t, v);
    const QVector<QPointF> out = d.points();

    // At most two points, a minimum and a maximum, per column.
    QVERIFY(out.size() <= 2 * columns);
    for (int i = 1; i < out.size(); ++i) QVERIFY(out[i - 1].x() < out[i].x());
    // Per column of the input, its minimum and maximum are drawn, at their times.
    QHash<int, QPair<QPair<qint64, double>, QPair<qint64, double>>> extremes;
    const qint64 span = to - from + 1;
    for (const auto& s : in) {
        // The test's own column of each sample. For example, in the week row a sample 756 s after
        // `from` falls in column 756 x 800 / 604800 = 1.
        const int c = int((s.first - from) * columns / span);
        auto it = extremes.find(c);
        if (it == extremes.end()) {
            extremes.insert(c, {s, s});
            continue;
        }
        // Strict comparisons keep the earliest of equal values as the extreme.
        if (s.second < it->first.second) it->first = s;
        if (s.second > it->second.second) it->second = s;
    }
    QSet<QPair<qint64, double>> drawn;
    // Output x is in milliseconds, divided back to the input's seconds. y is compared exactly, so
    // the decimator must pass values through unchanged.
    for (const QPointF& p : out) drawn.insert({qint64(p.x()) / 1000, p.y()});
    for (const auto& e : std::as_const(extremes)) {
        QVERIFY(drawn.contains(e.first));
        QVERIFY(drawn.contains(e.second));
    }
    // With no more samples than columns, every sample comes out as its own point.
    if (samples <= columns) QCOMPARE(out.size(), samples);
}

QTEST_APPLESS_MAIN(TestTrendData)
#include "tst_TrendData.moc"
