#pragma once
// The Trends window: recorded series over a chosen time range, grouped in a
// picker (temperatures with their set points, currents and powers,
// positions, ...), one value axis per unit, warnings marked on the time axis.
// Wheel zooms, a left-button drag zooms to a band, a right-button drag pans, a
// double click goes back to the chosen range; the cross-hair reads every
// shown series at the time under the mouse. It reads the records database
// only, so it works while the screens poll.

#include "records/RecordReader.h"
#include "records/TrendData.h"

#include <QColor>
#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>

class Dialogs;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
struct CsvExportJob;
struct ChartLoad;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TrendChartView;
class QChart;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

class frmTrends : public QWidget {
    Q_OBJECT
public:
    frmTrends(const QString& databasePath, Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmTrends() override;

    // The ranges offered, in seconds; the last entry (0) is "From - To".
    static const QVector<QPair<QString, qint64>>& Ranges();
    // The range box's entry shown after zooming or panning: after the ranges offered.
    static constexpr int CustomIndex = 6;

    // Shows these series (by key) and no others.
    void setShownSeries(const QStringList& keys);
    QStringList shownSeries() const;
    // A fixed range (live follow off), in seconds since the epoch.
    void setRange(qint64 fromSecond, qint64 toSecond);
    qint64 rangeFrom() const { return m_from; }
    qint64 rangeTo() const { return m_to; }
    void setLive(bool live);
    // Reads the shown range again beside the window, and draws it when read.
    void reload();
    // A range is being read (or waits to be).
    bool loading() const { return m_load != nullptr || m_reloadAgain || m_drawNext >= 0; }
    // The drawn points of a shown series (x in ms since the epoch), for tests.
    QVector<QPointF> drawnPoints(const QString& key) const;
    // The pieces a series is drawn in: one more for each gap in its records.
    int drawnLines(const QString& key) const;
    // What the cross-hair reads at a time (ms since the epoch): one line per shown series.
    QStringList readingAt(qint64 ms) const;
    QVector<StoredEvent> marks() const { return m_marks; }
    // The colour a shown series is drawn in.
    QColor colourOf(const QString& key) const;

    // Exports run beside the user interface with a progress bar and Cancel;
    // false when one cannot start (another is running).
    bool exportCsv(const QString& path);
    // size: the picture's size in pixels; empty for the size shown.
    bool exportPng(const QString& path, const QSize& size = QSize());
    // One page of a report; drawn at once.
    bool exportPdf(const QString& path);
    // The chart with its legend laid out for `size` (empty: as shown).
    QImage picture(const QSize& size);
    bool exporting() const { return m_job != nullptr || !m_pngAfterDraw.isEmpty(); }

    QComboBox* cboRange = nullptr;
    QDateTimeEdit* dtFrom = nullptr;
    QDateTimeEdit* dtTo = nullptr;
    QCheckBox* chkLive = nullptr;
    QPushButton* cmdCsv = nullptr;
    QComboBox* cboPicture = nullptr;
    QPushButton* cmdPng = nullptr;
    QTreeWidget* treSeries = nullptr;
    QLabel* lblReading = nullptr;
    QProgressBar* prgExport = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblExport = nullptr;
    QWidget* wgtLegend = nullptr;
    QWidget* wgtChart = nullptr; // the chart with its legend, as the picture shows it

private:
    friend class TrendChartView;
    struct Shown {
        StoredSeries def;
        QLineSeries* line = nullptr;      // in the legend
        QVector<QLineSeries*> pieces; // after gaps, drawn alike
        QVector<QPointF> points;
        QColor colour;
    };

    void fillPicker();
    void rangeChosen();
    void zoomAt(double factor, qint64 centreMs);
    void panBy(qint64 seconds);
    void showReading(qint64 ms);
    void chooseCsv();
    void choosePng();
    StoredSeries seriesByKey(const QString& key) const;
    void fillLegend();
    void showLoaded(const ChartLoad& load);
    void drawSome();
    void drawSeries(Shown& s);
    void startJob(std::function<void()> work, std::function<void()> done);

    Dialogs& m_dialogs;
    QString m_path;
    std::unique_ptr<RecordReader> m_reader;
    QVector<StoredSeries> m_series;
    TrendChartView* m_view = nullptr;
    QChart* m_chart = nullptr;
    QDateTimeAxis* m_timeAxis = nullptr;
    QHash<QString, QValueAxis*> m_unitAxes;
    QVector<Shown> m_shown;
    QVector<StoredEvent> m_marks;
    QTimer* m_liveTimer = nullptr;
    qint64 m_from = 0, m_to = 0;
    qint64 m_reloadedAt = 0; // ms since the epoch
    bool m_filling = false;
    bool m_picked = false; // the first series were chosen for the operator
    bool m_chosenNow = false; // the range box changed in this very choice
    int m_chosenIndex = 1;    // the range chosen last, for going back from "Custom"
    QThread* m_job = nullptr;
    QThread* m_load = nullptr;
    bool m_reloadAgain = false;
    // The loaded series are handed to the chart a slice of the thread's time
    // at a time: the next one to hand over, -1 when none waits.
    static constexpr int kDrawSliceMs = 8;
    qsizetype m_drawNext = -1;
    double m_gapMs = 30000;
    QVector<StoredEvent> m_pendingMarks;
    QString m_pngAfterDraw;
    QSize m_pngSize;
    void atLayoutSize(const QSize& size, const std::function<void()>& draw);
    std::shared_ptr<CsvExportJob> m_csvJob;
    QTimer* m_progressTimer = nullptr;
};
