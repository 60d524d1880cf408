// The database survives what programs meet: a kill in the middle of
// recording, a damaged file, a full disk.

#include "RecordsRig.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <cstdio>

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
        if (!host.link.query(125, 8)) return;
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
} // namespace

class TestRecordStore : public QObject {
    Q_OBJECT
private slots:
    void killLosesAtMostTheLastSecond();
    void damagedDatabaseIsMovedAside_data();
    void damagedDatabaseIsMovedAside();
    void fullDiskPausesWithOneNotice();
    void oldRecordsArePruned();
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
    const QString aside = store.movedAside();
    QVERIFY(!aside.isEmpty());
    QVERIFY(QFileInfo(aside).fileName().startsWith(QLatin1String("records-damaged-")));
    QCOMPARE(fileBytes(aside), damaged); // kept whole for whoever wants to look
    store.addEvent(1, QStringLiteral("program"), QString(), QStringLiteral("after"));
    store.flush();
    RecordReader reader(path);
    const auto events = reader.events(0, qint64(1) << 50);
    QCOMPARE(events.size(), 2);
    QCOMPARE(events[0].kind, QStringLiteral("records"));
    QVERIFY(events[0].text.contains(QFileInfo(aside).fileName()));
    QCOMPARE(events[1].text, QStringLiteral("after"));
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
        QVERIFY(rig.host.link.query(125, 8)); // the program goes on
        rig.store.flush();
    }
    QVERIFY(rig.store.paused());
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices[0][0].toString(), QStringLiteral("Recording paused: the disk is full"));
    QCOMPARE(rig.store.notice(), QStringLiteral("Recording paused: the disk is full"));
}

void TestRecordStore::oldRecordsArePruned() {
    RecordsRig rig;
    const qint64 day = 86400;
    const qint64 now = rig.clockMs;
    for (qint64 age : {91 * day, 89 * day}) {
        rig.clockMs = now - age * 1000;
        QVERIFY(rig.host.link.query(125, 8));
        rig.recorder.recordEvent(QStringLiteral("program"), QStringLiteral("%1 days old").arg(age / day));
    }
    rig.store.flush();
    rig.store.pruneNow(now);
    const auto kept = rig.samples(QStringLiteral("temp.0"));
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept[0].first, (now / 1000) - 89 * day);
    const auto events = rig.events();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].text, QStringLiteral("89 days old"));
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

#include "tst_RecordStore.moc"
