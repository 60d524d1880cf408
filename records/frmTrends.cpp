/*
 * The Trends window: a tree of recorded series to pick from, a range combo with date fields and a
 * Live box, the chart and a legend below it, and exports as CSV, PNG or PDF. reload takes the
 * shown range and the checked series into a ChartLoad that loadChart reads and reduces to pixel
 * columns on a thread; showLoaded then sets colours and axes, and drawSome hands the series to the
 * chart a few at a time before drawing the legend and the warning marks. Only one read or draw
 * runs at a time: a request meanwhile sets m_reloadAgain and is read once the current one is done.
 * TrendChartView turns wheel and drags into zoomAt, setRange and panBy, and paints the cross-hair
 * and warnings over the chart. A CSV export and a PNG write each run on a job thread; a PDF is
 * written on this thread, and a picture asked for while loading waits for the draw.
 */
#include "records/frmTrends.h"

#include "link/Dialogs.h"
#include "platform/Accessible.h"
#include "records/SeriesTable.h"
#include "records/TrendsExport.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QRubberBand>
#include <QSaveFile>
#include <QSplitter>
#include <QStandardItemModel>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// The Live timer's interval, and the least time between two Live reloads.
constexpr int LiveRefreshMs = 2000;
// setRange extends a range shorter than this at its end, and cuts one longer than MaxSpanSeconds
// at its start.
constexpr qint64 MinSpanSeconds = 20;
constexpr qint64 MaxSpanSeconds = 400LL * 86400;
// The one group expanded each time the picker is filled.
const QString kTemperatures = QStringLiteral("Temperatures");

qint64 nowSecond() { return QDateTime::currentSecsSinceEpoch(); }

// A series as the picker and the legend name it, in the operator's words.
QString caption(const StoredSeries& s) {
    const QString label = SeriesLabelText(s.key, s.label);
    return s.unit.isEmpty() ? label
                            : label + QStringLiteral(" (") + SeriesUnitText(s.unit) + QLatin1Char(')');
}

// Sixteen colours told apart at a glance, on white and in the picture.
const QColor kPalette[] = {
    QColor(31, 119, 180),  QColor(214, 39, 40), QColor(44, 160, 44),   QColor(255, 127, 14),
    QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(23, 190, 207),
    QColor(188, 189, 34),  QColor(0, 0, 128),   QColor(128, 128, 128), QColor(0, 128, 128),
    QColor(128, 0, 0),     QColor(60, 60, 60),  QColor(255, 215, 0),   QColor(0, 200, 120),
};
// When every palette colour is in use, further series get a colour from a hash of their key.
constexpr int kPaletteSize = int(sizeof kPalette / sizeof kPalette[0]);

// Seconds up to two hours, minutes up to two days, and the date beyond: a 24 h range (86400 s)
// reads "HH:mm".
QString axisFormat(qint64 span) {
    if (span <= 2 * 3600) return QStringLiteral("HH:mm:ss");
    if (span <= 2 * 86400) return QStringLiteral("HH:mm");
    return QStringLiteral("dd.MM. HH:mm");
}

// Temperatures with their set points side by side: "temp.3" then "tempset.3".
bool pickerOrder(const StoredSeries& a, const StoredSeries& b) {
    // temp.n ranks 2n and tempset.n ranks 2n + 1, so temp.3 (6) comes just before tempset.3 (7);
    // other keys rank 1000 and keep their id order. A number that does not parse ranks as 0.
    auto rank = [](const StoredSeries& s) {
        if (s.key.startsWith(QLatin1String("tempset."))) return s.key.mid(8).toInt() * 2 + 1;
        if (s.key.startsWith(QLatin1String("temp."))) return s.key.mid(5).toInt() * 2;
        return 1000;
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    return a.id < b.id;
}
} // namespace

