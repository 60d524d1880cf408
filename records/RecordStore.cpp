#include "records/RecordStore.h"

#include "platform/EventTexts.h"
#include "records/RecordUpkeep.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <limits>

namespace {
// SQLite's primary result codes, as Qt reports them.
const QString kFull = QStringLiteral("13");
const QString kCorrupt = QStringLiteral("11");
const QString kNotADatabase = QStringLiteral("26");
const QString kBusy = QStringLiteral("5");
const QString kLocked = QStringLiteral("6");

// Only a file that SQLite finds damaged goes aside; one that is busy or
// locked by another program, or cannot be opened, stays where it is.
bool damaged(const QSqlError& e) {
    return e.nativeErrorCode() == kCorrupt || e.nativeErrorCode() == kNotADatabase;
}

bool diskFull(const QSqlError& e) { return e.nativeErrorCode() == kFull; }
bool busy(const QSqlError& e) {
    return e.nativeErrorCode() == kBusy || e.nativeErrorCode() == kLocked;
}

constexpr qint64 MaxChunkSpan = 65535; // seconds a packed row can hold (16-bit offsets)
constexpr int MaxHeldEvents = 1000;
constexpr int SliceGapMs = 4; // between two slices of background work
constexpr int FirstCleanUpMs = 60 * 1000;
// The wall clock may drift from the steady one by this much between two
// clean-ups; more is a clock that was set.
constexpr qint64 ClockToleranceMs = 2 * 60 * 1000;
constexpr int ReadBatch = 32;
// Samples a series keeps while its batches cannot be written (the compaction holds the file).
constexpr int MaxHeldSamples = 3600;
// Room the clean-up found unused in a file that cannot give it back, worth a word in the log.
constexpr qint64 IdleWorthSaying = 4 * 1024 * 1024;
// How long the status bar says that recording was taken over.
constexpr int TookOverShownMs = 30 * 1000;

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

QString duration(qint64 s) {
    if (s < 60) return QStringLiteral("%1 s").arg(s);
    if (s < 3600) return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
    return QStringLiteral("%1 h %2 min").arg(s / 3600).arg(s / 60 % 60);
}

QString localTime(qint64 second) {
    return QDateTime::fromSecsSinceEpoch(second).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace

// What a damaged file still holds, read in slices into the new one.
struct RecordStore::CarryOver {
    QString connection;
    QSqlDatabase source;
    QHash<int, int> seriesIds; // old id -> new id
    int stage = 0;             // 0 packed rows, 1 recent samples, 2 events, 3 done
    qint64 key = 0;            // the last row number read in this stage
    qint64 lastKey = -1;       // the highest row number of this stage
    qint64 skip = 1;           // how far to jump past a row that cannot be read
    qint64 carried[3] = {0, 0, 0};
    QHash<int, QVector<QPair<qint64, qint32>>> recent; // by new series id, in the order recorded
    qint64 unread = 0;
    QStringList lost; // tables whose end could not be reached
};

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
    m_steadyTimer.start();
    m_wall = [] { return QDateTime::currentMSecsSinceEpoch(); };
    m_steady = [this] { return m_steadyTimer.elapsed(); };
    m_flushTimer.setObjectName(QStringLiteral("recordsFlush"));
    m_flushTimer.setInterval(FlushIntervalMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &RecordStore::flush);
    m_cleanTimer.setObjectName(QStringLiteral("recordsCleanUp"));
    connect(&m_cleanTimer, &QTimer::timeout, this, &RecordStore::cleanUp);
    m_sliceTimer.setObjectName(QStringLiteral("recordsSlices"));
    m_sliceTimer.setInterval(SliceGapMs);
    connect(&m_sliceTimer, &QTimer::timeout, this, [this] {
        if (m_open && m_carry) carrySlice();
        if (!m_open || !m_carry) m_sliceTimer.stop();
    });
    m_takeOverTimer.setObjectName(QStringLiteral("recordsTakeOver"));
    m_takeOverTimer.setInterval(TakeOverCheckMs);
    connect(&m_takeOverTimer, &QTimer::timeout, this, &RecordStore::tryTakeOver);
}

RecordStore::~RecordStore() { close(); }

QString RecordStore::DefaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/records.sqlite");
}

