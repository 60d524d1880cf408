#include "records/RecordStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

namespace {
// SQLite's primary result codes, as Qt reports them.
const QString kFull = QStringLiteral("13");
const QString kCorrupt = QStringLiteral("11");
const QString kNotADatabase = QStringLiteral("26");

bool damaged(const QSqlError& e) {
    return e.nativeErrorCode() == kCorrupt || e.nativeErrorCode() == kNotADatabase;
}

constexpr qint64 MaxChunkSpan = 65535; // seconds a packed row can hold (16-bit offsets)
constexpr int PruneBatch = 500;
constexpr int RetryFullMs = 30000;
constexpr int MaxHeldEvents = 1000;

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }
} // namespace

QByteArray PackSamples(const QVector<QPair<qint64, qint32>>& samples) {
    QByteArray out;
    out.reserve(samples.size() * 6);
    const qint64 t0 = samples.isEmpty() ? 0 : samples.first().first;
    for (const auto& [t, v] : samples) {
        const quint16 dt = quint16(t - t0);
        const quint32 u = quint32(v);
        const char b[6] = {char(dt & 0xFF), char(dt >> 8),          char(u & 0xFF),
                           char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
        out.append(b, 6);
    }
    return out;
}

RecordStore::RecordStore(QObject* parent) : QObject(parent) {
    m_connection = QStringLiteral("records-store-%1").arg(quintptr(this), 0, 16);
    m_flushTimer.setObjectName(QStringLiteral("recordsFlush"));
    m_flushTimer.setInterval(FlushIntervalMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &RecordStore::flush);
    // The first clean-up a minute after start, then hourly.
    m_pruneTimer.setInterval(60 * 60 * 1000);
    connect(&m_pruneTimer, &QTimer::timeout, this, &RecordStore::pruneStep);
}

RecordStore::~RecordStore() { close(); }

QString RecordStore::DefaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/records.sqlite");
}

bool RecordStore::open(const QString& path) {
    close();
    m_path = path;
    m_movedAside.clear();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!openFile(true)) return false;
    m_flushTimer.start();
    m_pruneTimer.start();
    QTimer::singleShot(60 * 1000, this, &RecordStore::pruneStep);
    return true;
}

