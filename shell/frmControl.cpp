/*
 * The Control Status screen shows the controller's status word as a power lamp and switches for
 * diode, Q-switch, shutter and access mode, and sends the operator's clicks as commands. load
 * reads the status once, sets every switch and then starts a one-second timer. Each tick re-reads
 * the status through refreshTick and showStatus, unless the link is busy or an access change is
 * running. Each click handler is a coroutine passed to handle, and most of them put their switch
 * back when the command fails. The diode state also enables or disables two controls on the
 * frmDiode screen while that screen is open.
 */
#include "shell/frmControl.h"

#include "link/Commands.h"
#include "platform/Accessible.h"
#include "platform/CWButton.h"
#include "platform/Numbers.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A centred caption whose objectName is `name`, so it can be found by name like the other
// controls.
QLabel* makeLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// One framed cell of the panel: a heading above its control.
QFrame* makeCell(QLabel* heading, QWidget* control, QWidget* parent) {
    auto* cell = new QFrame(parent);
    cell->setFrameShape(QFrame::StyledPanel);
    cell->setFrameShadow(QFrame::Sunken);
    auto* v = new QVBoxLayout(cell);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    // The heading and control were created on the screen itself; reparenting them here makes the
    // cell their owner and places them inside its frame.
    heading->setParent(cell);
    v->addWidget(heading);
    v->addStretch(1);
    control->setParent(cell);
    v->addWidget(control, 0, Qt::AlignCenter);
    v->addStretch(1);
    return cell;
}

// A toggle switch of fixed size 64 x 32. Its clicked signal is what the screen connects to.
CWButton* makeSwitch(const char* name, const QString& tip, QWidget* parent) {
    auto* sw = new CWButton(CWButton::Style::Toggle, parent);
    sw->setObjectName(QLatin1String(name));
    sw->setToolTip(tip);
    sw->setFixedSize(64, 32);
    return sw;
}

// Sets the flag when built and clears it when destroyed. In accessClicked it lives across the
// co_await, so m_acting stays true until the whole access change has ended.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
};

// On maps to Cmd::OnWord and off to 0, so turning the diode off sends 0.
qint64 switchWord(bool on) {
    return on ? Cmd::OnWord : 0;
}

} // namespace

