/*
 * Burst editor screen: a grid whose row 0 holds the column headers and whose rows 1 and up each
 * hold one entry of six values, with a side form of six boxes that mirrors the entry being edited.
 * Each edit in a box goes straight into grid row CurrentEntry, unless m_filling is set while the
 * code fills the boxes from the grid itself. The grid is filled from the controller by readTable
 * or from a ".Bst" file by loadFile, written back by saveFile, and sent by Startsend only after
 * every cell has passed its range check. Toolbar keys are routed through toolbarClick to new,
 * open, save, print, go and stop.
 */
#include "programs/frmBurstProgram.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "platform/Accessible.h"
#include "platform/DesktopSettings.h"
#include "platform/EventTexts.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"
#include "platform/SmallFile.h"
#include "platform/TextExcerpt.h"
#include "programs/ModValue.h"
#include "programs/ProgramToolbar.h"
#include "programs/RunProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

namespace {

// The column order is shared by kHeaders, kLabels, kBoxNames, kColumnMax, m_boxes and the word
// order Startsend sends, so a new column must be added at the same place in all of them.
constexpr int Columns = 6;
// Caps the entries read back and the rows sent; an end mark follows the table only when fewer
// entries than this are sent.
constexpr int MaxEntries = 20;
// Save compares BurstFileName with this name to decide whether a file must be chosen first.
const QString kUntitled = QStringLiteral("Untitled.Pro");
// Short headers for grid row 0, marked for translation here and translated where they are used.
const char* const kHeaders[Columns] = {
    QT_TRANSLATE_NOOP("frmBurstProgram", "Number"),   QT_TRANSLATE_NOOP("frmBurstProgram", "Frequency"),
    QT_TRANSLATE_NOOP("frmBurstProgram", "Off Time"), QT_TRANSLATE_NOOP("frmBurstProgram", "Delay"),
    QT_TRANSLATE_NOOP("frmBurstProgram", "Pulse"),    QT_TRANSLATE_NOOP("frmBurstProgram", "Energy")};
// Longer captions, shown beside the boxes and as tooltips on the headers.
const char* const kLabels[Columns] = {QT_TRANSLATE_NOOP("frmBurstProgram", "Number"),
                                      QT_TRANSLATE_NOOP("frmBurstProgram", "Frequency(Hz)"),
                                      QT_TRANSLATE_NOOP("frmBurstProgram", "Offtime (ns)"),
                                      QT_TRANSLATE_NOOP("frmBurstProgram", "Delay (ms)"),
                                      QT_TRANSLATE_NOOP("frmBurstProgram", "No. of Pulses"),
                                      QT_TRANSLATE_NOOP("frmBurstProgram", "Energy (%)")};

// Uses the same "frmBurstProgram" context as the QT_TRANSLATE_NOOP markers above; any other
// context would find no translation.
QString shown(const char* text) {
    return QCoreApplication::translate("frmBurstProgram", text);
}
// Object names of the six boxes, in column order.
const char* const kBoxNames[Columns] = {"txtNumber", "txtfreq",  "txtOff",
                                        "txtdelay",  "txtPulse", "txtenergy"};
// The largest value each column's field carries.
const qint64 kColumnMax[Columns] = {MaxEntries, 0xFFFFFF, 65535, 65535, 65535, 65535};
// Twenty entries take a few hundred bytes; a bigger file is no burst table.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

// Appended to the panel style sheet in buildUi; it styles only the grid and the boxes.
const char* kOwnStyle = R"(
QTableWidget { background: @field; color: @fieldText; gridline-color: @fieldBorder; font-size: 10pt; }
QLineEdit { padding: 2px 4px; }
)";

} // namespace

// The grid gets its header row only in newTable, which load() calls, so load must run before the
// table is used.
frmBurstProgram::frmBurstProgram(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmBurstProgram"));
    setWindowTitle(tr("Burst Editor"));
    BurstFileName = kUntitled;
    buildUi();
}

