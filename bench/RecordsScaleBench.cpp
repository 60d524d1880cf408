// The records database at a size a long-running laser reaches: a synthetic
// file of 120 days of 16 series at one sample a second (about 1 GB), made as
// an older version made it (no incremental vacuum). While a timer records 16
// series a second, as the program does, it measures the longest stall of the
// window's thread during: the opening (cold), the check of the whole file,
// a 7-day CSV export, the clean-up of the 30 days past the retention period,
// the one-time compaction (with its time and the size before and after) and a
// clean-up on the compacted file; then how long a copy that does not record
// takes to take over from a recording copy that is killed.
//   lc_bench_records_scale [--days N] [--keep FOLDER] [--load N] [--drop-caches]
// --load N keeps N threads busy meanwhile (a loaded machine). --drop-caches
// opens the file cold: it drops the page cache of the whole machine first
// (root only), so it is never done unasked.

#include "bench/BenchHelp.h"
#include "records/RecordStore.h"
#include "records/SeriesTable.h"
#include "records/TrendsExport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <thread>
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

double gb(qint64 bytes) { return double(bytes) / 1e9; }

// The child of the take-over measurement: records until it is killed.
int holdUntilKilled(const QString& path) {
    RecordStore store;
    if (!store.open(path)) return 3;
    std::printf("recording\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

void generate(const QString& path, const QVector<SeriesDef>& series, qint64 start, qint64 end) {
    {
        RecordStore store; // the schema as the program makes it
        if (!store.open(path)) {
            std::fprintf(stderr, "lc_bench_records_scale: %s\n", qPrintable(store.notice()));
            std::exit(1);
        }
        for (const SeriesDef& s : series) store.addSample(s, start - 1, 0);
        store.close();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    db.open();
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF"));
    // As files were made before the room of deleted rows went back to the disk.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA auto_vacuum=NONE"));
    QSqlQuery(db).exec(QStringLiteral("VACUUM"));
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
    const qint64 days = (end - start) / 86400;
    for (qint64 d = 0; d < days; ++d)
        for (int e = 0; e < 20; ++e)
            QSqlQuery(db).exec(QStringLiteral("INSERT INTO events(t, kind, user, text, mark) VALUES(%1, "
                                              "'program', '', 'an event of the day', 0)")
                                   .arg((start + d * 86400 + e * 3600) * 1000));
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}
} // namespace

int main(int argc, char** argv) {
    if (AnswerHelp(argc, argv,
                   "usage: lc_bench_records_scale [--days N] [--keep FOLDER] [--load N] [--drop-caches]\n"
                   "The records database at 120 days (about 1 GB, written first, for minutes): the\n"
                   "window's longest stall while it opens, is checked, exported, cleaned up and compacted.\n"
                   "  --days N       days of records (120, at least 91)\n"
                   "  --keep FOLDER  make (or reuse) the file there instead of a temporary folder\n"
                   "  --load N       keep N threads busy meanwhile\n"
                   "  --drop-caches  open the file cold: drops the whole machine's page cache (root)\n"))
        return 0;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--hold")) return holdUntilKilled(args[2]);
    int days = 120, load = 0;
    QString folder;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--days")) days = std::max(91, args[i + 1].toInt());
        if (args[i] == QLatin1String("--keep")) folder = args[i + 1];
        if (args[i] == QLatin1String("--load")) load = args[i + 1].toInt();
    }
    QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/lc-records-scale-XXXXXX"));
    if (folder.isEmpty()) folder = temp.path();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/records.sqlite");

    QVector<SeriesDef> series;
    for (const SeriesDef& s : KnownSeries())
        if (series.size() < 16) series.append(s);
    const qint64 end = QDateTime::currentSecsSinceEpoch(), start = end - qint64(days) * 86400;
    if (!QFileInfo::exists(path)) {
        QElapsedTimer t;
        t.start();
        generate(path, series, start, end);
        std::printf("synthetic records: %d days x %lld series, %.2f GB, old format, written in %.0f s\n", days,
                    qint64(series.size()), gb(fileBytes(path)), double(t.elapsed()) / 1000.0);
    }

    std::atomic<bool> stopLoad{false};
    std::vector<std::thread> hogs;
    for (int i = 0; i < load; ++i)
        hogs.emplace_back([&stopLoad] {
            volatile quint64 x = 0;
            while (!stopLoad.load(std::memory_order_relaxed)) x = x + 1;
        });
    std::printf("load: %d busy thread(s) on %u cores\n", load, std::thread::hardware_concurrency());
    {
        QElapsedTimer idle;
        idle.start();
        std::printf("the machine now: longest stall of an idle event loop over 3 s: %lld ms\n",
                    longestStall([&] { return idle.elapsed() > 3000; }, 4000));
    }
    const bool cold = args.contains(QStringLiteral("--drop-caches")) && dropCaches();
    QElapsedTimer opening;
    opening.start();
    RecordStore store;
    if (!store.open(path)) {
        std::fprintf(stderr, "lc_bench_records_scale: %s\n", qPrintable(store.notice()));
        return 1;
    }
    const qint64 openMs = opening.elapsed();
    std::printf("start: open (%s cache) held the window %lld ms; file %.2f GB, %s\n", cold ? "cold" : "warm", openMs,
                gb(fileBytes(path)), store.cannotShrink() ? "old format (cannot shrink)" : "incremental vacuum");
    // The recorder's part meanwhile: 16 series a second, written by the store's own timer.
    QTimer recording;
    QObject::connect(&recording, &QTimer::timeout, [&] {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (int k = 0; k < series.size(); ++k) store.addSample(series[k], now, 250 + k);
    });
    recording.start(1000);

    QElapsedTimer took;
    took.start();
    store.takeLongestWriteMs();
    qint64 stall = longestStall([&] { return !store.checking(); }, 60 * 60 * 1000);
    std::printf("check of the whole file: %.1f s, longest stall %lld ms (longest batch written %lld ms)%s\n",
                double(took.elapsed()) / 1000.0, stall, store.takeLongestWriteMs(),
                store.movedAside().isEmpty() ? "" : " (found damage!)");

    {
        // The Trends window's 7-day export: its own thread and connection, as the window runs it.
        auto job = std::make_shared<CsvExportJob>();
        job->databasePath = path;
        job->outputPath = folder + QStringLiteral("/week.csv");
        job->fromSecond = end - 7 * 86400;
        job->toSecond = end;
        for (int k = 0; k < series.size(); ++k)
            job->columns.append({k + 1, series[k].label, series[k].unit, series[k].scale, series[k].decimals});
        std::unique_ptr<QThread> thread(QThread::create([job] { RunCsvExport(*job); }));
        took.restart();
        thread->start();
        stall = longestStall([&] { return thread->isFinished(); }, 60 * 60 * 1000);
        thread->wait();
        std::printf("7-day CSV export: %lld rows, %.1f MB in %.1f s, longest stall %lld ms (batch %lld ms)%s\n",
                    job->rows.load(), double(fileBytes(job->outputPath)) / 1e6, double(took.elapsed()) / 1000.0,
                    stall, store.takeLongestWriteMs(), job->ok ? "" : " (failed!)");
        QFile::remove(job->outputPath);
    }

    qint64 before = fileBytes(path);
    store.setRetentionDays(days - 30);
    took.restart();
    store.cleanUp();
    stall = longestStall([&] { return !store.cleaningUp(); }, 60 * 60 * 1000);
    std::printf("clean-up of 30 days (old format): %.1f s, longest stall %lld ms (batch %lld ms); file %.2f GB -> "
                "%.2f GB\n",
                double(took.elapsed()) / 1000.0, stall, store.takeLongestWriteMs(), gb(before), gb(fileBytes(path)));

    before = fileBytes(path);
    took.restart();
    // Refused when the disk lacks twice the file's size: say so rather than time nothing.
    if (QString why; !store.compact(&why))
        std::fprintf(stderr, "lc_bench_records_scale: %s\n", qPrintable(why));
    stall = longestStall([&] { return !store.compacting(); }, 60 * 60 * 1000);
    store.flush();
    std::printf("compaction: %.1f s, longest stall %lld ms (batch %lld ms); file %.2f GB -> %.2f GB; recording %s\n",
                double(took.elapsed()) / 1000.0, stall, store.takeLongestWriteMs(), gb(before), gb(fileBytes(path)),
                store.notice().isEmpty() ? "went on" : qPrintable(store.notice()));

    before = fileBytes(path);
    store.setRetentionDays(days - 60);
    took.restart();
    store.cleanUp();
    stall = longestStall([&] { return !store.cleaningUp(); }, 60 * 60 * 1000);
    std::printf("clean-up of 30 more days (compacted): %.1f s, longest stall %lld ms (batch %lld ms); file %.2f GB "
                "-> %.2f GB\n",
                double(took.elapsed()) / 1000.0, stall, store.takeLongestWriteMs(), gb(before), gb(fileBytes(path)));

    took.restart();
    store.cleanUp();
    stall = longestStall([&] { return !store.cleaningUp(); }, 60 * 1000);
    std::printf("clean-up with nothing due: %lld ms, longest stall %lld ms\n", qint64(took.elapsed()), stall);
    recording.stop();
    store.close();

    {
        // Take-over: a recording copy killed, this one watching.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), path});
        child.waitForReadyRead(60000);
        RecordStore second;
        second.open(path);
        const bool refused = !second.isOpen();
        child.kill();
        child.waitForFinished();
        took.restart();
        stall = longestStall([&] { return second.isOpen(); }, 30 * 1000);
        std::printf("take-over after the recording copy was killed: %s %lld ms, longest stall %lld ms\n",
                    refused && second.isOpen() ? "recording again after" : "FAILED after", qint64(took.elapsed()),
                    stall);
    }
    stopLoad = true;
    for (std::thread& t : hogs) t.join();
    return 0;
}
