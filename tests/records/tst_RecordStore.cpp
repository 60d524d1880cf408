// The database survives what programs meet: a kill in the middle of
// recording, a damaged file, a full disk.

#include "RecordsRig.h"
#include "tests/fixture/Exchange.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <cstdio>
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace {
// The child: polls the temperatures every 100 ms with the recorder listening
// and prints the time of each good reply, until it is killed.
int recordUntilKilled(const QString& path) {
    TestHost host;
    RecordStore store;
    if (!store.open(path)) return 3;
    Recorder recorder(store);
    host.link.addObserver(&recorder);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!fixture::Query(host.link, 125, 8)) return;
        std::printf("%lld\n", QDateTime::currentMSecsSinceEpoch());
        std::fflush(stdout);
    });
    poll.start(100);
    return QCoreApplication::exec();
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const SeriesDef kChiller{
    QStringLiteral("temp.1"),      QStringLiteral("Chiller temperature"), QStringLiteral("°C"), 0.1, 1,
    QStringLiteral("Temperatures")};

// A history of `days` up to now: a packed row of each of two series every
// `every` seconds and an event an hour. `oldFormat`: a file as versions
// before incremental vacuum made it.
void fillHistory(const QString& path, int days, qint64 every, bool oldFormat) {
    {
        RecordStore store; // the schema as the program makes it
        QVERIFY(store.open(path));
        store.close();
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF"));
        if (oldFormat) {
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA auto_vacuum=NONE")));
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("VACUUM")));
        }
        QVERIFY(QSqlQuery(db).exec(
            QStringLiteral("INSERT INTO series(id, key, label, unit, scale, decimals, grp) "
                           "VALUES(1, 'temp.1', 'a', 'C', 0.1, 1, 'g'), (2, 'temp.2', "
                           "'b', 'C', 0.1, 1, 'g')")));
        const qint64 end = QDateTime::currentSecsSinceEpoch(), start = end - qint64(days) * 86400;
        QVector<QPair<qint64, qint32>> samples(RecordStore::ChunkSamples);
        db.transaction();
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral(
            "INSERT INTO chunks(series, t0, t1, n, vmin, vmax, data) VALUES(?, ?, ?, ?, ?, ?, ?)"));
        for (qint64 c = start; c + RecordStore::ChunkSamples <= end; c += every)
            for (int k = 1; k <= 2; ++k) {
                for (int i = 0; i < RecordStore::ChunkSamples; ++i)
                    samples[i] = {c + i, qint32(200 + (c + i) % 7)};
                ins.addBindValue(k);
                ins.addBindValue(c);
                ins.addBindValue(c + RecordStore::ChunkSamples - 1);
                ins.addBindValue(RecordStore::ChunkSamples);
                ins.addBindValue(200);
                ins.addBindValue(206);
                ins.addBindValue(PackSamples(samples));
                QVERIFY(ins.exec());
            }
        QSqlQuery ev(db);
        ev.prepare(
            QStringLiteral("INSERT INTO events(t, kind, user, text, mark) VALUES(?, 'program', '', ?, 0)"));
        for (qint64 t = start; t < end; t += 3600) {
            ev.addBindValue(t * 1000);
            ev.addBindValue(QStringLiteral("an event of the hour"));
            QVERIFY(ev.exec());
        }
        QVERIFY(db.commit());
        QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

qint64 countOlderThan(const QString& path, qint64 second) {
    RecordReader reader(path);
    qint64 n = 0;
    for (const StoredSeries& s : reader.series())
        reader.samples(s.id, 0, second - 1, [&](qint64, qint32) { ++n; });
    return n;
}

// The longest time the window's thread did not come round while `busy`.
qint64 longestStall(const std::function<bool()>& busy, int limitMs) {
    QElapsedTimer since, total;
    since.start();
    total.start();
    qint64 worst = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worst = std::max(worst, since.elapsed());
        since.restart();
    });
    tick.start(2);
    while (busy() && total.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return worst;
}
} // namespace

