// The records store against a model of what it must keep: random streams of
// samples (same-second repeats, gaps past a packed row's span, a clock set
// back), written at random moments while the clean-up and a compaction run
// beside, then read back and exported over ranges that do not start or end on
// a packed row's edge. Each case that fails prints RapidCheck's seed and the
// shrunk list of steps; RC_PARAMS="seed=N" replays it.

#include "records/RecordReader.h"
#include "records/RecordStore.h"
#include "records/TrendsExport.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <rapidcheck.h>

namespace {

constexpr int kSeries = 3;
constexpr qint64 kStart = 1'800'000'000; // seconds; recent enough that the clean-up keeps it all

SeriesDef def(int k) {
    return {QStringLiteral("model.%1").arg(k),
            QStringLiteral("Series %1").arg(k),
            QString(),
            1.0,
            0,
            QStringLiteral("Model")};
}

// One step of the recorder's life.
struct Step {
    enum Kind { Sample, Flush, CleanUp, Compact, Settle } kind = Sample;
    int series = 0;
    qint64 dt = 1; // from the newest time so far (0: the same second again; < 0: the clock set back)
    qint32 value = 0;
};

void showValue(const Step& s, std::ostream& os) {
    static const char* names[] = {"Sample", "Flush", "CleanUp", "Compact", "Settle"};
    os << names[s.kind];
    if (s.kind == Step::Sample) os << "(series " << s.series << ", dt " << s.dt << ", v " << s.value << ")";
}

// What the store must hold: per series, the samples in the order recorded.
// A second sample of the same second replaces the first while it is not yet
// written, and is dropped once it is.
struct Model {
    struct Series {
        std::vector<std::pair<qint64, qint32>> kept;
        qint64 lastSecond = 0;
        bool lastHeld = false;
    };
    Series series[kSeries];

