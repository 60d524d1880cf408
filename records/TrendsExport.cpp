/*
 * Writes the Trends CSV of a job on a SQLite connection of its own. RunCsvExport adds a connection
 * with a name no other export in the process uses, and run opens it read-only, builds one
 * StoredStream per column and hands them to MergeCsvRows, which calls back once per line. Lines
 * collect in a buffer that goes to a QSaveFile every 256 KiB, and the file is committed only when
 * the merge ran to its end and every write succeeded; otherwise it is discarded. StoredStream
 * lists the ids of a series' packed rows and scans their times for a clock set back before any
 * line is written, then yields samples row by row and the unpacked recent samples last. Row count
 * and progress go through the job's atomics, for the window's thread to read.
 */
#include "records/TrendsExport.h"

#include "records/RecordStore.h"
#include "records/TrendData.h"

#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <limits>
#include <memory>

namespace {
// One series from the database: the numbers of its packed rows in the range
// (a few thousand for a week), each row read only when its turn comes, then
// the samples not yet packed.
class StoredStream : public SampleStream {
public:
    // Only ids and spans are read here, not packed data. The scan must finish before the first
    // line is written, because whether the header gets a pass column depends on it. Each span is
    // clipped to the range and compared with the furthest end seen so far: spans [100, 200] then
    // [150, 300] give 150 <= 200, so the clock went back.
    StoredStream(QSqlDatabase& db, const CsvColumn& c, qint64 from, qint64 to)
        : m_db(db), m_scale(c.scale), m_from(from), m_to(to) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // In the order written: after a clock set back, the second pass comes after the first.
        q.prepare(QStringLiteral(
            "SELECT id, t0, t1 FROM chunks INDEXED BY chunks_by_series WHERE series = ? AND t0 >= ? "
            "AND t0 <= ? AND t1 >= ? ORDER BY id"));
        q.addBindValue(c.seriesId);
        // A row is taken when it starts no earlier than 65535 seconds before `from`, no later than
        // `to`, and ends at or after `from`; samples outside the range are dropped later, in
        // next().
        q.addBindValue(from - 65535);
        q.addBindValue(to);
        q.addBindValue(from);
        qint64 last = std::numeric_limits<qint64>::min();
        if (q.exec())
            while (q.next()) {
                m_chunks.append(q.value(0).toLongLong());
                // A row that starts at or before the end of the row written before it: the clock went back.
                const qint64 t0 = std::max(from, q.value(1).toLongLong()),
                             t1 = std::min(to, q.value(2).toLongLong());
                if (t0 <= last) m_wentBack = true;
                last = std::max(last, t1);
            }
        // The recent rows go on with the same `last`, so a recent sample at or before the end of
        // the last packed row also counts as the clock going back.
        QSqlQuery r(db);
        r.setForwardOnly(true);
        r.prepare(
            QStringLiteral("SELECT t FROM recent WHERE series = ? AND t >= ? AND t <= ? ORDER BY rowid"));
        r.addBindValue(c.seriesId);
        r.addBindValue(from);
        r.addBindValue(to);
        if (r.exec())
            while (r.next()) {
                const qint64 t = r.value(0).toLongLong();
                if (t <= last) m_wentBack = true;
                last = t;
            }
        m_seriesId = c.seriesId;
    }
    // Whether the range holds times recorded twice (the clock was set back).
    bool wentBack() const { return m_wentBack; }

    // Empties the buffer first, skipping samples outside the range (a packed row can reach past
    // either end), and scales the stored integer on the way out. It ends only when refill has
    // nothing left.
    bool next(qint64& t, double& v) override {
        for (;;) {
            while (m_at < m_buffer.size()) {
                const auto [bt, bv] = m_buffer[m_at++];
                if (bt < m_from || bt > m_to) continue;
                t = bt;
                v = double(bv) * m_scale;
                return true;
            }
            if (!refill()) return false;
        }
    }

private:
    // One packed row per call, in the order listed. A row that cannot be read leaves the buffer
    // empty but still returns true, so next() moves on to the following row. The recent samples
    // are read once, after all packed rows.
    bool refill() {
        m_buffer.clear();
        m_at = 0;
        if (m_nextChunk < m_chunks.size()) {
            QSqlQuery q(m_db);
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT t0, data FROM chunks WHERE id = ?"));
            q.addBindValue(m_chunks[m_nextChunk++]);
            if (q.exec() && q.next())
                UnpackSamples(q.value(0).toLongLong(), q.value(1).toByteArray(),
                              [this](qint64 st, qint32 sv) {
                                  m_buffer.append({st, sv});
                              });
            return true;
        }
        if (m_recentDone) return false;
        m_recentDone = true;
        QSqlQuery r(m_db);
        r.setForwardOnly(true);
        r.prepare(
            QStringLiteral("SELECT t, v FROM recent WHERE series = ? AND t >= ? AND t <= ? ORDER BY rowid"));
        r.addBindValue(m_seriesId);
        r.addBindValue(m_from);
        r.addBindValue(m_to);
        if (r.exec())
            while (r.next())
                m_buffer.append({r.value(0).toLongLong(), r.value(1).toInt()});
        return true;
    }