void RecordStore::setClocks(std::function<qint64()> wallMs, std::function<qint64()> steadyMs) {
    m_wall = std::move(wallMs);
    m_steady = std::move(steadyMs);
    m_anchorWall = m_wall();
    m_anchorSteady = m_steady();
}

bool RecordStore::open(const QString& path) {
    close();
    m_path = path;
    m_movedAside.clear();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // One copy of the program records into a file; a lock left by a copy that
    // is no longer running is taken over.
    m_lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            qint64 pid = 0;
            QString host, app;
            m_lock->getLockInfo(&pid, &host, &app);
            m_lock.reset();
            const QString holder = host.isEmpty() || host == QSysInfo::machineHostName()
                                       ? QStringLiteral("process %1").arg(pid)
                                       : QStringLiteral("process %1 on %2").arg(pid).arg(host);
            // Said once, not at every look at the lock.
            if (m_heldBy != holder) refuseSecondCopy(holder);
            m_heldBy = holder;
            watchForTakeOver();
            return false;
        }
        m_lock.reset(); // a folder without room for the lock: the database says why, if it cannot be used
                        // either
    }
    if (!openFile(true)) {
        m_lock.reset();
        // A folder that cannot be written now may be later (a share mounted read-only, a full disk).
        watchForTakeOver();
        return false;
    }
    m_anchorWall = wallMs();
    m_anchorSteady = steadyMs();
    m_flushTimer.start();
    m_cleanTimer.start(FirstCleanUpMs);
    // The whole file is read once in the background: a damaged page shows only when it is read.
    m_upkeep->post(RecordUpkeep::Check);
    m_upkeepJobs |= RecordUpkeep::Check;
    if (!m_heldBy.isEmpty()) {
        const QString text = EventTexts::Text(EventTexts::RecordingTakenOver, {m_heldBy});
        addEvent(wallMs(), QStringLiteral("records"), QString(), text);
        const QString shown =
            tr("Recording taken over: the copy that recorded (%1) has ended.").arg(m_heldBy);
        m_heldBy.clear();
        setNotice(shown);
        QTimer::singleShot(TookOverShownMs, this, [this, shown] {
            if (m_notice == shown) setNotice(QString());
        });
        emit tookOver(text);
    }
    return true;
}

void RecordStore::watchForTakeOver() {
    if (!m_takeOverTimer.isActive()) m_takeOverTimer.start();
}

void RecordStore::tryTakeOver() {
    if (m_open) {
        m_takeOverTimer.stop();
        return;
    }
    // open() takes a lock whose holder is no longer running; while it is, this says nothing new.
    m_retrying = true;
    open(m_path);
    m_retrying = false;
}

QThread* RecordStore::upkeepThread() const {
    return m_upkeep.get();
}

void RecordStore::startUpkeep() {
    m_upkeep = std::make_unique<RecordUpkeep>(m_path);
    if (m_upkeepProbe) m_upkeep->setProbe(m_upkeepProbe);
    connect(m_upkeep.get(), &RecordUpkeep::jobEnded, this, &RecordStore::upkeepEnded);
    connect(m_upkeep.get(), &RecordUpkeep::damaged, this, [this] {
        if (m_open) damageFound(m_path);
    });
    connect(m_upkeep.get(), &RecordUpkeep::cleanedUp, this,
            [this](qint64 rows, qint64 freed, bool shrinks, qint64 idle) {
                if (!m_open) return;
                if (!shrinks && idle >= IdleWorthSaying) {
                    addEvent(wallMs(), QStringLiteral("records"), QString(),
                             EventTexts::Text(EventTexts::CleanUpCannotShrink,
                                              {QString::number(rows), megabytes(idle)}));
                    setCannotShrink(true);
                } else if (freed > 0) {
                    addEvent(wallMs(), QStringLiteral("records"), QString(),
                             EventTexts::Text(EventTexts::CleanUpFreed,
                                              {QString::number(rows), megabytes(freed)}));
                }
            });
    connect(m_upkeep.get(), &RecordUpkeep::compacted, this,
            [this](bool ok, qint64 before, qint64 after, qint64 ms, const QString& error) {
                const QString text =
                    ok ? EventTexts::Text(EventTexts::Compacted,
                                          {duration((ms + 500) / 1000), megabytes(before), megabytes(after)})
                       : EventTexts::Text(EventTexts::CompactFailed, {error});
                if (m_open) addEvent(wallMs(), QStringLiteral("records"), QString(), text);
                if (ok) setCannotShrink(false);
                // The log keeps the English; the status bar says it in the operator's words.
                emit compacted(
                    ok ? tr("Records compacted in %1: the file went from %2 to %3 and now gives the "
                            "room of deleted records back to the disk.")
                             .arg(duration((ms + 500) / 1000), megabytes(before), megabytes(after))
                       : tr("The records could not be compacted: %1.").arg(error));
            });
    m_upkeep->start(QThread::LowPriority);
}

