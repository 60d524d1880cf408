/*
 * The event log window: a kind filter, a search box, a table of at most 10000 events and a CSV
 * export of the rows shown. It reads through a RecordReader that is made again whenever it is
 * found closed. A timer asks every two seconds for the id of the last event and, only when that
 * changed, refills the list of kinds and reads the table again. refresh queries by the stored
 * English kind and the trimmed search text, leaves the table alone when the result looks
 * unchanged, and reuses the table's items. The export writes the events held from the last
 * refresh, not a fresh query.
 */
#include "records/frmEventLog.h"

#include "link/Dialogs.h"
#include "platform/Accessible.h"
#include "platform/EventTexts.h"
#include "platform/PanelTheme.h"
#include "records/TrendData.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace {
// The limit passed to the query; when that many come back, the count reads as the newest ones.
constexpr int MaxRows = 10000;
// How often the window looks for new events.
constexpr int RefreshMs = 2000;

// The kinds the program records; the database keeps the English word.
[[maybe_unused]] const char* const kKinds[] = {
    QT_TRANSLATE_NOOP("frmEventLog", "burst"),   QT_TRANSLATE_NOOP("frmEventLog", "link"),
    QT_TRANSLATE_NOOP("frmEventLog", "login"),   QT_TRANSLATE_NOOP("frmEventLog", "memory"),
    QT_TRANSLATE_NOOP("frmEventLog", "program"), QT_TRANSLATE_NOOP("frmEventLog", "records"),
    QT_TRANSLATE_NOOP("frmEventLog", "remote"),  QT_TRANSLATE_NOOP("frmEventLog", "setting"),
    QT_TRANSLATE_NOOP("frmEventLog", "status"),  QT_TRANSLATE_NOOP("frmEventLog", "warning"),
};
} // namespace

// Looked up in the "frmEventLog" context, where kKinds lists the words for the translation tools;
// a word with no translation comes back as it was stored.
QString EventKindText(const QString& kind) {
    return QCoreApplication::translate("frmEventLog", kind.toUtf8().constData());
}

frmEventLog::frmEventLog(const QString& databasePath, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_path(databasePath) {
    setObjectName(QStringLiteral("frmEventLog"));
    setWindowTitle(tr("Event Log"));
    resize(760, 460);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* kindLabel = new QLabel(tr("Kind:"), this);
    bar->addWidget(kindLabel);
    cboKind = new QComboBox(this);
    cboKind->setObjectName(QStringLiteral("cboKind"));
    kindLabel->setBuddy(cboKind);
    cboKind->setAccessibleName(tr("Kind"));
    cboKind->setMinimumContentsLength(10);
    bar->addWidget(cboKind);
    auto* searchLabel = new QLabel(tr("Search:"), this);
    bar->addWidget(searchLabel);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    searchLabel->setBuddy(txtSearch);
    txtSearch->setAccessibleName(tr("Search"));
    txtSearch->setClearButtonEnabled(true);
    bar->addWidget(txtSearch, 1);
    cmdExport = new QPushButton(tr("Export CSV..."), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    bar->addWidget(cmdExport);
    layout->addLayout(bar);

    // Four columns: time, kind, user and text; the text column stretches to the window's width.
    grdEvents = new QTableWidget(0, 4, this);
    grdEvents->setObjectName(QStringLiteral("grdEvents"));
    grdEvents->setHorizontalHeaderLabels({tr("Time"), tr("Kind"), tr("User"), tr("Text")});
    // The texts are stored and exported in English with their values in them;
    // the window shows the ones the program writes in the panel's language.
    grdEvents->horizontalHeaderItem(3)->setToolTip(tr("Recorded in English, as the exports have it"));
    grdEvents->setAccessibleName(tr("Events"));
    grdEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdEvents->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdEvents->verticalHeader()->hide();
    // Rows as high as a line of text and a little room, not the style's default.
    grdEvents->verticalHeader()->setDefaultSectionSize(grdEvents->fontMetrics().height() + 6);
    grdEvents->setWordWrap(false);
    grdEvents->horizontalHeader()->setStretchLastSection(true);
    grdEvents->setColumnWidth(0, 150);
    grdEvents->setColumnWidth(1, 80);
    grdEvents->setColumnWidth(2, 150);
    layout->addWidget(grdEvents, 1);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    accessible::setReadoutName(lblCount, tr("Events shown"));
    layout->addWidget(lblCount);

    // Made before fillKinds, which reads the kinds through it.
    m_reader = std::make_unique<RecordReader>(m_path);
    fillKinds();
    connect(cboKind, &QComboBox::currentIndexChanged, this, &frmEventLog::refresh);
    connect(txtSearch, &QLineEdit::textChanged, this, &frmEventLog::refresh);
    connect(cmdExport, &QPushButton::clicked, this, &frmEventLog::chooseExport);
    m_timer = new QTimer(this);
    m_timer->setInterval(RefreshMs);
    // m_lastId starts at -1, so the first tick rereads unless the reader reports -1 itself. Only a
    // new last event id causes a reread; a filter change rereads through its own signal.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (!m_reader->isOpen()) m_reader = std::make_unique<RecordReader>(m_path);
        const qint64 last = m_reader->lastEventId();
        if (last == m_lastId) return; // nothing new
        m_lastId = last;
        fillKinds();
        refresh();
    });
    m_timer->start();
    refresh();
}