class TestRecordStore : public QObject {
    Q_OBJECT
private slots:
    void killLosesAtMostTheLastSecond();
    void damagedDatabaseIsMovedAside_data();
    void damagedDatabaseIsMovedAside();
    void lockedDatabaseIsNotMovedAside_data();
    void lockedDatabaseIsNotMovedAside();
    void secondCopyDoesNotRecord();
    void fullDiskPausesWithOneNotice();
    void realFullDiskPausesAndResumes();
    void cleanUpKeepsTheRetentionPeriod_data();
    void cleanUpKeepsTheRetentionPeriod();
    void cleanUpWaitsOutAClockThatJumped();
    void nothingIsHeldWhileNotRecording();
    void upkeepRunsBesideTheWindow();
    void takesOverFromAKilledCopy();
    void readOnlyFolderResumesWhenWritable();
    void oldFileShrinksOnceCompacted();
    void compactWaitsForRoomBesideTheFile();
};

void TestRecordStore::killLosesAtMostTheLastSecond() {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/records.sqlite");
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--record-child"), path});
    QVERIFY(child.waitForStarted(5000));
    QList<qint64> polls;
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 3500 && child.state() == QProcess::Running) {
        child.waitForReadyRead(200);
        while (child.canReadLine()) polls << child.readLine().trimmed().toLongLong();
    }
    QVERIFY2(polls.size() > 10, "the child did not record");
    child.kill(); // SIGKILL: no clean-up of any kind
    const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(child.waitForFinished(5000));

    // The file opens as it is, without being taken for damaged.
    RecordStore reopened;
    QVERIFY(reopened.open(path));
    QVERIFY(reopened.movedAside().isEmpty());
    reopened.close();
    RecordReader reader(path);
    QVERIFY(reader.isOpen());
    QSet<qint64> seconds;
    for (const StoredSeries& s : reader.series())
        if (s.key == QLatin1String("temp.1"))
            reader.samples(s.id, 0, qint64(1) << 40, [&](qint64 t, qint32) { seconds.insert(t); });
    // Every second whose poll came more than a second (and a timer's lateness on
    // a busy machine) before the kill is there.
    int checked = 0;
    for (qint64 p : std::as_const(polls)) {
        if (p >= killedAt - 1000 - 500) continue;
        QVERIFY2(seconds.contains(p / 1000), qPrintable(QStringLiteral("lost the sample of second %1, %2 ms before "
                                                                       "the kill")
                                                            .arg(p / 1000)
                                                            .arg(killedAt - p)));
        ++checked;
    }
    QVERIFY(checked > 5);
}

void TestRecordStore::damagedDatabaseIsMovedAside_data() {
    QTest::addColumn<bool>("damagedPage");
    QTest::newRow("not a database at all") << false;
    QTest::newRow("a page overwritten") << true;
}

