/*
 * PositionScreen holds what the crystal and beam screens share: a button per stored position
 * coloured by state, a selection box, a current-position readout, a detail panel with one
 * position's hours and history comment, an hours grid and a reset. Each screen creates its
 * controls, then calls wire once to connect and lay them out. refreshAsync reads the controller's
 * position and paints it as Current. Clicking or choosing a position fills the detail panel
 * through posHistAsync. Set stores a comment for the position being left, sends the move, then
 * waits on any motor whose busy value the controller reports. Timers refresh only while the link
 * is free.
 */
#include "motion/frmDUVCrystal.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "motion/MotionParts.h"
#include "motion/PositionHistory.h"
#include "motion/frmMotorStat.h"
#include "platform/Accessible.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"
#include "platform/TimeFormat.h"
#include "platform/frmPass.h"
#include "platform/frmpassword.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

// The four button states. They are told apart by comparing colours through colourOf, so two states
// given the same colour could no longer be distinguished.
const QColor PositionScreen::Normal(192, 192, 255);
const QColor PositionScreen::Selected(128, 255, 255);
const QColor PositionScreen::LastSet(192, 0, 192);
const QColor PositionScreen::Current(0, 255, 0);

namespace {

// paint stores each button's colour under this property because a style sheet cannot be read back;
// colourOf reads it.
const char* kColourProperty = "positionColour";
QString currentTip() {
    return PositionScreen::tr("Current Position");
}
QString selectedTip() {
    return PositionScreen::tr("Selected Position");
}
QString lastSetTip() {
    return PositionScreen::tr("Last Set Position");
}

// The buttons' frame: each group of buttons sits on a rounded plate of its colour.
class SpotPanel : public QWidget {
public:
    using Groups = QList<QPair<QVector<QPushButton*>, QColor>>;
    SpotPanel(QWidget* parent, const Groups& groups) : QWidget(parent), m_groups(groups) {}

protected:
    // The plate is the union of the group's button geometries, taken at every repaint, grown by 5
    // px on each side and inset half a pixel so the 1.5 px pen draws crisp.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (const auto& [buttons, colour] : m_groups) {
            QRect r;
            for (QPushButton* b : buttons)
                r = r.united(b->geometry());
            p.setPen(QPen(colour.darker(130), 1.5));
            p.setBrush(colour);
            p.drawRoundedRect(QRectF(r.adjusted(-5, -5, 5, 5)).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
    }

private:
    Groups m_groups;
};

// Appended to the panel style sheet in wire. The danger role is the reset button; the hours role
// is the label made by makeHoursLabel.
const char* kOwnStyle = R"(
QPushButton[role="danger"] { background: @danger; color: @dangerText; font-weight: bold; border: 1px solid @dangerBorder;
                             border-radius: 4px; padding: 6px 10px; }
QPushButton[role="danger"]:pressed { background: @dangerDown; }
QLabel[role="hours"] { background: @field; color: @fieldText; border: 1px solid @fieldBorder; border-radius: 3px; padding: 2px 6px;
                       font-weight: bold; }
QTableWidget { background: @field; color: @fieldText; gridline-color: @fieldBorder; }
)";

} // namespace

// ---------------------------------------------------------------- PositionScreen

PositionScreen::PositionScreen(ScreenHost& host, const Setup& setup, QWidget* parent)
    : ScreenBase(host, parent), m_setup(setup), m_count(setup.count) {}

// Every timer given to addTimer is stopped, so none ticks into a screen being torn down.
PositionScreen::~PositionScreen() {
    for (QTimer* t : std::as_const(m_timers))
        t->stop();
}

// A button never painted has no property and yields an invalid colour; wire paints every button
// Normal before any state is compared.
QColor PositionScreen::colourOf(const QPushButton* button) {
    return button->property(kColourProperty).value<QColor>();
}

// The property is what the state checks compare; the style sheet is only what the operator sees.
void PositionScreen::paint(QPushButton* button, const QColor& colour) {
    button->setProperty(kColourProperty, colour);
    // Dark text on the light colours, white on purple.
    const QString text = colour == LastSet ? QStringLiteral("#ffffff") : QStringLiteral("#10202e");
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; }").arg(colour.name(), text));
}

