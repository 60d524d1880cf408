/*
 * Reads the records SQLite file on a Qt connection of its own, named from a process-wide counter
 * so that two readers never share one. A file that is missing or will not open leaves m_ok false,
 * and every query method then returns an empty result or -1. Samples come from two tables: packed
 * rows in chunks, unpacked through UnpackSamples, and single rows in recent. Event queries are
 * built by EventQuery, which adds the kind, search and limit filters and binds their values.
 */
#include "records/RecordReader.h"

#include <algorithm>
#include <limits>

#include "records/RecordStore.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>

RecordReader::RecordReader(const QString& path) : m_path(path) {
    static std::atomic<int> serial{0};
    m_connection = QStringLiteral("records-reader-%1").arg(++serial);
    // SQLite would create a missing file on open, so the existence test keeps a reader from making
    // an empty database.
    if (!QFileInfo::exists(path)) return;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    m_ok = m_db.open();
}

// The handle is reset before removeDatabase, because Qt warns about removing a connection that is
// still in use.
RecordReader::~RecordReader() {
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QVector<StoredSeries> RecordReader::series() {
    QVector<StoredSeries> out;
    if (!m_ok) return out;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, key, label, unit, scale, decimals, grp FROM series ORDER BY id")))
        return out;
    // The column order matches StoredSeries: grp (column 6) comes before scale and decimals.
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(6).toString(), q.value(4).toDouble(), q.value(5).toInt()});
    return out;
}

void RecordReader::samples(int seriesId, qint64 from, qint64 to,
                           const std::function<void(qint64, qint32)>& each) {
    if (!m_ok) return;
    // A packed row starts at most 65535 s before its last sample. Rows in
    // the order they were written: after a clock set back, the second pass
    // over the same times comes after the first.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT t0, data FROM chunks INDEXED BY chunks_by_series WHERE series = ? AND t0 >= ? AND t0 <= ? "
        "AND t1 >= ? "
        "ORDER BY id"));
    q.addBindValue(seriesId);
    q.addBindValue(from - 65535);
    q.addBindValue(to);
    q.addBindValue(from);
    if (q.exec()) {
        while (q.next()) {
            const QByteArray data = q.value(1).toByteArray();
            UnpackSamples(q.value(0).toLongLong(), data, [&](qint64 t, qint32 v) {
                if (t >= from && t <= to) each(t, v);
            });
        }
    }
    // Unpacked samples are passed only after every packed row, in the order they were inserted.
    QSqlQuery r(m_db);
    r.setForwardOnly(true);
    r.prepare(
        QStringLiteral("SELECT t, v FROM recent WHERE series = ? AND t >= ? AND t <= ? ORDER BY rowid"));
    r.addBindValue(seriesId);
    r.addBindValue(from);
    r.addBindValue(to);
    if (r.exec())
        while (r.next()) each(r.value(0).toLongLong(), r.value(1).toInt());
}

namespace {
StoredEvent EventRow(const QSqlQuery& q) {
    return {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toInt()};
}
// The events in `where` (its values bound in order), of one kind and holding a
// text when asked, newest first by `order`.
QSqlQuery EventQuery(const QSqlDatabase& db, const QString& where, const QVariantList& values, const QString& kind,
                    const QString& search, const QString& order, int limit) {
    // `where` and `order` go into the SQL as text. The bound values must follow the placeholders
    // in order: `values`, then kind, then the two search patterns, then limit.
    QString sql = QStringLiteral("SELECT t, kind, user, text, mark FROM events WHERE ") + where;
    if (!kind.isEmpty()) sql += QStringLiteral(" AND kind = ?");
    if (!search.isEmpty()) sql += QStringLiteral(" AND (text LIKE ? ESCAPE '\\' OR user LIKE ? ESCAPE '\\')");
    sql += QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ?");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : values) q.addBindValue(v);
    if (!kind.isEmpty()) q.addBindValue(kind);
    if (!search.isEmpty()) {
        // The operator's text is looked for as it is: its own % and _ match themselves.
        QString pattern = search;
        // Backslashes are escaped first; otherwise the backslashes added for % and _ would be
        // doubled. For example, 5%_a becomes 5\%\_a and then %5\%\_a%.
        pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('%'), QLatin1String("\\%"))
            .replace(QLatin1Char('_'), QLatin1String("\\_"));
        pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
        q.addBindValue(pattern);
        q.addBindValue(pattern);
    }
    q.addBindValue(limit);
    // A failed exec leaves the query inactive, and the callers test that before reading.
    q.exec();
    return q;
}
} // namespace