void frmBurstProgram::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 2, 6, 6);
    // Every toolbar key, the recent-file list excepted, ends up in toolbarClick.
    Toolbar1 = SetupToolbar(this, [this](const QString& key) { toolbarClick(key); });
    // A file picked from the recent list takes the same path as Open, through openFile.
    AttachRecentFiles(Toolbar1, desktop::kBursts, [this](const QString& path) { openFile(path); });
    root->addWidget(Toolbar1);

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    // Two rows to start with: row 0 for the headers and row 1 for the first entry. The table's own
    // headers are hidden because row 0 plays their part.
    MSFlexGrid1 = named(new QTableWidget(2, Columns, this), "MSFlexGrid1");
    MSFlexGrid1->setAccessibleName(tr("Burst Table"));
    MSFlexGrid1->horizontalHeader()->hide();
    MSFlexGrid1->verticalHeader()->hide();
    // No cell is edited in place: all edits go through the boxes, so every change passes through
    // setCell.
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Rates run to eight digits: that column takes what it needs.
    MSFlexGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(22);
    // A double-click makes the clicked row the entry that the boxes edit.
    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, [this] { MSFlexGrid1_DblClick(); });
    body->addWidget(MSFlexGrid1, 1);

    auto* side = named(panel(this, "fraEntry"), "fraEntry");
    auto* form = new QGridLayout(side);
    form->setContentsMargins(12, 10, 12, 10);
    form->setVerticalSpacing(6);
    // One caption and box per column; the caption's buddy lets its mnemonic move focus to the box.
    for (int c = 0; c < Columns; ++c) {
        QLabel* caption = heading(shown(kLabels[c]), side, nullptr);
        form->addWidget(caption, c, 0);
        m_boxes[c] = named(new QLineEdit(side), kBoxNames[c]);
        caption->setBuddy(m_boxes[c]);
        m_boxes[c]->setMinimumWidth(110);
        form->addWidget(m_boxes[c], c, 1);
        // The column index is copied so that each lambda keeps its own column, not the loop
        // variable.
        const int col = c;
        // Every keystroke is written into row CurrentEntry at once. m_filling is set while the
        // code itself fills the boxes, so that this write does not happen then.
        connect(m_boxes[c], &QLineEdit::textChanged, this, [this, col](const QString& t) {
            if (!m_filling) setCell(CurrentEntry, col, t);
        });
    }
    // The named members are aliases for the same six boxes.
    txtNumber = m_boxes[0];
    txtfreq = m_boxes[1];
    txtOff = m_boxes[2];
    txtdelay = m_boxes[3];
    txtPulse = m_boxes[4];
    txtenergy = m_boxes[5];
    cmdNext = named(new QPushButton(tr("Next"), side), "cmdNext");
    // The filter lets Return or Enter on a focused Next button act as a click; see eventFilter.
    cmdNext->installEventFilter(this);
    form->addWidget(cmdNext, Columns, 1);
    // Rows with a minimum height but no widget serve as spacers between the groups of controls.
    form->setRowMinimumHeight(Columns + 1, 16);
    cmdgetcurval = named(new QPushButton(tr("Get Current Values"), side), "cmdgetcurval");
    form->addWidget(cmdgetcurval, Columns + 2, 0, 1, 2);
    form->setRowMinimumHeight(Columns + 3, 16);
    QLabel* cyclesCaption = heading(tr("Number of Cycles"), side, "Label7");
    form->addWidget(cyclesCaption, Columns + 4, 0);
    // The cycle count starts at 1; Startsend accepts 0 to 65535.
    txtnocyc = named(new QLineEdit(QStringLiteral("1"), side), "txtnocyc");
    cyclesCaption->setBuddy(txtnocyc);
    form->addWidget(txtnocyc, Columns + 4, 1);
    cmdSet = named(new QPushButton(tr("Set"), side), "cmdSet");
    cmdSet->setMinimumHeight(30);
    form->addWidget(cmdSet, Columns + 5, 0, 1, 2);
    // Sending the table shows its progress under the Set button.
    auto* progress = named(new QLabel(side), "lblRunProgress");
    accessible::setReadoutName(progress, tr("Progress"));
    progress->setWordWrap(true);
    progress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->addWidget(progress, Columns + 6, 0, 1, 2);
    // The empty row below takes all the spare height, which keeps the form at the top.
    form->setRowStretch(Columns + 7, 1);
    side->setFixedWidth(270);
    body->addWidget(side, 0);

    connect(cmdNext, &QPushButton::clicked, this, &frmBurstProgram::cmdNext_Click);
    connect(cmdgetcurval, &QPushButton::clicked, this, &frmBurstProgram::cmdgetcurval_Click);
    connect(cmdSet, &QPushButton::clicked, this, &frmBurstProgram::cmdSet_Click);
    theme::setStyle(this, PanelStyleSheet() + QLatin1String(kOwnStyle));
}

