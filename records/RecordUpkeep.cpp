#include "records/RecordUpkeep.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
const QString kCorrupt = QStringLiteral("11");
const QString kNotADatabase = QStringLiteral("26");
bool damagedError(const QSqlError& e) {
    return e.nativeErrorCode() == kCorrupt || e.nativeErrorCode() == kNotADatabase;
}

// Rows a statement deletes and pages a step gives back: each is one short
// write transaction, so the recorder's batch never waits long behind it.
constexpr int DeleteBatch = 100;
constexpr int VacuumPages = 64;
// A pause after each write, longer than the write: the recorder's batch finds
// the file free, and the disk is not kept so busy that its writes wait.
constexpr int WriteGapMs = 10;
constexpr int ReadBatch = 500;
constexpr int BusyRetries = 100;

thread_local QSqlDatabase* t_db = nullptr;

qint64 scalar(const QString& sql, qint64 fallback = -1) {
    QSqlQuery q(*t_db);
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : fallback;
}
} // namespace

RecordUpkeep::RecordUpkeep(const QString& path, QObject* parent) : QThread(parent), m_path(path) {
    m_connection = QStringLiteral("records-upkeep-%1").arg(quintptr(this), 0, 16);
}

RecordUpkeep::~RecordUpkeep() {
    stop();
}

void RecordUpkeep::post(Job job, qint64 cutoffMs) {
    QMutexLocker lock(&m_mutex);
    m_queued |= job;
    if (job == CleanUp) m_cutoffMs = cutoffMs;
    m_wake.wakeAll();
}

void RecordUpkeep::stop() {
    if (!isRunning()) return;
    {
        QMutexLocker lock(&m_mutex);
        requestInterruption();
        m_wake.wakeAll();
    }
    wait();
}

bool RecordUpkeep::step(const char* name) {
    if (m_probe) m_probe(name);
    return !stopping();
}

void RecordUpkeep::checkpoint(bool force) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!force && now - m_lastCheckpoint < CheckpointEveryMs) return;
    m_lastCheckpoint = now;
    step("checkpoint");
    // PASSIVE copies what no reader still needs and never waits for the writer.
    QSqlQuery(*t_db).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

