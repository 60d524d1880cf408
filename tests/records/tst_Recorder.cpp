// Recording from the simulator's replies: series, units, values and times,
// and the event log for warnings, failed exchanges and settings sent.

#include "RecordsRig.h"
#include "tests/fixture/Exchange.h"

#include <QSignalSpy>
#include <QtTest>

class TestRecorder : public QObject {
    Q_OBJECT
private slots:
    void repliesBecomeSeries_data();
    void repliesBecomeSeries();
    void oneSamplePerSeriesPerSecond();
    void warningRaisedAndCleared();
    void failedExchanges_data();
    void failedExchanges();
    void settingsSentInTheirUnits();
    void echoOfAValueJustReadIsNoSetting_data();
    void echoOfAValueJustReadIsNoSetting();
    void clockSetBackKeepsBothPasses();
};

// Each row is one exchange: the request code, the number of reply words, any words sent with the
// request, and the series that reply should produce with its label, unit and value.
void TestRecorder::repliesBecomeSeries_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("words");
    QTest::addColumn<QList<qint64>>("sent");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("value");

    QTest::newRow("temperature") << 125 << 8 << QList<qint64>{} << "temp.1" << "Chiller temperature" << "°C" << 20.0;
    QTest::newRow("set point") << 124 << 8 << QList<qint64>{} << "tempset.6" << "Laser crystal set point" << "°C"
                               << 30.0;
    QTest::newRow("set current") << 10 << 1 << QList<qint64>{} << "current.set" << "Set current" << "A" << 25.0;
    QTest::newRow("rate in two words") << 25 << 2 << QList<qint64>{} << "pulse.rate" << "Repetition rate" << "Hz"
                                       << 10000.0;
    // 512 is sent as high byte 2 and low byte 0, and the row expects the series "motor.2".
    QTest::newRow("motor by number sent") << 98 << 2 << QList<qint64>{512} << "motor.2" << "Motor 2 index"
                                          << "steps" << 10000.0;
    // Two words go out here: 1552 splits into bytes 6 and 16, and 512 into 2 and 0.
    QTest::newRow("diode hours in memory") << 127 << 2 << QList<qint64>{1552, 512} << "hours.diode"
                                           << "Diode hours" << "h" << 1234.5;
    QTest::newRow("crystal hours among others") << 127 << 15 << QList<qint64>{1598, 15 * 256} << "hours.crystal.3"
                                                << "Crystal hours, position 3" << "h" << 14.0;
    // An empty unit is expected, so the series must exist with no unit at all, not just any unit.
    QTest::newRow("position from 1") << 109 << 1 << QList<qint64>{} << "position.crystal" << "Crystal position"
                                     << "" << 1.0;
}

void TestRecorder::repliesBecomeSeries() {
    QFETCH(int, code);
    QFETCH(int, words);
    QFETCH(QList<qint64>, sent);
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(QString, unit);
    QFETCH(double, value);
    RecordsRig rig;
    QVector<int> hi, lo;
    // Each sent word becomes a high and a low byte, the word divided and taken modulo 256.
    for (qint64 w : sent) {
        hi << int(w / 256);
        lo << int(w % 256);
    }
    fixture::Send(rig.host.link, int(sent.size()), code, hi, lo);
    // The reply is read under the request code plus 128, with the row's word count.
    fixture::ReadReply(rig.host.link, words, code + 128);
    QVERIFY(rig.host.link.CommOk());

    // If no stored series has the key, found stays default-constructed and the label comparison
    // below fails.
    StoredSeries found;
    for (const StoredSeries& s : rig.reader().series())
        if (s.key == key) found = s;
    QCOMPARE(found.label, label);
    QCOMPARE(found.unit, unit);
    const auto got = rig.samples(key);
    QCOMPARE(got.size(), 1);
    // A sample's time is the rig clock in whole seconds, milliseconds truncated.
    QCOMPARE(got[0].first, rig.clockMs / 1000);
    QCOMPARE(got[0].second, value);
}