QVector<StoredEvent> RecordReader::events(qint64 fromMs, qint64 toMs, const QString& kind, const QString& search,
                                          int limit) {
    QVector<StoredEvent> out;
    if (!m_ok) return out;
    QSqlQuery q = EventQuery(m_db, QStringLiteral("t >= ? AND t <= ?"), {fromMs, toMs}, kind, search,
                             QStringLiteral("t DESC, id DESC"), limit);
    if (!q.isActive()) return out;
    while (q.next()) out.append(EventRow(q));
    return out;
}


QVector<StoredEvent> RecordReader::eventLog(const QString& kind, const QString& search, int limit,
                                            qint64 toleranceMs) {
    QVector<StoredEvent> out;
    if (!m_ok) return out;
    // The condition "1" selects every event, and id DESC gives them newest recorded first.
    QSqlQuery q = EventQuery(m_db, QStringLiteral("1"), {}, kind, search, QStringLiteral("id DESC"), limit);
    if (!q.isActive()) return out;
    // Newest recorded first: an event later than the earliest of those
    // recorded after it was stamped by a clock that was then set back.
    qint64 earliestAfter = std::numeric_limits<qint64>::max() - toleranceMs;
    bool anyAhead = false;
    while (q.next()) {
        StoredEvent e = EventRow(q);
        e.ahead = e.ms > earliestAfter + toleranceMs;
        anyAhead = anyAhead || e.ahead;
        earliestAfter = std::min(earliestAfter, e.ms);
        out.append(e);
    }
    // The list is re-sorted by time only when nothing is ahead. A stable sort keeps equal times in
    // id order.
    if (!anyAhead)
        std::stable_sort(out.begin(), out.end(),
                         [](const StoredEvent& a, const StoredEvent& b) { return a.ms > b.ms; });
    return out;
}

QStringList RecordReader::eventKinds() {
    QStringList out;
    if (!m_ok) return out;
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("SELECT DISTINCT kind FROM events ORDER BY kind")))
        while (q.next()) out << q.value(0).toString();
    return out;
}

QVector<StoredEvent> RecordReader::warningMarks(qint64 fromMs, qint64 toMs) {
    QVector<StoredEvent> out;
    if (!m_ok) return out;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT t, kind, user, text, mark FROM events WHERE t >= ? AND t <= ? AND mark != 0 "
                             "ORDER BY t"));
    q.addBindValue(fromMs);
    q.addBindValue(toMs);
    if (!q.exec()) return out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toInt()});
    return out;
}

// max(id) on an empty table is NULL, which toLongLong turns into 0, while failure gives -1.
qint64 RecordReader::lastEventId() {
    if (!m_ok) return -1;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT max(id) FROM events")) || !q.next()) return -1;
    return q.value(0).toLongLong();
}

// The result is the latest sample before `second` across both tables. Only the two packed rows
// with the largest t0 below it are unpacked.
std::optional<QPair<qint64, qint32>> RecordReader::lastBefore(int seriesId, qint64 second) {
    std::optional<QPair<qint64, qint32>> best;
    if (!m_ok) return best;
    QSqlQuery r(m_db);
    r.prepare(QStringLiteral("SELECT t, v FROM recent WHERE series = ? AND t < ? ORDER BY t DESC LIMIT 1"));
    r.addBindValue(seriesId);
    r.addBindValue(second);
    if (r.exec() && r.next()) best = qMakePair(r.value(0).toLongLong(), qint32(r.value(1).toInt()));
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT t0, data FROM chunks WHERE series = ? AND t0 < ? ORDER BY t0 DESC LIMIT 2"));
    q.addBindValue(seriesId);
    q.addBindValue(second);
    if (q.exec()) {
        while (q.next()) {
            UnpackSamples(q.value(0).toLongLong(), q.value(1).toByteArray(), [&](qint64 t, qint32 v) {
                if (t < second && (!best || t > best->first)) best = qMakePair(t, v);
            });
        }
    }
    return best;
}
