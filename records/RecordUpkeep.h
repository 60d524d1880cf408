#pragma once
// The records database's upkeep on a thread of its own, with a connection of
// its own: the check of every page, the clean-up of old records and the room
// it gives back, the one-time compaction of a file that cannot shrink, and
// the write-ahead log's checkpoints. The window's thread only writes its
// small batches; whatever here takes long never holds it.

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <functional>

class RecordUpkeep : public QThread {
    Q_OBJECT
public:
    enum Job { Check = 1, CleanUp = 2, Compact = 4 };
    // Between two checkpoints while the log has something to copy.
    static constexpr int CheckpointEveryMs = 1000;

    explicit RecordUpkeep(const QString& path, QObject* parent = nullptr);
    ~RecordUpkeep() override;

    // Queues a job (once: a job already waiting is not queued again).
    // cutoffMs: the clean-up deletes what is older.
    void post(Job job, qint64 cutoffMs = 0);
    // Ends the running job at its next step and the thread after it. A
    // compaction already running is one statement: it is waited for.
    void stop();
    // Tests: called on this thread before every database step, with its name.
    void setProbe(std::function<void(const char* step)> probe) { m_probe = std::move(probe); }

signals:
    // Emitted on this thread; received on the store's.
    void damaged();
    void jobEnded(int job);
    // The clean-up: rows deleted; bytes given back to the disk (0 with a file
    // that cannot give room back, in which case `idle` is the room kept unused).
    void cleanedUp(qint64 rows, qint64 bytesFreed, bool shrinks, qint64 idleBytes);
    void compacted(bool ok, qint64 bytesBefore, qint64 bytesAfter, qint64 ms, const QString& error);

protected:
    void run() override;

private:
    bool step(const char* name);
    void checkpoint(bool force);
    void runCheck();
    void runCleanUp(qint64 cutoffMs);
    void runCompact();
    bool stopping() const { return isInterruptionRequested(); }

    QString m_path, m_connection;
    std::function<void(const char*)> m_probe;
    QMutex m_mutex;
    QWaitCondition m_wake;
    int m_queued = 0;
    qint64 m_cutoffMs = 0;
    qint64 m_lastCheckpoint = 0;
};
