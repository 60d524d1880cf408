#pragma once
// The recorder on the in-process simulator's exchange, writing to a database
// in a temporary folder, on a clock the test moves.

#include "records/RecordReader.h"
#include "records/RecordStore.h"
#include "records/Recorder.h"
#include "tests/fixture/TestHost.h"

#include <QTemporaryDir>
#include <cmath>

struct RecordsRig {
    RecordsRig() : recorder(store) {
        host.sim.setNoise(false);
        store.open(path());
        recorder.setClock([this] { return clockMs; });
        recorder.setUser(QStringLiteral("tester (admin)"));
        host.link.addObserver(&recorder);
    }
    ~RecordsRig() { host.link.removeObserver(&recorder); }

    QString path() const { return dir.path() + QStringLiteral("/records.sqlite"); }
    // Writes what waits and reads the database afresh.
    RecordReader& reader() {
        store.flush();
        fresh = std::make_unique<RecordReader>(path());
        return *fresh;
    }
    // Every sample of a series by key, in its unit.
    QVector<QPair<qint64, double>> samples(const QString& key) {
        QVector<QPair<qint64, double>> out;
        for (const StoredSeries& s : reader().series())
            if (s.key == key)
                fresh->samples(s.id, 0, qint64(1) << 40,
                               [&](qint64 t, qint32 v) { out.append({t, std::round(v * s.scale * 1e6) / 1e6}); });
        return out;
    }
    QVector<StoredEvent> events(const QString& kind = QString()) {
        QVector<StoredEvent> e = reader().events(0, qint64(1) << 50, kind);
        std::reverse(e.begin(), e.end()); // oldest first
        return e;
    }

    QTemporaryDir dir;
    TestHost host;
    RecordStore store;
    Recorder recorder;
    qint64 clockMs = 1'800'000'000'000; // a fixed second boundary
    std::unique_ptr<RecordReader> fresh;
};
