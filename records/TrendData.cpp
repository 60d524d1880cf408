#include "records/TrendData.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <map>

MinMaxDecimator::MinMaxDecimator(qint64 from, qint64 to, int columns)
    : m_from(from), m_span(std::max<qint64>(1, to - from + 1)), m_columns(std::max(1, columns)) {
    m_perSecond = double(m_columns.size()) / double(m_span);
}

void MinMaxDecimator::add(qint64 t, double v) {
    if (t < m_from || t >= m_from + m_span) return;
    ++m_count;
    const qsizetype i = std::min(m_columns.size() - 1, qsizetype(double(t - m_from) * m_perSecond));
    Column& c = m_columns[i];
    if (c.n++ == 0) {
        c.minT = c.maxT = t;
        c.minV = c.maxV = v;
        return;
    }
    if (v < c.minV) {
        c.minV = v;
        c.minT = t;
    }
    if (v > c.maxV) {
        c.maxV = v;
        c.maxT = t;
    }
}

QVector<QPointF> MinMaxDecimator::points() const {
    QVector<QPointF> out;
    out.reserve(m_columns.size() * 2);
    for (const Column& c : m_columns) {
        if (c.n == 0) continue;
        if (c.minT == c.maxT) {
            out.append(QPointF(double(c.minT) * 1000.0, c.minV));
        } else if (c.minT < c.maxT) {
            out.append(QPointF(double(c.minT) * 1000.0, c.minV));
            out.append(QPointF(double(c.maxT) * 1000.0, c.maxV));
        } else {
            out.append(QPointF(double(c.maxT) * 1000.0, c.maxV));
            out.append(QPointF(double(c.minT) * 1000.0, c.minV));
        }
    }
    return out;
}

QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray TrendsCsv(const QVector<CsvSeries>& series, const QTimeZone& zone) {
    QStringList header{QStringLiteral("time")};
    for (const CsvSeries& s : series)
        header << CsvField(s.unit.isEmpty() ? s.label : QStringLiteral("%1 (%2)").arg(s.label, s.unit));
    // Rows by time: the column of each series that has a sample then.
    std::map<qint64, QVector<QString>> rows;
    for (qsizetype k = 0; k < series.size(); ++k) {
        for (const auto& [t, v] : series[k].samples) {
            auto& row = rows[t];
            if (row.isEmpty()) row.resize(series.size());
            row[k] = QString::number(v, 'f', series[k].decimals);
        }
    }
    QByteArray out("\xEF\xBB\xBF");
    out += header.join(QLatin1Char(',')).toUtf8() + "\r\n";
    for (const auto& [t, cells] : rows) {
        out += QDateTime::fromSecsSinceEpoch(t, zone).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8();
        for (const QString& c : cells) out += ',' + c.toUtf8();
        out += "\r\n";
    }
    return out;
}

#include "records/RecordReader.h"

QByteArray EventsCsv(const QVector<StoredEvent>& events, const QTimeZone& zone) {
    QByteArray out("\xEF\xBB\xBF");
    out += "time,kind,user,text\r\n";
    for (const StoredEvent& e : events) {
        out += QDateTime::fromMSecsSinceEpoch(e.ms, zone).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8();
        for (const QString& f : {e.kind, e.user, e.text}) out += ',' + CsvField(f).toUtf8();
        out += "\r\n";
    }
    return out;
}