// Builds a new PositionHistory on each call, over the program folder and the setup's file name,
// with one record per position.
PositionHistory PositionScreen::history() const {
    return PositionHistory(host().programFolder(), QString::fromLatin1(m_setup.historyFile), m_count);
}

// Meant to be called once per screen after all controls exist. Each button is painted Normal here,
// and the lambda captures k so that button k always reports position_Click(k).
void PositionScreen::wire(const Controls& c) {
    m_buttons = c.buttons;
    m_sel = c.sel;
    m_curr = c.curr;
    m_pno = c.pno;
    m_hours = c.hours;
    m_hist = c.hist;
    m_grid = c.grid;
    m_time = c.time;
    for (int k = 0; k < m_buttons.size(); ++k) {
        paint(m_buttons[k], Normal);
        connect(m_buttons[k], &QPushButton::clicked, this, [this, k] { position_Click(k); });
    }
    // Choosing from the list is the combo box's Click; typing is its Change.
    connect(m_sel, &QComboBox::activated, this, &PositionScreen::sel_Click);
    // textEdited fires only on typing, not on setEditText, which is why position_Click calls
    // PosHist itself.
    connect(m_sel->lineEdit(), &QLineEdit::textEdited, this, &PositionScreen::sel_Change);
    // Set and Reset are coroutines run through handle; Get and Refresh share DUVRefresh.
    connect(c.set, &QPushButton::clicked, this, [this] { handle(&PositionScreen::cmdSet_Click); });
    connect(c.get, &QPushButton::clicked, this, &PositionScreen::DUVRefresh);
    connect(c.refresh, &QPushButton::clicked, this, &PositionScreen::DUVRefresh);
    connect(c.reset, &QPushButton::clicked, this, [this] { handle(&PositionScreen::Reset_Click); });
    connect(c.home, &QPushButton::clicked, this, &PositionScreen::cmdHome_Click);
    connect(c.exit, &QPushButton::clicked, this, [this] { closeScreen(); });
    // Timer1 ticks DUVRefresh only through timerTick, so a busy link skips the tick.
    addTimer(c.timer1, &PositionScreen::DUVRefresh);

    // What a screen reader says for each control and readout: its caption.
    c.sel->setAccessibleName(c.selLabel->text().trimmed());
    c.selLabel->setBuddy(c.sel); // on Linux a combo box is named by its label
    accessible::setReadoutName(c.curr, c.currLabel->text().trimmed());
    accessible::setReadoutName(c.pno, c.posLabel->text().trimmed());
    accessible::setReadoutName(c.hours, c.hoursLabel->text().trimmed());
    c.hist->setAccessibleName(c.histLabel->text().trimmed());
    c.grid->setAccessibleName(c.gridLabel->text().trimmed());
    accessible::setReadoutName(c.time, c.updatedLabel->text().trimmed());

    // Left: the buttons, the selection and the current position. Right: the
    // detail panel, the hours grid and the reset. Below: time and navigation.
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(c.heading, 0, Qt::AlignHCenter);
    // The caption above the buttons is optional: the crystal screen passes none.
    if (c.buttonsLabel) left->addWidget(c.buttonsLabel, 0, Qt::AlignHCenter);
    left->addWidget(c.spots, 0, Qt::AlignHCenter);
    left->addSpacing(8);
    auto* selGrid = new QGridLayout;
    selGrid->setHorizontalSpacing(12);
    selGrid->setVerticalSpacing(4);
    selGrid->addWidget(c.selLabel, 0, 0);
    selGrid->addWidget(c.sel, 1, 0);
    selGrid->addWidget(c.currLabel, 0, 1);
    selGrid->addWidget(c.curr, 1, 1);
    selGrid->addWidget(c.set, 1, 2);
    selGrid->addWidget(c.get, 1, 3);
    auto* selPanel = panel(this, "SelectionPanel");
    auto* selBox = new QVBoxLayout(selPanel);
    selBox->setContentsMargins(10, 8, 10, 10);
    selBox->addLayout(selGrid);
    left->addWidget(selPanel);
    left->addStretch(1);

    auto* detail = panel(this, "DetailPanel");
    auto* d = new QGridLayout(detail);
    d->setContentsMargins(10, 8, 10, 10);
    d->setVerticalSpacing(6);
    auto* title = new QHBoxLayout;
    title->setSpacing(2);
    title->addWidget(c.posLabel);
    title->addWidget(c.pno);
    title->addSpacing(6);
    title->addWidget(c.histLabel);
    title->addStretch(1);
    d->addLayout(title, 0, 0, 1, 2);
    d->addWidget(c.hoursLabel, 1, 0);
    d->addWidget(c.hours, 1, 1);
    d->addWidget(c.hist, 2, 0, 1, 2);
    d->setColumnStretch(1, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(detail);
    right->addWidget(c.gridLabel);
    right->addWidget(c.grid, 1);
    right->addWidget(c.reset);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(14);
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    bottom->addWidget(c.updatedLabel);
    bottom->addWidget(c.time);
    bottom->addStretch(1);
    for (QPushButton* b : {c.refresh, c.home, c.exit}) {
        b->setMinimumWidth(b == c.refresh ? 120 : 86);
        bottom->addWidget(b);
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 8);
    outer->setSpacing(8);
    outer->addLayout(columns, 1);
    outer->addLayout(bottom);
    theme::setStyle(this, PanelStyleSheet() + QLatin1String(kOwnStyle));
}

// Records the timer so closeEvent and the destructor can stop it, and routes every timeout through
// timerTick with the given refresh member.
void PositionScreen::addTimer(QTimer* timer, void (PositionScreen::*refresh)()) {
    m_timers << timer;
    connect(timer, &QTimer::timeout, this, [this, refresh] { timerTick(refresh); });
}

// Captions count from 1 and object names from 0: k = 0 gives caption "1" and name "cmdcrys(0)".
// TabFocus keeps a mouse click from moving focus off the selection box.
QVector<QPushButton*> PositionScreen::makeButtons(const char* name, QSize size) {
    QVector<QPushButton*> buttons;
    for (int k = 0; k < m_count; ++k) {
        auto* b = new QPushButton(QString::number(k + 1), this);
        b->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(k));
        b->setFixedSize(size);
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() * 1.15);
        f.setBold(true);
        b->setFont(f);
        b->setFocusPolicy(Qt::TabFocus);
        b->setAccessibleName(tr("Position %1").arg(k + 1));
        buttons << b;
    }
    return buttons;
}

