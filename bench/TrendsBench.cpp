// The Trends window on a week of records: a synthetic database of 7 days at
// one sample a second for 16 series (the eight temperatures and their set
// points) with a warning raised and cleared every six hours; its size, and
// how long the window takes to show 24 hours and 7 days of all 16.
//   lc_bench_trends [--keep FOLDER]

#include "platform/ScriptedDialogs.h"
#include "records/RecordReader.h"
#include "records/RecordStore.h"
#include "records/SeriesTable.h"
#include "records/frmTrends.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {
qint64 folderBytes(const QString& folder) {
    qint64 n = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files)) n += f.size();
    return n;
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString folder;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--keep")) folder = args[i + 1];
    QTemporaryDir temp;
    if (folder.isEmpty()) folder = temp.path();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/records.sqlite");
    QFile::remove(path);

    // Sixteen series as the recorder names them.
    QVector<SeriesDef> series;
    for (const SeriesDef& s : KnownSeries())
        if (s.key.startsWith(QLatin1String("temp"))) series.append(s);
    const qint64 days = 7, seconds = days * 86400;
    const qint64 end = QDateTime::currentSecsSinceEpoch(), start = end - seconds;

    QElapsedTimer clock;
    clock.start();
    {
        RecordStore store;
        if (!store.open(path)) {
            std::fprintf(stderr, "lc_bench_trends: %s\n", qPrintable(store.notice()));
            return 1;
        }
        for (qint64 t = start; t < end; ++t) {
            for (qsizetype k = 0; k < series.size(); ++k) {
                const double wave = std::sin(2 * std::numbers::pi * double(t - start) / (1800.0 + 300 * k));
                const qint32 raw = qint32(250 + 100 * (k % 4) + std::lround(5 * wave) + (t * 7 + k) % 3);
                store.addSample(series[k], t, raw);
            }
            if ((t - start) % (6 * 3600) == 3 * 3600) {
                store.addEvent(t * 1000, QStringLiteral("warning"), QString(),
                               QStringLiteral("Water flow 1 warning raised"), 1);
                store.addEvent((t + 600) * 1000, QStringLiteral("warning"), QString(),
                               QStringLiteral("Water flow 1 warning cleared"), -1);
            }
            if ((t - start) % 3600 == 3599) store.flush();
        }
        store.close();
    }
    const double buildS = double(clock.elapsed()) / 1000.0;
    const qint64 bytes = folderBytes(folder);
    std::printf("synthetic records: %lld days x 1 Hz x %lld series = %lld samples, written in %.1f s\n",
                days, qint64(series.size()), seconds * series.size(), buildS);
    std::printf("  database %.1f MB (%.2f bytes a sample)\n", double(bytes) / 1e6,
                double(bytes) / double(seconds * series.size()));

    // The database's share: every sample of the 16 series read and unpacked.
    {
        RecordReader reader(path);
        for (const qint64 span : {qint64(86400), seconds}) {
            QElapsedTimer t;
            t.start();
            qint64 n = 0;
            for (const StoredSeries& s : reader.series())
                reader.samples(s.id, end - span, end, [&n](qint64, qint32) { ++n; });
            std::printf("  reading %lld samples (%s) from the database alone: %.0f ms\n", n,
                        span == 86400 ? "24 h" : "7 days", double(t.nsecsElapsed()) / 1e6);
        }
    }

    ScriptedDialogs dialogs;
    clock.restart();
    frmTrends w(path, dialogs);
    w.resize(1280, 720);
    w.show();
    QStringList keys;
    for (const SeriesDef& s : series) keys << s.key;
    w.setShownSeries(keys);
    QCoreApplication::processEvents();
    std::printf("  window opened with 16 series over 1 h in %lld ms\n", qint64(clock.elapsed()));

    double readMs = 0;
    auto show = [&](qint64 span) {
        QElapsedTimer t;
        t.start();
        w.setRange(end - span, end); // read and reduced
        readMs = double(t.nsecsElapsed()) / 1e6;
        w.repaint(); // drawn, not just scheduled
        return double(t.nsecsElapsed()) / 1e6;
    };
    for (const auto& [name, span] : {std::pair{"24 h", qint64(86400)}, std::pair{"7 days", seconds}}) {
        double first = show(span), best = first, bestRead = readMs;
        for (int i = 0; i < 3; ++i) {
            show(3600);
            const double ms = show(span);
            if (ms < best) best = ms, bestRead = readMs;
        }
        qint64 points = 0;
        for (const QString& k : keys) points += w.drawnPoints(k).size();
        std::printf("  %-6s of 16 series: %.0f ms the first time, %.0f ms at best, of which %.0f ms reading"
                    " (%lld points drawn, %lld marks)\n",
                    name, first, best, bestRead, points, qint64(w.marks().size()));
    }
    return 0;
}
