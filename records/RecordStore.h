#pragma once
// The database of samples and events (SQLite through Qt SQL, write-ahead
// log). Samples and events are gathered in memory and written in one
// transaction at most every second, so a crash or a kill loses at most the
// last second. Samples wait in a small table until a series has a few minutes
// of them, then move into one packed row, which keeps a week of sixteen
// series at one sample a second well under 150 MB and quick to read back.
// Only one copy of the program records into a database: a lock file beside it
// says which; a copy that does not record watches it and takes over when the
// recording copy is gone. The upkeep (the check of the whole file, the
// clean-up, the room given back, the write-ahead log's checkpoints, the
// compaction of an old file) runs on a thread of its own (RecordUpkeep); only
// carrying over what a damaged file still holds runs here, in short slices.
// A damaged database is moved aside under a dated name and a new one started;
// a full disk pauses recording with one notice.

#include "records/SeriesTable.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QTimer>
#include <QVector>
#include <functional>
#include <memory>
#include <utility>

class QLockFile;
class QThread;
class RecordUpkeep;

class RecordStore : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultRetentionDays = 90;
    static constexpr int FlushIntervalMs = 1000;
    // Samples per packed row: five minutes at one a second.
    static constexpr int ChunkSamples = 300;
    // A full disk is tried again this often.
    static constexpr int RetryFullMs = 30000;
    // The clean-up runs this often (and first a minute after opening).
    static constexpr int CleanUpIntervalMs = 60 * 60 * 1000;
    // Longest piece of background work between the program's other work.
    static constexpr int SliceMs = 8;
    // A copy that does not record looks at the lock (or the folder) this often.
    static constexpr int TakeOverCheckMs = 1000;
    // How long the recorder's batch may wait behind the upkeep's write (a few
    // milliseconds at most) before it is kept for the next second instead.
    static constexpr int WriteWaitMs = 5;
    // Batches in a row that find the file held by another program before the status bar says so.
    static constexpr int BusyFlushesNoticed = 3;

    explicit RecordStore(QObject* parent = nullptr);
    ~RecordStore() override;

    // "records.sqlite" in the user's data folder.
    static QString DefaultPath();

    // Opens (or creates) the database; false with notice() saying why when it
    // cannot be used at all (another copy records into it, it cannot be
    // created). A damaged file is moved aside and a new one made.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_open; }
    QString path() const { return m_path; }

    // Times: samples in whole seconds since the epoch, events in milliseconds.
    // A series keeps one sample a second: a later one of the same second
    // replaces it until the batch is written, and is dropped after. A clock
    // set back starts a second pass over the same times, kept after the first.
    // Nothing is held while the store is not open.
    void addSample(const SeriesDef& series, qint64 second, qint32 raw);
    void addEvent(qint64 ms, const QString& kind, const QString& user, const QString& text, int mark = 0);

    // Writes what is waiting now (the timer does it every second).
    void flush();
    void setRetentionDays(int days) { m_retentionDays = days; }
    // The clean-up the timer runs: deletes what is older than the retention
    // period in small steps and returns the space to the disk. It deletes
    // nothing while the clock does not agree with the time elapsed since the
    // last look (a clock set far ahead for a moment must not cost the history).
    void cleanUp();
    bool cleaningUp() const { return m_upkeepJobs & 2; }
    // The check of every page of the file, started by open() in the background.
    bool checking() const { return m_upkeepJobs & 1; }
    // A file made before the room of deleted records went back to the disk:
    // compact() writes it anew in the new format, once, in the background.
    bool cannotShrink() const { return m_cannotShrink; }
    // What compacting asks of the disk the file is on while it runs, beyond
    // the file itself: SQLite writes the whole file anew beside it, and every
    // page of that copy passes through the write-ahead log on its way back
    // into the file. Each is at most the file's size: twice the file.
    static qint64 CompactNeeds(qint64 fileBytes) { return 2 * fileBytes; }
    // Bytes free for this program on the disk of the records file; -1 when unknown.
    qint64 freeSpace() const;
    // Tests: the free space a disk reports.
    void setFreeSpaceProbe(std::function<qint64(const QString& folder)> probe) {
        m_freeProbe = std::move(probe);
    }
    // Starts the compaction; false, starting nothing, when it is running or
    // the disk has less free than it needs (`why` then says so to the operator).
    bool compact(QString* why = nullptr);
    bool compacting() const { return m_upkeepJobs & 4; }
    // The upkeep's thread while the store is open (tests, benchmarks).
    QThread* upkeepThread() const;
    // Tests: called on the upkeep's thread before each of its database steps.
    void setUpkeepProbe(std::function<void(const char* step)> probe) { m_upkeepProbe = std::move(probe); }
    // Carrying over what a damaged file still holds, after it was moved aside.
    bool carryingOver() const { return m_carry != nullptr; }
    // Tests: limits the database's size so that a full database can be shown.
    void setMaxPageCount(int pages);
    // Tests: the wall clock and a clock that only runs forward, in milliseconds.
    void setClocks(std::function<qint64()> wallMs, std::function<qint64()> steadyMs);

    bool paused() const { return m_paused; }
    // Benchmarks: the longest batch written on the window's thread since the last call.
    qint64 takeLongestWriteMs() { return std::exchange(m_longestWriteMs, 0); }
    // Samples and events waiting to be written.
    qsizetype held() const;
    // Samples alone: while one of a series' last second waits, a later one of that second replaces it.
    qsizetype heldSamples() const;
    // The line the status bar shows: why recording is off or paused; empty when all is well.
    QString notice() const { return m_notice; }
    // The file a damaged database was moved to by the last open, or empty.
    QString movedAside() const { return m_movedAside; }