// Return or Enter pressed on Next acts as a click and is consumed, so it goes no further. Every
// other event goes on to the base class.
bool frmBurstProgram::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmdNext && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdNext_Click();
            return true;
        }
    }
    return ScreenBase::eventFilter(watched, event);
}

// Row 0 is the header row and is never written; a row past the end is ignored. A missing cell item
// is created centred, the first time it is written.
void frmBurstProgram::setCell(int row, int col, const QString& text) {
    if (row < 1 || row >= MSFlexGrid1->rowCount()) return;
    auto* item = MSFlexGrid1->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        MSFlexGrid1->setItem(row, col, item);
    }
    item->setText(text);
}

// A cell never written reads as an empty string.
QString frmBurstProgram::cell(int row, int col) const {
    const auto* item = MSFlexGrid1->item(row, col);
    return item ? item->text() : QString();
}

// When the boxes must not write back into the grid, callers set m_filling around this call.
void frmBurstProgram::showEntry(int row) {
    for (int c = 0; c < Columns; ++c)
        m_boxes[c]->setText(cell(row, c));
}

// clearContents keeps the row count, so the count is set back to 2 afterwards. The header items
// are built again each time and are only enabled, so they can be neither selected nor edited.
void frmBurstProgram::newTable() {
    MSFlexGrid1->clearContents();
    MSFlexGrid1->setRowCount(2);
    for (int c = 0; c < Columns; ++c) {
        auto* h = new QTableWidgetItem(shown(kHeaders[c]));
        h->setTextAlignment(Qt::AlignCenter);
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
        h->setBackground(theme::colours().header);
        h->setForeground(theme::colours().fieldText);
        h->setFlags(Qt::ItemIsEnabled);
        // The header is short where the column is narrow: the field's caption tells the rest.
        h->setToolTip(shown(kLabels[c]));
        MSFlexGrid1->setItem(0, c, h);
    }
    // The boxes start on entry 1.
    MSFlexGrid1->setCurrentCell(1, 0);
    CurrentEntry = 1;
}

void frmBurstProgram::load() {
    newTable();
    // With m_filling clear, this text also lands in row 1, column 0, through the box's textChanged
    // link.
    txtNumber->setText(QStringLiteral("1"));
}

// Each click adds one row. Its number is its row index, so entry 3 sits in row 3.
void frmBurstProgram::cmdNext_Click() {
    MSFlexGrid1->setRowCount(MSFlexGrid1->rowCount() + 1);
    // The new row is the one edited next, even after a double-click on an earlier
    // row: emptying the boxes must not wipe an entry already made.
    CurrentEntry = MSFlexGrid1->rowCount() - 1;
    MSFlexGrid1->setCurrentCell(CurrentEntry, 0);
    // Through the textChanged link this number is written into the new row's first cell; clearing
    // the other boxes writes empty cells into that row only.
    txtNumber->setText(QString::number(CurrentEntry));
    for (QLineEdit* b : {txtfreq, txtOff, txtdelay, txtPulse, txtenergy})
        b->clear();
    txtfreq->setFocus();
}

// currentRow is -1 when no cell is current and 0 on the header row; neither row can be edited.
void frmBurstProgram::MSFlexGrid1_DblClick() {
    const int row = MSFlexGrid1->currentRow();
    if (row < 1) return;
    CurrentEntry = row;
    // m_filling stays clear here, so each box writes its text back into the same row it came from,
    // and the row does not change.
    showEntry(row);
}