void RecordStore::upkeepEnded(int job) {
    m_upkeepJobs &= ~job;
    if (job == RecordUpkeep::Compact) emit compactingChanged(false);
}

qint64 RecordStore::freeSpace() const {
    const QString folder = QFileInfo(m_path).absolutePath();
    if (m_freeProbe) return m_freeProbe(folder);
    QStorageInfo disk(folder);
    return disk.isValid() && disk.isReady() ? disk.bytesAvailable() : -1;
}

bool RecordStore::compact(QString* why) {
    if (!m_open || compacting()) return false;
    // Checked before the file is touched: a disk that fills up half-way
    // stops the new copy, and then recording, for nothing.
    const qint64 size = QFileInfo(m_path).size();
    const qint64 free = freeSpace();
    if (free >= 0 && free < CompactNeeds(size)) {
        if (why)
            *why = tr("Compacting the records file %1 (%2) needs %3 free on its disk while it runs, twice "
                      "the file's size; %4 are free. Make room on that disk, then try again.")
                       .arg(QDir::toNativeSeparators(m_path), megabytes(size), megabytes(CompactNeeds(size)),
                            megabytes(free));
        return false;
    }
    writeBatch();
    m_upkeepJobs |= RecordUpkeep::Compact;
    m_upkeep->post(RecordUpkeep::Compact);
    addEvent(wallMs(), QStringLiteral("records"), QString(),
             EventTexts::Text(EventTexts::Compacting,
                              {QDir::toNativeSeparators(m_path), megabytes(QFileInfo(m_path).size())}));
    emit compactingChanged(true);
    return true;
}

void RecordStore::setCannotShrink(bool cannot) {
    if (cannot == m_cannotShrink) return;
    m_cannotShrink = cannot;
    emit cannotShrinkChanged(cannot);
}