// The chart with the mouse handling and what is drawn over it: the
// cross-hair, the warning marks and the zoom band.
class TrendChartView : public QChartView {
public:
    // Under the time axis, its labels and its title, in the chart's bottom
    // margin: raised marks in the first row, cleared ones this far below.
    static constexpr double ClearedRow = 11;
    // QChartView's own rubber band is off: a zoom here asks the window for a new range, which is
    // read and reduced again, rather than scaling the points already drawn.
    TrendChartView(QChart* chart, frmTrends& owner) : QChartView(chart), m_owner(owner) {
        setObjectName(QStringLiteral("chtTrends"));
        setMouseTracking(true);
        setRenderHint(QPainter::Antialiasing, false);
        setRubberBand(QChartView::NoRubberBand);
    }

protected:
    // 120 units make one wheel notch. Each notch forward narrows the range by 0.8 about the time
    // under the pointer, and each back widens it by 1.25: one notch forward on an hour gives 2880
    // s.
    void wheelEvent(QWheelEvent* e) override {
        const double steps = e->angleDelta().y() / 120.0;
        if (steps == 0) return;
        m_owner.zoomAt(std::pow(0.8, steps), timeAt(e->position().x()));
        e->accept();
    }
    // Left starts a zoom band over the plot's full height; right or middle starts a pan. The
    // pointer's x is kept for both.
    void mousePressEvent(QMouseEvent* e) override {
        m_pressX = e->position().x();
        m_lastX = m_pressX;
        if (e->button() == Qt::LeftButton) {
            if (!m_band) m_band = new QRubberBand(QRubberBand::Rectangle, viewport());
            m_band->setGeometry(QRect(int(m_pressX), int(plot().top()), 0, int(plot().height())));
            m_band->show();
            m_mode = Band;
        } else if (e->button() == Qt::RightButton || e->button() == Qt::MiddleButton) {
            m_mode = Pan;
            m_panned = 0;
        }
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const double x = e->position().x();
        if (m_mode == Band && m_band) {
            m_band->setGeometry(QRect(QPoint(int(std::min(m_pressX, x)), int(plot().top())),
                                      QPoint(int(std::max(m_pressX, x)), int(plot().bottom()))));
        } else if (m_mode == Pan) {
            // The chart moves with the mouse at once; the new range is read only on release.
            // m_panned sums the pixels, positive when dragged left, which moves toward later
            // times.
            chart()->scroll(m_lastX - x, 0);
            m_panned += m_lastX - x;
            m_lastX = x;
        }
        m_cross = x;
        m_owner.showReading(timeAt(x));
        viewport()->update();
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const double x = e->position().x();
        if (m_mode == Band) {
            if (m_band) m_band->hide();
            // A drag under 4 pixels counts as a click and changes nothing. The band's ends become
            // seconds and the range is at least MinSpanSeconds.
            if (std::abs(x - m_pressX) >= 4) {
                const qint64 a = timeAt(std::min(m_pressX, x)) / 1000, b = timeAt(std::max(m_pressX, x)) / 1000;
                m_owner.setRange(a, std::max(a + MinSpanSeconds, b));
            }
        } else if (m_mode == Pan && plot().width() > 0) {
            // For an hour across 900 pixels, 4 s a pixel: a 50-pixel drag to the left pans 200 s
            // later.
            const double secondsPerPixel = double(m_owner.m_to - m_owner.m_from) / plot().width();
            m_owner.panBy(qint64(std::llround(m_panned * secondsPerPixel)));
        }
        m_mode = None;
        e->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // Back to the range last chosen in the combo.
        m_owner.rangeChosen();
        e->accept();
    }
    void leaveEvent(QEvent* e) override {
        m_cross = -1;
        viewport()->update();
        QChartView::leaveEvent(e);
    }
    void drawForeground(QPainter* p, const QRectF& rect) override {
        QChartView::drawForeground(p, rect);
        const QRectF area = plot();
        if (!m_owner.m_timeAxis || area.width() <= 0) return;
        // Warnings on the time axis: red when raised, a band while raised, and
        // green when cleared in a row of their own below, so that neither
        // hides the other when a warning lasted less than a pixel.
        const QVector<StoredEvent>& marks = m_owner.m_marks;
        // The text before " warning", which pairs a raised mark with its cleared one.
        auto name = [](const StoredEvent& e) { return e.text.section(QLatin1String(" warning"), 0, 0); };
        // Not over the axis's labels, which would then be unreadable where warnings were many.
        const double row = marksTop();
        p->setPen(Qt::NoPen);
        // Each raised mark's band runs to the first cleared mark of the same name later in the
        // list, or to the plot's right edge when none follows; it is clipped to the plot and at
        // least a pixel wide.
        for (qsizetype i = 0; i < marks.size(); ++i) {
            if (marks[i].mark <= 0) continue;
            double end = area.right();
            for (qsizetype j = i + 1; j < marks.size(); ++j)
                if (marks[j].mark < 0 && name(marks[j]) == name(marks[i])) {
                    end = xAt(double(marks[j].ms));
                    break;
                }
            const double start = std::max(area.left(), xAt(double(marks[i].ms)));
            end = std::min(area.right(), end);
            if (end < area.left() || start > area.right()) continue;
            p->setBrush(QColor(210, 30, 30, 60));
            p->drawRect(QRectF(QPointF(start, row), QPointF(std::max(end, start + 1), row + 4)));
        }
        // Raised marks get a dashed line over the plot and a red triangle in the first row;
        // cleared marks get a green triangle ClearedRow pixels lower.
        for (int pass = 0; pass < 2; ++pass) {
            for (const StoredEvent& e : marks) {
                if ((pass == 0) != (e.mark < 0)) continue;
                const double x = xAt(double(e.ms));
                if (x < area.left() || x > area.right()) continue;
                if (e.mark > 0) {
                    p->setPen(QPen(QColor(210, 30, 30, 90), 1, Qt::DashLine));
                    p->drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
                }
                p->setPen(Qt::NoPen);
                if (e.mark > 0) {
                    p->setBrush(QColor(210, 30, 30));
                    const QPointF tip(x, row);
                    p->drawPolygon(QPolygonF({tip, tip + QPointF(-5, 9), tip + QPointF(5, 9)}));
                } else {
                    p->setBrush(QColor(30, 150, 60));
                    const QPointF tip(x, row + ClearedRow);
                    p->drawPolygon(QPolygonF({tip, tip + QPointF(-4, 7), tip + QPointF(4, 7)}));
                }
            }
        }
        // m_cross is -1 after the pointer leaves, which hides the cross-hair.
        if (m_cross >= area.left() && m_cross <= area.right()) {
            p->setPen(QPen(QColor(60, 60, 60), 1));
            p->drawLine(QPointF(m_cross, area.top()), QPointF(m_cross, area.bottom()));
        }
    }

private:
    enum Mode { None, Band, Pan };
    QRectF plot() const { return chart()->plotArea(); }
    // The top of the margin kept free for the marks below everything the axis draws.
    double marksTop() const { return chart()->geometry().bottom() - chart()->margins().bottom() + 1; }
    // Position on the time axis (ms since the epoch) of a viewport x.
    qint64 timeAt(double x) const {
        // With the plot at x 100 to 1000 and an hour shown, x 550 is half-way: the range's start
        // plus 1 800 000 ms. A plot with no width gives the range's start.
        const QRectF a = plot();
        if (a.width() <= 0) return m_owner.m_from * 1000;
        const double f = (x - a.left()) / a.width();
        return qint64(std::llround(double(m_owner.m_from) * 1000.0 +
                                   f * double(m_owner.m_to - m_owner.m_from) * 1000.0));
    }
    // The inverse of timeAt; drawForeground calls it only when the plot has width.
    double xAt(double ms) const {
        const QRectF a = plot();
        const double span = double(m_owner.m_to - m_owner.m_from) * 1000.0;
        return a.left() + (ms - double(m_owner.m_from) * 1000.0) / span * a.width();
    }

    frmTrends& m_owner;
    QRubberBand* m_band = nullptr;
    Mode m_mode = None;
    double m_pressX = 0, m_lastX = 0, m_panned = 0;
    double m_cross = -1;
};

// Spans in seconds, in the combo's order; 0 marks "From - To", where the dates are typed. The
// labels are passed through tr when the combo is filled.
const QVector<QPair<QString, qint64>>& frmTrends::Ranges() {
    static const QVector<QPair<QString, qint64>> ranges = {
        {QString::fromLatin1(QT_TRANSLATE_NOOP("frmTrends", "10 min")), 600},
        {QStringLiteral("1 h"), 3600},
        {QStringLiteral("8 h"), 8 * 3600},
        {QStringLiteral("24 h"), 24 * 3600},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("frmTrends", "7 days")), 7 * 86400},
        {QString::fromLatin1(QT_TRANSLATE_NOOP("frmTrends", "From - To")), 0}};
    return ranges;
}