void frmBurstProgram::cmdgetcurval_Click() {
    handle(&frmBurstProgram::readTable);
}

// Asks for entries 0 to 19, one request each, with the entry index in the high byte of the
// argument. Word 0 of the reply holds the entry number in its high byte and the top 8 bits of the
// frequency in its low byte; word 1 holds the low 16 bits. For example, 0x0312 and 0x3456 give
// entry 3 and 18 × 65536 + 13398 = 1193046 Hz.
QCoro::Task<> frmBurstProgram::readTable() {
    ModComm& link = comm();
    for (int i = 0; i < MaxEntries; ++i) {
        // A failed request ends the read. If the very first request fails, the grid keeps the rows
        // it had.
        const std::optional<ReplyTable> t = co_await link.ask(Cmd::ReadBurstEntry, 6, qint64(i) * 256);
        if (!t) break;
        const qint64 w0 = qint64((*t)[0]);
        const qint64 freq = (w0 % 256) * 65536 + qint64((*t)[1]);
        // The row count is set, not grown, so the first reply already cuts the grid back to the
        // header row plus one entry.
        MSFlexGrid1->setRowCount(i + 2);
        setCell(i + 1, 0, PlainDecimal(double(w0 / 256)));
        setCell(i + 1, 1, PlainDecimal(double(freq)));
        for (int c = 2; c < Columns; ++c)
            setCell(i + 1, c, PlainDecimal((*t)[c]));
        // An entry with frequency 0 ends the read after it has been shown. The end mark that
        // Startsend writes is such an entry.
        if (freq == 0) break;
    }
    // Fewer rows than before: the boxes edit the last one left.
    if (CurrentEntry > MSFlexGrid1->rowCount() - 1) {
        CurrentEntry = MSFlexGrid1->rowCount() - 1;
        m_filling = true;
        showEntry(CurrentEntry);
        m_filling = false;
    }
}

// `false` selects the failure text for the Set button.
void frmBurstProgram::cmdSet_Click() {
    handle(&frmBurstProgram::Startsend, false);
}