void TestRecordStore::damagedDatabaseIsMovedAside() {
    QFETCH(bool, damagedPage);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/records.sqlite");
    QByteArray damaged;
    if (damagedPage) {
        {
            RecordStore store;
            QVERIFY(store.open(path));
            for (int i = 0; i < 2000; ++i)
                store.addEvent(i, QStringLiteral("program"), QString(), QStringLiteral("event %1 ").arg(i).repeated(8));
            store.flush();
            store.close();
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 8 * 4096);
        f.seek(5 * 4096);
        f.write(QByteArray(4096, '\x5A'));
        f.close();
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("this is not a database\n").repeated(200));
    }
    damaged = fileBytes(path);

    RecordStore store;
    QVERIFY(store.open(path));
    // A file that is no database goes aside at once; a damaged page shows
    // when the check in the background reaches it.
    QTRY_VERIFY(!store.movedAside().isEmpty());
    QTRY_VERIFY(!store.carryingOver() && !store.checking());
    const QString aside = store.movedAside();
    QVERIFY(QFileInfo(aside).fileName().startsWith(QLatin1String("records-damaged-")));
    // Kept for whoever wants to look: every page as it was (SQLite may stamp the header on closing).
    QCOMPARE(fileBytes(aside).mid(100), damaged.mid(100));
    store.addEvent(1, QStringLiteral("program"), QString(), QStringLiteral("after"));
    store.flush();
    RecordReader reader(path);
    auto events = reader.events(0, qint64(1) << 50);
    std::reverse(events.begin(), events.end());             // oldest first
    QCOMPARE(events.first().text, QStringLiteral("after")); // at 1 ms, before everything carried over
    QStringList records;
    int carried = 0;
    for (const StoredEvent& e : std::as_const(events)) {
        if (e.kind == QLatin1String("records")) records << e.text;
        if (e.text.startsWith(QLatin1String("event "))) ++carried;
    }
    QCOMPARE(records.size(), 2);
    QVERIFY(records[0].contains(QFileInfo(aside).fileName()));
    // What could still be read came over, and the log says how much.
    QVERIFY2(records[1].contains(
                 QStringLiteral(": 0 packed rows of samples, 0 further samples and %1 events;").arg(carried)),
             qPrintable(records[1]));
    if (damagedPage)
        QVERIFY2(carried > 0 && carried < 2000, qPrintable(records[1]));
    else
        QCOMPARE(carried, 0);
}

void TestRecordStore::lockedDatabaseIsNotMovedAside_data() {
    QTest::addColumn<bool>("atOpen");
    QTest::newRow("locked when opened") << true;
    QTest::newRow("locked while recording") << false;
}

void TestRecordStore::lockedDatabaseIsNotMovedAside() {
    QFETCH(bool, atOpen);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    {
        RecordStore first;
        QVERIFY(first.open(path));
        first.addEvent(1, QStringLiteral("program"), QString(), QStringLiteral("before"));
        first.close();
    }
    // Another program holds the file locked, as a backup or a look with a database tool may.
    auto lock = [&](bool exclusive) {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QSqlQuery q(other);
        // Not even readers get in; or, with the file already open, no other writer.
        if (exclusive) QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        QVERIFY(q.exec(exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO events(t, kind, text) VALUES(2, 'other', 'held')")));
    };
    RecordStore store;
    if (atOpen) {
        lock(true);
        QVERIFY(!store.open(path));
        QVERIFY2(store.notice().contains(QLatin1String("locked")), qPrintable(store.notice()));
    } else {
        QVERIFY(store.open(path));
        lock(false);
        store.addEvent(3, QStringLiteral("program"), QString(), QStringLiteral("while locked"));
        store.addSample(kChiller, 3, 333);
        // A moment's lock keeps the batch for the next second; a lock that stays is said.
        for (int i = 1; i < RecordStore::BusyFlushesNoticed; ++i) {
            store.flush();
            QVERIFY2(store.notice().isEmpty(), qPrintable(store.notice()));
            QCOMPARE(store.held(), 2);
        }
        store.flush();
        QVERIFY(!store.notice().isEmpty());
        QTest::qWait(200); // the check in the background meets the lock too
    }
    QVERIFY(store.movedAside().isEmpty());
    QStringList names = QDir(dir.path()).entryList({QStringLiteral("*damaged*")});
    QVERIFY2(names.isEmpty(), qPrintable(names.join(QLatin1Char(' '))));
    {
        QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other"));
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    store.close();
    RecordReader reader(path);
    QCOMPARE(reader.events(0, qint64(1) << 50).last().text, QStringLiteral("before"));
}

void TestRecordStore::secondCopyDoesNotRecord() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    const SeriesDef def{
        QStringLiteral("temp.1"),      QStringLiteral("Chiller temperature"), QStringLiteral("°C"), 0.1, 1,
        QStringLiteral("Temperatures")};
    RecordStore first;
    QVERIFY(first.open(path));
    first.addSample(def, 1000, 200);
    first.flush();
    {
        RecordStore second;
        QVERIFY(!second.open(path));
        QVERIFY(!second.isOpen());
        QCOMPARE(second.notice(),
                 QStringLiteral("Another copy of the program (process %1) records, so recording is off here. "
                                "Records file: %2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QDir::toNativeSeparators(path)));
        second.addSample(def, 1000, 999); // the same second, another controller
        second.addEvent(5, QStringLiteral("program"), QString(), QStringLiteral("second"));
        second.flush();
    }
    first.flush();
    RecordReader reader(path);
    QVector<qint32> values;
    for (const StoredSeries& s : reader.series())
        reader.samples(s.id, 0, qint64(1) << 40, [&](qint64, qint32 v) { values << v; });
    QCOMPARE(values, QVector<qint32>{200});
    const auto events = reader.events(0, qint64(1) << 50);
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].kind, QStringLiteral("records"));
    QVERIFY(
        events[0].text.startsWith(QStringLiteral("A second copy of the program (process %1) does not record")
                                      .arg(QCoreApplication::applicationPid())));
    // Once the first copy has ended, the file is free again.
    first.close();
    RecordStore third;
    QVERIFY(third.open(path));
}

void TestRecordStore::fullDiskPausesWithOneNotice() {
    RecordsRig rig;
    QSignalSpy notices(&rig.store, &RecordStore::noticeChanged);
    rig.store.flush();
    rig.store.setMaxPageCount(12); // a disk with room for a few pages only
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 200; ++i)
            rig.recorder.recordEvent(QStringLiteral("program"), QStringLiteral("filler %1 ").arg(i).repeated(20));
        rig.clockMs += 1000;
        QVERIFY(fixture::Query(rig.host.link, 125, 8)); // the program goes on
        rig.store.flush();
    }
    QVERIFY(rig.store.paused());
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices[0][0].toString(), QStringLiteral("Recording paused: the disk is full"));
    QCOMPARE(rig.store.notice(), QStringLiteral("Recording paused: the disk is full"));
}

