/*
 * The phase-matching screen: a power readout in watts, the current index of its motor, a move to a
 * typed position and a step by a typed count either way. Motor work goes to a StepperFamily built
 * with PhaseStyle and set to motor 0. Each button runs its coroutine through handle, and a step or
 * go that moved the motor is followed by a full refresh. Loading clears MotorPassword, marks
 * m_loaded and turns motor-screen mode on. Closing or destroying the screen turns that mode off,
 * and the flag makes sure this happens once. A refresh stamps the time, then reads the power, then
 * the index.
 */
#include "motion/frmPhase.h"

#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "motion/MotionParts.h"
#include "platform/Accessible.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"
#include "platform/TimeFormat.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Buttons are at least 30 pixels high and 110 wide unless a width is given: Get and Go use 70,
// HOME and Close 100, Refresh Screen 130.
QPushButton* button(const QString& text, QWidget* parent, const char* name, int width = 110) {
    auto* b = named(new QPushButton(text, parent), name);
    b->setMinimumSize(width, 30);
    return b;
}

// One fixed width and right alignment for all three number boxes, so they line up in the grid's
// second column.
QLineEdit* entry(QWidget* parent, const char* name) {
    auto* e = named(new QLineEdit(parent), name);
    e->setFixedWidth(130);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Appended after PanelStyleSheet, these rules pick widgets by object name, so the names set in
// buildUi must stay the same.
const char* kOwnStyle = R"(
#txtPower {
    background: #0b2a6b;
    color: white;
    font-size: 26pt;
    font-weight: bold;
    border: 1px solid #4a5a6a;
    border-radius: 3px;
}
#txtindex { font-size: 13pt; font-weight: bold; }
#lblTime { font-size: 11pt; color: @heading; }
)";
} // namespace

frmPhase::frmPhase(ScreenHost& host, QWidget* parent)
    : ScreenBase(host, parent), m_family(*this, StepperFamily::PhaseStyle()) {
    setObjectName(QStringLiteral("frmPhase"));
    setWindowTitle(tr("Phase Matching"));
    buildUi();
    // Every step, go and index read of this screen acts on motor 0 of the family.
    m_family.setMotor(0);

    connect(cmdUpdPow, &QPushButton::clicked, this, &frmPhase::UpdatePower);
    // Get reads only the index; Refresh Screen also stamps the time and reads the power.
    connect(cmdGet, &QPushButton::clicked, this, [this] { handle(&frmPhase::showIndexAsync); });
    connect(cmdRefresh, &QPushButton::clicked, this, &frmPhase::PMRefresh);
    connect(cmdCW, &QPushButton::clicked, this,
            [this] { handle(&frmPhase::stepAsync, StepperFamily::Turn::Clockwise); });
    connect(cmdCCW, &QPushButton::clicked, this,
            [this] { handle(&frmPhase::stepAsync, StepperFamily::Turn::CounterClockwise); });
    connect(cmdGo, &QPushButton::clicked, this, [this] { handle(&frmPhase::goAsync); });
    // HOME only hides the screen, so motor-screen mode stays on; only closeEvent and the
    // destructor end it.
    connect(cmdHome, &QPushButton::clicked, this, [this] { hideForHome(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeScreen(); });
}

frmPhase::~frmPhase() {
    // Ends the mode only if load ran and no close has already ended it.
    leaveMotorScreenMode();
}

void frmPhase::leaveMotorScreenMode() {
    // The flag is cleared before the command is sent. A close followed by destruction therefore
    // leaves the mode once, and a screen that was never loaded sends nothing.
    if (!m_loaded) return;
    m_loaded = false;
    LeaveMotorScreenMode(comm());
}

void frmPhase::closeEvent(QCloseEvent* event) {
    leaveMotorScreenMode();
    ScreenBase::closeEvent(event);
}

void frmPhase::buildUi() {
    QFrame* powerPanel = panel(this, "Frame1");
    Label1 = heading(tr("Power"), powerPanel, "Label1");
    txtPower = named(new QLineEdit(powerPanel), "txtPower");
    txtPower->setReadOnly(true);
    txtPower->setFocusPolicy(Qt::NoFocus);
    txtPower->setAlignment(Qt::AlignCenter);
    txtPower->setMinimumSize(220, 60);
    cmdUpdPow = button(tr("Update Power"), powerPanel, "cmdUpdPow");
    auto* pg = new QHBoxLayout(powerPanel);
    pg->setContentsMargins(14, 12, 14, 12);
    pg->setSpacing(14);
    pg->addWidget(Label1);
    pg->addWidget(txtPower, 1);
    pg->addWidget(unit(QStringLiteral("W"), powerPanel, "lblPowerUnit"));
    pg->addWidget(cmdUpdPow);

    QFrame* motorPanel = panel(this, "Frame2");
    Label2 = heading(tr("Current Index"), motorPanel, "Label2");
    txtindex = entry(motorPanel, "txtindex");
    txtindex->setReadOnly(true);
    cmdGet = button(tr("Get"), motorPanel, "cmdGet", 70);
    Label3 = heading(tr("Move to  Positon"), motorPanel, "Label3");
    txtMovPos = entry(motorPanel, "txtMovPos");
    cmdGo = button(tr("Go"), motorPanel, "cmdGo", 70);
    Label4 = heading(tr("Step to Position"), motorPanel, "Label4");
    txtStePos = entry(motorPanel, "txtStePos");
    Label10 = unit(tr("Steps"), motorPanel, "Label10");
    cmdCW = named(new QPushButton(motorPanel), "cmdCW");
    cmdCCW = named(new QPushButton(motorPanel), "cmdCCW");
    cmdCW->setIcon(TurnIcon(true));
    cmdCCW->setIcon(TurnIcon(false));
    // Both arrow buttons get the same icon and button size, so the pair looks alike.
    for (QPushButton* b : {cmdCW, cmdCCW}) {
        b->setIconSize(QSize(28, 28));
        b->setFixedSize(52, 40);
    }
    cmdCW->setToolTip(tr("Clockwise"));
    cmdCCW->setToolTip(tr("Counter-clockwise"));
    // The arrows carry no words: a screen reader says what their tips say.
    cmdCW->setAccessibleName(cmdCW->toolTip());
    cmdCCW->setAccessibleName(cmdCCW->toolTip());
    accessible::setReadoutName(txtPower, Label1->text());
    accessible::setReadoutName(txtindex, Label2->text());
    txtMovPos->setAccessibleName(Label3->text().simplified());
    txtStePos->setAccessibleName(Label4->text());
    auto* mg = new QGridLayout(motorPanel);
    mg->setContentsMargins(14, 12, 14, 12);
    mg->setHorizontalSpacing(12);
    mg->setVerticalSpacing(14);
    mg->addWidget(Label2, 0, 0);
    mg->addWidget(txtindex, 0, 1);
    mg->addWidget(cmdGet, 0, 2);
    mg->addWidget(Label3, 1, 0);
    mg->addWidget(txtMovPos, 1, 1);
    mg->addWidget(cmdGo, 1, 2);
    mg->addWidget(Label4, 2, 0);
    mg->addWidget(txtStePos, 2, 1);
    mg->addWidget(Label10, 2, 2);
    auto* turns = new QHBoxLayout;
    turns->setSpacing(10);
    turns->addWidget(cmdCW);
    turns->addWidget(cmdCCW);
    turns->addStretch(1);
    mg->addLayout(turns, 3, 1, 1, 2);
    // The empty column 3 takes the spare width, keeping the fields and buttons packed to the left.
    mg->setColumnStretch(3, 1);

    QFrame* timePanel = panel(this, "Frame3");
    Label8 = heading(tr("Last Updated"), timePanel, "Label8");
    lblTime = named(new QLabel(timePanel), "lblTime");
    accessible::setReadoutName(lblTime, Label8->text());
    cmdRefresh = button(tr("Refresh Screen"), timePanel, "cmdRefresh", 130);
    auto* tg = new QHBoxLayout(timePanel);
    tg->setContentsMargins(14, 10, 14, 10);
    tg->setSpacing(12);
    tg->addWidget(Label8);
    tg->addWidget(lblTime);
    tg->addStretch(1);
    tg->addWidget(cmdRefresh);

    cmdHome = button(tr("HOME"), this, "cmdHome", 100);
    cmdExit = button(tr("Close"), this, "cmdExit", 100);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdHome);
    bottom->addWidget(cmdExit);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(14);
    outer->addWidget(powerPanel);
    outer->addWidget(motorPanel);
    outer->addWidget(timePanel);
    outer->addStretch(1);
    outer->addLayout(bottom);

    theme::setStyle(this, PanelStyleSheet() + QLatin1String(kOwnStyle));
}

