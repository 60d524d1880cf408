#pragma once
// The database of samples and events (SQLite through Qt SQL, write-ahead
// log). Samples and events are gathered in memory and written in one
// transaction at most every second, so a crash or a kill loses at most the
// last second. Samples wait in a small table until a series has a few minutes
// of them, then move into one packed row, which keeps a week of sixteen
// series at one sample a second well under 150 MB and quick to read back.
// A damaged database is moved aside under a dated name and a new one started;
// a full disk pauses recording with one notice.

#include "records/SeriesTable.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QTimer>
#include <QVector>

class RecordStore : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultRetentionDays = 90;
    static constexpr int FlushIntervalMs = 1000;
    // Samples per packed row: five minutes at one a second.
    static constexpr int ChunkSamples = 300;

    explicit RecordStore(QObject* parent = nullptr);
    ~RecordStore() override;

    // "records.sqlite" in the user's data folder.
    static QString DefaultPath();

    // Opens (or creates) the database; false with notice() saying why when it
    // cannot be used at all. A damaged file is moved aside and a new one made.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_open; }
    QString path() const { return m_path; }

    // Times: samples in whole seconds since the epoch, events in milliseconds.
    // A series keeps one sample a second: a later one of the same second
    // replaces it until the batch is written, and is dropped after.
    void addSample(const SeriesDef& series, qint64 second, qint32 raw);
    void addEvent(qint64 ms, const QString& kind, const QString& user, const QString& text, int mark = 0);

    // Writes what is waiting now (the timer does it every second).
    void flush();
    // The retention period; older rows are deleted in small steps in the background.
    void setRetentionDays(int days) { m_retentionDays = days; }
    // Deletes everything older than the retention period before `nowMs` at once.
    void pruneNow(qint64 nowMs);
    // Tests: limits the database's size so that a full disk can be shown.
    void setMaxPageCount(int pages);

    bool paused() const { return m_paused; }
    // The line the status bar shows: why recording is off or paused; empty when all is well.
    QString notice() const { return m_notice; }
    // The file a damaged database was moved to by the last open, or empty.
    QString movedAside() const { return m_movedAside; }

signals:
    // Just before a batch is written: the recorder adds what it held back.
    void aboutToFlush();
    void noticeChanged(const QString& notice);

private:
    struct SeriesState {
        int id = -1;
        qint64 lastSecond = 0;
        QVector<QPair<qint64, qint32>> stored;  // in the small table, not yet packed
        QVector<QPair<qint64, qint32>> pending; // not yet written
    };
    struct PendingEvent {
        qint64 ms;
        QString kind, user, text;
        int mark;
    };

    bool openFile(bool mayMoveAside);
    bool createSchema(QSqlError& error);
    bool exec(const QString& sql);
    bool writeBatch();
    bool packAll();
    bool packSeries(int id, const QVector<QPair<qint64, qint32>>& samples);
    int seriesId(const SeriesDef& def);
    void failed(const QString& what);
    void setNotice(const QString& notice);
    void pruneStep();
    bool moveAside();

    QString m_connection;
    QSqlDatabase m_db;
    QString m_path;
    bool m_open = false;
    bool m_paused = false;
    QString m_notice;
    QString m_movedAside;
    QHash<QString, SeriesState> m_series; // by key
    QHash<QString, SeriesDef> m_defs;
    QVector<PendingEvent> m_events;
    QTimer m_flushTimer{this};
    QTimer m_pruneTimer{this};
    int m_retentionDays = DefaultRetentionDays;
    bool m_pruning = false;
    qint64 m_retryAt = 0;
    int m_maxPages = 0;
};

// Packed samples: per sample the seconds after the row's first (16 bits) and
// the raw value (32 bits), little-endian.
QByteArray PackSamples(const QVector<QPair<qint64, qint32>>& samples);
template <typename F>
void UnpackSamples(qint64 t0, const QByteArray& data, F&& each) {
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype n = data.size() / 6;
    for (qsizetype i = 0; i < n; ++i, p += 6) {
        const quint16 dt = quint16(p[0] | p[1] << 8);
        const qint32 v = qint32(quint32(p[2]) | quint32(p[3]) << 8 | quint32(p[4]) << 16 | quint32(p[5]) << 24);
        each(t0 + dt, v);
    }
}