void RecordStore::close() {
    if (m_open) {
        emit aboutToFlush();
        writeBatch();
    }
    m_flushTimer.stop();
    m_pruneTimer.stop();
    m_open = false;
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool RecordStore::exec(const QString& sql) {
    QSqlQuery q(m_db);
    return q.exec(sql);
}

bool RecordStore::openFile(bool mayMoveAside) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(m_path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    QSqlError error;
    bool ok = m_db.open();
    if (ok) {
        {
            QSqlQuery probe(m_db);
            ok = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && probe.next();
            if (!ok) error = probe.lastError();
        }
        if (ok) ok = createSchema(error);
        // A damaged page shows only when it is read: look at every page once.
        if (ok) {
            QSqlQuery check(m_db);
            ok = check.exec(QStringLiteral("PRAGMA quick_check(1)")) && check.next() &&
                 check.value(0).toString() == QLatin1String("ok");
            if (!ok)
                error = check.lastError().isValid()
                            ? check.lastError()
                            : QSqlError(QStringLiteral("quick_check"), QStringLiteral("the database is damaged"),
                                        QSqlError::StatementError, kCorrupt);
        }
    } else {
        error = m_db.lastError();
    }
    if (!ok) {
        // A file that is there but cannot be opened or read as a database goes aside too.
        const bool isDamaged = QFileInfo::exists(m_path) &&
                               (damaged(error) || error.nativeErrorCode().isEmpty() ||
                                error.nativeErrorCode() == QLatin1String("14"));
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        if (isDamaged && mayMoveAside && moveAside()) return openFile(false);
        setNotice(QStringLiteral("Recording is off: the records database %1 cannot be used (%2).")
                      .arg(QDir::toNativeSeparators(m_path), error.text()));
        return false;
    }
    m_open = true;
    m_paused = false;
    if (m_maxPages > 0) exec(QStringLiteral("PRAGMA max_page_count=%1").arg(m_maxPages));
    // Series known from earlier runs, and samples an earlier run left unpacked.
    m_series.clear();
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT id, key FROM series"));
    while (q.next()) m_series[q.value(1).toString()].id = q.value(0).toInt();
    packAll();
    if (!m_movedAside.isEmpty())
        addEvent(nowMs(), QStringLiteral("records"), QString(),
                 QStringLiteral("The records database was damaged; it was moved aside as %1 and a new one started.")
                     .arg(QFileInfo(m_movedAside).fileName()));
    setNotice(QString());
    return true;
}

bool RecordStore::createSchema(QSqlError& error) {
    const char* const statements[] = {
        "PRAGMA journal_mode=WAL",
        // With the write-ahead log a commit survives a crash of the program; only
        // a power cut may take the last commits.
        "PRAGMA synchronous=NORMAL",
        "CREATE TABLE IF NOT EXISTS series(id INTEGER PRIMARY KEY, key TEXT UNIQUE NOT NULL, label TEXT, "
        "unit TEXT, scale REAL, decimals INTEGER, grp TEXT)",
        "CREATE TABLE IF NOT EXISTS recent(series INTEGER NOT NULL, t INTEGER NOT NULL, v INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS chunks(id INTEGER PRIMARY KEY, series INTEGER NOT NULL, t0 INTEGER NOT NULL, "
        "t1 INTEGER NOT NULL, n INTEGER NOT NULL, vmin INTEGER, vmax INTEGER, data BLOB NOT NULL)",
        "CREATE INDEX IF NOT EXISTS chunks_by_series ON chunks(series, t0)",
        "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, t INTEGER NOT NULL, kind TEXT NOT NULL, "
        "user TEXT, text TEXT, mark INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX IF NOT EXISTS events_by_time ON events(t)",
    };
    for (const char* s : statements) {
        QSqlQuery q(m_db);
        if (!q.exec(QString::fromLatin1(s))) {
            error = q.lastError();
            return false;
        }
    }
    return true;
}

bool RecordStore::moveAside() {
    const QFileInfo info(m_path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target;
    for (int n = 0; n < 100; ++n) {
        target = info.absolutePath() + QStringLiteral("/") + info.completeBaseName() + QStringLiteral("-damaged-") +
                 stamp + (n ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".sqlite");
        if (!QFileInfo::exists(target)) break;
    }
    if (!QFile::rename(m_path, target)) return false;
    // The log files belong to the damaged file; they must not be read into the new one.
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString side = m_path + QLatin1String(suffix);
        if (QFileInfo::exists(side) && !QFile::rename(side, target + QLatin1String(suffix))) QFile::remove(side);
    }
    m_movedAside = target;
    return true;
}

void RecordStore::setNotice(const QString& notice) {
    if (notice == m_notice) return;
    m_notice = notice;
    emit noticeChanged(notice);
}

void RecordStore::setMaxPageCount(int pages) {
    m_maxPages = pages;
    if (m_open) exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
}

void RecordStore::addSample(const SeriesDef& def, qint64 second, qint32 raw) {
    SeriesState& s = m_series[def.key];
    // One a second, the last of it while not yet written (a ramp's last step
    // counts more than its first); but a clock set back by more than a minute starts afresh
    // rather than leaving the series silent until it has caught up.
    if (second == s.lastSecond && !s.pending.isEmpty() && s.pending.last().first == second) {
        s.pending.last().second = raw;
        return;
    }
    if (second <= s.lastSecond && s.lastSecond - second <= 60) return;
    s.lastSecond = second;
    if (!m_defs.contains(def.key)) m_defs.insert(def.key, def);
    s.pending.append({second, raw});
}

void RecordStore::addEvent(qint64 ms, const QString& kind, const QString& user, const QString& text, int mark) {
    if (m_events.size() >= MaxHeldEvents) m_events.removeFirst();
    m_events.append({ms, kind, user, text, mark});
}

int RecordStore::seriesId(const SeriesDef& def) {
    QSqlQuery ins(m_db);
    ins.prepare(QStringLiteral("INSERT OR IGNORE INTO series(key, label, unit, scale, decimals, grp) "
                               "VALUES(?, ?, ?, ?, ?, ?)"));
    ins.addBindValue(def.key);
    ins.addBindValue(def.label);
    ins.addBindValue(def.unit);
    ins.addBindValue(def.scale);
    ins.addBindValue(def.decimals);
    ins.addBindValue(def.group);
    if (!ins.exec()) return -1;
    QSqlQuery sel(m_db);
    sel.prepare(QStringLiteral("SELECT id FROM series WHERE key = ?"));
    sel.addBindValue(def.key);
    if (!sel.exec() || !sel.next()) return -1;
    return sel.value(0).toInt();
}

bool RecordStore::packSeries(int id, const QVector<QPair<qint64, qint32>>& samples) {
    if (samples.isEmpty()) return true;
    qint32 lo = samples.first().second, hi = lo;
    for (const auto& p : samples) {
        lo = qMin(lo, p.second);
        hi = qMax(hi, p.second);
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO chunks(series, t0, t1, n, vmin, vmax, data) VALUES(?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(id);
    q.addBindValue(samples.first().first);
    q.addBindValue(samples.last().first);
    q.addBindValue(int(samples.size()));
    q.addBindValue(lo);
    q.addBindValue(hi);
    q.addBindValue(PackSamples(samples));
    if (!q.exec()) return false;
    QSqlQuery del(m_db);
    del.prepare(QStringLiteral("DELETE FROM recent WHERE series = ?"));
    del.addBindValue(id);
    return del.exec();
}

bool RecordStore::packAll() {
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT series, t, v FROM recent ORDER BY series, t"))) return false;
    QHash<int, QVector<QPair<qint64, qint32>>> bySeries;
    while (q.next()) bySeries[q.value(0).toInt()].append({q.value(1).toLongLong(), q.value(2).toInt()});
    q.finish();
    if (bySeries.isEmpty()) return true;
    if (!m_db.transaction()) return false;
    bool ok = true;
    for (auto it = bySeries.cbegin(); ok && it != bySeries.cend(); ++it) {
        // Rows span at most MaxChunkSpan seconds.
        QVector<QPair<qint64, qint32>> part;
        for (const auto& p : it.value()) {
            if (!part.isEmpty() && (p.first - part.first().first > MaxChunkSpan || p.first <= part.last().first)) {
                ok = ok && packSeries(it.key(), part);
                part.clear();
            }
            part.append(p);
        }
        ok = ok && packSeries(it.key(), part);
    }
    if (ok) ok = m_db.commit();
    if (!ok) m_db.rollback();
    return ok;
}

void RecordStore::flush() {
    if (!m_open) return;
    emit aboutToFlush();
    if (m_paused && nowMs() < m_retryAt) {
        // Nothing can be written now: keep the events, let the samples go.
        for (SeriesState& s : m_series) s.pending.clear();
        return;
    }
    writeBatch();
}

bool RecordStore::writeBatch() {
    bool anything = !m_events.isEmpty();
    for (const SeriesState& s : std::as_const(m_series)) anything = anything || !s.pending.isEmpty();
    if (!m_open || !anything) return true;

    if (!m_db.transaction()) {
        failed(QStringLiteral("begin"));
        return false;
    }
    bool ok = true;
    QSqlError error;
    QHash<QString, QVector<QPair<qint64, qint32>>> kept; // what stays in the small table, per series
    QHash<QString, int> ids;
    QSqlQuery ins(m_db);
    ins.prepare(QStringLiteral("INSERT INTO recent(series, t, v) VALUES(?, ?, ?)"));
    for (auto it = m_series.begin(); ok && it != m_series.end(); ++it) {
        SeriesState& s = it.value();
        if (s.pending.isEmpty()) continue;
        int id = s.id;
        if (id < 0) id = seriesId(m_defs.value(it.key()));
        if (id < 0) {
            ok = false;
            break;
        }
        ids.insert(it.key(), id);
        QVector<QPair<qint64, qint32>> work = s.stored;
        QVector<QPair<qint64, qint32>> fresh;
        for (const auto& p : std::as_const(s.pending)) {
            // A packed row holds rising times within its span.
            if (!work.isEmpty() && (p.first - work.first().first > MaxChunkSpan || p.first <= work.last().first)) {
                ok = ok && packSeries(id, work);
                work.clear();
                fresh.clear();
            }
            work.append(p);
            fresh.append(p);
            if (work.size() >= ChunkSamples) {
                ok = ok && packSeries(id, work);
                work.clear();
                fresh.clear();
            }
        }
        for (const auto& p : std::as_const(fresh)) {
            if (!ok) break;
            ins.addBindValue(id);
            ins.addBindValue(p.first);
            ins.addBindValue(p.second);
            ok = ins.exec();
        }
        kept.insert(it.key(), work);
    }
    if (!ok) error = ins.lastError().isValid() ? ins.lastError() : m_db.lastError();
    QSqlQuery ev(m_db);
    ev.prepare(QStringLiteral("INSERT INTO events(t, kind, user, text, mark) VALUES(?, ?, ?, ?, ?)"));
    for (const PendingEvent& e : std::as_const(m_events)) {
        if (!ok) break;
        ev.addBindValue(e.ms);
        ev.addBindValue(e.kind);
        ev.addBindValue(e.user);
        ev.addBindValue(e.text);
        ev.addBindValue(e.mark);
        ok = ev.exec();
        if (!ok) error = ev.lastError();
    }
    if (ok) {
        ok = m_db.commit();
        if (!ok) error = m_db.lastError();
    }
    if (!ok) {
        m_db.rollback();
        if (!error.isValid()) error = m_db.lastError();
        if (error.nativeErrorCode() == kFull) {
            for (SeriesState& s : m_series) s.pending.clear();
            if (!m_paused) {
                m_paused = true;
                m_events.append({nowMs(), QStringLiteral("records"), QString(),
                                 QStringLiteral("Recording paused: the disk is full."), 0});
            }
            m_retryAt = nowMs() + RetryFullMs;
            setNotice(QStringLiteral("Recording paused: the disk is full"));
        } else if (damaged(error)) {
            const QString path = m_path;
            m_open = false;
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connection);
            for (SeriesState& s : m_series) s.stored.clear();
            if (!moveAside() || !openFile(false))
                setNotice(QStringLiteral("Recording is off: the records database %1 is damaged and could not be "
                                         "replaced.")
                              .arg(QDir::toNativeSeparators(path)));
        } else {
            failed(error.text());
        }
        return false;
    }
    for (auto it = m_series.begin(); it != m_series.end(); ++it) {
        if (it.value().pending.isEmpty()) continue;
        it.value().id = ids.value(it.key(), it.value().id);
        it.value().stored = kept.value(it.key());
        it.value().pending.clear();
    }
    m_events.clear();
    if (m_paused) {
        m_paused = false;
        m_events.append({nowMs(), QStringLiteral("records"), QString(),
                         QStringLiteral("Recording resumed: there is room on the disk again."), 0});
        setNotice(QString());
    }
    return true;
}

void RecordStore::failed(const QString& what) {
    // Kept for the next batch; the samples of a batch that cannot be written go.
    for (SeriesState& s : m_series) s.pending.clear();
    setNotice(QStringLiteral("Recording trouble: %1").arg(what));
}

void RecordStore::pruneNow(qint64 now) {
    const qint64 cutoffMs = now - qint64(m_retentionDays) * 86400 * 1000;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM chunks WHERE t1 < ?"));
    q.addBindValue(cutoffMs / 1000);
    q.exec();
    q.prepare(QStringLiteral("DELETE FROM recent WHERE t < ?"));
    q.addBindValue(cutoffMs / 1000);
    q.exec();
    q.prepare(QStringLiteral("DELETE FROM events WHERE t < ?"));
    q.addBindValue(cutoffMs);
    q.exec();
}

void RecordStore::pruneStep() {
    if (!m_open || m_paused) return;
    // Small steps, so no step holds the program up.
    const qint64 cutoffMs = nowMs() - qint64(m_retentionDays) * 86400 * 1000;
    int removed = 0;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM chunks WHERE id IN (SELECT id FROM chunks WHERE t1 < ? LIMIT %1)")
                  .arg(PruneBatch));
    q.addBindValue(cutoffMs / 1000);
    if (q.exec()) removed += q.numRowsAffected();
    q.prepare(QStringLiteral("DELETE FROM events WHERE id IN (SELECT id FROM events WHERE t < ? LIMIT %1)")
                  .arg(PruneBatch));
    q.addBindValue(cutoffMs);
    if (q.exec()) removed += q.numRowsAffected();
    if (removed > 0) QTimer::singleShot(200, this, &RecordStore::pruneStep);
}
