#pragma once
// Which reply words are which recorded series: a table beside the command
// catalogue, from a reading command (and the words sent with it: a motor
// number, a memory address) to named series with their units and scales.
// Also the names of the fault and status bits, and how a setting command's
// words read in their units, for the event log.

#include "link/LinkObserver.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

struct SeriesDef {
    QString key;   // stable name in the database ("temp.1")
    QString label; // "Chiller temperature"
    QString unit;  // "°C"; empty for words without a unit
    double scale = 1; // unit value = raw value x scale
    int decimals = 0;
    QString group; // "Temperatures", "Currents and powers", "Positions", ...
};

struct DecodedSample {
    SeriesDef series;
    qint32 raw = 0;
};

// The samples a good reply carries, in table order; none for replies the table
// does not know.
QVector<DecodedSample> DecodeReply(int code, const QVector<quint16>& sent, const ObservedReply& reply,
                                   int replyWords);

// The samples an acknowledged setting carries: what was set is the new
// value of the series that reads it back (set points, set current, ...).
QVector<DecodedSample> DecodeSetting(int code, const QVector<quint16>& sent);

// Series that hold their value between samples (settings): drawn as steps
// carried to the end of the range.
bool IsHeldSeries(const QString& key);

// Every series the table can produce with a fixed name (motor indexes and
// position hours are numbered from what was sent, and appear as they come).
QVector<SeriesDef> KnownSeries();

// The groups in the order the series picker shows them.
QStringList SeriesGroups();

// What the operator reads for a stored series' label, group and unit, and a
// watched bit's name: the records keep the English words, the windows show them
// translated (anything unknown as stored).
QString SeriesLabelText(const QString& key, const QString& label);
QString SeriesGroupText(const QString& group);
QString SeriesUnitText(const QString& unit);
QString WatchedBitText(const QString& name);

// A word read as its value in the series' unit.
inline double SeriesValue(const SeriesDef& s, qint64 raw) { return double(raw) * s.scale; }
QString FormatSeriesValue(double value, int decimals);

// A bit of a status word that the event log follows.
struct WatchedBit {
    int reply;   // reply code: 249 fault word, 136 control status
    int bit;
    const char* name; // "Water flow 1"
    bool warning;     // true: a warning (asks for attention); false: a status change
    const char* onText;  // for status bits: "on", "open"
    const char* offText;
};
const QVector<WatchedBit>& WatchedBits();

// A setting command and its words as the operator would read them:
// "set current: 12.34 A". Empty for a code that is not a setting.
QString SettingText(int code, const QVector<quint16>& sent);