    QSqlDatabase& m_db;
    double m_scale;
    qint64 m_from, m_to;
    int m_seriesId = -1;
    QVector<qint64> m_chunks;
    qsizetype m_nextChunk = 0;
    bool m_recentDone = false;
    bool m_wentBack = false;
    QVector<QPair<qint64, qint32>> m_buffer;
    qsizetype m_at = 0;
};

bool run(CsvExportJob& job, QSqlDatabase& db) {
    db.setDatabaseName(job.databasePath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000;QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        job.error = db.lastError().text();
        return false;
    }
    QSaveFile file(job.outputPath);
    if (!file.open(QIODevice::WriteOnly)) {
        job.error = file.errorString();
        return false;
    }
    QVector<QPair<QString, QString>> names;
    QVector<int> decimals;
    std::vector<std::unique_ptr<StoredStream>> streams;
    QVector<SampleStream*> pointers;
    // One read of the whole range, so the recorder's writes meanwhile do not tear it.
    QSqlQuery(db).exec(QStringLiteral("BEGIN"));
    for (const CsvColumn& c : std::as_const(job.columns)) {
        names.append({c.label, c.unit});
        decimals.append(c.decimals);
        streams.push_back(std::make_unique<StoredStream>(db, c, job.fromSecond, job.toSecond));
        pointers.append(streams.back().get());
    }
    bool wentBack = false;
    for (const auto& s : streams)
        wentBack = wentBack || s->wentBack();
    QByteArray buffer = TrendsCsvHeader(names, wentBack);
    // At least one second, so the progress division below never divides by zero.
    const double span = double(std::max<qint64>(1, job.toSecond - job.fromSecond));
    bool writeOk = true;
    const bool whole = MergeCsvRows(
        pointers, decimals, job.zone,
        [&](const QByteArray& line, qint64 t) {
            buffer += line;
            const qint64 rows = ++job.rows;
            if (buffer.size() >= 256 * 1024) {
                writeOk = file.write(buffer) == buffer.size();
                buffer.clear();
            }
            // Progress by time, every 256 rows: for a range of 0 to 7200 s, a row at 1800 s gives
            // 250.
            if ((rows & 255) == 0)
                job.permille = int(std::clamp((double(t - job.fromSecond) / span) * 1000.0, 0.0, 1000.0));
            // False stops MergeCsvRows; a failed write or a cancel then leaves `whole` false.
            return writeOk && !job.cancel.load();
        },
        wentBack);
    QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    // The rest of the buffer is written only after a complete merge; otherwise the partial file is
    // thrown away, and a cancel is reported as such rather than as an error.
    if (!whole || !writeOk || file.write(buffer) != buffer.size()) {
        file.cancelWriting();
        job.cancelled = job.cancel.load();
        if (!job.cancelled) job.error = file.errorString();
        return false;
    }
    if (!file.commit()) {
        job.error = file.errorString();
        return false;
    }
    job.permille = 1000;
    return true;
}
} // namespace

bool RunCsvExport(CsvExportJob& job) {
    // The counter keeps connections from exports running at the same time apart.
    static std::atomic<int> serial{0};
    const QString connection = QStringLiteral("records-export-%1").arg(++serial);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        job.ok = run(job, db);
        // The handle is closed and goes out of scope before removeDatabase, since Qt warns when a
        // connection is removed while a QSqlDatabase still refers to it.
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return job.ok;
}