    void add(int k, qint64 t, qint32 v) {
        Series& s = series[k];
        if (t == s.lastSecond) {
            if (s.lastHeld) s.kept.back().second = v;
            return;
        }
        s.kept.emplace_back(t, v);
        s.lastSecond = t;
        s.lastHeld = true;
    }
    void written() {
        for (Series& s : series)
            s.lastHeld = false;
    }
    std::vector<std::pair<qint64, qint32>> range(int k, qint64 from, qint64 to) const {
        std::vector<std::pair<qint64, qint32>> out;
        for (const auto& p : series[k].kept)
            if (p.first >= from && p.first <= to) out.push_back(p);
        return out;
    }
};

// A file as versions before the room of deleted rows went back to the disk
// made it, so that compact() has work to do while samples come in.
void makeOldFormat(const QString& path) {
    {
        RecordStore store;
        RC_ASSERT(store.open(path));
        store.close();
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(path);
        RC_ASSERT(db.open());
        RC_ASSERT(QSqlQuery(db).exec(QStringLiteral("PRAGMA auto_vacuum=NONE")));
        RC_ASSERT(QSqlQuery(db).exec(QStringLiteral("VACUUM")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
}

bool settle(RecordStore& store) {
    QElapsedTimer t;
    t.start();
    while ((store.cleaningUp() || store.compacting() || store.checking()) && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return !store.cleaningUp() && !store.compacting() && !store.checking();
}

// Writes what is held; true once nothing is (a batch that met the upkeep's
// write is kept for a later second, as the timer's would be).
bool writeAll(RecordStore& store) {
    for (int tries = 0; tries < 200; ++tries) {
        store.flush();
        if (store.held() == 0) return true;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return false;
}

std::vector<std::pair<qint64, qint32>> fromReader(RecordReader& reader, int seriesId, qint64 from,
                                                  qint64 to) {
    std::vector<std::pair<qint64, qint32>> out;
    reader.samples(seriesId, from, to, [&](qint64 t, qint32 v) { out.emplace_back(t, v); });
    return out;
}

// The CSV export of one series: time (UTC) and raw value per row.
std::vector<std::pair<qint64, qint32>> fromExport(const QString& db, const QString& dir,
                                                  const StoredSeries& s, qint64 from, qint64 to) {
    CsvExportJob job;
    job.databasePath = db;
    job.outputPath = dir + QStringLiteral("/export.csv");
    job.columns = {{s.id, s.label, s.unit, 1.0, 0}};
    job.fromSecond = from;
    job.toSecond = to;
    job.zone = QTimeZone::utc();
    RC_ASSERT(RunCsvExport(job));
    QFile f(job.outputPath);
    RC_ASSERT(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    std::vector<std::pair<qint64, qint32>> out;
    for (qsizetype i = 1; i < lines.size(); ++i) { // the header first
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        const QList<QByteArray> cells = line.split(',');
        RC_ASSERT(cells.size() >= 2);
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(cells[0].left(19)), Qt::ISODate);
        RC_ASSERT(t.isValid());
        QDateTime utc = t;
        utc.setTimeZone(QTimeZone::utc());
        out.emplace_back(utc.toSecsSinceEpoch(), cells[1].toInt());
    }
    return out;
}

rc::Gen<Step> genStep() {
    using namespace rc;
    return gen::weightedOneOf<Step>({
        {60, gen::apply(
                 [](int series, qint64 dt, qint32 value) {
                     Step s;
                     s.series = series;
                     s.dt = dt;
                     s.value = value;
                     return s;
                 },
                 gen::inRange(0, kSeries),
                 gen::weightedOneOf<qint64>({{30, gen::just<qint64>(1)},
                                             {6, gen::just<qint64>(0)},
                                             {4, gen::inRange<qint64>(2, 400)},
                                             {1, gen::inRange<qint64>(60000, 70000)},
                                             {1, gen::inRange<qint64>(-700, 0)}}),
                 gen::inRange<qint32>(-50000, 50000))},
        {4, gen::just(Step{Step::Flush})},
        {1, gen::just(Step{Step::CleanUp})},
        {1, gen::just(Step{Step::Compact})},
        {1, gen::just(Step{Step::Settle})},
    });
}

// A run of steps: a few long stretches of samples (a packed row is 300 of
// them) with the other steps among them.
rc::Gen<std::vector<Step>> genRun() {
    using namespace rc;
    return gen::mapcat(gen::inRange(1, 5), [](int stretches) {
        return gen::map(gen::container<std::vector<std::vector<Step>>>(
                            stretches, gen::resize(1000, gen::container<std::vector<Step>>(genStep()))),
                        [](const std::vector<std::vector<Step>>& parts) {
                            std::vector<Step> all;
                            for (const auto& p : parts)
                                all.insert(all.end(), p.begin(), p.end());
                            return all;
                        });
    });
}

} // namespace

class TestRecordModel : public QObject {
    Q_OBJECT
private slots:
    void storeKeepsWhatTheModelKeeps();
};

void TestRecordModel::storeKeepsWhatTheModelKeeps() {
    const bool ok = rc::check("the store reads and exports back the model's samples", [] {
        const std::vector<Step> steps = *genRun();
        // Ranges to read back, as offsets into the stretch the run covers.
        const auto ranges = *rc::gen::container<std::vector<std::pair<double, double>>>(
            4, rc::gen::pair(rc::gen::map(rc::gen::inRange(-50, 1050), [](int p) { return p / 1000.0; }),
                             rc::gen::map(rc::gen::inRange(-50, 1050), [](int p) { return p / 1000.0; })));

        QTemporaryDir dir;
        RC_ASSERT(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("records.sqlite"));
        makeOldFormat(path);
        RecordStore store;
        RC_ASSERT(store.open(path));
        Model model;
        qint64 newest = kStart, lowest = kStart, highest = kStart;
        for (const Step& s : steps) {
            if (store.heldSamples() == 0) model.written(); // compact() writes what is held, too
            switch (s.kind) {
            case Step::Sample:
                newest += s.dt;
                lowest = std::min(lowest, newest);
                highest = std::max(highest, newest);
                store.addSample(def(s.series), newest, s.value);
                model.add(s.series, newest, s.value);
                break;
            case Step::Flush:
                store.flush();
                break;
            case Step::CleanUp:
                store.cleanUp();
                break;
            case Step::Compact:
                if (store.cannotShrink() && !store.compacting()) store.compact();
                break;
            case Step::Settle:
                RC_ASSERT(settle(store));
                break;
            }
        }
        RC_ASSERT(settle(store));
        RC_ASSERT(writeAll(store));

        RecordReader reader(path);
        QHash<QString, StoredSeries> stored;
        for (const StoredSeries& s : reader.series())
            stored.insert(s.key, s);
        const qint64 span = std::max<qint64>(1, highest - lowest);
        for (int k = 0; k < kSeries; ++k) {
            if (model.series[k].kept.empty()) {
                RC_ASSERT(!stored.contains(def(k).key));
                continue;
            }
            RC_ASSERT(stored.contains(def(k).key));
            const StoredSeries s = stored.value(def(k).key);
            RC_ASSERT(fromReader(reader, s.id, 0, qint64(1) << 40) == model.series[k].kept);
            for (const auto& [a, b] : ranges) {
                const qint64 from = lowest + qint64(std::min(a, b) * double(span));
                const qint64 to = lowest + qint64(std::max(a, b) * double(span));
                const auto want = model.range(k, from, to);
                RC_ASSERT(fromReader(reader, s.id, from, to) == want);
                RC_ASSERT(fromExport(path, dir.path(), s, from, to) == want);
            }
        }
    });
    QVERIFY2(ok, "a generated case failed: its seed and shrunk steps are printed above");
}

int main(int argc, char** argv) {
    // A fixed number of cases and, unless one is given, a fixed seed: the
    // suite's time stays bounded and a failure is the same on every run.
    if (qEnvironmentVariableIsEmpty("RC_PARAMS")) qputenv("RC_PARAMS", "max_success=25 seed=1");
    QCoreApplication app(argc, argv);
    TestRecordModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RecordModel.moc"
