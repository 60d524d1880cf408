// The Trends window on a week of records: a synthetic database of 7 days at
// one sample a second for 16 series (the eight temperatures and their set
// points) with a warning raised and cleared every six hours; its size, and
// how long the window takes to show 24 hours and 7 days of all 16; and the
// export of the week as CSV and as a picture: memory, the longest stall of
// the event loop meanwhile, and how late a 100 ms poll ran.
//   lc_bench_trends [--keep FOLDER]

#include "bench/BenchHelp.h"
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
#include <QTimer>
#include <functional>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {
// Resident memory of this process, in kB.
qint64 residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();

    return 0;
}

qint64 folderBytes(const QString& folder) {
    qint64 n = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files)) n += f.size();
    return n;
}
} // namespace

int main(int argc, char** argv) {
    if (AnswerHelp(
            argc, argv,
            "usage: lc_bench_trends [--keep FOLDER]\n"
            "The Trends window on a synthetic week of 16 series: its size, how fast it shows, its exports.\n"
            "  --keep FOLDER  make (or reuse) the database there instead of a temporary folder\n"))
        return 0;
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
    while (w.loading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    std::printf("  window opened with 16 series over 1 h in %lld ms\n", qint64(clock.elapsed()));

    // The longest gap between two ticks of a 5 ms timer while `done` is not:
    // how long the window (and the polling of the controller) would have waited.
    auto stallUntil = [](const std::function<bool()>& done) {
        QElapsedTimer since;
        qint64 worst = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worst = std::max(worst, since.elapsed());
            since.restart();
        });
        since.start();
        tick.start(5);
        while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return std::max(worst, since.elapsed());
    };
    {
        QElapsedTimer idle;
        idle.start();
        std::printf("  the machine now: longest stall of an idle event loop over 3 s: %lld ms\n",
                    stallUntil([&] { return idle.elapsed() > 3000; }));
    }
    double stallMs = 0;
    auto show = [&](qint64 span) {
        QElapsedTimer t;
        t.start();
        w.setRange(end - span, end); // read and reduced beside the window
        // The stall is watched on until the chart has painted its new picture too.
        double readyMs = -1;
        QElapsedTimer after;
        stallMs = double(stallUntil([&] {
            if (readyMs < 0 && !w.loading()) {
                readyMs = double(t.nsecsElapsed()) / 1e6;
                after.start();
            }
            return readyMs >= 0 && after.elapsed() > 150;
        }));
        return readyMs;
    };
    for (const auto& [name, span] : {std::pair{"24 h", qint64(86400)}, std::pair{"7 days", seconds}}) {
        double first = show(span), best = first, worstStall = stallMs;
        for (int i = 0; i < 3; ++i) {
            show(3600);
            const double ms = show(span);
            best = std::min(best, ms);
            worstStall = std::max(worstStall, stallMs);
        }
        qint64 points = 0;
        for (const QString& k : keys) points += w.drawnPoints(k).size();
        std::printf(
            "  %-6s of 16 series: %.0f ms the first time, %.0f ms at best until drawn, longest stall of the"
            " window meanwhile, its paint included, %.0f ms (%lld points drawn, %lld marks)\n",
            name, first, best, worstStall, points, qint64(w.marks().size()));
    }

    // The week as CSV and as a picture, beside the event loop.
    w.setRange(end - seconds, end);
    // The chart's own drawing of the week is measured above, not here.
    while (w.loading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    for (const char* kind : {"CSV", "PNG"}) {
        const QString out = folder + (qstrcmp(kind, "CSV") == 0 ? QStringLiteral("/week.csv") : QStringLiteral("/week.png"));
        const qint64 rss0 = residentKb();
        qint64 peak = rss0, worstGap = 0, worstPollLate = 0;
        QElapsedTimer since, pollSince, total;
        QTimer tick, poll;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worstGap = std::max(worstGap, since.elapsed());
            since.restart();
            peak = std::max(peak, residentKb());
        });
        QObject::connect(&poll, &QTimer::timeout, [&] {
            worstPollLate = std::max(worstPollLate, pollSince.elapsed() - 100);
            pollSince.restart();
        });
        since.start();
        pollSince.start();
        total.start();
        tick.start(5);
        poll.start(100);
        const bool started = qstrcmp(kind, "CSV") == 0 ? w.exportCsv(out) : w.exportPng(out);
        worstGap = std::max(worstGap, since.elapsed());
        since.restart();
        while (started && w.exporting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        std::printf("  export %s of 16 series x 7 days: %.1f s, %.0f MB written, memory +%.0f MB at most, longest "
                    "stall %lld ms, a 100 ms poll at most %lld ms late\n",
                    kind, double(total.elapsed()) / 1000.0, double(QFileInfo(out).size()) / 1e6,
                    double(peak - rss0) / 1024.0, worstGap, worstPollLate);
    }
    return 0;
}