void RecordUpkeep::run() {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        // This thread may wait for the recorder's batch; the recorder never waits long for it.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (db.open()) {
            t_db = &db;
            QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
            while (!stopping()) {
                int job = 0;
                qint64 cutoff = 0;
                {
                    QMutexLocker lock(&m_mutex);
                    if (!m_queued && !stopping()) m_wake.wait(&m_mutex, CheckpointEveryMs);
                    // One at a time, the check first: a damaged file is not cleaned.
                    for (int j : {int(Check), int(CleanUp), int(Compact)})
                        if (m_queued & j) {
                            job = j;
                            m_queued &= ~j;
                            break;
                        }
                    cutoff = m_cutoffMs;
                }
                if (stopping()) break;
                if (job == Check) runCheck();
                if (job == CleanUp) runCleanUp(cutoff);
                if (job == Compact) runCompact();
                if (job) emit jobEnded(job);
                checkpoint(false);
            }
            t_db = nullptr;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void RecordUpkeep::runCheck() {
    // Every row of every table, and every entry of the indexes, read once by its key.
    static const char* const queries[] = {
        "SELECT id, length(key) FROM series WHERE id > ? ORDER BY id LIMIT %1",
        "SELECT rowid, t FROM recent WHERE rowid > ? ORDER BY rowid LIMIT %1",
        "SELECT id, substr(data, -1) FROM chunks WHERE id > ? ORDER BY id LIMIT %1",
        "SELECT id, length(text) FROM events WHERE id > ? ORDER BY id LIMIT %1",
        "SELECT series, t0 FROM chunks INDEXED BY chunks_by_series WHERE (series, t0) > (?, ?) ORDER BY "
        "series, t0 LIMIT %1",
        "SELECT t, id FROM events INDEXED BY events_by_time WHERE (t, id) > (?, ?) ORDER BY t, id LIMIT %1",
    };
    int busy = 0;
    for (int stage = 0; stage < int(std::size(queries)); ++stage) {
        const bool twoKeys = stage >= 4;
        qint64 key = twoKeys ? -(qint64(1) << 62) : 0, key2 = key;
        for (;;) {
            if (!step("check")) return;
            QSqlQuery q(*t_db);
            q.setForwardOnly(true);
            q.prepare(QString::fromLatin1(queries[stage]).arg(ReadBatch));
            q.addBindValue(key);
            if (twoKeys) q.addBindValue(key2);
            int rows = 0;
            if (q.exec())
                while (q.next()) {
                    ++rows;
                    key = q.value(0).toLongLong();
                    key2 = q.value(1).toLongLong();
                }
            if (q.lastError().isValid()) {
                if (damagedError(q.lastError())) {
                    emit damaged();
                    return;
                }
                if (++busy > BusyRetries) return; // tried again at the next opening
                msleep(50);
                continue;
            }
            checkpoint(false);
            if (rows < ReadBatch) break;
        }
    }
}

void RecordUpkeep::runCleanUp(qint64 cutoffMs) {
    const qint64 cutoffSecond = cutoffMs / 1000;
    QVector<int> series;
    {
        step("series");
        QSqlQuery q(*t_db);
        if (q.exec(QStringLiteral("SELECT id FROM series")))
            while (q.next())
                series.append(q.value(0).toInt());
    }
    qint64 rows = 0;
    auto deleteAll = [&](const QString& sql, const QVariantList& binds) {
        for (int busy = 0;;) {
            if (!step("delete")) return false;
            QSqlQuery q(*t_db);
            q.prepare(sql);
            for (const QVariant& b : binds)
                q.addBindValue(b);
            if (!q.exec()) {
                if (++busy > BusyRetries) return false;
                msleep(20);
                continue;
            }
            const int n = q.numRowsAffected();
            rows += n;
            checkpoint(false);
            msleep(WriteGapMs);
            if (n < DeleteBatch) return true;
        }
    };
    // A packed row whose last sample is within the period stays whole.
    for (int id : std::as_const(series))
        if (!deleteAll(
                QStringLiteral("DELETE FROM chunks WHERE id IN (SELECT id FROM chunks WHERE series = ? AND "
                               "t0 < ? AND t1 < ? LIMIT %1)")
                    .arg(DeleteBatch),
                {id, cutoffSecond, cutoffSecond}))
            return;
    if (!deleteAll(QStringLiteral(
                       "DELETE FROM recent WHERE rowid IN (SELECT rowid FROM recent WHERE t < ? LIMIT %1)")
                       .arg(DeleteBatch),
                   {cutoffSecond}))
        return;
    if (!deleteAll(
            QStringLiteral("DELETE FROM events WHERE id IN (SELECT id FROM events WHERE t < ? ORDER BY t "
                           "LIMIT %1)")
                .arg(DeleteBatch),
            {cutoffMs}))
        return;
    const qint64 pageSize = scalar(QStringLiteral("PRAGMA page_size"), 4096);
    const bool shrinks = scalar(QStringLiteral("PRAGMA auto_vacuum")) == 2;
    qint64 freed = 0;
    // The room of what was deleted goes back to the disk, a few hundred pages a step.
    while (shrinks) {
        if (!step("vacuum")) break;
        const qint64 before = scalar(QStringLiteral("PRAGMA freelist_count"), 0);
        if (before <= 0) break;
        // One page a statement (Qt steps a pragma once), a few dozen a transaction.
        if (!QSqlQuery(*t_db).exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            msleep(WriteGapMs);
            continue;
        }
        bool moved = true;
        for (int i = 0; moved && i < VacuumPages; ++i)
            moved = QSqlQuery(*t_db).exec(QStringLiteral("PRAGMA incremental_vacuum(1)"));
        if (!QSqlQuery(*t_db).exec(QStringLiteral("COMMIT"))) {
            QSqlQuery(*t_db).exec(QStringLiteral("ROLLBACK"));
            break;
        }
        const qint64 after = scalar(QStringLiteral("PRAGMA freelist_count"), before);
        if (after >= before) break;
        freed += (before - after) * pageSize;
        checkpoint(false);
        msleep(WriteGapMs);
    }
    // The file shrinks only when the log is copied back into it.
    checkpoint(true);
    const qint64 idle = shrinks ? 0 : scalar(QStringLiteral("PRAGMA freelist_count"), 0) * pageSize;
    emit cleanedUp(rows, freed, shrinks, idle);
}

void RecordUpkeep::runCompact() {
    QElapsedTimer took;
    took.start();
    auto fileSize = [this] { return QFileInfo(m_path).size(); };
    checkpoint(true);
    const qint64 before = fileSize();
    // SQLite writes the new copy as a temporary file, by default in the system's
    // temporary folder, which may be in memory and far smaller than the file:
    // it goes beside the file instead, on the disk whose room was checked.
    // The setting is the process's, so it is taken back as soon as the copy is done.
    QString folder = QFileInfo(m_path).absolutePath();
    folder.replace(QLatin1Char('\''), QLatin1String("''"));
    QSqlQuery(*t_db).exec(QStringLiteral("PRAGMA temp_store = FILE"));
    QSqlQuery(*t_db).exec(QStringLiteral("PRAGMA temp_store_directory = '%1'").arg(folder));
    step("compact");
    QSqlQuery mode(*t_db);
    bool ok = mode.exec(QStringLiteral("PRAGMA auto_vacuum=INCREMENTAL"));
    QSqlQuery vacuum(*t_db);
    // The whole file is written anew, the new setting with it: one statement, taking
    // the write lock throughout (the recorder keeps its batches meanwhile).
    ok = ok && vacuum.exec(QStringLiteral("VACUUM"));
    const QString error = ok ? QString() : vacuum.lastError().text();
    vacuum.finish();
    QSqlQuery(*t_db).exec(QStringLiteral("PRAGMA temp_store_directory = ''"));
    QSqlQuery(*t_db).exec(QStringLiteral("PRAGMA temp_store = DEFAULT"));
    // Copied back into the file, and the file cut to its new size, once no reader holds the log.
    for (int tries = 0; ok && tries < 50 && !stopping(); ++tries) {
        step("checkpoint");
        QSqlQuery cp(*t_db);
        if (cp.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && cp.next() &&
            cp.value(0).toInt() == 0)
            break;
        msleep(100);
    }
    const bool converted = scalar(QStringLiteral("PRAGMA auto_vacuum")) == 2;
    emit compacted(ok && converted, before, fileSize(), took.elapsed(),
                   ok && !converted ? QStringLiteral("the file kept its old format") : error);
}