frmControl::frmControl(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmControl"));
    setWindowTitle(tr("Control Status"));
    // The main window pins the outer frame at 5800 x 4950 twips; the contents
    // fit its client area.

    CWPower = new CWButton(CWButton::Style::Lamp, this);
    CWPower->setObjectName(QStringLiteral("CWPower"));
    CWPower->setToolTip(tr("Power "));
    CWPower->setReadOnly(true);
    CWPower->setFixedSize(34, 34);

    CWDiode = makeSwitch("CWDiode", tr("Click to turn Diode ON / OFF "), this);
    CWQsw = makeSwitch("CWQsw", tr("Click to turn Q-SW ON / OFF"), this);
    CWShut = makeSwitch("CWShut", tr("Click to turn Shutter Open / Close"), this);
    CWAccess = makeSwitch("CWAccess", tr("Click for Dual / Remote Mode"), this);

    commandreset = new QPushButton(tr("RESET"), this);
    commandreset->setObjectName(QStringLiteral("commandreset"));
    commandreset->setMinimumSize(80, 32);

    Label9 = makeLabel("Label9", tr("Laser Enable"), this);
    Label1 = makeLabel("Label1", tr("Diode"), this);
    Label2 = makeLabel("Label2", tr("Q - Switch"), this);
    Label3 = makeLabel("Label3", tr("Shutter"), this);
    Label4 = makeLabel("Label4", tr("Access Mode"), this);
    Label5 = makeLabel("Label5", tr("System Reset"), this);
    Label7 = makeLabel("Label7", tr("Close", "shutter position"), this);
    Label6 = makeLabel("Label6", tr("Open", "shutter position"), this);

    // A screen reader says each switch by the caption above it.
    accessible::setReadoutName(CWPower, Label9->text());
    CWDiode->setAccessibleName(Label1->text());
    CWQsw->setAccessibleName(Label2->text());
    CWShut->setAccessibleName(Label3->text());
    CWAccess->setAccessibleName(Label4->text());
    commandreset->setAccessibleName(Label5->text());

    // The shutter switch carries its two positions at its ends.
    auto* shutter = new QWidget(this);
    // Close sits left of the switch and Open right of it, so the switch's two ends read as the two
    // positions.
    auto* shutterRow = new QHBoxLayout(shutter);
    shutterRow->setContentsMargins(0, 0, 0, 0);
    shutterRow->setSpacing(4);
    Label7->setParent(shutter);
    CWShut->setParent(shutter);
    Label6->setParent(shutter);
    shutterRow->addWidget(Label7);
    shutterRow->addWidget(CWShut);
    shutterRow->addWidget(Label6);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(8);
    // States on top, the operator's switches below, shutter and reset last.
    grid->addWidget(makeCell(Label9, CWPower, this), 0, 0);
    grid->addWidget(makeCell(Label4, CWAccess, this), 0, 1);
    grid->addWidget(makeCell(Label1, CWDiode, this), 1, 0);
    grid->addWidget(makeCell(Label2, CWQsw, this), 1, 1);
    grid->addWidget(makeCell(Label3, shutter, this), 2, 0);
    grid->addWidget(makeCell(Label5, commandreset, this), 2, 1);
    // Both columns get equal stretch, so the two cells in each row share the width evenly.
    for (int c = 0; c < 2; ++c)
        grid->setColumnStretch(c, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Not started here; loadAsync starts it after the first read, so no tick runs before the
    // screen has loaded.
    Timer1->setInterval(1000);

    connect(Timer1, &QTimer::timeout, this, &frmControl::Timer1_Timer);
    // Only the operator's clicks send; the program's own updates of the switches
    // (refresh, putting a switch back) do not.
    connect(CWDiode, &CWButton::clicked, this, &frmControl::CWDiode_Click);
    connect(CWQsw, &CWButton::clicked, this, &frmControl::CWQsw_Click);
    connect(CWShut, &CWButton::clicked, this, &frmControl::CWShut_Click);
    connect(CWAccess, &CWButton::clicked, this, &frmControl::CWAccess_Click);
    connect(commandreset, &QPushButton::clicked, this, &frmControl::commandreset_Click);
}

frmControl::~frmControl() {
    // Stopped so that no tick can fire into a screen being destroyed.
    Timer1->stop();
}

void frmControl::setDiodeControlsEnabled(bool enabled) {
    // Nothing happens when frmDiode is not open. Each named child that exists is switched, and a
    // missing one is skipped.
    QWidget* diode = host().findScreen(QStringLiteral("frmDiode"));
    if (!diode) return;
    for (const char* name : {"CWKnob1", "cwSetCur"}) {
        if (auto* w = diode->findChild<QWidget*>(QLatin1String(name))) w->setEnabled(enabled);
    }
}

// Follows the diode switch's current position, not a fresh read.
void frmControl::syncDiodeControls() { setDiodeControlsEnabled(CWDiode->value()); }

void frmControl::load() {
    handle(&frmControl::loadAsync);
}

QCoro::Task<> frmControl::loadAsync() {
    // The timer runs even when the first read fails; the next tick tries again.
    const std::optional<ReplyTable> reply = co_await comm().ask(Cmd::ReadStatus, 1);
    // Element 0 of the reply is the status word. An empty optional means the read failed, and
    // every switch keeps its position.
    const std::optional<int> status = reply ? std::optional<int>(int((*reply)[0])) : std::nullopt;
    if (status) {
        const bool diodes = BitOf(*status, StatusBit::DiodesOn);
        CWDiode->setValue(diodes);
        setDiodeControlsEnabled(diodes);
        CWShut->setValue(BitOf(*status, StatusBit::ShutterOpen));
        CWQsw->setValue(BitOf(*status, StatusBit::QSwitchOn));
        // Unlike showStatus, the first read also sets the access switch, and it takes the lamp
        // from the LaserEnableLoad bit rather than LaserEnableRefresh.
        CWAccess->setValue(BitOf(*status, StatusBit::RemoteMode));
        CWPower->setValue(BitOf(*status, StatusBit::LaserEnableLoad));
    }
    Timer1->start();
}

void frmControl::ControlRefresh() {
    handle(&frmControl::refreshTick);
}

QCoro::Task<> frmControl::refreshTick() {
    const std::optional<ReplyTable> reply = co_await comm().ask(Cmd::ReadStatus, 1);
    // A failed read leaves every switch as it was.
    if (reply) showStatus(int((*reply)[0]));
}

// CWAccess is not touched here, so after load the access switch moves only by the operator's
// clicks.
void frmControl::showStatus(int status) {
    const bool diodes = BitOf(status, StatusBit::DiodesOn);
    CWDiode->setValue(diodes);
    setDiodeControlsEnabled(diodes);
    CWShut->setValue(BitOf(status, StatusBit::ShutterOpen));
    CWQsw->setValue(BitOf(status, StatusBit::QSwitchOn));
    CWPower->setValue(BitOf(status, StatusBit::LaserEnableRefresh));
}

void frmControl::Timer1_Timer() {
    // The tick is dropped, not queued, while the link is busy or an access change is in flight;
    // the next tick, a second later, tries again.
    if (!linkFree() || m_acting) return;
    handle(&frmControl::refreshTick);
}

void frmControl::CWDiode_Click() {
    handle(&frmControl::diodeClicked);
}

QCoro::Task<> frmControl::diodeClicked() {
    // The switch already shows the new position the operator clicked. Turning on enables the
    // frmDiode controls before the command goes out.
    const bool on = CWDiode->value();
    if (on) setDiodeControlsEnabled(true);
    const bool ok = co_await comm().set(Cmd::Diode, switchWord(on));
    if (ok) co_return;
    // On a refused command the switch and the frmDiode controls both go back to the position
    // before the click.
    CWDiode->setValue(!on);
    setDiodeControlsEnabled(!on);
}

void frmControl::CWQsw_Click() {
    handle(&frmControl::qswitchClicked);
}

QCoro::Task<> frmControl::qswitchClicked() {
    // Turning off asks first, with No as the default. Any answer but Yes puts the switch back on
    // without sending.
    const bool on = CWQsw->value();
    if (!on) {
        const MsgAnswer answer =
            dialogs().message(tr("Are you sure to Turn Off the Q-switch ?"), tr("Wait..."), MsgIcon::Question,
                              MsgButtons::YesNo, MsgAnswer::No);
        if (answer != MsgAnswer::Yes) {
            CWQsw->setValue(true);
            co_return;
        }
    }
    const bool ok = co_await comm().set(Cmd::QSwitch, switchWord(on));
    if (!ok) CWQsw->setValue(!on);
}

void frmControl::CWShut_Click() {
    handle(&frmControl::shutterClicked);
}

QCoro::Task<> frmControl::shutterClicked() {
    // Opening asks first. An answer other than Yes, or a failed send, puts the switch back to
    // closed.
    if (CWShut->value()) {
        const MsgAnswer answer = dialogs().message(tr("Are you sure to Turn On the Shutter ?"), tr("Wait..."),
                                                   MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No);
        if (answer == MsgAnswer::Yes) {
            const bool ok = co_await comm().set(Cmd::Shutter, Cmd::OnWord);
            if (ok) co_return;
        }
        CWShut->setValue(false);
    } else {
        // Closing is sent without asking; if it fails, the switch goes back to open.
        const bool ok = co_await comm().set(Cmd::Shutter, 0);
        if (ok) co_return;
        CWShut->setValue(true);
    }
}

void frmControl::CWAccess_Click() {
    handle(&frmControl::accessClicked);
}

QCoro::Task<> frmControl::accessClicked() {
    // While this flag is held, Timer1_Timer starts no refresh.
    ScopedFlag acting(m_acting);
    // On a refused command the switch stays where the operator put it.
    if (CWAccess->value())
        co_await host().remotemode();
    else
        co_await host().keypadon();
}

void frmControl::commandreset_Click() {
    // A reset is refused while the access switch is on; the operator must unlock first.
    if (CWAccess->value()) {
        dialogs().message(tr("Please UnLock LCD before system reset"), tr("Error !"), MsgIcon::Warning);
        return;
    }
    handle(&frmControl::resetAsync);
}

QCoro::Task<> frmControl::resetAsync() {
    // The controller answers nothing to a reset; the next exchange clears the port.
    co_await comm().SendCommandAsync(1, Cmd::Reset, QVector<int>(1, 0), QVector<int>(1, 0));
}

void frmControl::closeEvent(QCloseEvent* event) {
    // Stopped before the base close handling, so no refresh starts once the screen is closing.
    Timer1->stop();
    ScreenBase::closeEvent(event);
}
