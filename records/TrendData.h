#pragma once
// What the Trends window draws and exports: long ranges reduced to the lowest
// and highest sample of each pixel column (so a week draws as fast as ten
// minutes and no peak is lost), and the shown range as CSV.

#include <QByteArray>
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QTimeZone>
#include <QVector>
#include <functional>

class MinMaxDecimator {
public:
    // Samples from `fromSecond` to `toSecond` over `columns` pixel columns.
    MinMaxDecimator(qint64 fromSecond, qint64 toSecond, int columns);
    // Samples come in time order.
    void add(qint64 second, double value);
    // Per column its minimum and maximum in time order (one point when they
    // are the same sample); x in milliseconds since the epoch.
    QVector<QPointF> points() const;
    qint64 count() const { return m_count; }

private:
    struct Column {
        int n = 0;
        qint64 minT = 0, maxT = 0;
        double minV = 0, maxV = 0;
    };
    qint64 m_from, m_span;
    double m_perSecond; // columns a second
    QVector<Column> m_columns;
    qint64 m_count = 0;
};

struct CsvSeries {
    QString label, unit;
    int decimals = 0;
    QVector<QPair<qint64, double>> samples; // seconds since the epoch, value in the unit; time order
};

// One row per time any series has a sample, a column per series (empty where
// it has none); ISO 8601 times in `zone` with their offset from UTC; after a
// clock set back, a last column "pass" (1, 2, ...) so that a spreadsheet can
// sort the rows without mixing the passes; units in the header; UTF-8 with a byte
// order mark so spreadsheets read the degree sign; CRLF line ends.
QByteArray TrendsCsv(const QVector<CsvSeries>& series, const QTimeZone& zone = QTimeZone::systemTimeZone());

// A series' samples in the order they were recorded, one at a time.
class SampleStream {
public:
    virtual ~SampleStream() = default;
    // False at the end.
    virtual bool next(qint64& second, double& value) = 0;
};

// "2026-03-29T03:00:00+02:00": the local time and its offset, so that the
// hour a clock change repeats reads unambiguously.
QByteArray IsoStamp(const QDateTime& stamp);
// The CSV's first line, with the byte order mark.
QByteArray TrendsCsvHeader(const QVector<QPair<QString, QString>>& labelsAndUnits, bool passColumn = false);
// Merges the streams into CSV lines: one per time any series has a sample,
// in time order, a column per stream (empty where it has none). After a clock
// set back, the times recorded twice follow as a second pass rather than
// being merged into the first. `line` gets each line (CRLF ended) and its
// time; it returns false to stop, and then so does this. `passColumn` ends
// each line with its pass (1 the first).
bool MergeCsvRows(const QVector<SampleStream*>& streams, const QVector<int>& decimals, const QTimeZone& zone,
                  const std::function<bool(const QByteArray& line, qint64 second)>& line,
                  bool passColumn = false);

// A CSV field, quoted when it holds a separator, a quote or a line break.
QString CsvField(const QString& text);

struct StoredEvent;
// The event log as CSV: time, kind, user, text; rows as given (newest first).
QByteArray EventsCsv(const QVector<StoredEvent>& events, const QTimeZone& zone = QTimeZone::systemTimeZone());