void TestRecordStore::realFullDiskPausesAndResumes() {
#ifdef Q_OS_LINUX
    QTemporaryDir dir;
    if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=2m") != 0)
        QSKIP("a small file system cannot be mounted here (not root)");
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(dir.path())};
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    qint64 steady = 0;
    RecordStore store;
    QVERIFY(store.open(path));
    store.setClocks([] { return QDateTime::currentMSecsSinceEpoch(); }, [&] { return steady; });
    QSignalSpy notices(&store, &RecordStore::noticeChanged);
    // Fill what the database has left.
    QFile filler(dir.filePath(QStringLiteral("filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(16 * 1024, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    const QString text = QStringLiteral("filler ").repeated(60);
    auto round = [&](int n) {
        for (int i = 0; i < n; ++i)
            store.addEvent(QDateTime::currentMSecsSinceEpoch(), QStringLiteral("program"), QString(), text);
        store.flush();
    };
    for (int i = 0; i < 10 && !store.paused(); ++i)
        round(50);
    QVERIFY(store.paused());
    QCOMPARE(store.notice(), QStringLiteral("Recording paused: the disk is full"));
    // Room again at once; but it is tried again after 30 s, not every second.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("filler"))));
    for (int s = 0; s < 29; ++s) {
        steady += 1000;
        round(1);
        QVERIFY(store.paused());
    }
    QCOMPARE(notices.size(), 1);
    // The try at 30 s writes, and the notice goes.
    steady += 1000;
    round(1);
    QVERIFY(!store.paused());
    QCOMPARE(store.notice(), QString());
    QCOMPARE(notices.size(), 2);
    store.flush();
    RecordReader reader(path);
    QStringList texts;
    for (const StoredEvent& e : reader.events(0, qint64(1) << 50, QStringLiteral("records")))
        texts.prepend(e.text);
    QCOMPARE(texts, (QStringList{"Recording paused: the disk is full.",
                                 "Recording resumed: there is room on the disk again."}));
#else
    QSKIP("a small file system is mounted on Linux only");
#endif
}

void TestRecordStore::cleanUpKeepsTheRetentionPeriod_data() {
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<bool>("kept");
    const qint64 day = 86400 * 1000;
    QTest::newRow("91 days") << 91 * day << false;
    QTest::newRow("a second past 90 days") << 90 * day + 1000 << false;
    QTest::newRow("exactly 90 days") << 90 * day << true;
    QTest::newRow("89 days") << 89 * day << true;
}

void TestRecordStore::cleanUpKeepsTheRetentionPeriod() {
    QFETCH(qint64, ageMs);
    QFETCH(bool, kept);
    RecordsRig rig;
    const qint64 now = rig.clockMs, cleanAt = now + 3600 * 1000;
    qint64 steady = 0;
    rig.store.setClocks([&] { return rig.clockMs; }, [&] { return steady; });
    // Samples a second apart ending at that age when the clean-up runs (one
    // packed row, kept whole while its last sample is due to be kept), a newer
    // one, and an event of that age.
    rig.clockMs = cleanAt - ageMs - 1000;
    QVERIFY(fixture::Query(rig.host.link, 125, 8));
    rig.clockMs += 1000;
    QVERIFY(fixture::Query(rig.host.link, 125, 8));
    rig.recorder.recordEvent(QStringLiteral("program"), QStringLiteral("old"));
    rig.clockMs = now;
    QVERIFY(fixture::Query(rig.host.link, 125, 8));
    rig.store.flush();
    QCOMPARE(rig.samples(QStringLiteral("temp.0")).size(), 3);

    // The clean-up the program runs, an hour on.
    rig.clockMs = cleanAt;
    steady += 3600 * 1000;
    rig.store.cleanUp();
    QTRY_VERIFY(!rig.store.cleaningUp());
    QCOMPARE(rig.samples(QStringLiteral("temp.0")).size(), kept ? 3 : 1);
    QCOMPARE(rig.events(QStringLiteral("program")).size(), kept ? 1 : 0);
}

void TestRecordStore::cleanUpWaitsOutAClockThatJumped() {
    RecordsRig rig;
    const qint64 now = rig.clockMs, day = 86400 * 1000;
    qint64 steady = 0;
    rig.store.setClocks([&] { return rig.clockMs; }, [&] { return steady; });
    rig.clockMs = now - 30 * day;
    QVERIFY(fixture::Query(rig.host.link, 125, 8));
    rig.recorder.recordEvent(QStringLiteral("program"), QStringLiteral("a month ago"));
    rig.clockMs = now;
    QVERIFY(fixture::Query(rig.host.link, 125, 8));
    rig.store.flush();

    // Set a year ahead for a moment, then back: neither clean-up deletes.
    for (const qint64 shown : {now + 365 * day, now + 2 * 3600 * 1000}) {
        steady += 3600 * 1000;
        rig.clockMs = shown;
        rig.store.cleanUp();
        QTRY_VERIFY(!rig.store.cleaningUp());
        QCOMPARE(rig.samples(QStringLiteral("temp.0")).size(), 2);
        QCOMPARE(rig.events(QStringLiteral("program")).size(), 1);
    }
    const auto notes = rig.events(QStringLiteral("records"));
    QCOMPARE(notes.size(), 2);
    // In time order: the note of the clock set back carries the earlier time.
    QVERIFY(notes[0].text.startsWith(QLatin1String("The clock was set back by ")));
    QVERIFY(notes[1].text.startsWith(QLatin1String("The clock was set ahead by ")));
    // A clock that kept its time for an hour is trusted again, and the year ahead is gone.
    steady += 3600 * 1000;
    rig.clockMs += 3600 * 1000 + 61 * day;
    steady += 61 * day;
    rig.store.cleanUp();
    QTRY_VERIFY(!rig.store.cleaningUp());
    QCOMPARE(rig.samples(QStringLiteral("temp.0")).size(), 1);
}

void TestRecordStore::nothingIsHeldWhileNotRecording() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    RecordStore first;
    QVERIFY(first.open(path));
    RecordStore second; // refused: another copy records
    QVERIFY(!second.open(path));
    const SeriesDef def{
        QStringLiteral("temp.1"),      QStringLiteral("Chiller temperature"), QStringLiteral("°C"), 0.1, 1,
        QStringLiteral("Temperatures")};
    for (qint64 t = 0; t < 5000; ++t)
        second.addSample(def, t, 200);
    for (int i = 0; i < 50; ++i)
        second.addEvent(i, QStringLiteral("program"), QString(), QStringLiteral("held?"));
    QCOMPARE(second.held(), 0);
    first.addSample(def, 1, 200);
    first.addEvent(1, QStringLiteral("program"), QString(), QStringLiteral("held"));
    QCOMPARE(first.held(), 2);
}

void TestRecordStore::upkeepRunsBesideTheWindow() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    // 120 days, a packed row of each series every 10 minutes: some 50 MB.
    fillHistory(path, 120, 600, false);
    const qint64 cutoff = QDateTime::currentSecsSinceEpoch() - 90 * 86400;
    QVERIFY(countOlderThan(path, cutoff) > 0);
    const qint64 before = QFileInfo(path).size();

    QMutex mutex;
    QSet<QThread*> threads;
    QSet<QByteArray> steps;
    RecordStore store;
    store.setUpkeepProbe([&](const char* step) {
        QMutexLocker lock(&mutex);
        threads.insert(QThread::currentThread());
        steps.insert(step);
    });
    QVERIFY(store.open(path));
    const qint64 checkStall = longestStall([&] { return store.checking(); }, 60000);
    QVERIFY(!store.checking());
    store.cleanUp();
    QVERIFY(store.cleaningUp());
    // Recording goes on while the clean-up deletes.
    for (qint64 t = 0; store.cleaningUp() && t < 600; ++t) {
        store.addSample(kChiller, QDateTime::currentSecsSinceEpoch() + t, 250);
        store.flush();
        QCoreApplication::processEvents();
    }
    const qint64 cleanStall = longestStall([&] { return store.cleaningUp(); }, 60000);
    qDebug("longest stall of the window's thread: %lld ms checking, %lld ms cleaning up", checkStall,
           cleanStall);
    store.flush();
    QVERIFY2(store.notice().isEmpty(), qPrintable(store.notice()));
    {
        QMutexLocker lock(&mutex);
        for (const char* step : {"check", "delete", "vacuum", "checkpoint"})
            QVERIFY2(steps.contains(step), step);
        QCOMPARE(threads.size(), 1);
        QVERIFY(*threads.begin() != QThread::currentThread());
        QCOMPARE(*threads.begin(), store.upkeepThread());
    }
    // A generous bound: the work is beside the window; only a slow machine waits long for a tick.
    QVERIFY2(std::max(checkStall, cleanStall) < 250, "the window's thread stalled");
    // Gone up to the packed row that reaches into the period, which stays whole.
    QCOMPARE(countOlderThan(path, cutoff - RecordStore::ChunkSamples), 0);
    QVERIFY2(QFileInfo(path).size() < before * 0.85, "the room of the deleted rows went back to the disk");
    QVERIFY(!store.cannotShrink());
}