QCoro::Task<> frmBurstProgram::Startsend(bool fromToolbar) {
    // The question defaults to No, so Enter alone never starts a send.
    if (dialogs().message(tr("Are You Sure You Want to Proceed ?"), tr("Start ?"), MsgIcon::Question,
                          MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
        co_return;
    // The entry rows are all rows but row 0. With more than 20, the operator is told and only the
    // first 20 are checked and sent.
    int n = MSFlexGrid1->rowCount() - 1;
    if (n > MaxEntries) {
        dialogs().message(tr("Only upto 20 Entries should be entered"), QString::fromLatin1(kAppTitle),
                          MsgIcon::Information);
        n = MaxEntries;
    }
    // Every cell is checked before the first frame: a table is sent whole or not at all.
    QVector<std::array<qint64, Columns>> entries;
    // The lambda takes the maximum before the minimum, but the message shows the minimum first.
    auto refuse = [this](const QString& where, qint64 max, qint64 min) {
        dialogs().message(tr("%1: the value must lie between %2 and %3. Nothing has been sent.")
                              .arg(where)
                              .arg(min)
                              .arg(max),
                          tr("Error !"), MsgIcon::Critical);
    };
    for (int r = 1; r <= n; ++r) {
        std::array<qint64, Columns> e{};
        for (int c = 0; c < Columns; ++c) {
            // Each cell is parsed as a whole number (0 decimals). A value too large to hold
            // becomes -1 and fails the range check below. The entry number must be 1 to 20; the
            // other columns must be 0 to their kColumnMax.
            const ExactScaled v = ScaleExact(cell(r, c), 0);
            const qint64 x = v.tooLarge ? -1 : v.rounded();
            const qint64 min = c == 0 ? 1 : 0;
            if (x < min || x > kColumnMax[c]) {
                refuse(tr("Row %1, column \"%2\"").arg(r).arg(shown(kHeaders[c])), kColumnMax[c], min);
                co_return;
            }
            e[c] = x;
        }
        entries.append(e);
    }
    // The cycle count is checked the same way, against 0 to 65535, before anything is sent.
    const ExactScaled cyc = ScaleExact(txtnocyc->text(), 0);
    const qint64 cycles = cyc.tooLarge ? -1 : cyc.rounded();
    if (cycles < 0 || cycles > 65535) {
        refuse(tr("Number of Cycles"), 65535, 0);
        co_return;
    }

    // The start is logged with the number of entries and of cycles, before the first frame goes
    // out.
    host().recordEvent(QStringLiteral("burst"),
                       EventTexts::Text(EventTexts::BurstStarted,
                                        {QString::number(entries.size()), QString::number(cycles)}));
    ModComm& link = comm();
    // The Stop button and Escape only ask the link to stop. The loop below checks for that after
    // each entry the controller has taken.
    RunProgress progress(this, dialogs(), [c = &link] { c->requestStop(); });
    ActivityNote note(QStringLiteral("burst"));
    StopScope stoppable(link);
    bool ok = true;
    int sent = 0;
    // The loop ends at the first entry the controller refuses; `sent` counts only the entries it
    // accepted.
    for (int i = 0; ok && i < entries.size(); ++i) {
        progress.show(tr("Sending entry %1 of %2").arg(i + 1).arg(entries.size()), true);
        const auto e = entries[i];
        // This is the inverse of readTable. Word 0 is the entry number × 256 plus the top 8 bits
        // of the frequency; word 1 is the low 16 bits. For example, entry 3 at 100000 Hz (0x186A0)
        // gives 3 × 256 + 1 = 769 and 0x86A0 = 34464.
        ok = co_await link.set(Cmd::WriteBurstEntry, e[0] * 256 + (e[1] >> 16), e[1] & 0xFFFF, e[2], e[3],
                               e[4], e[5]);
        if (ok) sent = i + 1;
        if (ok && link.stopRequested()) {
            // Stopped as an entry the controller refused stops the table: no
            // further entry and no end mark, and the number of cycles is still
            // sent, so the controller is left as that early stop leaves it.
            progress.show(tr("Sending the number of cycles"), true);
            const bool cyclesTaken = co_await link.set(Cmd::SetBurstCycles, cycles);
            progress.finish();
            // The log keeps English; the box says the same in the operator's language.
            host().recordEvent(QStringLiteral("burst"),
                               EventTexts::Text(cyclesTaken ? EventTexts::BurstStoppedCyclesSent
                                                            : EventTexts::BurstStoppedCyclesNotTaken,
                                                {QString::number(sent), QString::number(entries.size())}));
            dialogs().message(tr("Stopped by the operator at entry %1 of %2").arg(sent).arg(entries.size()),
                              tr("Burst Program"), MsgIcon::Information);
            co_return;
        }
    }
    // With fewer than 20 entries, an end mark follows: entry n + 1 with all values 0, which is
    // where readTable stops. For example, after 5 entries it is sent as 6 × 256 = 1536 with zeros.
    if (ok && n < MaxEntries)
        ok = co_await link.set(Cmd::WriteBurstEntry, qint64(n + 1) * 256, 0, 0, 0, 0, 0);
    // A refused entry leaves the controller's table half new: the cycles are not
    // started on it and the operator is told.
    if (ok) {
        progress.show(tr("Sending the number of cycles"), true);
        ok = co_await link.set(Cmd::SetBurstCycles, cycles);
    }
    // The progress text goes before any message, so no box covers it.
    progress.finish();
    if (!ok) {
        // The texts are the count sent, the total and the entry refused (1-based). For example,
        // with 4 of 7 sent, entry 5 was refused. When every entry was taken, it was the end mark
        // or the cycle count that failed.
        const QStringList where{QString::number(sent), QString::number(entries.size()),
                                QString::number(sent + 1)};
        host().recordEvent(QStringLiteral("burst"),
                           sent < entries.size() ? EventTexts::Text(EventTexts::BurstEntryRefused, where)
                                                 : EventTexts::Text(EventTexts::BurstEndRefused, where));
        // The two texts differ only in letter case and in the number of dots.
        if (fromToolbar)
            dialogs().message(tr("Burst Program Failed... Please Retry"), tr("Failed.."), MsgIcon::Warning);
        else
            dialogs().message(tr("Burst Program failed... Please Retry"), tr("Failed..."), MsgIcon::Warning);
        co_return;
    }
    host().recordEvent(QStringLiteral("burst"), EventTexts::Text(EventTexts::BurstSent));
    dialogs().message(tr("The Burst Program has been successfully completed"), tr("Burst Program"),
                      MsgIcon::Information);
}

// Each check returns through `damaged`, which shows why and returns false. The grid is not touched
// until every check has passed.
bool frmBurstProgram::loadFile(const QString& path) {
    auto damaged = [&](const QString& why) {
        dialogs().message(tr("The burst file %1 cannot be loaded: %2. Nothing was changed.")
                              .arg(QDir::toNativeSeparators(path), why),
                          tr("Error !"), MsgIcon::Critical);
        return false;
    };
    DecodedText read;
    QString fault;
    // The file is read with a size cap of kMaxFileBytes; on failure, `fault` carries the reason
    // into the message.
    if (!ReadTextFile(path, kMaxFileBytes, read, &fault)) return damaged(fault);
    const QString& text = read.text;
    if (HoldsControlCharacters(text)) return damaged(tr("it holds characters that are not text"));
    QStringList records;
    // Line ends are unified before the split on '\n'.
    const QStringList lines = UnifyLineEnds(text).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString r = lines.at(i).trimmed();
        // Blank lines are skipped, so a trailing line end adds no cell.
        if (r.isEmpty()) continue;
        // For a quoted record, the cell is what lies between the first two quotes, and the rest of
        // the line is dropped. An unquoted record is kept as it stands, trimmed.
        if (r.startsWith(u'"')) {
            const qsizetype end = r.indexOf(u'"', 1);
            // A record cut short: its number may have lost digits.
            if (end < 0) return damaged(tr("line %1 has no closing quote").arg(i + 1));
            r = r.mid(1, end - 1);
        }
        records << r;
    }
    // Six cells make one entry, so a count such as 13 is refused.
    if (records.size() % Columns != 0)
        return damaged(tr("it holds %1 cells, not six for every entry").arg(records.size()));
    // Empty cells are allowed; any other cell must be numeric. Cell index 7, for example, is
    // reported as row 2, column "Frequency".
    for (int i = 0; i < records.size(); ++i)
        if (!records[i].trimmed().isEmpty() && !IsNumeric(records[i]))
            return damaged(tr("row %1, column \"%2\" holds \"%3\", not a number")
                               .arg(i / Columns + 1)
                               .arg(shown(kHeaders[i % Columns]), Excerpt(records[i])));
    // One grid row per six cells, plus header row 0.
    const int rows = int(records.size()) / Columns;
    newTable();
    MSFlexGrid1->setRowCount(rows + 1);
    for (int i = 0; i < records.size(); ++i)
        setCell(i / Columns + 1, i % Columns, records[i]);
    // An empty file leaves a new, empty table.
    if (rows == 0) MSFlexGrid1->setRowCount(2);
    // The boxes show the last entry read. An empty file leaves them on entry 1.
    CurrentEntry = qMax(1, rows);
    m_filling = true;
    showEntry(CurrentEntry);
    m_filling = false;
    return true;
}

// m_dialogFile keeps the full path, which Save then uses without asking. BurstFileName keeps only
// the file name, which is no longer the untitled name.
bool frmBurstProgram::openFile(const QString& path) {
    if (!loadFile(path)) return false;
    m_dialogFile = path;
    BurstFileName = QFileInfo(path).fileName();
    cmdNext->setFocus();
    desktop::addRecentFile(desktop::kBursts, path);
    return true;
}

// Row 0 is skipped. Each cell is written on its own line, in quotes and ending in CR LF, six lines
// per entry in row order: the layout loadFile reads.
bool frmBurstProgram::saveFile(const QString& path) {
    QString out;
    for (int r = 1; r < MSFlexGrid1->rowCount(); ++r)
        for (int c = 0; c < Columns; ++c)
            out += u'"' + cell(r, c) + QStringLiteral("\"\r\n");
    if (WriteTextFile(path, out)) {
        desktop::addRecentFile(desktop::kBursts, path);
        return true;
    }
    dialogs().message(tr("The burst table could not be saved in %1").arg(QDir::toNativeSeparators(path)),
                      tr("Error !"), MsgIcon::Critical);
    return false;
}

// The grid widget is printed as a picture of how it looks on screen.
void frmBurstProgram::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(tr("Burst Table"));
    if (!dialogs().choosePrinter(printer, {})) return;
    const QImage picture = MSFlexGrid1->grab().toImage();
    // One page per copy asked for, whatever the printer could do itself.
    const int copies = qMax(1, printer.copyCount());
    printer.setCopyCount(1);
    QPainter p;
    // If painting on the printer cannot start, nothing is printed.
    if (!p.begin(&printer)) return;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The picture is scaled from 96 dpi to the printer's resolution, but made no wider than three
    // quarters of the page. For example, at 1200 dpi with a 600 px picture on a 9600 px wide page:
    // 12.5 against 12, so 12, making it 7200 px wide.
    const double scale = qMin(printer.resolution() / 96.0, 0.75 * page.width() / qMax(1, picture.width()));
    // The picture is placed an eighth of the page in from the left and the top.
    const QRectF target(page.width() / 8.0, page.height() / 8.0, picture.width() * scale,
                        picture.height() * scale);
    for (int i = 0; i < copies; ++i) {
        if (i > 0) printer.newPage();
        p.drawImage(target, picture);
    }
    p.end();
}