void TestRecorder::oneSamplePerSeriesPerSecond() {
    RecordsRig rig;
    // A temperature is stored in tenths, so 201 becomes the sample 20.1.
    rig.host.sim.state().temperatures[1] = 201;
    QVERIFY(fixture::Query(rig.host.link, 125, 8));
    rig.clockMs += 900; // the same second: the later one counts
    rig.host.sim.state().temperatures[1] = 202;
    QVERIFY(fixture::Query(rig.host.link, 125, 8));
    // This reaches the next whole second, so 203 opens a new sample instead of replacing one.
    rig.clockMs += 100;
    rig.host.sim.state().temperatures[1] = 203;
    QVERIFY(fixture::Query(rig.host.link, 125, 8));
    rig.store.flush(); // a batch written in between changes nothing
    rig.clockMs += 1000;
    rig.host.sim.state().temperatures[1] = 204;
    QVERIFY(fixture::Query(rig.host.link, 125, 8));

    // A clock set back an hour does not silence the series for that hour.
    rig.store.flush();
    // From t0 + 2 s, going back 3600 s lands on t0 - 3598, a second not yet recorded.
    rig.clockMs -= 3600 * 1000;
    rig.host.sim.state().temperatures[1] = 205;
    QVERIFY(fixture::Query(rig.host.link, 125, 8));

    const qint64 t0 = 1'800'000'000;
    QVector<QPair<qint64, double>> got = rig.samples(QStringLiteral("temp.1"));
    // The set-back sample is stored after the others but belongs before them, so the list is
    // sorted before it is compared.
    std::sort(got.begin(), got.end());
    const QVector<QPair<qint64, double>> expected = {{t0 - 3598, 20.5}, {t0, 20.2}, {t0 + 1, 20.3}, {t0 + 2, 20.4}};
    QCOMPARE(got, expected);
    // Every series read by the same reply follows the one-per-second rule, so temp.0 gets the same
    // four samples.
    QCOMPARE(rig.samples(QStringLiteral("temp.0")).size(), 4);
}

void TestRecorder::warningRaisedAndCleared() {
    RecordsRig rig;
    QSignalSpy raised(&rig.recorder, &Recorder::warningRaised);
    // The first query runs with no warning set, so the later change has a state to compare
    // against.
    QVERIFY(fixture::Query(rig.host.link, 121, 1));
    // Only from this point does the next reply carry the Flow1 bit.
    rig.host.sim.setWarning(FaultBit::Flow1, true);
    rig.clockMs += 2000;
    QVERIFY(fixture::Query(rig.host.link, 121, 1));
    rig.clockMs += 2000;
    // No clock change is checked here; the three queries sit 2 s apart.
    QVERIFY(fixture::Query(rig.host.link, 121, 1)); // still raised: no second event
    QCOMPARE(rig.recorder.activeWarnings(), QStringList{QStringLiteral("Water flow 1")});
    rig.host.sim.setWarning(FaultBit::Flow1, false);
    rig.clockMs += 2000;
    QVERIFY(fixture::Query(rig.host.link, 121, 1));

    // The signal fires only on the raise; clearing the warning emits nothing on this spy.
    QCOMPARE(raised.size(), 1);
    QCOMPARE(raised[0][0].toString(), QStringLiteral("Water flow 1"));
    QVERIFY(rig.recorder.activeWarnings().isEmpty());
    const auto e = rig.events(QStringLiteral("warning"));
    QCOMPARE(e.size(), 2);
    QCOMPARE(e[0].text, QStringLiteral("Water flow 1 warning raised"));
    // A raise is stored with mark 1 and a clear with mark -1. Their times are 2 s and 6 s after
    // the start, the second and fourth queries.
    QCOMPARE(e[0].mark, 1);
    QCOMPARE(e[0].ms, 1'800'000'002'000);
    QCOMPARE(e[0].user, QStringLiteral("tester (admin)"));
    QCOMPARE(e[1].text, QStringLiteral("Water flow 1 warning cleared"));
    QCOMPARE(e[1].mark, -1);
    QCOMPARE(e[1].ms, 1'800'000'006'000);
}