void TestRecordStore::takesOverFromAKilledCopy() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--record-child"), path});
    QVERIFY(child.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.waitForReadyRead(100), 10000);
    RecordStore second;
    QSignalSpy tookOver(&second, &RecordStore::tookOver);
    QVERIFY(!second.open(path));
    QVERIFY(second.notice().startsWith(QLatin1String("Another copy of the program")));
    // Still recording: a look at the lock does not take over, nor say again why not.
    QTest::qWait(2 * RecordStore::TakeOverCheckMs + 200);
    QVERIFY(!second.isOpen());
    const qint64 pid = child.processId();
    child.kill(); // as kill -9 does: no chance to give the lock back
    QVERIFY(child.waitForFinished());
    QElapsedTimer since;
    since.start();
    QTRY_VERIFY_WITH_TIMEOUT(second.isOpen(), 5000);
    qDebug("taken over %lld ms after the recording copy was killed", since.elapsed());
    QCOMPARE(tookOver.size(), 1);
    const QString text =
        QStringLiteral("Recording taken over: the copy that recorded (process %1) has ended.").arg(pid);
    QCOMPARE(tookOver[0][0].toString(), text);
    QCOMPARE(second.notice(), text); // the status bar says so
    second.addSample(kChiller, QDateTime::currentSecsSinceEpoch(), 321);
    second.flush();
    RecordReader reader(path);
    QStringList records;
    for (const StoredEvent& e : reader.events(0, qint64(1) << 50, QStringLiteral("records")))
        records << e.text;
    QCOMPARE(records.count(text), 1);
    QCOMPARE(records.filter(QStringLiteral("does not record")).size(), 1);
    bool recorded = false;
    for (const StoredSeries& s : reader.series())
        if (s.key == kChiller.key)
            reader.samples(s.id, 0, qint64(1) << 40, [&](qint64, qint32 v) { recorded |= v == 321; });
    QVERIFY(recorded);
}