// One set of dialog options serves every key. It starts at filter 1 and at the file last used.
void frmBurstProgram::toolbarClick(const QString& key) {
    FileDialogOptions o;
    o.filterIndex = 1;
    o.fileName = m_dialogFile;
    if (key == u"new") {
        // Clearing the boxes writes empty cells into the old table first, but newTable then
        // replaces that table entirely.
        for (QLineEdit* b : {txtfreq, txtOff, txtdelay, txtPulse, txtenergy})
            b->clear();
        BurstFileName = kUntitled;
        m_dialogFile.clear();
        newTable();
        // Through textChanged, this writes entry number 1 into row 1 of the new table.
        txtNumber->setText(QStringLiteral("1"));
    } else if (key == u"open") {
        o.title = tr("Open File");
        o.filter = tr("Bst Files (*.Bst)|*.Bst| All files(*.*)|*.*");
        o.defaultExt = QStringLiteral("Bst");
        const QString path = desktop::chooseFile(dialogs(), o, desktop::kBursts, false);
        // An empty path means the dialog was cancelled, and nothing changes.
        if (path.isEmpty()) return;
        openFile(path);
    } else if (key == u"save") {
        // A file is chosen only while the table is untitled; otherwise the path from the last open
        // or save is used.
        if (BurstFileName == kUntitled) {
            o.title = tr("Save File");
            o.filter = tr("Bst Files (*.Bst)|*.Bst|All Files (*.*)|*.*");
            o.defaultExt = QStringLiteral("Bst");
            o.overwritePrompt = true;
            const QString path = desktop::chooseFile(dialogs(), o, desktop::kBursts, true);
            if (path.isEmpty()) return;
            m_dialogFile = path;
        }
        saveFile(m_dialogFile);
    } else if (key == u"saveas") {
        o.title = tr("Save File As .. ");
        o.filter = tr("Pro Files (*.Bst)|*.Bst|All Files (*.*)|*.*");
        o.defaultExt = QStringLiteral("Bst");
        o.overwritePrompt = true;
        const QString path = desktop::chooseFile(dialogs(), o, desktop::kBursts, true);
        if (path.isEmpty()) return;
        m_dialogFile = path;
        saveFile(path);
    } else if (key == u"go") {
        // `true` selects the failure text for the toolbar.
        handle(&frmBurstProgram::Startsend, true);
    } else if (key == u"stop") {
        closeScreen();
    } else if (key == u"print") {
        print();
    }
}