// Each row names the injected fault and its value, the command that meets it, and the text logged
// for it, which ends with the quoted controller message.
void TestRecorder::failedExchanges_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("time-out") << int(SimFault::NoReply) << 0 << 125
                              << "read temperatures: no reply in time (\"Communication Error. Please Check Cable "
                                 "Connection.\")";
    QTest::newRow("refused setting") << int(SimFault::Status) << 5 << 9
                                     << "set current: refused with status 5 (\"Data Value Out Of range Error\")";
    QTest::newRow("damaged reply") << int(SimFault::BadChecksum) << 0 << 125
                                   << "read temperatures: damaged reply (\"CheckSum Error1..Check Cable and Try "
                                      "again\")";
}

void TestRecorder::failedExchanges() {
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(int, code);
    QFETCH(QString, text);
    RecordsRig rig;
    // The fault applies to the next exchange, which must therefore fail.
    rig.host.sim.injectFault({SimFault::Kind(kind), value, 1});
    // Command 9 is a setting, so that row writes a value; the other rows query eight words with
    // the row's code.
    if (code == 9)
        QVERIFY(!fixture::Set(rig.host.link, 9, {1234}));
    else
        QVERIFY(!fixture::Query(rig.host.link, code, 8));
    const auto e = rig.events();
    QCOMPARE(e.size(), 1);
    QCOMPARE(e[0].kind, QStringLiteral("link"));
    QCOMPARE(e[0].text, text);
    // A refused setting is no setting sent, and a failed reply no sample.
    QVERIFY(rig.events(QStringLiteral("setting")).isEmpty());
    QVERIFY(rig.samples(QStringLiteral("temp.0")).isEmpty());
}

void TestRecorder::settingsSentInTheirUnits() {
    RecordsRig rig;
    // The two words make one 32-bit value, high word first: 1 × 65536 + 34464 = 100000 Hz.
    QVERIFY(fixture::Set(rig.host.link, 24, {1, 34464}));
    // A ramp: settings of one command in quick succession make one event.
    for (int c = 100; c <= 102; ++c) {
        rig.clockMs += 20;
        QVERIFY(fixture::Set(rig.host.link, 9, {c}));
    }
    // The 3 s gap ends the ramp, so the next current is its own event and sample at t0 + 3.
    rig.clockMs += 3000;
    QVERIFY(fixture::Set(rig.host.link, 9, {1234}));
    // The eight temperatures are in tenths and in the order of the names in the logged text. The
    // second, 210, is the Chiller and is the only one checked as a series, tempset.1 at 21.0.
    QVERIFY(fixture::Set(rig.host.link, 123, {250, 210, 550, 600, 650, 700, 300, 250}));
    QVERIFY(fixture::Set(rig.host.link, 1, {256}));
    rig.clockMs += 3000;
    // An event recorded directly keeps its own kind and comes after every setting in the log.
    rig.recorder.recordEvent(QStringLiteral("program"), QStringLiteral("Run ended"));

    // What was set is also the new value of the series that reads it back.
    const qint64 t0 = 1'800'000'000;
    QCOMPARE(rig.samples(QStringLiteral("current.set")),
             (QVector<QPair<qint64, double>>{{t0, 1.02}, {t0 + 3, 12.34}}));
    QCOMPARE(rig.samples(QStringLiteral("tempset.1")), (QVector<QPair<qint64, double>>{{t0 + 3, 21.0}}));
    QCOMPARE(rig.samples(QStringLiteral("pulse.rate")), (QVector<QPair<qint64, double>>{{t0, 100000.0}}));

    QStringList texts;
    for (const StoredEvent& e : rig.events()) texts << e.kind + QStringLiteral(": ") + e.text;
    // The setting events are listed in the order sent, each in its own unit and precision.
    QCOMPARE(texts, (QStringList{
                        "setting: set repetition rate: 100000 Hz",
                        "setting: set current: 1.00 A to 1.02 A (3 commands)",
                        "setting: set current: 12.34 A",
                        "setting: set temperatures: Diode 25.0 °C, Chiller 21.0 °C, SHG 55.0 °C, THG 60.0 °C, "
                        "4HG 65.0 °C, 5HG 70.0 °C, Laser crystal 30.0 °C, Q-switch 25.0 °C",
                        "setting: shutter: open",
                        "program: Run ended",
                    }));
}