void RecordStore::refuseSecondCopy(const QString& holder) {
    // The reason first: a status bar shows only the start of a long notice.
    setNotice(tr("Another copy of the program (%1) records, so recording is off here. Records file: %2")
                  .arg(holder, QDir::toNativeSeparators(m_path)));
    // The event log of this copy reads the same file: it says there why this copy does not record.
    const QString connection = m_connection + QStringLiteral("-refused");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO events(t, kind, user, text, mark) VALUES(?, ?, '', ?, 0)"));
            q.addBindValue(wallMs());
            q.addBindValue(QStringLiteral("records"));
            q.addBindValue(
                QStringLiteral("A second copy of the program (process %1) does not record: another copy "
                               "(%2) records into this file.")
                    .arg(QCoreApplication::applicationPid())
                    .arg(holder));
            q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void RecordStore::dropConnection() {
    if (m_upkeep) {
        m_upkeep->stop();
        m_upkeep.reset();
    }
    if (m_upkeepJobs & RecordUpkeep::Compact) emit compactingChanged(false);
    m_upkeepJobs = 0;
    m_open = false;
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

void RecordStore::close() {
    if (m_open) {
        emit aboutToFlush();
        writeBatch();
    }
    m_flushTimer.stop();
    m_cleanTimer.stop();
    m_sliceTimer.stop();
    m_takeOverTimer.stop();
    if (m_carry) {
        m_carry->source.close();
        m_carry->source = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_carry->connection);
        m_carry.reset();
    }
    dropConnection();
    m_lock.reset();
    m_series.clear();
    m_events.clear();
    m_paused = false;
}

bool RecordStore::exec(const QString& sql) {
    QSqlQuery q(m_db);
    return q.exec(sql);
}

bool RecordStore::openFile(bool mayMoveAside) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(m_path);
    // A look again while another program holds the file must not hold the window.
    m_db.setConnectOptions(m_retrying ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=0")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    QSqlError error;
    bool ok = m_db.open();
    if (ok) {
        {
            QSqlQuery probe(m_db);
            ok = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && probe.next();
            if (!ok) error = probe.lastError();
        }
        if (ok) ok = createSchema(error);
    } else {
        error = m_db.lastError();
    }
    if (!ok) {
        const bool isDamaged = QFileInfo::exists(m_path) && damaged(error);
        dropConnection();
        if (isDamaged && mayMoveAside && moveAside()) {
            if (!openFile(false)) return false;
            startCarryOver(m_movedAside);
            return true;
        }
        setNotice(tr("Recording is off: the records database %1 cannot be used (%2).")
                      .arg(QDir::toNativeSeparators(m_path), error.text()));
        return false;
    }
    m_open = true;
    m_paused = false;
    // From now on a batch that finds the upkeep writing waits a moment, then the next second.
    exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(WriteWaitMs));
    {
        QSqlQuery mode(m_db);
        setCannotShrink(mode.exec(QStringLiteral("PRAGMA auto_vacuum")) && mode.next() &&
                        mode.value(0).toInt() != 2);
    }
    startUpkeep();
    if (m_maxPages > 0) exec(QStringLiteral("PRAGMA max_page_count=%1").arg(m_maxPages));
    // Series known from earlier runs, and samples an earlier run left unpacked.
    m_series.clear();
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT id, key FROM series"));
    while (q.next()) m_series[q.value(1).toString()].id = q.value(0).toInt();
    packAll();
    if (!m_movedAside.isEmpty())
        addEvent(wallMs(), QStringLiteral("records"), QString(),
                 EventTexts::Text(EventTexts::DatabaseMovedAside, {QFileInfo(m_movedAside).fileName()}));
    setNotice(QString());
    return true;
}