void frmPhase::load() {
    handle(&frmPhase::loadAsync);
}

QCoro::Task<> frmPhase::loadAsync() {
    // The wait screen's caption names no motor here.
    host().shared().MotorPassword = false;
    // Marked before the await: a screen closed meanwhile still ends the mode.
    m_loaded = true;
    co_await comm().set(Cmd::MotorScreen, Cmd::OnWord);
    co_await refreshAsync();
}

void frmPhase::PMRefresh() {
    handle(&frmPhase::refreshAsync);
}

void frmPhase::UpdatePower() {
    handle(&frmPhase::updatePowerAsync);
}

QCoro::Task<> frmPhase::stepAsync(StepperFamily::Turn turn) {
    // stepClicked reports whether the motor moved; when it did not, the readouts are left as they
    // were.
    const bool moved = co_await m_family.stepClicked(turn, txtStePos);
    if (moved) co_await refreshAsync();
}

QCoro::Task<> frmPhase::goAsync() {
    const bool moved = co_await m_family.goClicked(txtMovPos);
    if (moved) co_await refreshAsync();
}

QCoro::Task<> frmPhase::refreshAsync() {
    // The time is stamped before either read, so it shows when the refresh began even if a read
    // then fails.
    lblTime->setText(MediumTime(QTime::currentTime()));
    co_await updatePowerAsync();
    co_await showIndexAsync();
}

QCoro::Task<> frmPhase::updatePowerAsync() {
    const std::optional<int> availability = co_await comm().readMemoryWordAsync(Mem::Availability1);
    // If the availability word cannot be read, the power box keeps its last value and no power
    // read is made.
    if (!availability) co_return;
    // The laser has no harmonic power reading: nothing to ask for.
    if (BitOf(*availability % 256, Avail1::HarmonicPowerMonitor)) {
        txtPower->setText(tr("n/a"));
        co_return;
    }
    // Six values are read. Element 4 is divided by 100 for display in watts, so a reading of 1234
    // shows as 12.34. A failed read leaves the box unchanged.
    const std::optional<ReplyTable> power = co_await comm().ask(Cmd::ReadPowerMonitors, 6);
    if (!power) co_return;
    txtPower->setText(PlainDecimal((*power)[4] / 100.0));
}

QCoro::Task<> frmPhase::showIndexAsync() {
    // The index from the family is shown as a plain decimal; this runs after every move and
    // refresh, and on its own for Get.
    const double index = co_await m_family.Getindex();
    txtindex->setText(PlainDecimal(index));
}