void TestRecorder::echoOfAValueJustReadIsNoSetting_data() {
    // 2500 stands for 25.00 A.
    QTest::addColumn<int>("read");    // the set current the controller reports, x 100
    QTest::addColumn<int>("afterMs"); // until the setting
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("logged");
    QTest::newRow("the value just read, written back") << 2500 << 50 << 2500 << false;
    QTest::newRow("another value") << 2500 << 50 << 2501 << true;
    // 5000 ms is still inside the window and 5001 just outside it, so these two rows fix the exact
    // limit.
    QTest::newRow("the value read 5 s ago") << 2500 << 5000 << 2500 << false;
    QTest::newRow("the value read over 5 s ago") << 2500 << 5001 << 2500 << true;
}

void TestRecorder::echoOfAValueJustReadIsNoSetting() {
    QFETCH(int, read);
    QFETCH(int, afterMs);
    QFETCH(int, sent);
    QFETCH(bool, logged);
    RecordsRig rig;
    // The controller reports this value, and the query below reads it back as the set current.
    rig.host.sim.state().setCurrent = read;
    QVERIFY(fixture::Query(rig.host.link, 10, 1));
    rig.clockMs += afterMs;
    QVERIFY(fixture::Set(rig.host.link, 9, {sent}));
    rig.clockMs += 3000;
    QStringList texts;
    for (const StoredEvent& e : rig.events(QStringLiteral("setting"))) texts << e.text;
    // The expected text prints the value with two decimals, so 2501 becomes "set current: 25.01
    // A".
    QCOMPARE(texts, logged ? QStringList{QStringLiteral("set current: %1 A").arg(sent / 100.0, 0, 'f', 2)}
                           : QStringList());
    // The sample is kept either way.
    QCOMPARE(rig.samples(QStringLiteral("current.set")).last().second, sent / 100.0);
    // Written back a second time, it is the operator's.
    if (!logged) {
        // The second write comes with no read in between, so it is logged. That leaves one setting
        // event in total.
        QVERIFY(fixture::Set(rig.host.link, 9, {sent}));
        rig.clockMs += 3000;
        QCOMPARE(rig.events(QStringLiteral("setting")).size(), 1);
    }
}

void TestRecorder::clockSetBackKeepsBothPasses() {
    RecordsRig rig;
    // t0 is the first sample's second. The loop runs i = 0..9 at t0..t0+9, then the clock drops 13
    // s, so i = 10..14 fall at t0-4..t0.
    const qint64 t0 = rig.clockMs / 1000;
    // Ten seconds, the clock set back 13 s, five more seconds: 15 samples,
    // the second pass starting before the first.
    for (int i = 0; i < 15; ++i) {
        rig.host.sim.state().temperatures[1] = 200 + i;
        QVERIFY(fixture::Query(rig.host.link, 125, 8));
        // After sample 9 the clock moves from t0+10 s to t0-3 s, which is 13 s back from t0+9 s.
        rig.clockMs += i == 9 ? -13000 : 1000;
        // Samples 0 to 4 are already flushed when the set-back comes, and the rest are still
        // pending.
        if (i == 4) rig.store.flush(); // some written, some waiting
    }
    QVector<QPair<qint64, double>> expected;
    // i = 14 lands on t0 again, the same second as i = 0. Both are expected to stay, unlike the
    // merging inside one pass.
    for (int i = 0; i < 15; ++i) expected.append({t0 + (i < 10 ? i : i - 14), (200 + i) / 10.0});
    QCOMPARE(rig.samples(QStringLiteral("temp.1")), expected); // in the order recorded, none merged
    const auto notes = rig.events(QStringLiteral("records"));
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes[0].text.startsWith(QLatin1String("The clock was set back by 13 s")), qPrintable(notes[0].text));
    // The note is stamped at t0-4 s, the time of the first sample after the set-back.
    QCOMPARE(notes[0].ms, (t0 - 4) * 1000);
    // And so after the file is opened again (the small table packed in the order recorded).
    rig.store.close();
    QVERIFY(rig.store.open(rig.path()));
    QCOMPARE(rig.samples(QStringLiteral("temp.1")), expected);
}

QTEST_MAIN(TestRecorder)
#include "tst_Recorder.moc"