// The combo holds "(all)" at index 0 and each kind from index 1, with the stored word as item
// data. It is rebuilt only when that list differs from the reader's, and the kind chosen before is
// chosen again by its stored word, or "(all)" when it is gone.
void frmEventLog::fillKinds() {
    if (!m_reader->isOpen()) m_reader = std::make_unique<RecordReader>(m_path);
    const QStringList kinds = m_reader->eventKinds();
    QStringList present;
    for (int i = 1; i < cboKind->count(); ++i)
        present << cboKind->itemData(i).toString();
    // An empty combo is always built, so "(all)" is there even when no kinds were recorded.
    if (cboKind->count() > 0 && present == kinds) return;
    const QString current = cboKind->currentIndex() > 0 ? cboKind->currentData().toString() : QString();
    // Blocked so that clearing and refilling do not run refresh once per change.
    const QSignalBlocker block(cboKind);
    cboKind->clear();
    cboKind->addItem(tr("(all)"));
    // Shown in the operator's words, filtered by the word stored.
    int widest = 0;
    for (const QString& k : kinds) {
        cboKind->addItem(EventKindText(k), k);
        widest = std::max(widest, grdEvents->fontMetrics().horizontalAdvance(EventKindText(k)));
    }
    // The kind column takes its longest word (longer in some languages), never narrower than it was.
    if (grdEvents->columnWidth(1) < widest + 16) grdEvents->setColumnWidth(1, widest + 16);
    const int i = current.isEmpty() ? 0 : cboKind->findData(current);
    cboKind->setCurrentIndex(i < 0 ? 0 : i);
}

// An empty kind (index 0) asks for every kind.
void frmEventLog::refresh() {
    if (!m_reader->isOpen()) m_reader = std::make_unique<RecordReader>(m_path);
    const QString kind = cboKind->currentIndex() > 0 ? cboKind->currentData().toString() : QString();
    const QVector<StoredEvent> events = m_reader->eventLog(kind, txtSearch->text().trimmed(), MaxRows);
    // Compared by count, first and last times and first text only, so the check does not walk all
    // rows; a match returns before anything in the table is touched.
    if (events.size() == m_events.size() && !events.isEmpty() && events.first().ms == m_events.first().ms &&
        events.last().ms == m_events.last().ms && events.first().text == m_events.first().text)
        return; // nothing new: keep the selection and the scroll place
    m_events = events;
    grdEvents->setUpdatesEnabled(false);
    // Existing items are kept and reused; only the missing ones are made below.
    grdEvents->setRowCount(int(m_events.size()));
    for (int r = 0; r < m_events.size(); ++r) {
        const StoredEvent& e = m_events[r];
        // In the computer's local time.
        QString time = QDateTime::fromMSecsSinceEpoch(e.ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Shown where it was recorded, not at the top for ever.
        if (e.ahead) time += tr(" (clock ahead)");
        const QString cells[4] = {time, EventKindText(e.kind), e.user, EventTexts::Shown(e.kind, e.text)};
        for (int c = 0; c < 4; ++c) {
            auto* item = grdEvents->item(r, c);
            if (!item) grdEvents->setItem(r, c, item = new QTableWidgetItem);
            item->setText(cells[c]);
            // Events with a positive mark are drawn in the alarm colour; others get the default
            // brush back, since the item may have shown an alarm before.
            item->setForeground(e.mark > 0 ? QBrush(theme::colours().alarmText) : QBrush());
            // Cleared on reused items, so a tooltip never stays on a row that is no longer ahead.
            if (c == 0)
                item->setToolTip(e.ahead ? tr("The computer's clock was set ahead when this was "
                                              "recorded: it is shown in the order recorded.")
                                         : QString());
        }
    }
    grdEvents->setUpdatesEnabled(true);
    // Reaching MaxRows means the query was cut, so the label says newest rather than a total.
    lblCount->setText(m_events.size() >= MaxRows ? tr("The newest %1 events").arg(MaxRows)
                                                 : tr("%1 events").arg(m_events.size()));
}

void frmEventLog::chooseExport() {
    FileDialogOptions o;
    o.title = tr("Export Event Log");
    o.filter = tr("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*");
    o.defaultExt = QStringLiteral("csv");
    o.overwritePrompt = true;
    o.fileName = QStringLiteral("events.csv");
    const QString path = m_dialogs.saveFile(o);
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) exportCsv(path);
}

// Writes m_events: the rows of the last refresh, with the kind filter and search applied and at
// most MaxRows. QSaveFile replaces the file only when commit succeeds, so a failed write leaves
// any earlier file as it was.
bool frmEventLog::exportCsv(const QString& path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(EventsCsv(m_events)) < 0 || !f.commit()) {
        m_dialogs.message(tr("The event log could not be written to %1: %2").arg(path, f.errorString()),
                          tr("Error !"), MsgIcon::Critical);
        return false;
    }
    return true;
}