signals:
    // Just before a batch is written: the recorder adds what it held back.
    void aboutToFlush();
    void noticeChanged(const QString& notice);
    // Recording started in a copy that did not record (the other copy ended).
    void tookOver(const QString& text);
    void compactingChanged(bool running);
    void compacted(const QString& text);
    void cannotShrinkChanged(bool cannot);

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
    struct CarryOver;

    bool openFile(bool mayMoveAside);
    bool createSchema(QSqlError& error);
    bool exec(const QString& sql);
    bool writeBatch();
    bool packAll();
    bool packSeries(int id, const QVector<QPair<qint64, qint32>>& samples);
    bool insertChunk(int id, const QVector<QPair<qint64, qint32>>& samples);
    int seriesId(const SeriesDef& def);
    void failed(const QString& what);
    void setNotice(const QString& notice);
    bool moveAside();
    void damageFound(const QString& path);
    void dropConnection();
    void refuseSecondCopy(const QString& holder);
    void carrySlice();
    void startUpkeep();
    void upkeepEnded(int job);
    void watchForTakeOver();
    void tryTakeOver();
    void setCannotShrink(bool cannot);
    void startCarryOver(const QString& from);
    qint64 wallMs() const { return m_wall(); }
    qint64 steadyMs() const { return m_steady(); }

    QString m_connection;
    QSqlDatabase m_db;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<RecordUpkeep> m_upkeep;
    std::function<void(const char*)> m_upkeepProbe;
    std::function<qint64(const QString&)> m_freeProbe;
    int m_upkeepJobs = 0; // posted and not yet ended
    bool m_cannotShrink = false;
    // A copy that did not record: who held the lock, and the look at it.
    QString m_heldBy;
    QTimer m_takeOverTimer{this};
    bool m_retrying = false; // opening again from the timer
    qint64 m_longestWriteMs = 0;
    int m_busyFlushes = 0; // in a row
    QSqlError m_stepError; // of the batch's statement that failed
    bool m_open = false;
    bool m_paused = false;
    QString m_notice;
    QString m_movedAside;
    QHash<QString, SeriesState> m_series; // by key
    QHash<QString, SeriesDef> m_defs;
    QVector<PendingEvent> m_events;
    QTimer m_flushTimer{this};
    QTimer m_cleanTimer{this};
    QTimer m_sliceTimer{this}; // background work, one slice at a time
    int m_retentionDays = DefaultRetentionDays;
    qint64 m_retryAt = 0;
    int m_maxPages = 0;
    qint64 m_newestSecond = 0; // of any sample: a step back is a clock set back
    std::function<qint64()> m_wall, m_steady;
    QElapsedTimer m_steadyTimer;
    // The clean-up's view of the clock: the wall time at a steady time.
    qint64 m_anchorWall = 0, m_anchorSteady = 0;
    std::unique_ptr<CarryOver> m_carry;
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