bool RecordStore::createSchema(QSqlError& error) {
    const char* const statements[] = {
        // A new file gives back the room of deleted records (the clean-up
        // returns it in small steps); an older file keeps its setting.
        "PRAGMA auto_vacuum=INCREMENTAL",
        "PRAGMA journal_mode=WAL",
        // With the write-ahead log a commit survives a crash of the program; only
        // a power cut may take the last commits.
        "PRAGMA synchronous=NORMAL",
        // The log is copied into the file by the upkeep's thread every second,
        // never by a commit of this connection.
        "PRAGMA wal_autocheckpoint=0",
        "CREATE TABLE IF NOT EXISTS series(id INTEGER PRIMARY KEY, key TEXT UNIQUE NOT NULL, label TEXT, "
        "unit TEXT, scale REAL, decimals INTEGER, grp TEXT)",
        "CREATE TABLE IF NOT EXISTS recent(series INTEGER NOT NULL, t INTEGER NOT NULL, v INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS chunks(id INTEGER PRIMARY KEY, series INTEGER NOT NULL, t0 INTEGER NOT "
        "NULL, "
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

void RecordStore::damageFound(const QString& path) {
    dropConnection();
    for (SeriesState& s : m_series) {
        s.stored.clear();
        s.id = -1;
    }
    if (!moveAside() || !openFile(false)) {
        setNotice(tr("Recording is off: the records database %1 is damaged and could not be replaced.")
                      .arg(QDir::toNativeSeparators(path)));
        return;
    }
    startCarryOver(m_movedAside);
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
    if (!m_open) return; // nothing is kept for a store that cannot write it
    if (m_newestSecond > 0 && second < m_newestSecond) {
        addEvent(second * 1000, QStringLiteral("records"), QString(),
                 EventTexts::Text(
                     EventTexts::ClockSetBackSamples,
                     {duration(m_newestSecond - second), localTime(m_newestSecond), localTime(second)}));
    }
    if (second < m_newestSecond || second > m_newestSecond) m_newestSecond = second;
    SeriesState& s = m_series[def.key];
    // One a second, the last of it while not yet written (a ramp's last step
    // counts more than its first).
    if (second == s.lastSecond) {
        if (!s.pending.isEmpty() && s.pending.last().first == second) s.pending.last().second = raw;
        return;
    }
    s.lastSecond = second;
    if (!m_defs.contains(def.key)) m_defs.insert(def.key, def);
    s.pending.append({second, raw});
}

qsizetype RecordStore::held() const { return m_events.size() + heldSamples(); }

qsizetype RecordStore::heldSamples() const {
    qsizetype n = 0;
    for (const SeriesState& s : m_series)
        n += s.pending.size();
    return n;
}

void RecordStore::addEvent(qint64 ms, const QString& kind, const QString& user, const QString& text, int mark) {
    if (!m_open) return;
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
    if (!ins.exec()) {
        m_stepError = ins.lastError();
        return -1;
    }
    QSqlQuery sel(m_db);
    sel.prepare(QStringLiteral("SELECT id FROM series WHERE key = ?"));
    sel.addBindValue(def.key);
    if (!sel.exec() || !sel.next()) {
        m_stepError = sel.lastError();
        return -1;
    }
    return sel.value(0).toInt();
}

bool RecordStore::packSeries(int id, const QVector<QPair<qint64, qint32>>& samples) {
    if (samples.isEmpty()) return true;
    if (!insertChunk(id, samples)) return false;
    QSqlQuery del(m_db);
    del.prepare(QStringLiteral("DELETE FROM recent WHERE series = ?"));
    del.addBindValue(id);
    if (del.exec()) return true;
    m_stepError = del.lastError();
    return false;
}

bool RecordStore::insertChunk(int id, const QVector<QPair<qint64, qint32>>& samples) {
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
    if (q.exec()) return true;
    m_stepError = q.lastError();
    return false;
}

bool RecordStore::packAll() {
    QSqlQuery q(m_db);
    // In the order they were recorded: after a clock set back, times repeat.
    if (!q.exec(QStringLiteral("SELECT series, t, v FROM recent ORDER BY series, rowid"))) return false;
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
    if (m_paused && steadyMs() < m_retryAt) {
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
    QElapsedTimer took;
    took.start();
    const auto measured = qScopeGuard([&] { m_longestWriteMs = std::max(m_longestWriteMs, took.elapsed()); });

    QSqlError error;
    m_stepError = QSqlError();
    bool ok = m_db.transaction();
    if (!ok) error = m_db.lastError();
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
    // The statement that failed says why (the series' row, a packed row, a sample).
    if (!ok && !error.isValid())
        error = m_stepError.isValid()       ? m_stepError
                : ins.lastError().isValid() ? ins.lastError()
                                            : m_db.lastError();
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
        // Through a query, not QSqlDatabase::commit(): that one drops SQLite's code.
        QSqlQuery commit(m_db);
        ok = commit.exec(QStringLiteral("COMMIT"));
        if (!ok) error = commit.lastError();
    }
    if (!ok) {
        {
            QSqlQuery rollback(m_db);
            rollback.exec(QStringLiteral("ROLLBACK"));
        }
        if (!error.isValid()) error = m_db.lastError();
        if (diskFull(error)) {
            for (SeriesState& s : m_series) s.pending.clear();
            if (!m_paused) {
                m_paused = true;
                m_events.append({wallMs(), QStringLiteral("records"), QString(),
                                 QStringLiteral("Recording paused: the disk is full."), 0});
            }
            m_retryAt = steadyMs() + RetryFullMs;
            setNotice(tr("Recording paused: the disk is full"));
        } else if (damaged(error)) {
            damageFound(m_path);
        } else if (busy(error) && ((m_upkeepJobs & (RecordUpkeep::CleanUp | RecordUpkeep::Compact)) ||
                                   ++m_busyFlushes < BusyFlushesNoticed)) {
            // The upkeep holds the file for a moment (or a long while, compacting):
            // the batch stays for the next second, the oldest samples going first.
            for (SeriesState& s : m_series)
                if (s.pending.size() > MaxHeldSamples) s.pending.remove(0, s.pending.size() - MaxHeldSamples);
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
        m_events.append({wallMs(), QStringLiteral("records"), QString(),
                         QStringLiteral("Recording resumed: there is room on the disk again."), 0});
    }
    m_busyFlushes = 0;
    setNotice(QString()); // whatever the trouble was, it is over
    return true;
}

void RecordStore::failed(const QString& what) {
    // Kept for the next batch; the samples of a batch that cannot be written go.
    for (SeriesState& s : m_series) s.pending.clear();
    setNotice(tr("Recording trouble: %1").arg(what));
}

void RecordStore::cleanUp() {
    m_cleanTimer.setInterval(CleanUpIntervalMs);
    if (!m_open || m_paused || cleaningUp()) return;
    const qint64 wall = wallMs(), steady = steadyMs();
    const qint64 moved = wall - (m_anchorWall + (steady - m_anchorSteady));
    m_anchorWall = wall;
    m_anchorSteady = steady;
    if (qAbs(moved) > ClockToleranceMs) {
        // Not knowing which time is true, delete nothing; the next clean-up
        // goes ahead if the clock keeps the time it shows now.
        addEvent(wall, QStringLiteral("records"), QString(),
                 EventTexts::Text(moved > 0 ? EventTexts::ClockSetAhead : EventTexts::ClockSetBack,
                                  {duration(qAbs(moved) / 1000)}));
        return;
    }
    m_upkeepJobs |= RecordUpkeep::CleanUp;
    m_upkeep->post(RecordUpkeep::CleanUp, wall - qint64(m_retentionDays) * 86400 * 1000);
}

void RecordStore::startCarryOver(const QString& from) {
    auto carry = std::make_unique<CarryOver>();
    carry->connection = m_connection + QStringLiteral("-carry");
    carry->source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), carry->connection);
    carry->source.setDatabaseName(from);
    carry->source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (carry->source.open()) {
        QSqlQuery q(carry->source);
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral(
                "SELECT id, key, label, unit, scale, decimals, grp FROM series ORDER BY id"))) {
            while (q.next()) {
                const SeriesDef def{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                    q.value(4).toDouble(), q.value(5).toInt(),    q.value(6).toString()};
                const int id = seriesId(def);
                if (id < 0) continue;
                carry->seriesIds.insert(q.value(0).toInt(), id);
                m_series[def.key].id = id;
            }
        }
    }
    m_carry = std::move(carry);
    m_sliceTimer.start();
}

