#pragma once
// What the Trends window draws and exports: long ranges reduced to the lowest
// and highest sample of each pixel column (so a week draws as fast as ten
// minutes and no peak is lost), and the shown range as CSV.

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QTimeZone>
#include <QVector>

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
// it has none); ISO times in `zone`; units in the header; UTF-8 with a byte
// order mark so spreadsheets read the degree sign; CRLF line ends.
QByteArray TrendsCsv(const QVector<CsvSeries>& series, const QTimeZone& zone = QTimeZone::systemTimeZone());

// A CSV field, quoted when it holds a separator, a quote or a line break.
QString CsvField(const QString& text);

struct StoredEvent;
// The event log as CSV: time, kind, user, text; rows as given (newest first).
QByteArray EventsCsv(const QVector<StoredEvent>& events, const QTimeZone& zone = QTimeZone::systemTimeZone());