void TestRecordStore::readOnlyFolderResumesWhenWritable() {
#ifdef Q_OS_LINUX
    QTemporaryDir dir;
    const QByteArray at = QFile::encodeName(dir.path());
    // As root a folder's mode is no bar: a file system mounted read-only is.
    if (::mount("tmpfs", at.constData(), "tmpfs", MS_RDONLY, "size=8m") != 0)
        QSKIP("a file system cannot be mounted here (not root)");
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{at};
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    RecordStore store;
    QSignalSpy notices(&store, &RecordStore::noticeChanged);
    QVERIFY(!store.open(path));
    QVERIFY2(store.notice().startsWith(QLatin1String("Recording is off")), qPrintable(store.notice()));
    QTest::qWait(2 * RecordStore::TakeOverCheckMs + 200);
    QVERIFY(!store.isOpen());
    QCOMPARE(notices.size(), 1); // said once, not at every look
    QCOMPARE(::mount(nullptr, at.constData(), nullptr, MS_REMOUNT, "size=8m"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(store.isOpen(), 5000);
    QCOMPARE(store.notice(), QString());
    store.addSample(kChiller, QDateTime::currentSecsSinceEpoch(), 222);
    store.flush();
    QCOMPARE(countOlderThan(path, qint64(1) << 40), 1);
#else
    QSKIP("a file system is mounted on Linux only");
#endif
}

void TestRecordStore::oldFileShrinksOnceCompacted() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    fillHistory(path, 120, 900, true);
    RecordStore store;
    QVERIFY(store.open(path));
    QVERIFY(store.cannotShrink());
    store.cleanUp();
    QTRY_VERIFY_WITH_TIMEOUT(!store.cleaningUp(), 30000);
    store.flush();
    const qint64 cleaned = QFileInfo(path).size();
    const auto said = [&](const QString& start) {
        store.flush();
        RecordReader reader(path);
        QStringList found;
        for (const StoredEvent& e : reader.events(0, qint64(1) << 50, QStringLiteral("records")))
            if (e.text.startsWith(start)) found << e.text;
        return found;
    };
    // The log says why the file did not shrink, and what to do.
    QCOMPARE(said(QStringLiteral("The clean-up deleted ")).size(), 1);
    QVERIFY(said(QStringLiteral("The clean-up deleted "))[0].contains(QLatin1String("Compact Records")));

    QSignalSpy done(&store, &RecordStore::compacted);
    store.compact();
    QVERIFY(store.compacting());
    // Recording goes on meanwhile: what comes while the file is held is written after.
    store.addEvent(QDateTime::currentMSecsSinceEpoch(), QStringLiteral("program"), QString(),
                   QStringLiteral("during"));
    store.flush();
    QTRY_VERIFY_WITH_TIMEOUT(!store.compacting(), 60000);
    QCOMPARE(done.size(), 1);
    QVERIFY2(done[0][0].toString().startsWith(QLatin1String("Records compacted in ")),
             qPrintable(done[0][0].toString()));
    QVERIFY(!store.cannotShrink());
    const qint64 compacted = QFileInfo(path).size();
    QVERIFY2(compacted < cleaned * 0.85, qPrintable(QStringLiteral("%1 -> %2").arg(cleaned).arg(compacted)));
    QCOMPARE(said(QStringLiteral("Records compacted in ")).size(), 1);
    {
        RecordReader reader(path);
        QCOMPARE(
            reader.events(0, qint64(1) << 50, QStringLiteral("program"), QStringLiteral("during")).size(), 1);
    }
    QVERIFY2(store.notice().isEmpty(), qPrintable(store.notice()));
    // From now on the room of deleted rows goes back at once.
    store.setRetentionDays(30);
    store.cleanUp();
    QTRY_VERIFY_WITH_TIMEOUT(!store.cleaningUp(), 30000);
    QVERIFY(QFileInfo(path).size() < compacted * 0.6);
}

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--record-child") {
        QCoreApplication app(argc, argv);
        return recordUntilKilled(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestRecordStore t;
    return QTest::qExec(&t, argc, argv);
}

void TestRecordStore::compactWaitsForRoomBesideTheFile() {
    // Compacting needs twice the file free on the file's own disk: the copy
    // SQLite writes, and the log that copy passes through. Less is refused
    // before anything is touched, and the copy is made beside the file, not in
    // the temporary folder (which may be in memory).
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.sqlite"));
    fillHistory(path, 3, 60, true);
    RecordStore store;
    QVERIFY(store.open(path));
    QTRY_VERIFY_WITH_TIMEOUT(!store.checking(), 30000);
    store.flush();
    const qint64 size = QFileInfo(path).size();
    QVERIFY(size > 100 * 1024);
    QString asked;
    qint64 spare = -1; // what is free beyond the need
    store.setFreeSpaceProbe([&](const QString& folder) {
        asked = folder;
        return RecordStore::CompactNeeds(QFileInfo(path).size()) + spare;
    });
    QString why;
    QVERIFY(!store.compact(&why));
    QVERIFY(!store.compacting());
    QCOMPARE(asked, QFileInfo(path).absolutePath());
    QVERIFY2(why.contains(QStringLiteral("twice the file's size")), qPrintable(why));
    QCOMPARE(QFileInfo(path).size(), size);

    // Where SQLite puts its temporary files while the copy is made, and after.
    QMutex lock;
    QStringList tempFolders;
    auto tempFolder = [] {
        const QString name = QStringLiteral("probe-%1").arg(quintptr(QThread::currentThreadId()));
        QString folder;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            QSqlQuery q(db);
            if (db.open() && q.exec(QStringLiteral("PRAGMA temp_store_directory")) && q.next())
                folder = q.value(0).toString();
        }
        QSqlDatabase::removeDatabase(name);
        return folder;
    };
    store.setUpkeepProbe([&](const char* step) {
        if (qstrcmp(step, "compact") != 0) return;
        const QString folder = tempFolder();
        QMutexLocker locked(&lock);
        tempFolders << folder;
    });
    store.close();
    QVERIFY(store.open(path));
    QTRY_VERIFY_WITH_TIMEOUT(!store.checking(), 30000);
    store.flush();
    spare = 0; // just enough
    QVERIFY2(store.compact(&why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(!store.compacting(), 60000);
    {
        QMutexLocker locked(&lock);
        QCOMPARE(tempFolders, QStringList{QFileInfo(path).absolutePath()});
    }
    QVERIFY(!store.cannotShrink());
    QCOMPARE(tempFolder(), QString()); // the process's setting is given back
}

#include "tst_RecordStore.moc"