QWidget* PositionScreen::makeSpots(QWidget* parent,
                                   const QList<QPair<QVector<QPushButton*>, QColor>>& groups) {
    auto* w = new SpotPanel(parent, groups);
    w->setObjectName(QStringLiteral("Spots"));
    return w;
}

// Editable with NoInsert, so typed text never becomes a list item. The items are "1" up to the
// count. With no current item and blank text, Set first answers "Please Select a position".
QComboBox* PositionScreen::makeSelection(const char* name) {
    auto* box = named(new QComboBox(this), name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 1; i <= m_count; ++i)
        box->addItem(QString::number(i));
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    box->setMinimumWidth(80);
    return box;
}

QTableWidget* PositionScreen::makeGrid(const char* name) {
    // Row 0 is the grid's own header row, as the hours are written under it.
    auto* g = named(new QTableWidget(m_count + 1, 2, this), name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setFocusPolicy(Qt::NoFocus);
    for (int col = 0; col < 2; ++col) {
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(theme::colours().header);
        item->setForeground(theme::colours().fieldText);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        g->setItem(0, col, item);
    }
    return g;
}

QTextEdit* PositionScreen::makeHistoryBox(const char* name) {
    auto* t = named(new QTextEdit(this), name);
    t->setReadOnly(true);
    t->setAcceptRichText(false);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t->setMinimumHeight(90);
    return t;
}

QLabel* PositionScreen::makeHoursLabel(const char* name) {
    auto* l = named(new QLabel(this), name);
    l->setProperty("role", QStringLiteral("hours"));
    l->setMinimumWidth(90);
    return l;
}

// A skipped tick is not retried; the next timeout tries again.
void PositionScreen::timerTick(void (PositionScreen::*refresh)()) {
    // Not in the middle of another exchange, nor while the motor wait holds the link.
    if (!linkFree()) return;
    (this->*refresh)();
}

// Writes 0 to the motor-screen command and returns whether the controller acknowledged it.
QCoro::Task<bool> PositionScreen::motorScreenOff() {
    const bool ok = co_await comm().set(Cmd::MotorScreen, 0);
    co_return ok;
}

void PositionScreen::DUVRefresh() {
    handle(&PositionScreen::refreshAsync);
}

void PositionScreen::PosHist(int p) {
    handle(&PositionScreen::posHistAsync, p);
}

void PositionScreen::HoursRefresh() {
    handle(&PositionScreen::hoursAsync);
}

// Reads one word whose high byte is the zero-based position: a reply of 1280 gives p = 5, shown as
// "6". A failed read changes nothing.
QCoro::Task<> PositionScreen::refreshAsync() {
    const std::optional<ReplyTable> r = co_await comm().ask(m_setup.readCode, 1);
    if (!r) co_return;
    const int p = int((*r)[0]) / 256;
    // A position this screen does not have is no position at all.
    if (p < 0 || p >= m_count) co_return;
    // "Last Updated" says when the position shown was read, so it moves only with it.
    m_time->setText(MediumTime(QTime::currentTime()));
    m_curr->setText(QString::number(p + 1));
    // Current is painted over whatever state this button had; only the old Current buttons are
    // reset below.
    paint(m_buttons[p], Current);
    m_buttons[p]->setToolTip(currentTip());
    for (int k = 0; k < m_count; ++k) {
        if (k != p && colourOf(m_buttons[k]) == Current) {
            paint(m_buttons[k], Normal);
            m_buttons[k]->setToolTip(QString());
        }
    }
}

// m_panelRead becomes p only when both the hours word and the history file were read; cmdSet_Click
// depends on that to know the panel holds the right record.
QCoro::Task<> PositionScreen::posHistAsync(int p) {
    if (p < 0 || p >= m_count) co_return;
    // Emptied first: a failed read must not leave another position's hours and
    // comment under this number.
    m_pno->setText(QString::number(p + 1));
    m_hours->clear();
    m_hist->clear();
    m_panelRead = -1;
    m_panelFault.clear();
    m_panelFileFault = false;
    // Hours words sit two address units apart, so p = 3 is read at hoursBase + 6.
    const std::optional<int> word = co_await comm().readMemoryWordAsync(m_setup.hoursBase + 2 * p);
    if (!word) {
        m_panelFault = tr("its hours could not be read from the controller");
        co_return;
    }
    // The word holds tenths of an hour: 1234 shows as 123.4.
    m_hours->setText(PlainDecimal(*word / 10.0));
    QStringList comments;
    QString fault;
    if (!history().load(comments, &fault)) {
        m_panelFault = fault;
        m_panelFileFault = true;
        co_return;
    }
    // A file without this record shows no comment rather than another position's.
    m_hist->setPlainText(comments.at(p));
    m_panelRead = p;
}

// The heading row is rewritten, then each row's number. At the first failed read the loop stops:
// that row keeps its number but no new hours, and later rows keep whatever they showed before.
QCoro::Task<> PositionScreen::hoursAsync() {
    auto cell = [this](int row, int col, const QString& text) {
        QTableWidgetItem* item = m_grid->item(row, col);
        if (!item) {
            item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(row, col, item);
        }
        item->setText(text);
    };
    cell(0, 0, tr("Position"));
    cell(0, 1, tr("Hour"));
    for (int i = 1; i <= m_count; ++i) {
        cell(i, 0, QString::number(i));
        const std::optional<int> word = co_await comm().readMemoryWordAsync(m_setup.hoursBase + 2 * (i - 1));
        if (!word) break;
        cell(i, 1, PlainDecimal(*word / 10.0));
    }
}

// Only one button is Selected at a time. LastSet and Current outrank Selected, so a button in
// either state keeps its colour. k must be a valid index.
void PositionScreen::markSelected(int k) {
    for (QPushButton* b : std::as_const(m_buttons)) {
        if (colourOf(b) == Selected) {
            paint(b, Normal);
            b->setToolTip(QString());
        }
    }
    const QColor c = colourOf(m_buttons[k]);
    if (c != LastSet && c != Current) {
        paint(m_buttons[k], Selected);
        m_buttons[k]->setToolTip(selectedTip());
    }
}

void PositionScreen::position_Click(int k) {
    markSelected(k);
    m_sel->setEditText(QString::number(k + 1));
    // Showing the number is the combo box's Change: the detail panel follows.
    PosHist(k);
}

// Returns the zero-based position the text names, or -1. "7" gives 6. A fraction, a value below 1,
// a value above the count, or non-numeric text gives -1.
int PositionScreen::selection() const {
    const QString text = m_sel->currentText().trimmed();
    if (!IsNumeric(text)) return -1;
    const double n = LeadingNumber(text);
    if (n != double(qint64(n)) || n < 1 || n > m_count) return -1;
    return int(n) - 1;
}

void PositionScreen::sel_Click() {
    const int k = selection();
    if (k < 0) return;
    PosHist(k);
    markSelected(k);
}

void PositionScreen::sel_Change() {
    // Half-typed or foreign text is ignored until it names a position.
    const int k = selection();
    if (k >= 0) PosHist(k);
}

// The steps run in a fixed order: validate the selection, reload the record of the position being
// left, take its comment, save it, send the move, then wait on whichever motor reports busy. The
// busy check also runs when the dialog is declined, with no move recorded.
QCoro::Task<> PositionScreen::cmdSet_Click() {
    const QString app = QString::fromLatin1(kAppTitle);
    QStringList table;
    for (int i = 0; i < m_count; ++i)
        table << QString();
    // Only truly empty text gets this message; blank or foreign text fails selection() and gets
    // the range message.
    if (m_sel->currentText().isEmpty()) {
        dialogs().message(tr("Please Select a position"), app);
        co_return;
    }
    const int sel = selection();
    if (sel < 0) {
        dialogs().message(tr("Please Select a position from 1 to %1").arg(m_count), app);
        co_return;
    }
    // The comment belongs to the position being left; without one read there is nowhere to put it.
    const int c = m_curr->text().isEmpty() ? -1 : int(LeadingNumber(m_curr->text())) - 1;
    if (c < 0 || c >= m_count) {
        dialogs().message(tr("The current position is not known yet. Press \"Get\" and try again"), app);
        co_return;
    }
    // This reloads the panel with the current position's record, replacing whatever position was
    // on show.
    co_await posHistAsync(c);
    // Without the record of the position being left, the dialog would offer
    // another position's comment, or none, to be stored under this one.
    if (m_panelRead != c) {
        if (m_panelFileFault)
            historyUnusable(m_panelFault);
        else
            dialogs().message(tr("The record of the current position %1 could not be read: %2. "
                                 "Nothing was changed; press Set again.")
                                  .arg(c + 1)
                                  .arg(m_panelFault),
                              app, MsgIcon::Warning);
        co_return;
    }

    // The positions left and chosen, once the controller took the move.
    std::optional<std::pair<int, int>> moved;
    // The comment dialog is a child of the screen: it is gone before the first
    // await, so a screen deleted meanwhile never takes it along.
    bool granted = false;
    QString typed;
    {
        frmPass pass(dialogs(), this);
        pass.Label2->setText(tr("Enter Comments for Current Position ") + QString::number(c + 1));
        pass.txtComment->setPlainText(m_hist->toPlainText());
        granted = pass.ask();
        typed = pass.histtxt;
    }
    if (granted) {
        // load fills table, which starts as one empty string per position.
        const PositionHistory file = history();
        QString error;
        // Checked before anything moves: a file that cannot be read now could not be kept whole.
        if (!file.load(table, &error)) {
            historyUnusable(error);
            co_return;
        }
        const QString comment = PositionHistory::storable(typed);
        m_hist->setPlainText(comment);
        // A failed save is reported but does not stop the move.
        if (!file.setComment(c, typed, &error))
            dialogs().message(tr("The position history could not be saved to %1: %2")
                                  .arg(QDir::toNativeSeparators(file.path()), error),
                              tr("Error !"), MsgIcon::Warning);
        // The target goes in the high byte, matching how refreshAsync decodes a position: sel = 5
        // is sent as 1280.
        const bool ok = co_await comm().set(m_setup.moveCode, qint64(sel) * 256);
        if (!ok) co_return;
        paint(m_buttons[sel], LastSet);
        m_buttons[sel]->setToolTip(lastSetTip());
        // The panel then shows the position just chosen.
        co_await posHistAsync(sel);
        moved = {c, sel};
    }
    // Exact comparison: on the crystal screen a reply of 1024 waits for the X motor only, and a
    // value matching no axis opens no wait.
    const std::optional<ReplyTable> busy = co_await comm().ask(Cmd::ReadMotorBusy, 1);
    if (!busy) co_return;
    for (const Axis& axis : m_setup.axes)
        if (int((*busy)[0]) == axis.busy) co_await waitForMotor(axis, moved);
}

void PositionScreen::historyUnusable(const QString& fault) {
    // Pressing Set again meets the same file: the operator has to repair or move it first.
    dialogs().message(tr("The position history %1 cannot be used: %2. Nothing was changed. Repair "
                         "the file or move it out of the way, then set the position again.")
                          .arg(QDir::toNativeSeparators(history().path()), fault),
                      tr("Error !"), MsgIcon::Warning);
}

// The hours are zeroed only when the password dialog grants it; the grid is re-read either way.
QCoro::Task<> PositionScreen::Reset_Click() {
    bool granted = false;
    {
        // Gone before the first await, as the comment dialog of Set.
        frmpassword1 dlg(dialogs(), this);
        granted = dlg.ask();
    }
    if (granted) co_await zeroHours();
    co_await hoursAsync();
}

void PositionScreen::cmdHome_Click() {
    hideForHome();
}

// Sends the axis entry in the high byte and expects two words back. The index is word 1 plus 65536
// times the low byte of word 0: words 258 and 500 give 2 × 65536 + 500 = 131572.
QCoro::Task<std::optional<qint64>> PositionScreen::storedIndex(Axis axis, int position) {
    const std::optional<ReplyTable> r =
        co_await comm().ask(axis.readIndexCode, 2, qint64(axis.entryOf(position)) * 256);
    if (!r) co_return std::nullopt;
    co_return qint64((*r)[1]) + 65536 * (qint64((*r)[0]) % 256);
}

// The second read happens only when the first succeeded. Stored indexes 1000 and 400 give 600
// steps. Any failure passes an unknown distance.
QCoro::Task<> PositionScreen::waitForMotor(Axis axis, std::optional<std::pair<int, int>> moved) {
    // The distance is the one between the indexes stored for the two positions
    // on this motor's axis. Without a move of this screen's own, or with the
    // axis' entry unchanged, the motor moves for another reason: the distance
    // is not known.
    std::optional<qint64> steps;
    if (moved && axis.entryOf(moved->first) != axis.entryOf(moved->second)) {
        const std::optional<qint64> from = co_await storedIndex(axis, moved->first);
        std::optional<qint64> to;
        if (from) to = co_await storedIndex(axis, moved->second);
        if (from && to) steps = std::abs(*to - *from);
    }
    co_await WaitForMotor(host(), axis.busy, steps);
}

// Stopping the timers first keeps a tick from starting an exchange while the screen closes.
void PositionScreen::closeEvent(QCloseEvent* event) {
    for (QTimer* t : std::as_const(m_timers))
        t->stop();
    ScreenBase::closeEvent(event);
}

// ---------------------------------------------------------------- frmDUVCrystal

frmDUVCrystal::frmDUVCrystal(ScreenHost& host, QWidget* parent)
    : PositionScreen(host,
                     {Positions,
                      Cmd::ReadCrystalPos,
                      Cmd::MoveCrystal,
                      Mem::CrystalHours,
                      "tempcryshist.txt",
                      // The X motor picks the column of the 6 x 6 spots, the Y motor the row.
                      {{1024, Cmd::ReadXPosition, 1, 6}, {2048, Cmd::ReadYPosition, 6, 6}}},
                     parent) {
    setObjectName(QStringLiteral("frmDUVCrystal"));
    setWindowTitle(tr("Deep UV - Crystal  Position"));
    buildUi();
}

void frmDUVCrystal::buildUi() {
    cmdcrys = makeButtons("cmdcrys", QSize(56, 42));
    // The 5 x 5 block in one frame, the sixth column and the sixth row in frames of another colour.
    QVector<QPushButton*> block, column, row;
    // Row is checked before column, so k = 35 joins the row. k = 29 (29 / 6 = 4, 29 % 6 = 5) joins
    // the column, and the 25 others form the block.
    for (int k = 0; k < Positions; ++k)
        (k / 6 == 5 ? row : k % 6 == 5 ? column : block).append(cmdcrys[k]);
    const QColor outer(0xe0, 0xa8, 0x50);
    QWidget* spots = makeSpots(this, {{block, QColor(0x5b, 0x7f, 0xab)}, {column, outer}, {row, outer}});
    auto* grid = new QGridLayout(spots);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(10);
    // Row-major: button "1" is at the top left, and k / 6 is the row.
    for (int k = 0; k < Positions; ++k) {
        cmdcrys[k]->setParent(spots);
        grid->addWidget(cmdcrys[k], k / 6, k % 6);
    }
    // The sixth column and row stand a little apart from the block.
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(14);

    Label5 = heading(tr("5X5 And 6X6 Crystal Position"), this, "Label5");
    Label2 = named(new QLabel(tr("Select position"), this), "Label2");
    cboCrysSel = makeSelection("cboCrysSel");
    Label1 = named(new QLabel(tr("Current position"), this), "Label1");
    txtCrysCurr = readout(this, "txtCrysCurr");
    cmdCrysSet = named(new QPushButton(tr("Set"), this), "cmdCrysSet");
    cmdCrysGet = named(new QPushButton(tr("Get"), this), "cmdCrysGet");

    Label7 = heading(tr("Position  "), this, "Label7");
    lblpno = heading(QStringLiteral("1"), this, "lblpno");
    Label6 = heading(tr("History"), this, "Label6");
    Label4 = named(new QLabel(tr("Position Hours"), this), "Label4");
    lblcryhrs = makeHoursLabel("lblcryhrs");
    txtCrysHistory = makeHistoryBox("txtCrysHistory");

    Label3 = heading(tr("Crystal Postion Hours "), this, "Label3");
    CrystalPosition = makeGrid("CrystalPosition");
    Reset = named(new QPushButton(tr("Crystal Time Reset"), this), "Reset");
    Reset->setProperty("role", QStringLiteral("danger"));

    Label9 = named(new QLabel(tr("Last Updated"), this), "Label9");
    lblTime = named(new QLabel(this), "lblTime");
    cmdRefresh = named(new QPushButton(tr("Refresh Screen"), this), "cmdRefresh");
    cmdHome = named(new QPushButton(tr("HOME"), this), "cmdHome");
    cmdExit = named(new QPushButton(tr("Close"), this), "cmdExit");

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(10000);
    Timer2 = named(new QTimer(this), "Timer2");
    // Timer2 re-reads the hours grid every minute through HoursRefresh. Registered by addTimer, it
    // is skipped while the link is busy and stopped on close.
    Timer2->setInterval(60000);

    wire({cmdcrys,     spots,          Label5,     nullptr,         Label2, cboCrysSel, Label1,
          txtCrysCurr, cmdCrysSet,     cmdCrysGet, Label7,          lblpno, Label6,     Label4,
          lblcryhrs,   txtCrysHistory, Label3,     CrystalPosition, Reset,  Label9,     lblTime,
          cmdRefresh,  cmdHome,        cmdExit,    Timer1});
    addTimer(Timer2, &PositionScreen::HoursRefresh);
}

void frmDUVCrystal::load() {
    handle(&frmDUVCrystal::loadAsync);
}

// Unlike the beam screen, the acknowledgement is ignored: the position and hours are always read.
// The timers start only after those first reads.
QCoro::Task<> frmDUVCrystal::loadAsync() {
    host().shared().MotorPassword = false;
    co_await motorScreenOff();
    co_await refreshAsync();
    co_await hoursAsync();
    Timer1->start();
    Timer2->start();
}

// 36 words in all, one per position. Block 1 starts at CrystalHours + 24, where position 13's
// hours lie, since each word takes two address units.
QCoro::Task<> frmDUVCrystal::zeroHours() {
    // Three writes of 12 words; each goes out whatever the one before it got back.
    for (int block = 0; block < 3; ++block) {
        co_await comm().writeMemoryAsync(Mem::CrystalHours + 24 * block, QVector<qint64>(12, 0));
    }
}
