#pragma once
// Reads the records database on a connection of its own, so the windows never
// wait on the recorder and never touch the line.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

struct StoredSeries {
    int id = -1;
    QString key, label, unit, group;
    double scale = 1;
    int decimals = 0;
};

struct StoredEvent {
    qint64 ms = 0;
    QString kind, user, text;
    int mark = 0; // 1 warning raised, -1 cleared
    // Stamped by a clock set ahead: later than an event recorded after it, or than now.
    bool ahead = false;
};

class RecordReader {
public:
    explicit RecordReader(const QString& path);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    bool isOpen() const { return m_ok; }
    QString path() const { return m_path; }

    QVector<StoredSeries> series();
    // Every sample of a series from `fromSecond` to `toSecond`, in time order.
    void samples(int seriesId, qint64 fromSecond, qint64 toSecond,
                 const std::function<void(qint64 second, qint32 raw)>& each);
    // The last sample of a series before `second`, if any: (second, raw).
    std::optional<QPair<qint64, qint32>> lastBefore(int seriesId, qint64 second);
    // Events from newest to oldest; kind and search empty: all. At most `limit`.
    QVector<StoredEvent> events(qint64 fromMs, qint64 toMs, const QString& kind = QString(),
                                const QString& search = QString(), int limit = 10000);
    // The newest `limit` events as the event log shows them: newest first by
    // time; but when a clock set ahead stamped some, in the order they were
    // recorded, those marked `ahead` (more than `toleranceMs` later than an
    // event recorded after them: the clock was set back in between).
    QVector<StoredEvent> eventLog(const QString& kind, const QString& search, int limit,
                                  qint64 toleranceMs = 2 * 60 * 1000);
    QStringList eventKinds();
    // The newest event's number: it changes whenever an event is added.
    qint64 lastEventId();
    // Warnings raised and cleared in a time range, oldest first.
    QVector<StoredEvent> warningMarks(qint64 fromMs, qint64 toMs);

private:
    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    bool m_ok = false;
};