frmTrends::frmTrends(const QString& databasePath, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_path(databasePath) {
    setObjectName(QStringLiteral("frmTrends"));
    setWindowTitle(tr("Trends"));
    resize(1000, 600);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* rangeLabel = new QLabel(tr("Range:"), this);
    bar->addWidget(rangeLabel);
    cboRange = new QComboBox(this);
    cboRange->setObjectName(QStringLiteral("cboRange"));
    rangeLabel->setBuddy(cboRange);
    cboRange->setAccessibleName(tr("Range"));
    for (const auto& r : Ranges())
        cboRange->addItem(tr(r.first.toUtf8().constData()));
    // Shown, not chosen: the range after zooming or panning.
    cboRange->addItem(tr("Custom"));
    // "Custom" is shown after a zoom or pan but cannot be picked from the list.
    if (auto* model = qobject_cast<QStandardItemModel*>(cboRange->model()))
        model->item(CustomIndex)->setEnabled(false);
    // An hour at first.
    cboRange->setCurrentIndex(1);
    bar->addWidget(cboRange);
    dtFrom = new QDateTimeEdit(this);
    dtFrom->setObjectName(QStringLiteral("dtFrom"));
    dtTo = new QDateTimeEdit(this);
    dtTo->setObjectName(QStringLiteral("dtTo"));
    // The dates can be edited only under "From - To"; elsewhere they show the range drawn.
    for (QDateTimeEdit* e : {dtFrom, dtTo}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
        e->setCalendarPopup(true);
        e->setEnabled(false);
    }
    dtFrom->setAccessibleName(tr("From"));
    dtTo->setAccessibleName(tr("To"));
    bar->addWidget(dtFrom);
    bar->addWidget(new QLabel(tr("to"), this));
    bar->addWidget(dtTo);
    chkLive = new QCheckBox(tr("Live"), this);
    chkLive->setObjectName(QStringLiteral("chkLive"));
    chkLive->setToolTip(tr("Follow new samples as they are recorded"));
    chkLive->setChecked(true);
    bar->addWidget(chkLive);
    bar->addStretch(1);
    cmdCsv = new QPushButton(tr("Export CSV..."), this);
    cmdCsv->setObjectName(QStringLiteral("cmdCsv"));
    cboPicture = new QComboBox(this);
    cboPicture->setObjectName(QStringLiteral("cboPicture"));
    cboPicture->setToolTip(tr("The size of an exported PNG picture"));
    cboPicture->setAccessibleName(tr("Picture size"));
    cboPicture->addItem(tr("As shown"), QSize());
    for (const QSize& size : {QSize(1920, 1080), QSize(2560, 1440), QSize(3840, 2160)})
        cboPicture->addItem(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()), size);
    // 1920 x 1080 at first; "As shown" carries an invalid size, which picture() takes as the
    // chart's own size.
    cboPicture->setCurrentIndex(1);
    cmdPng = new QPushButton(tr("Export Picture..."), this);
    cmdPng->setObjectName(QStringLiteral("cmdPng"));
    cmdPng->setToolTip(tr("The chart with its legend as a PNG picture, or as a PDF page for reports"));
    bar->addWidget(cmdCsv);
    bar->addWidget(cboPicture);
    bar->addWidget(cmdPng);
    layout->addLayout(bar);
    auto* progress = new QHBoxLayout;
    lblExport = new QLabel(this);
    lblExport->setObjectName(QStringLiteral("lblExport"));
    accessible::setReadoutName(lblExport, tr("Export"));
    prgExport = new QProgressBar(this);
    prgExport->setObjectName(QStringLiteral("prgExport"));
    prgExport->setRange(0, 1000);
    prgExport->setTextVisible(false);
    prgExport->setAccessibleName(tr("Export progress"));
    prgExport->hide();
    // Hidden until an export runs.
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->hide();
    // Their room is kept while they are hidden: an export that showed them
    // would otherwise shrink the chart and redraw every point it holds.
    for (QWidget* w : {static_cast<QWidget*>(prgExport), static_cast<QWidget*>(cmdCancel)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    progress->addWidget(lblExport, 1);
    progress->addWidget(prgExport, 1);
    progress->addWidget(cmdCancel);
    layout->addLayout(progress);

    auto* split = new QSplitter(this);
    treSeries = new QTreeWidget(split);
    treSeries->setObjectName(QStringLiteral("treSeries"));
    treSeries->setHeaderLabel(tr("Series"));
    treSeries->setAccessibleName(tr("Series"));
    treSeries->setMinimumWidth(200);
    m_chart = new QChart;
    // The chart's own legend cuts names short when there are many: ours below it wraps instead.
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(4, 4, 4, 22)); // room for the warning marks, raised and cleared
    m_timeAxis = new QDateTimeAxis;
    m_timeAxis->setTitleText(tr("time"));
    m_timeAxis->setTickCount(7);
    m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
    m_view = new TrendChartView(m_chart, *this);
    m_view->setAccessibleName(tr("Chart"));
    wgtChart = new QWidget(split);
    wgtChart->setObjectName(QStringLiteral("wgtChart"));
    wgtChart->setAutoFillBackground(true);
    wgtChart->setBackgroundRole(QPalette::Base);
    auto* chartLayout = new QVBoxLayout(wgtChart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(m_view, 1);
    wgtLegend = new QWidget(wgtChart);
    wgtLegend->setObjectName(QStringLiteral("wgtLegend"));
    new QGridLayout(wgtLegend);
    chartLayout->addWidget(wgtLegend);
    split->addWidget(treSeries);
    split->addWidget(wgtChart);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    lblReading = new QLabel(this);
    lblReading->setObjectName(QStringLiteral("lblReading"));
    accessible::setReadoutName(lblReading, tr("Reading"));
    lblReading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblReading->setMinimumHeight(lblReading->fontMetrics().height() * 2);
    lblReading->setWordWrap(true);
    layout->addWidget(lblReading);

    // Made before fillPicker, which reads the series through it.
    m_reader = std::make_unique<RecordReader>(m_path);
    fillPicker();
    // Wide enough for the names shown at first (longer in some languages), within reason.
    treSeries->resizeColumnToContents(0);
    // The picker's width within 230 to 330 pixels, the rest of the window's 1000 going to the
    // chart.
    const int picker = std::clamp(treSeries->columnWidth(0) + 2 * treSeries->frameWidth() + 4, 230, 330);
    split->setSizes({picker, 1000 - picker});

    // A range chosen again applies again (after Live was turned off, say).
    connect(cboRange, &QComboBox::currentIndexChanged, this, [this] {
        rangeChosen();
        m_chosenNow = true; // the activation that follows is this same choice
        QTimer::singleShot(0, this, [this] { m_chosenNow = false; });
    });
    connect(cboRange, &QComboBox::activated, this, [this] {
        if (!m_chosenNow) rangeChosen();
        m_chosenNow = false;
    });
    connect(dtFrom, &QDateTimeEdit::dateTimeChanged, this, [this] {
        // The dates are set under signal blockers elsewhere, so this runs only when the user edits
        // them under "From - To".
        if (dtFrom->isEnabled()) setRange(dtFrom->dateTime().toSecsSinceEpoch(), dtTo->dateTime().toSecsSinceEpoch());
    });
    connect(dtTo, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (dtTo->isEnabled()) setRange(dtFrom->dateTime().toSecsSinceEpoch(), dtTo->dateTime().toSecsSinceEpoch());
    });
    // Turning Live on goes back to the chosen range, ending at now; turning it off only stops the
    // following.
    connect(chkLive, &QCheckBox::toggled, this, [this](bool on) {
        if (on) rangeChosen();
    });
    // Ticks set while the picker is being filled do not reload one by one.
    connect(treSeries, &QTreeWidget::itemChanged, this, [this] {
        if (!m_filling) reload();
    });
    connect(cmdCsv, &QPushButton::clicked, this, &frmTrends::chooseCsv);
    connect(cmdPng, &QPushButton::clicked, this, &frmTrends::choosePng);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // Only a CSV export has a flag to ask it to stop.
        if (m_csvJob) m_csvJob->cancel = true;
    });
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    // The export's progress in permille, polled ten times a second.
    connect(m_progressTimer, &QTimer::timeout, this, [this] {
        if (m_csvJob) prgExport->setValue(m_csvJob->permille.load());
    });
    m_liveTimer = new QTimer(this);
    m_liveTimer->setInterval(LiveRefreshMs);
    connect(m_liveTimer, &QTimer::timeout, this, [this] {
        if (!chkLive->isChecked()) return;
        fillPicker(); // series recorded since the window opened join the list
        const qint64 span = m_to - m_from;
        // A long range moves by a pixel column only every so often: redrawn then,
        // so following a week costs the program no more than following an hour.
        const double width = std::max(100.0, m_chart->plotArea().width());
        // A pixel column's time, at least the timer's interval: a week (604800 s) over 1000 pixels
        // reloads every 604800 ms, about ten minutes; an hour over 1000 pixels every 3600 ms.
        const qint64 due = std::max<qint64>(LiveRefreshMs, qint64(double(span) * 1000.0 / width));
        if (QDateTime::currentMSecsSinceEpoch() - m_reloadedAt < due) return;
        m_to = nowSecond();
        // The span stays as it was; the range slides to end at now.
        m_from = m_to - span;
        reload();
    });
    m_liveTimer->start();
    rangeChosen();
}