void RecordStore::carrySlice() {
    CarryOver& c = *m_carry;
    static const char* const tables[] = {"chunks", "recent", "events"};
    static const char* const reads[] = {
        "SELECT id, series, t0, t1, n, vmin, vmax, data FROM chunks WHERE id > ? ORDER BY id LIMIT %1",
        "SELECT rowid, series, t, v FROM recent WHERE rowid > ? ORDER BY rowid LIMIT %1",
        "SELECT id, t, kind, user, text, mark FROM events WHERE id > ? ORDER BY id LIMIT %1",
    };
    QElapsedTimer slice;
    slice.start();
    if (!m_db.transaction()) return;
    bool ok = true;
    while (ok && c.stage < 3 && slice.elapsed() < SliceMs) {
        if (c.lastKey < 0) {
            // Where the stage ends; a table whose end cannot be read gives what its start gives.
            QSqlQuery last(c.source);
            c.lastKey =
                last.exec(QStringLiteral("SELECT max(rowid) FROM %1").arg(QLatin1String(tables[c.stage]))) &&
                        last.next()
                    ? last.value(0).toLongLong()
                    : std::numeric_limits<qint64>::max();
        }
        QSqlQuery q(c.source);
        q.setForwardOnly(true);
        q.prepare(QString::fromLatin1(reads[c.stage]).arg(ReadBatch));
        q.addBindValue(c.key);
        QVector<QVector<QVariant>> rows;
        const bool read = q.exec();
        while (read && q.next()) {
            QVector<QVariant> row;
            for (int i = 0; i < q.record().count(); ++i)
                row.append(q.value(i));
            rows.append(row);
        }
        const bool failedRead = !read || q.lastError().isValid();
        for (const QVector<QVariant>& row : std::as_const(rows)) {
            c.key = row[0].toLongLong();
            QSqlQuery ins(m_db);
            if (c.stage == 2) {
                ins.prepare(
                    QStringLiteral("INSERT INTO events(t, kind, user, text, mark) VALUES(?, ?, ?, ?, ?)"));
                for (int i = 1; i < 6; ++i)
                    ins.addBindValue(row[i]);
            } else {
                const int id = c.seriesIds.value(row[1].toInt(), -1);
                if (id < 0) {
                    ++c.unread;
                    continue;
                }
                if (c.stage == 0) {
                    ins.prepare(QStringLiteral("INSERT INTO chunks(series, t0, t1, n, vmin, vmax, data) "
                                               "VALUES(?, ?, ?, ?, ?, ?, ?)"));
                    ins.addBindValue(id);
                    for (int i = 2; i < 8; ++i)
                        ins.addBindValue(row[i]);
                } else {
                    // Packed at the end of the stage: the small table belongs to the recorder.
                    c.recent[id].append({row[2].toLongLong(), qint32(row[3].toInt())});
                    ++c.carried[1];
                    continue;
                }
            }
            ok = ins.exec();
            if (ok) ++c.carried[c.stage];
        }
        bool givenUp = false;
        if (failedRead && rows.isEmpty()) {
            // A page that cannot be read: jump past it, further each time it fails again.
            const qint64 jump = std::min(c.skip, c.lastKey - c.key);
            c.unread += std::max<qint64>(0, jump);
            c.key += c.skip;
            c.skip *= 2;
            if (c.skip > (qint64(1) << 20)) { // nothing readable for a million rows: the rest is lost
                givenUp = true;
                c.lost << QLatin1String(tables[c.stage]);
            }
        } else if (!rows.isEmpty()) {
            c.skip = 1;
        }
        if ((!failedRead && rows.isEmpty()) || c.key >= c.lastKey || givenUp) {
            if (c.stage == 1) {
                for (auto it = c.recent.cbegin(); ok && it != c.recent.cend(); ++it) {
                    QVector<QPair<qint64, qint32>> part;
                    for (const auto& p : it.value()) {
                        if (!part.isEmpty() &&
                            (p.first - part.first().first > MaxChunkSpan || p.first <= part.last().first)) {
                            ok = insertChunk(it.key(), part);
                            part.clear();
                        }
                        part.append(p);
                    }
                    ok = ok && insertChunk(it.key(), part);
                }
                c.recent.clear();
            }
            ++c.stage;
            c.key = 0;
            c.lastKey = -1;
            c.skip = 1;
        }
    }
    QSqlQuery commit(m_db);
    if (!ok || !commit.exec(QStringLiteral("COMMIT"))) QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    if (c.stage < 3) return;
    QStringList counts{QString::number(c.carried[0]), QString::number(c.carried[1]),
                       QString::number(c.carried[2]), QString::number(c.unread)};
    if (!c.lost.isEmpty()) counts << c.lost.join(QStringLiteral(", "));
    addEvent(
        wallMs(), QStringLiteral("records"), QString(),
        EventTexts::Text(c.lost.isEmpty() ? EventTexts::CarriedOver : EventTexts::CarriedOverLost, counts));
    c.source.close();
    c.source = QSqlDatabase();
    const QString connection = c.connection;
    m_carry.reset();
    QSqlDatabase::removeDatabase(connection);
}
