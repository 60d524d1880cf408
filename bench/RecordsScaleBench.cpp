// The records database at a size a long-running laser reaches: a synthetic
// file of 120 days of 16 series at one sample a second (about 1.5 GB). How
// long the store takes to open it cold and the longest stall of the event
// loop while its check runs in the background; then the clean-up of the 30
// days past the retention period: the stalls, and how the file shrinks.
//   lc_bench_records_scale [--days N] [--keep FOLDER]

#include "records/RecordStore.h"
#include "records/SeriesTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {
qint64 fileBytes(const QString& path) { return QFileInfo(path).size(); }

// Runs the event loop until `done`, and returns the longest gap between two
// ticks of a 5 ms timer: how long the program would not have answered.
qint64 longestStall(const std::function<bool()>& done, qint64 limitMs) {
    QElapsedTimer since, total;
    since.start();
    total.start();
    qint64 worst = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worst = std::max(worst, since.elapsed());
        since.restart();
    });
    tick.start(5);
    while (!done() && total.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return worst;
}

bool dropCaches() {
    ::sync(); // the file just written on the disk, not waiting in memory to be
    QFile f(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write("3\n") == 2;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int days = 120;
    QString folder;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--days")) days = std::max(91, args[i + 1].toInt());
        if (args[i] == QLatin1String("--keep")) folder = args[i + 1];
    }
    QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/lc-records-scale-XXXXXX"));
    if (folder.isEmpty()) folder = temp.path();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/records.sqlite");

    QVector<SeriesDef> series;
    for (const SeriesDef& s : KnownSeries())
        if (s.key.startsWith(QLatin1String("temp"))) series.append(s);
    const qint64 end = QDateTime::currentSecsSinceEpoch(), start = end - qint64(days) * 86400;

    if (!QFileInfo::exists(path)) {
        QElapsedTimer t;
        t.start();
        {
            RecordStore store; // the schema as the program makes it
            if (!store.open(path)) {
                std::fprintf(stderr, "lc_bench_records_scale: %s\n", qPrintable(store.notice()));
                return 1;
            }
            for (const SeriesDef& s : std::as_const(series)) store.addSample(s, start - 1, 0);
            store.close();
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
            db.setDatabaseName(path);
            db.open();
            QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF"));
            QSqlQuery ins(db);
            ins.prepare(QStringLiteral("INSERT INTO chunks(series, t0, t1, n, vmin, vmax, data) VALUES(?, ?, ?, ?, ?, ?, ?)"));
            QVector<QPair<qint64, qint32>> samples(RecordStore::ChunkSamples);
            for (qint64 c = start; c + RecordStore::ChunkSamples <= end; c += RecordStore::ChunkSamples) {
                if ((c - start) % 86400 == 0) db.transaction();
                for (int k = 0; k < series.size(); ++k) {
                    for (int i = 0; i < RecordStore::ChunkSamples; ++i) samples[i] = {c + i, qint32(250 + k * 10 + (c + i) % 7)};
                    ins.addBindValue(k + 1);
                    ins.addBindValue(c);
                    ins.addBindValue(c + RecordStore::ChunkSamples - 1);
                    ins.addBindValue(RecordStore::ChunkSamples);
                    ins.addBindValue(250 + k * 10);
                    ins.addBindValue(256 + k * 10);
                    ins.addBindValue(PackSamples(samples));
                    ins.exec();
                }
                if ((c - start) % 86400 == 86400 - RecordStore::ChunkSamples) db.commit();
            }
            db.commit();
            for (int d = 0; d < days; ++d)
                for (int e = 0; e < 20; ++e)
                    QSqlQuery(db).exec(QStringLiteral("INSERT INTO events(t, kind, user, text, mark) VALUES(%1, "
                                                      "'program', '', 'an event of the day', 0)")
                                           .arg((start + d * 86400 + e * 3600) * 1000));
            QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fill"));
        std::printf("synthetic records: %d days x 16 series, %.2f GB, written in %.0f s\n", days,
                    double(fileBytes(path)) / 1e9, double(t.elapsed()) / 1000.0);
    }

    {
        QElapsedTimer idle;
        idle.start();
        std::printf("the machine now: longest stall of an idle event loop over 3 s: %lld ms\n",
                    longestStall([&] { return idle.elapsed() > 3000; }, 4000));
    }
    const bool cold = dropCaches();
    QElapsedTimer opening;
    opening.start();
    RecordStore store;
    if (!store.open(path)) {
        std::fprintf(stderr, "lc_bench_records_scale: %s\n", qPrintable(store.notice()));
        return 1;
    }
    const qint64 openMs = opening.elapsed();
    std::printf("open (%s cache): %lld ms until recording, file %.2f GB\n", cold ? "cold" : "warm", openMs,
                double(fileBytes(path)) / 1e9);
    QElapsedTimer checking;
    checking.start();
    const qint64 checkStall = longestStall([&] { return !store.checking(); }, 30 * 60 * 1000);
    std::printf("  the check of the whole file in the background: %.1f s, longest stall %lld ms%s\n",
                double(checking.elapsed()) / 1000.0, checkStall,
                store.movedAside().isEmpty() ? "" : " (found damage!)");

    const qint64 before = fileBytes(path);
    QElapsedTimer cleaning;
    cleaning.start();
    store.cleanUp();
    const qint64 cleanStall = longestStall([&] { return !store.cleaningUp(); }, 60 * 60 * 1000);
    const double cleanS = double(cleaning.elapsed()) / 1000.0;
    store.close(); // the last checkpoint
    std::printf("  clean-up of %d days past 90: %.1f s, longest stall %lld ms; file %.2f GB -> %.2f GB\n",
                days - 90, cleanS, cleanStall, double(before) / 1e9, double(fileBytes(path)) / 1e9);

    // Nothing due: the hourly clean-up finds nothing at once.
    RecordStore again;
    again.open(path);
    longestStall([&] { return !again.checking(); }, 30 * 60 * 1000);
    QElapsedTimer idle;
    idle.start();
    again.cleanUp();
    const qint64 idleStall = longestStall([&] { return !again.cleaningUp(); }, 60 * 1000);
    std::printf("  clean-up with nothing due: %lld ms, longest stall %lld ms\n", qint64(idle.elapsed()), idleStall);
    return 0;
}