// Waits for a chart read and an export still running before their QThread objects are deleted; a
// CSV export is asked to stop first so the wait is short.
frmTrends::~frmTrends() {
    if (m_load) {
        m_load->wait();
        delete m_load;
    }
    if (m_job) {
        if (m_csvJob) m_csvJob->cancel = true;
        m_job->wait();
        delete m_job;
    }
}

// Rebuilds the tree only the first time and when the number of series changed. The keys checked
// before are taken before the tree is cleared and checked again. Groups follow SeriesGroups, then
// any other group in the order its series are met; a group with no series gets no item.
void frmTrends::fillPicker() {
    if (!m_reader->isOpen()) m_reader = std::make_unique<RecordReader>(m_path);
    const QStringList shown = shownSeries();
    const QVector<StoredSeries> all = m_reader->series();
    if (!m_series.isEmpty() && all.size() == m_series.size()) return;
    m_series = all;
    m_filling = true;
    treSeries->clear();
    QStringList groups = SeriesGroups();
    for (const StoredSeries& s : std::as_const(m_series))
        if (!groups.contains(s.group)) groups << s.group;
    QVector<StoredSeries> sorted = m_series;
    std::stable_sort(sorted.begin(), sorted.end(), pickerOrder);
    // The default series are checked on the first fill that finds series, not merely the first
    // call.
    const bool first = !m_picked;
    m_picked = m_picked || !m_series.isEmpty();
    for (const QString& g : std::as_const(groups)) {
        QTreeWidgetItem* group = nullptr;
        for (const StoredSeries& s : std::as_const(sorted)) {
            if (s.group != g) continue;
            if (!group) {
                group = new QTreeWidgetItem(treSeries, {SeriesGroupText(g)});
                group->setFlags(Qt::ItemIsEnabled);
                group->setExpanded(g == kTemperatures);
            }
            auto* item = new QTreeWidgetItem(group, {caption(s)});
            item->setToolTip(0, item->text(0));
            item->setData(0, Qt::UserRole, s.key);
            // Group items can only be expanded; series can be checked.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // At first: the diode and chiller temperatures with their set points.
            const bool on = first ? (s.key == QLatin1String("temp.0") || s.key == QLatin1String("tempset.0") ||
                                     s.key == QLatin1String("temp.1") || s.key == QLatin1String("tempset.1"))
                                  : shown.contains(s.key);
            item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_filling = false;
}

// An empty StoredSeries when no key matches.
StoredSeries frmTrends::seriesByKey(const QString& key) const {
    for (const StoredSeries& s : m_series)
        if (s.key == key) return s;
    return {};
}

// The checked keys in the tree's order, which is the order reload adds new series in.
QStringList frmTrends::shownSeries() const {
    QStringList keys;
    for (int g = 0; g < treSeries->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = treSeries->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->checkState(0) == Qt::Checked)
                keys << group->child(i)->data(0, Qt::UserRole).toString();
    }
    return keys;
}

// The picker is filled first so that keys recorded since can be checked; the flag keeps each tick
// from reloading, and one reload follows.
void frmTrends::setShownSeries(const QStringList& keys) {
    fillPicker();
    m_filling = true;
    for (int g = 0; g < treSeries->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = treSeries->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            group->child(i)->setCheckState(
                0, keys.contains(group->child(i)->data(0, Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    reload();
}

// Applies the combo's range: under "From - To" it turns Live off and keeps the dates; any other
// range ends at now with Live on.
void frmTrends::rangeChosen() {
    // After zooming, back to the range chosen last.
    if (cboRange->currentIndex() == CustomIndex) {
        // Blocked, so putting back the chosen index does not come back here through
        // currentIndexChanged.
        const QSignalBlocker block(cboRange);
        cboRange->setCurrentIndex(m_chosenIndex);
    }
    m_chosenIndex = cboRange->currentIndex();
    // An index beyond Ranges gives a span of 0 and is taken as "From - To".
    const qint64 span = Ranges().value(cboRange->currentIndex()).second;
    const bool fromTo = span == 0;
    dtFrom->setEnabled(fromTo);
    dtTo->setEnabled(fromTo);
    if (fromTo) {
        chkLive->setChecked(false);
        // With no valid range held, the dates start at the last hour.
        if (m_to <= m_from) {
            m_to = nowSecond();
            m_from = m_to - 3600;
        }
        const QSignalBlocker a(dtFrom), b(dtTo);
        dtFrom->setDateTime(QDateTime::fromSecsSinceEpoch(m_from));
        dtTo->setDateTime(QDateTime::fromSecsSinceEpoch(m_to));
        reload();
        return;
    }
    {
        // Blocked, so the toggled handler does not apply the range a second time.
        const QSignalBlocker block(chkLive);
        chkLive->setChecked(true);
    }
    m_to = nowSecond();
    m_from = m_to - span;
    reload();
}

void frmTrends::setLive(bool live) { chkLive->setChecked(live); }

// Any range set by zoom, pan, band or dates: the combo shows "Custom" unless "From - To" is
// chosen, and Live is turned off.
void frmTrends::setRange(qint64 from, qint64 to) {
    // A range of its own; "From - To" keeps its dates.
    if (cboRange->currentIndex() != int(Ranges().size()) - 1) {
        const QSignalBlocker block(cboRange);
        cboRange->setCurrentIndex(CustomIndex);
        dtFrom->setEnabled(false);
        dtTo->setEnabled(false);
    }
    // From 1000 to 1005 becomes 1000 to 1020. A range over 400 days keeps its end and moves its
    // start.
    if (to - from < MinSpanSeconds) to = from + MinSpanSeconds;
    if (to - from > MaxSpanSeconds) from = to - MaxSpanSeconds;
    {
        const QSignalBlocker block(chkLive);
        chkLive->setChecked(false);
    }
    m_from = from;
    m_to = to;
    reload();
}

// The time under the pointer stays where it is: a range of 0 to 3600 s zoomed by 0.8 about 900 s
// becomes 180 to 3060.
void frmTrends::zoomAt(double factor, qint64 centreMs) {
    const double c = double(centreMs) / 1000.0;
    const qint64 from = qint64(std::llround(c - (c - double(m_from)) * factor));
    const qint64 to = qint64(std::llround(c + (double(m_to) - c) * factor));
    setRange(from, to);
}

void frmTrends::panBy(qint64 seconds) { setRange(m_from + seconds, m_to + seconds); }

// What the chart shows of a range, read and reduced beside the window on a
// connection of its own.
struct ChartLoad {
    QString path;
    // `now` is when the request was made: a held value is drawn up to it and not into a range's
    // future.
    qint64 from = 0, to = 0, now = 0;
    // The plot's width in pixels, at least 100; the number of decimator columns.
    int columns = 100;
    QVector<StoredSeries> series;
    // In the order of `series`; showLoaded matches them to m_shown by index.
    QVector<QVector<QPointF>> points; // per series
    QVector<StoredEvent> marks;
};

namespace {
// Runs on the loader's thread with a RecordReader of its own, and touches nothing of the window. A
// clock set back starts a new decimator, so a series' points can go back in time where the second
// pass begins; drawSeries splits the line there.
void loadChart(ChartLoad& job) {
    RecordReader reader(job.path);
    for (const StoredSeries& def : std::as_const(job.series)) {
        auto d = std::make_unique<MinMaxDecimator>(job.from, job.to, job.columns);
        QVector<QPointF> points;
        const double scale = def.scale;
        // A setting holds its value: from the last one before the range, to now.
        const bool held = IsHeldSeries(def.key);
        std::optional<double> last;
        if (held)
            if (const auto before = reader.lastBefore(def.id, job.from)) last = double(before->second) * scale;
        // The value held before the range is placed at its left edge, so the line starts there
        // rather than at the first sample.
        if (last) d->add(job.from, *last);
        qint64 lastT = job.from;
        bool any = false;
        reader.samples(def.id, job.from, job.to, [&](qint64 t, qint32 v) {
            // A sample at or before the one before it: the points so far are kept and a new
            // decimator takes the second pass.
            if (any && t <= lastT) {
                // The clock was set back: the second pass over the same times
                // is a line of its own, after the first, not a band with it.
                points += d->points();
                d = std::make_unique<MinMaxDecimator>(job.from, job.to, job.columns);
            } else if (held && last && *last != double(v) * scale && t - 1 > lastT) {
                d->add(t - 1, *last); // steps, not slopes, between the values a setting held
            }
            any = true;
            d->add(t, double(v) * scale);
            last = double(v) * scale;
            lastT = t;
        });
        const qint64 end = std::min(job.to, job.now);
        // A held value's line reaches now, or the range's end when that is earlier.
        if (held && last && end > lastT) d->add(end, *last);
        points += d->points();
        job.points.append(points);
    }
    // In milliseconds, up to the last millisecond of the range's last second.
    job.marks = reader.warningMarks(job.from * 1000, job.to * 1000 + 999);
}
} // namespace

// Removes series no longer checked, adds new ones empty, and starts a read of every shown series
// on a thread. m_reloadedAt is set even when the request only waits, so the Live timer does not
// ask again at once.
void frmTrends::reload() {
    m_reloadedAt = QDateTime::currentMSecsSinceEpoch();
    // One read at a time; a request meanwhile is read when it is done and drawn.
    if (m_load || m_drawNext >= 0) {
        m_reloadAgain = true;
        return;
    }
    m_reloadAgain = false;
    if (!m_reader->isOpen()) {
        m_reader = std::make_unique<RecordReader>(m_path);
        fillPicker();
    }
    const QStringList keys = shownSeries();
    // Series no longer shown go; the others get their points replaced.
    for (qsizetype i = m_shown.size() - 1; i >= 0; --i) {
        if (keys.contains(m_shown[i].def.key)) continue;
        for (QLineSeries* piece : std::as_const(m_shown[i].pieces)) {
            m_chart->removeSeries(piece);
            delete piece;
        }
        m_chart->removeSeries(m_shown[i].line);
        delete m_shown[i].line;
        m_shown.removeAt(i);
    }
    // Series already shown keep their place, and so their colour; new ones go at the end.
    for (const QString& key : keys) {
        if (std::any_of(m_shown.cbegin(), m_shown.cend(), [&](const Shown& s) { return s.def.key == key; })) continue;
        Shown s;
        s.def = seriesByKey(key);
        // A key no longer among the recorded series is skipped.
        if (s.def.id < 0) continue;
        s.line = new QLineSeries;
        s.line->setName(caption(s.def));
        m_chart->addSeries(s.line);
        s.line->attachAxis(m_timeAxis);
        m_shown.append(s);
    }
    // Shared by the thread and the finished handler, so it lives until both are done with it.
    auto job = std::make_shared<ChartLoad>();
    job->path = m_path;
    job->from = m_from;
    job->to = m_to;
    job->now = nowSecond();
    job->columns = std::max(100, int(m_chart->plotArea().width() > 0 ? m_chart->plotArea().width() : width()));
    for (const Shown& s : std::as_const(m_shown)) job->series.append(s.def);
    m_load = QThread::create([job] { loadChart(*job); });
    // Queued to this object's thread, where the points are handed to the chart.
    connect(m_load, &QThread::finished, this, [this, job] {
        m_load->deleteLater();
        m_load = nullptr;
        // The result is for a range or series no longer asked for: it is dropped and read again.
        if (m_reloadAgain) {
            reload(); // the range or the series changed meanwhile
            return;
        }
        showLoaded(*job);
    });
    m_load->start();
}

// Points go to their series, the axes get their ranges, colours and pens are set, and the chart is
// emptied; drawing follows in drawSome.
void frmTrends::showLoaded(const ChartLoad& job) {
    const int columns = job.columns;
    QHash<QString, QPair<double, double>> unitRange;
    // One value range per unit, over every series that shares it.
    for (qsizetype i = 0; i < m_shown.size() && i < job.points.size(); ++i) {
        Shown& s = m_shown[i];
        s.points = job.points[i];
        // A unit with no points keeps lo above hi, and its axis becomes 0 to 1 below.
        auto r = unitRange.value(s.def.unit, {HUGE_VAL, -HUGE_VAL});
        for (const QPointF& p : std::as_const(s.points)) {
            r.first = std::min(r.first, p.y());
            r.second = std::max(r.second, p.y());
        }
        unitRange.insert(s.def.unit, r);
    }
    // The chart lays out a series again at every change of its axes: the axes
    // change while the series are empty, and each gets its points once.
    for (const Shown& s : std::as_const(m_shown)) {
        s.line->clear();
        for (QLineSeries* piece : s.pieces) piece->clear();
    }
    // Each series keeps its colour while it is shown, none two alike; a set
    // point is dashed, in a darker shade of its temperature's when both show.
    for (Shown& s : m_shown) {
        // The first palette colour no other shown series has, kept for as long as the series stays
        // shown.
        if (s.colour.isValid()) continue;
        for (int c = 0; c < kPaletteSize && !s.colour.isValid(); ++c) {
            const bool taken = std::any_of(m_shown.cbegin(), m_shown.cend(),
                                           [&](const Shown& o) { return o.colour == kPalette[c]; });
            if (!taken) s.colour = kPalette[c];
        }
        if (!s.colour.isValid()) s.colour = QColor::fromHsv(int(qHash(s.def.key) % 360), 200, 180);
    }
    for (const Shown& s : std::as_const(m_shown)) {
        QPen pen = s.line->pen();
        pen.setColor(s.colour);
        // A hair line: a wider one is outlined point by point before it is
        // filled, several times the cost of the whole chart on a long range.
        pen.setWidthF(1);
        if (s.def.key.startsWith(QLatin1String("tempset."))) {
            // Set points change in steps and rarely: thick and dashed they
            // stand out from the noise of their temperature at little cost.
            pen.setWidthF(2.5);
            pen.setStyle(Qt::DashLine);
            // tempset.3 looks for temp.3, and takes its colour one and a half times darker.
            const QString measured = QStringLiteral("temp.") + s.def.key.mid(8);
            for (const Shown& t : std::as_const(m_shown))
                if (t.def.key == measured) pen.setColor(t.colour.darker(150));
        }
        s.line->setPen(pen);
    }
    // One value axis per unit, alternately left and right.
    QStringList units;
    for (const Shown& s : std::as_const(m_shown))
        if (!units.contains(s.def.unit)) units << s.def.unit;
    // Axes of units no longer shown are removed and deleted.
    for (auto it = m_unitAxes.begin(); it != m_unitAxes.end();) {
        if (units.contains(it.key())) {
            ++it;
            continue;
        }
        m_chart->removeAxis(it.value());
        delete it.value();
        it = m_unitAxes.erase(it);
    }
    for (qsizetype u = 0; u < units.size(); ++u) {
        QValueAxis*& axis = m_unitAxes[units[u]];
        if (!axis) {
            axis = new QValueAxis;
            axis->setTitleText(units[u].isEmpty() ? tr("word") : SeriesUnitText(units[u]));
            // The map already holds the new entry, so the first unit (size 1) goes left, the
            // second (size 2) right, and so on.
            m_chart->addAxis(axis, m_unitAxes.size() % 2 ? Qt::AlignLeft : Qt::AlignRight);
        }
        const auto r = unitRange.value(units[u], {HUGE_VAL, -HUGE_VAL});
        double lo = r.first, hi = r.second;
        if (hi < lo) {
            lo = 0;
            hi = 1;
        }
        // 8 % of the range on each side: 20 to 70 gets 4. A flat line at 25 gets 1.25, one at 0
        // gets 1.
        const double margin = hi > lo ? (hi - lo) * 0.08 : std::max(1.0, std::abs(hi) * 0.05);
        axis->setRange(lo - margin, hi + margin);
        axis->applyNiceNumbers();
        for (const Shown& s : std::as_const(m_shown))
            if (s.def.unit == units[u] && !s.line->attachedAxes().contains(axis)) s.line->attachAxis(axis);
    }
    m_timeAxis->setFormat(axisFormat(m_to - m_from));
    m_timeAxis->setRange(QDateTime::fromSecsSinceEpoch(m_from), QDateTime::fromSecsSinceEpoch(m_to));
    // The axes' new labels settle the plot's size now, so each series below is
    // laid out once, on its final geometry, not again at the next layout pass.
    if (QGraphicsLayout* layout = m_chart->layout()) layout->activate();
    // Where nothing was recorded for a while (the program was not running, no
    // screen read the value) the line breaks rather than bridge the gap; a
    // setting holds its value across.
    m_gapMs = std::max(30000.0, 3000.0 * double(m_to - m_from) / columns);
    m_pendingMarks = job.marks;
    // Laying out a series costs about a millisecond a thousand points: the
    // series are handed to the chart a few at a time between other events, and
    // the chart keeps its last picture until all are in.
    m_drawNext = 0;
    m_view->setUpdatesEnabled(false);
    QTimer::singleShot(0, this, &frmTrends::drawSome);
}

// At least one series per call, more while under kDrawSliceMs, then the rest on the next turn of
// the event loop. At the end the marks, legend and dates are updated and the view is painted, then
// a waiting reload or picture export runs.
void frmTrends::drawSome() {
    QElapsedTimer spent;
    spent.start();
    for (bool first = true;
         m_drawNext >= 0 && m_drawNext < m_shown.size() && (first || spent.elapsed() < kDrawSliceMs);
         first = false)
        drawSeries(m_shown[m_drawNext++]);
    if (m_drawNext >= 0 && m_drawNext < m_shown.size()) {
        QTimer::singleShot(0, this, &frmTrends::drawSome);
        return;
    }
    m_drawNext = -1;
    m_marks = m_pendingMarks;
    fillLegend();
    // Under "From - To" the dates are the user's and are not overwritten.
    if (!dtFrom->isEnabled()) {
        const QSignalBlocker a(dtFrom), b(dtTo);
        dtFrom->setDateTime(QDateTime::fromSecsSinceEpoch(m_from));
        dtTo->setDateTime(QDateTime::fromSecsSinceEpoch(m_to));
    }
    m_view->setUpdatesEnabled(true);
    m_view->viewport()->update();
    if (m_reloadAgain) {
        reload(); // the range or the series changed while they were drawn
        return;
    }
    // A PNG or PDF asked for during the read is written now, of the range drawn.
    if (!m_pngAfterDraw.isEmpty()) {
        const QString path = std::exchange(m_pngAfterDraw, QString());
        if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            exportPdf(path);
        else
            exportPng(path, m_pngSize);
    }
}

// Splits the points where time does not go forward (a second pass after a clock set back) or,
// except for a held setting, where the gap exceeds m_gapMs. The first part goes to the series' own
// line, the others to extra pieces that share its pen and axes and have no legend entry.
void frmTrends::drawSeries(Shown& s) {
    QVector<QVector<QPointF>> parts(1);
    const bool held = IsHeldSeries(s.def.key);
    for (const QPointF& p : std::as_const(s.points)) {
        if (!parts.last().isEmpty() &&
            (p.x() <= parts.last().last().x() || (!held && p.x() - parts.last().last().x() > m_gapMs)))
            parts.append(QVector<QPointF>());
        parts.last().append(p);
    }
    s.line->replace(parts.first());
    // Exactly one piece for each part after the first: spare ones removed, missing ones made.
    while (s.pieces.size() > parts.size() - 1) {
        m_chart->removeSeries(s.pieces.last());
        delete s.pieces.takeLast();
    }
    while (s.pieces.size() < parts.size() - 1) {
        auto* piece = new QLineSeries;
        m_chart->addSeries(piece);
        piece->attachAxis(m_timeAxis);
        if (QValueAxis* axis = m_unitAxes.value(s.def.unit)) piece->attachAxis(axis);
        for (QLegendMarker* marker : m_chart->legend()->markers(piece))
            marker->setVisible(false);
        s.pieces.append(piece);
    }
    for (qsizetype i = 0; i < s.pieces.size(); ++i) {
        s.pieces[i]->setPen(s.line->pen());
        s.pieces[i]->replace(parts[i + 1]);
    }
}

// The line and its pieces; 0 when nothing was read.
int frmTrends::drawnLines(const QString& key) const {
    for (const Shown& s : m_shown)
        if (s.def.key == key) return s.points.isEmpty() ? 0 : 1 + int(s.pieces.size());
    return 0;
}

QVector<QPointF> frmTrends::drawnPoints(const QString& key) const {
    for (const Shown& s : m_shown)
        if (s.def.key == key) return s.points;
    return {};
}

// The nearest point of each series to the time; the points are column minima and maxima, so a
// reading is one of those. `<=` makes the later point win a tie.
QStringList frmTrends::readingAt(qint64 ms) const {
    QStringList lines;
    for (const Shown& s : m_shown) {
        if (s.points.isEmpty()) continue;
        // Nearest in time; after a clock set back, the later pass where both are as near.
        const QPointF* best = nullptr;
        for (const QPointF& p : s.points)
            if (!best || std::abs(p.x() - double(ms)) <= std::abs(best->x() - double(ms))) best = &p;
        if (!best) continue;
        // Trimmed, so a series with no unit has no trailing space.
        lines << QStringLiteral("%1 %2 %3")
                     .arg(SeriesLabelText(s.def.key, s.def.label),
                          QString::number(best->y(), 'f', s.def.decimals), SeriesUnitText(s.def.unit))
                     .trimmed();
    }
    return lines;
}

void frmTrends::showReading(qint64 ms) {
    const QStringList lines = readingAt(ms);
    lblReading->setText(QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                        QStringLiteral("   ") + lines.join(QStringLiteral("   ")));
}

// The pen's colour: for a set point the darker shade, not its palette colour.
QColor frmTrends::colourOf(const QString& key) const {
    for (const Shown& s : m_shown)
        if (s.def.key == key) return s.line->pen().color();
    return {};
}

// One entry per shown series in its pen's colour: two short dashes for a dashed set point, a bar
// otherwise. The name is escaped before going into rich text.
void frmTrends::fillLegend() {
    // Every name in full, wrapped to the chart's width rather than cut.
    QStringList entries;
    for (const Shown& s : std::as_const(m_shown)) {
        const QPen pen = s.line->pen();
        const QString swatch =
            pen.style() == Qt::DashLine ? QStringLiteral("&#9476;&#9476;") : QStringLiteral("&#9644;");
        entries << QStringLiteral("<span style=\"white-space:nowrap\"><span "
                                  "style=\"color:%1\"><b>%2</b></span>&nbsp;%3</span>")
                       .arg(pen.color().name(), swatch, s.line->name().toHtmlEscaped());
    }
    // Made once and reused by later draws.
    auto* label = wgtLegend->findChild<QLabel*>(QStringLiteral("lblLegend"));
    if (!label) {
        label = new QLabel(wgtLegend);
        label->setObjectName(QStringLiteral("lblLegend"));
        label->setAccessibleName(tr("Legend"));
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter);
        static_cast<QGridLayout*>(wgtLegend->layout())->addWidget(label, 0, 0);
    }
    label->setText(entries.join(QStringLiteral(" &nbsp; &nbsp; ")));
    // Hidden when no series is shown.
    wgtLegend->setVisible(!entries.isEmpty());
}

// Buttons are disabled so only one job runs at a time; `done` runs on this thread once the thread
// has finished.
void frmTrends::startJob(std::function<void()> work, std::function<void()> done) {
    cmdCsv->setEnabled(false);
    cmdPng->setEnabled(false);
    prgExport->setValue(0);
    prgExport->show();
    cmdCancel->show();
    m_progressTimer->start();
    m_job = QThread::create(std::move(work));
    connect(m_job, &QThread::finished, this, [this, done = std::move(done)] {
        m_progressTimer->stop();
        m_job->deleteLater();
        m_job = nullptr;
        prgExport->hide();
        cmdCancel->hide();
        cmdCsv->setEnabled(true);
        cmdPng->setEnabled(true);
        done();
    });
    m_job->start(QThread::LowPriority);
}

// False while another job runs. The range and series are copied into the job, so a reload during
// the export does not change what is written.
bool frmTrends::exportCsv(const QString& path) {
    if (m_job) return false;
    auto job = std::make_shared<CsvExportJob>();
    job->databasePath = m_path;
    job->outputPath = path;
    job->fromSecond = m_from;
    job->toSecond = m_to;
    for (const Shown& s : std::as_const(m_shown))
        job->columns.append({s.def.id, s.def.label, s.def.unit, s.def.scale, s.def.decimals});
    m_csvJob = job;
    lblExport->setText(tr("Exporting to %1 ...").arg(QDir::toNativeSeparators(path)));
    startJob([job] { RunCsvExport(*job); },
             [this, job, path] {
                 m_csvJob.reset();
                 if (job->ok) {
                     lblExport->setText(tr("%1 rows exported to %2.")
                                            .arg(job->rows.load())
                                            .arg(QDir::toNativeSeparators(path)));
                 } else if (job->cancelled) {
                     lblExport->setText(tr("Export cancelled: no file was written."));
                 } else {
                     lblExport->clear();
                     m_dialogs.message(tr("The trends could not be written to %1: %2").arg(path, job->error),
                                       tr("Error !"), MsgIcon::Critical);
                 }
             });
    return true;
}

// Posting and delivering the layout requests now lays the chart out at `size` before draw, then
// back, with no paint on screen between.
void frmTrends::atLayoutSize(const QSize& size, const std::function<void()>& draw) {
    const QSize shown = wgtChart->size();
    if (size == shown) {
        draw();
        return;
    }
    // Laid out at that size for the picture and back before anything is painted on screen.
    wgtChart->resize(size);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    draw();
    wgtChart->resize(shown);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Asked for 1920 x 1080 with the chart at 960 x 600, k is min(2, 1.8) = 1.8: laid out at 1067 x
// 600 and drawn scaled by 1.8. A size smaller than shown gives k = 1, laid out at that size.
QImage frmTrends::picture(const QSize& asked) {
    const QSize shown = wgtChart->size();
    if (!asked.isValid() || asked == shown) return wgtChart->grab().toImage();
    // Laid out anew rather than stretched: lines stay thin and text sharp, and
    // the text grows with the picture as far as the narrower side allows.
    const double k = std::max(
        1.0, std::min(double(asked.width()) / shown.width(), double(asked.height()) / shown.height()));
    const QSize layout(qRound(asked.width() / k), qRound(asked.height() / k));
    QImage image(asked, QImage::Format_ARGB32_Premultiplied);
    image.fill(palette().color(QPalette::Window));
    atLayoutSize(layout, [&] {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(k, k);
        wgtChart->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    });
    return image;
}

// Written on this thread. False while another job runs or a picture waits for its draw.
bool frmTrends::exportPdf(const QString& path) {
    if (m_job || !m_pngAfterDraw.isEmpty()) return false;
    if (loading()) {
        m_pngAfterDraw = path; // the page of the range asked for, once it is drawn
        return true;
    }
    QSaveFile f(path);
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok) {
        // One landscape A4 page of lines and text (vector), for reports.
        QPdfWriter pdf(&f);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        pdf.setTitle(tr("Trends"));
        pdf.setCreator(QApplication::applicationName());
        QPainter p(&pdf);
        const QRect page = p.viewport();
        // Laid out at the page's shape, about 1000 points across.
        const double k = double(page.width()) / 1000.0;
        atLayoutSize(QSize(1000, int(page.height() / k)), [&] {
            p.scale(k, k);
            wgtChart->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        });
        // The painter's end result tells whether the page was written to the file.
        ok = p.end();
    }
    ok = ok && f.commit();
    if (!ok) {
        m_dialogs.message(tr("The picture could not be written to %1: %2").arg(path, f.errorString()),
                          tr("Error !"), MsgIcon::Critical);
        return false;
    }
    lblExport->setText(tr("Picture saved to %1.").arg(QDir::toNativeSeparators(path)));
    return true;
}

// False while another job runs or a picture waits. The result and error are shared between the
// job's thread and `done`, which reads them only after the thread has finished.
bool frmTrends::exportPng(const QString& path, const QSize& size) {
    if (m_job || !m_pngAfterDraw.isEmpty()) return false;
    if (loading()) {
        m_pngAfterDraw = path; // the picture of the range asked for, once it is drawn
        m_pngSize = size;
        return true;
    }
    // Drawn here (widgets belong to this thread), encoded and written beside it.
    const QImage picture = this->picture(size);
    auto result = std::make_shared<QString>();
    auto ok = std::make_shared<bool>(false);
    lblExport->setText(tr("Saving the picture to %1 ...").arg(QDir::toNativeSeparators(path)));
    startJob(
        [picture, path, result, ok] {
            QSaveFile f(path);
            *ok = f.open(QIODevice::WriteOnly) && picture.save(&f, "PNG") && f.commit();
            if (!*ok) *result = f.errorString();
        },
        [this, path, result, ok] {
            if (*ok) {
                lblExport->setText(tr("Picture saved to %1.").arg(QDir::toNativeSeparators(path)));
                return;
            }
            lblExport->clear();
            m_dialogs.message(tr("The picture could not be written to %1: %2").arg(path, *result),
                              tr("Error !"), MsgIcon::Critical);
        });
    return true;
}

void frmTrends::chooseCsv() {
    FileDialogOptions o;
    o.title = tr("Export Trends");
    o.filter = tr("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*");
    o.defaultExt = QStringLiteral("csv");
    o.overwritePrompt = true;
    o.fileName = QStringLiteral("trends.csv");
    const QString path = m_dialogs.saveFile(o);
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) exportCsv(path);
}

void frmTrends::choosePng() {
    FileDialogOptions o;
    o.title = tr("Export Trends Picture");
    o.filter = tr("PNG Pictures (*.png)|*.png|PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*");
    o.defaultExt = QStringLiteral("png");
    o.overwritePrompt = true;
    o.fileName = QStringLiteral("trends.png");
    const QString path = m_dialogs.saveFile(o);
    if (path.isEmpty()) return;
    // Chosen by the path's extension: ".pdf" writes a page, anything else a PNG at the size in
    // cboPicture.
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        exportPdf(path);
    else
        exportPng(path, cboPicture->currentData().toSize());
}
