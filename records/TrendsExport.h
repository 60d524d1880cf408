#pragma once
// The shown range of the Trends window as CSV, streamed: samples are read a
// packed row at a time and written as they are merged into rows, so a week of
// sixteen series costs no more memory than ten minutes. Runs on a thread of
// its own, on a database connection of its own, and can be cancelled.

#include <QString>
#include <QTimeZone>
#include <QVector>
#include <atomic>

struct CsvColumn {
    int seriesId = -1;
    QString label, unit;
    double scale = 1;
    int decimals = 0;
};

struct CsvExportJob {
    QString databasePath, outputPath;
    QVector<CsvColumn> columns;
    qint64 fromSecond = 0, toSecond = 0;
    QTimeZone zone = QTimeZone::systemTimeZone();

    std::atomic<bool> cancel{false};
    std::atomic<int> permille{0}; // how far, by time
    std::atomic<qint64> rows{0};
    // After the run: false with `error` when it failed or was cancelled (then no file is left).
    bool ok = false;
    bool cancelled = false;
    QString error;
};

// Writes the file of `job` atomically; returns job.ok.
bool RunCsvExport(CsvExportJob& job);
