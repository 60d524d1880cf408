/*
 * Turns stored samples into what the trend windows draw and export. MinMaxDecimator reduces a time
 * range to at most two points per column: the column's extremes, in time order. The CSV writers
 * emit UTF-8 with a byte order mark, CRLF line ends and ISO-8601 times with their UTC offset.
 * MergeCsvRows joins several time-ordered sample streams into one row per distinct second;
 * TrendsCsv feeds it from in-memory vectors, and EventsCsv writes event log entries in the same
 * format.
 */
#include "records/TrendData.h"

#include <cstdio>

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <vector>

// The range includes both ends, so 0 to 99 spans 100 seconds. Span and column count are kept at 1
// or more, so an empty or reversed range never divides by zero.
MinMaxDecimator::MinMaxDecimator(qint64 from, qint64 to, int columns)
    : m_from(from), m_span(std::max<qint64>(1, to - from + 1)), m_columns(std::max(1, columns)) {
    m_perSecond = double(m_columns.size()) / double(m_span);
}

void MinMaxDecimator::add(qint64 t, double v) {
    if (t < m_from || t >= m_from + m_span) return;
    ++m_count;
    // The column is the sample's share of the span, clamped to the last column against rounding.
    // With span 100 and 10 columns, t = 57 falls in column 5.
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
        // Times are seconds and are sent out as milliseconds on the x axis. A column whose
        // extremes share one time gives one point; otherwise the minimum and maximum are emitted
        // in the order they occurred, so the drawn line keeps its shape.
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
    // Quotes only fields that hold a comma, quote or line break, doubling inner quotes: a"b,c
    // becomes "a""b,c".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray IsoStamp(const QDateTime& stamp) {
    // The offset is in seconds east of UTC: -19800 gives 330 minutes and "-05:30". The % 100 keeps
    // hours to two digits, so the text fits zone's eight bytes with its terminator.
    const int offset = stamp.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    char zone[8];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60 % 100, minutes % 60);
    return stamp.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8() + zone;
}

QByteArray TrendsCsvHeader(const QVector<QPair<QString, QString>>& labelsAndUnits, bool passColumn) {
    QStringList header{QStringLiteral("time")};
    for (const auto& [label, unit] : labelsAndUnits)
        header << CsvField(unit.isEmpty() ? label : QStringLiteral("%1 (%2)").arg(label, unit));
    if (passColumn) header << QStringLiteral("pass");
    // The three leading bytes are the UTF-8 byte order mark.
    return QByteArray("\xEF\xBB\xBF") + header.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

bool MergeCsvRows(const QVector<SampleStream*>& streams, const QVector<int>& decimals, const QTimeZone& zone,
                  const std::function<bool(const QByteArray& line, qint64 second)>& line, bool passColumn) {
    struct Head {
        bool has = false, started = false;
        int pass = 0;
        qint64 t = 0;
        double v = 0;
    };
    QVector<Head> heads(streams.size());
    auto advance = [&](qsizetype k) {
        Head& h = heads[k];
        qint64 t = 0;
        double v = 0;
        h.has = streams[k]->next(t, v);
        if (!h.has) return;
        // A time that does not increase starts a new pass, the same test TrendsCsv uses to decide
        // on the pass column.
        if (h.started && t <= h.t) ++h.pass; // the clock went back: a second pass
        h.started = true;
        h.t = t;
        h.v = v;
    };
    for (qsizetype k = 0; k < streams.size(); ++k)
        advance(k);
    QByteArray out;
    QDateTime stamp;
    qint64 stampSecond = 0;
    for (;;) {
        const Head* first = nullptr;
        // Picks the head with the lowest pass, then the earliest second; on a tie the earlier
        // stream wins.
        for (const Head& h : std::as_const(heads))
            if (h.has && (!first || h.pass < first->pass || (h.pass == first->pass && h.t < first->t)))
                first = &h;
        if (!first) return true;
        const int pass = first->pass;
        const qint64 t = first->t;
        // Consecutive rows are mostly a second apart: move the time on rather than convert it afresh.
        if (!stamp.isValid() || t - stampSecond < 0 || t - stampSecond > 3600)
            stamp = QDateTime::fromSecsSinceEpoch(t, zone);
        else
            stamp = stamp.addSecs(t - stampSecond);
        stampSecond = t;
        out = IsoStamp(stamp);
        for (qsizetype k = 0; k < heads.size(); ++k) {
            out += ',';
            // Every stream with a sample at this pass and second fills its column and advances;
            // the other columns stay empty.
            if (heads[k].has && heads[k].pass == pass && heads[k].t == t) {
                out += QByteArray::number(heads[k].v, 'f', decimals.value(k));
                advance(k);
            }
        }
        if (passColumn) out += ',' + QByteArray::number(pass + 1);
        out += "\r\n";
        // A false return from the callback stops the merge, and the function returns false; once
        // all streams run out it returns true.
        if (!line(out, t)) return false;
    }
}

namespace {
class VectorStream : public SampleStream {
public:
    explicit VectorStream(const QVector<QPair<qint64, double>>& samples) : m_samples(samples) {}
    bool next(qint64& t, double& v) override {
        if (m_at >= m_samples.size()) return false;
        t = m_samples[m_at].first;
        v = m_samples[m_at].second;
        ++m_at;
        return true;
    }

private:
    const QVector<QPair<qint64, double>>& m_samples;
    qsizetype m_at = 0;
};
} // namespace

QByteArray TrendsCsv(const QVector<CsvSeries>& series, const QTimeZone& zone) {
    QVector<QPair<QString, QString>> names;
    QVector<int> decimals;
    std::vector<VectorStream> streams;
    // The reserve keeps the streams from moving as they are added, so the pointers taken from
    // back() stay valid.
    streams.reserve(size_t(series.size()));
    QVector<SampleStream*> pointers;
    for (const CsvSeries& s : series) {
        names.append({s.label, s.unit});
        decimals.append(s.decimals);
        streams.emplace_back(s.samples);
        pointers.append(&streams.back());
    }
    // The pass column is added only when some series has a time that is not after the time before
    // it.
    bool wentBack = false;
    for (const CsvSeries& s : series)
        for (qsizetype i = 1; i < s.samples.size() && !wentBack; ++i)
            wentBack = s.samples[i].first <= s.samples[i - 1].first;
    QByteArray out = TrendsCsvHeader(names, wentBack);
    MergeCsvRows(
        pointers, decimals, zone,
        [&out](const QByteArray& line, qint64) {
            out += line;
            return true;
        },
        wentBack);
    return out;
}

#include "records/RecordReader.h"

QByteArray EventsCsv(const QVector<StoredEvent>& events, const QTimeZone& zone) {
    QByteArray out("\xEF\xBB\xBF");
    out += "time,kind,user,text\r\n";
    for (const StoredEvent& e : events) {
        // Event times are milliseconds; the stamp shows whole seconds.
        out += IsoStamp(QDateTime::fromMSecsSinceEpoch(e.ms, zone));
        for (const QString& f : {e.kind, e.user, e.text}) out += ',' + CsvField(f).toUtf8();
        out += "\r\n";
    }
    return out;
}
