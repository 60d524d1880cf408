/*
 * Sets the laser's pulse parameters: trigger source, gate, repetition rate, first pulse
 * suppression, pulse energy and Q-switch off time, and shows the Q-switch/diode temperature.
 * Loading reads two option words to disable absent features, then reads the status and every
 * value, and then starts a one-second timer that re-reads only the status. Each write goes through
 * send, which splits the words into the m_hi/m_lo byte arrays, sends the command and waits for its
 * acknowledgement. The status refresh drives the trigger radio buttons, so a changed source read
 * from the laser runs the same path as the operator's click. A failed switch command flips its
 * switch back.
 */
#include "pulse/frmPulse.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "platform/Accessible.h"
#include "platform/CWButton.h"
#include "platform/CWNumEdit.h"
#include "platform/CWSlide.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"
#include "pulse/FitButtons.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The access code setOffTime compares the operator's entry with.
const QString kAccessCode = QStringLiteral("zeb");

// The range setRate accepts, in Hz; the entry alone takes 1..500000 and the slider 1..150000.
constexpr double kRateLow = 10;
constexpr double kRateHigh = 200000;
// Upper limits for the energy entry in percent and the off-time entry in ns, also checked again
// before sending.
constexpr double kEnergyHigh = 100;
constexpr double kOffTimeHigh = 10000;

// The tip doubles as the accessible name; a button without a tip keeps only its caption.
QPushButton* button(const QString& text, const QString& tip, QWidget* parent, const char* name) {
    auto* b = named(new QPushButton(text, parent), name);
    // "SET" and "GET" alone do not say what: a screen reader says the tip.
    if (!tip.isEmpty()) {
        b->setToolTip(tip);
        b->setAccessibleName(tip);
    }
    b->setFixedSize(52, 28);
    return b;
}

// Heading on top, then the value, its unit and the buttons on one line.
void valueRow(QFrame* frame, QLabel* title, QWidget* value, QLabel* unitLabel,
              std::initializer_list<QPushButton*> buttons) {
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 4, 10, 5);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    // The title spans the value, unit, spacer and button columns; e.g. two buttons make it span 5
    // columns, with the buttons in columns 3 and 4.
    grid->addWidget(title, 0, 0, 1, 3 + int(buttons.size()));
    grid->addWidget(value, 1, 0);
    grid->addWidget(unitLabel, 1, 1);
    grid->setColumnStretch(0, 1);
    // Column 2 stays empty as a 12-pixel gap between the unit and the buttons.
    grid->setColumnMinimumWidth(2, 12);
    int col = 3;
    for (QPushButton* b : buttons)
        grid->addWidget(b, 1, col++);
}

// What only this screen shows: the temperature in a bordered grey label.
const char* kOwnStyle = R"(
#lblTemp {
    background: @field;
    color: @fieldMuted;
    border: 1px solid @fieldBorder;
    border-radius: 3px;
    font-size: 13pt;
    font-weight: bold;
    padding: 2px 6px;
}
#lblTemp:disabled { background: @fieldOff; color: @fieldOffText; }
)";

} // namespace

frmPulse::frmPulse(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmPulse"));
    setWindowTitle(tr("Pulse Setting Screen"));
    buildUi();
    // The timer is not started here; loadAsync starts it after the first reads.
    connectControls();
}

frmPulse::~frmPulse() {
    // The controls outlive this body: an entry losing the focus as it goes would
    // otherwise reach a half-destroyed screen.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    Timer1->stop();
}

void frmPulse::buildUi() {
    // Each pair holds the address of a member pointer, so the loop fills Shape1..Shape7 in place.
    for (auto [shape, name] : {std::pair{&Shape1, "Shape1"},
                               {&Shape2, "Shape2"},
                               {&Shape3, "Shape3"},
                               {&Shape4, "Shape4"},
                               {&Shape5, "Shape5"},
                               {&Shape6, "Shape6"},
                               {&Shape7, "Shape7"}})
        *shape = panel(this, name);

    // Trigger source.
    Label1 = heading(tr("Frequency"), Shape1, "Label1");
    optExt = named(new QRadioButton(tr("External"), Shape1), "optExt");
    optInt = named(new QRadioButton(tr("Internal"), Shape1), "optInt");
    auto* trigger = new QButtonGroup(this);
    trigger->addButton(optExt);
    trigger->addButton(optInt);
    // Checked before connectControls, so this first selection sends no command.
    optInt->setChecked(true);
    auto* freqRow = new QHBoxLayout(Shape1);
    freqRow->setContentsMargins(10, 5, 10, 5);
    freqRow->setSpacing(16);
    freqRow->addWidget(Label1);
    freqRow->addStretch(1);
    freqRow->addWidget(optExt);
    freqRow->addWidget(optInt);

    // Gate.
    Label11 = heading(tr("Gate"), Shape2, "Label11");
    OptGate = named(new CWButton(CWButton::Style::Toggle, Shape2), "OptGate");
    OptGate->setOnText(tr("External"));
    OptGate->setOffText(tr("Internal"));
    OptGate->setAccessibleName(Label11->text());
    auto* gateRow = new QHBoxLayout(Shape2);
    gateRow->setContentsMargins(10, 3, 10, 3);
    gateRow->addWidget(Label11);
    gateRow->addStretch(1);
    gateRow->addWidget(OptGate);

    // Repetition rate: slider beside the entry and its buttons.
    Label6 = heading(tr("Repetition Rate"), Shape3, "Label6");
    CWSlide1 = named(new CWSlide(CWSlide::Style::Slider, Shape3), "CWSlide1");
    CWSlide1->setAccessibleName(Label6->text());
    CWSlide1->setRange(1, 150000);
    CWSlide1->setIncrement(1);
    CWSlide1->setMinimumSize(92, 180);
    cwRepRate = named(new CWNumEdit(Shape3), "cwRepRate");
    cwRepRate->setAccessibleName(Label6->text());
    cwRepRate->setRange(1, 500000);
    cwRepRate->setIncrement(1);
    cwRepRate->setValue(1000);
    // The slider starts at the entry's 1000 Hz.
    CWSlide1->setValue(cwRepRate->value());
    Label3 = unit(QStringLiteral("Hz"), Shape3, "Label3");
    cmdRepSet = button(tr("SET"), tr("Set Internal Frequency"), Shape3, "cmdRepSet");
    cmdRepGet = button(tr("GET"), tr("Get Internal Frequency"), Shape3, "cmdRepGet");
    auto* rateGrid = new QGridLayout(Shape3);
    rateGrid->setContentsMargins(10, 4, 10, 5);
    rateGrid->setHorizontalSpacing(8);
    rateGrid->addWidget(Label6, 0, 0, 1, 3);
    rateGrid->addWidget(CWSlide1, 1, 0, 4, 1);
    rateGrid->addWidget(cwRepRate, 2, 1);
    rateGrid->addWidget(Label3, 2, 2);
    auto* rateButtons = new QHBoxLayout;
    rateButtons->setSpacing(6);
    rateButtons->addWidget(cmdRepSet);
    rateButtons->addWidget(cmdRepGet);
    rateButtons->addStretch(1);
    rateGrid->addLayout(rateButtons, 3, 1, 1, 2);
    rateGrid->setRowStretch(1, 1);
    rateGrid->setRowStretch(4, 1);
    rateGrid->setColumnStretch(1, 1);

    // First pulse suppression.
    Label2 = heading(tr("First Pulse Suppression"), Shape5, "Label2");
    CWFPS = named(new CWButton(CWButton::Style::Toggle, Shape5), "CWFPS");
    CWFPS->setOnText(tr("Enable"));
    CWFPS->setOffText(tr("Disable"));
    CWFPS->setToolTip(tr("FPS Enable/Disable"));
    CWFPS->setAccessibleName(Label2->text());
    auto* fpsRow = new QHBoxLayout(Shape5);
    fpsRow->setContentsMargins(10, 3, 10, 3);
    fpsRow->addWidget(Label2);
    fpsRow->addStretch(1);
    fpsRow->addWidget(CWFPS);

    // Pulse energy.
    Label8 = heading(tr("Pulse Energy"), Shape4, "Label8");
    cwEnergy = named(new CWNumEdit(Shape4), "cwEnergy");
    cwEnergy->setAccessibleName(Label8->text());
    cwEnergy->setRange(0, kEnergyHigh);
    cwEnergy->setIncrement(0.1);
    cwEnergy->setValue(100);
    Label7 = unit(QStringLiteral("%"), Shape4, "Label7");
    cmdEnerSet = button(tr("SET"), tr("Set Q-SW Pulse Energy"), Shape4, "cmdEnerSet");
    cmdEnerGet = button(tr("GET"), tr("Get Q-SW Pulse Energy"), Shape4, "cmdEnerGet");
    valueRow(Shape4, Label8, cwEnergy, Label7, {cmdEnerSet, cmdEnerGet});

    // Q-switch off time.
    Label5 = heading(tr("QSW OffTime"), Shape6, "Label5");
    cwOffTime = named(new CWNumEdit(Shape6), "cwOffTime");
    cwOffTime->setAccessibleName(Label5->text());
    cwOffTime->setRange(0, kOffTimeHigh);
    cwOffTime->setIncrement(1);
    cwOffTime->setValue(2000);
    Label4 = unit(QStringLiteral("ns"), Shape6, "Label4");
    cmdOffSet = button(tr("SET"), tr("Set Q-SW Offtime"), Shape6, "cmdOffSet");
    cmdOffGet = button(tr("GET"), tr("Get Q-SW Offtime"), Shape6, "cmdOffGet");
    valueRow(Shape6, Label5, cwOffTime, Label4, {cmdOffSet, cmdOffGet});

    // Q-switch/diode temperature.
    Label9 = heading(tr("QSW/Diode"), Shape7, "Label9");
    lblTemp = named(new QLabel(Shape7), "lblTemp");
    accessible::setReadoutName(lblTemp, tr("QSW/Diode Temperature"));
    lblTemp->setAlignment(Qt::AlignCenter);
    lblTemp->setMinimumHeight(28);
    Label10 = unit(QStringLiteral("*C"), Shape7, "Label10");
    cmdTempGet = button(tr("GET"), tr("Get QSW/Diode Temperature"), Shape7, "cmdTempGet");
    valueRow(Shape7, Label9, lblTemp, Label10, {cmdTempGet});

    auto* outer = new QVBoxLayout(this);
    // Compact, so the screen fits beside the others on a 1024 x 768 desktop.
    outer->setContentsMargins(6, 4, 6, 4);
    outer->setSpacing(4);
    outer->addWidget(Shape1);
    outer->addWidget(Shape2);
    outer->addWidget(Shape3, 1);
    outer->addWidget(Shape5);
    // Shape5 (FPS) is placed above Shape4 (energy), against the numbering.
    outer->addWidget(Shape4);
    outer->addWidget(Shape6);
    outer->addWidget(Shape7);

    Timer1 = named(new QTimer(this), "Timer1");
    // Status re-read every second.
    Timer1->setInterval(1000);

    theme::setStyle(this, PanelStyleSheet() + QLatin1String(kOwnStyle));
    WidenFixedButtons(this);
}

void frmPulse::connectControls() {
    connect(Timer1, &QTimer::timeout, this, &frmPulse::Timer1_Timer);
    // An option's click runs when it becomes selected, by the operator or by the
    // refresh; clicking the option already selected does nothing.
    connect(optExt, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optExt_Click();
    });
    connect(optInt, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optInt_Click();
    });
    // The switches act on the operator's clicks only; the refresh sets them silently.
    connect(CWFPS, &CWButton::clicked, this, &frmPulse::CWFPS_Click);
    connect(OptGate, &CWButton::clicked, this, &frmPulse::OptGate_Click);

    // The entry drives the slider in any mode; only the slider's way back depends on the trigger
    // source.
    connect(cwRepRate, &CWNumEdit::valueChanged, this, [this](double v) { CWSlide1->setValue(v); });
    connect(CWSlide1, &CWSlide::valueChanged, this, [this](double v) {
        // Keeps the entry in whole hertz; with External the slider is inert.
        if (optInt->isChecked()) cwRepRate->setValue(std::floor(v));
    });

    connect(cmdRepSet, &QPushButton::clicked, this, [this] { handle(&frmPulse::setRate); });
    connect(cmdRepGet, &QPushButton::clicked, this, [this] { handle(&frmPulse::getValue, Reading::Rate); });
    connect(cmdEnerSet, &QPushButton::clicked, this, [this] { handle(&frmPulse::setEnergy); });
    connect(cmdEnerGet, &QPushButton::clicked, this,
            [this] { handle(&frmPulse::getValue, Reading::Energy); });
    connect(cmdOffSet, &QPushButton::clicked, this, [this] { handle(&frmPulse::setOffTime); });
    connect(cmdOffGet, &QPushButton::clicked, this,
            [this] { handle(&frmPulse::getValue, Reading::OffTime); });
    connect(cmdTempGet, &QPushButton::clicked, this,
            [this] { handle(&frmPulse::getValue, Reading::Temperature); });

    connect(cwRepRate, &CWNumEdit::inputRefused, this, [this](const QString&, bool numeric) {
        if (numeric)
            dialogs().message(tr("Repetition Rate should be in the range 10 Hz to 200 kHz"), tr("Error !"));
        else
            dialogs().message(tr("Invalid Input for Repetition Rate. Enter Numeric value"),
                              QString::fromLatin1(kAppTitle));
    });
    connect(cwEnergy, &CWNumEdit::inputRefused, this, [this](const QString&, bool numeric) {
        refused(tr("Pulse Energy"), tr("0 % to 100 %"), numeric);
    });
    connect(cwOffTime, &CWNumEdit::inputRefused, this, [this](const QString&, bool numeric) {
        refused(tr("QSW OffTime"), tr("0 ns to 10000 ns"), numeric);
    });
}

// The same two messages as the rate entry's, with the quantity and range filled in; numeric true
// means out of range.
void frmPulse::refused(const QString& what, const QString& range, bool numeric) {
    if (numeric)
        dialogs().message(tr("%1 should be in the range %2").arg(what, range), tr("Error !"),
                          MsgIcon::Warning);
    else
        dialogs().message(tr("Invalid Input for %1. Enter Numeric value").arg(what),
                          QString::fromLatin1(kAppTitle));
}

void frmPulse::load() {
    handle(&frmPulse::loadAsync);
}

// Awaits the reply of `words` words to `code`; an empty optional means the read failed.
QCoro::Task<std::optional<ReplyTable>> frmPulse::ask(int code, int words) {
    std::optional<ReplyTable> r = co_await comm().ask(code, words);
    co_return r;
}

// Awaits one memory word; an empty optional means the read failed.
QCoro::Task<std::optional<int>> frmPulse::memoryWord(int address) {
    std::optional<int> w = co_await comm().readMemoryWordAsync(address);
    co_return w;
}

QCoro::Task<> frmPulse::loadAsync() {
    // A failed read leaves the rest to the timer, which runs in any case.
    const std::optional<int> option2 = co_await memoryWord(Mem::Option2);
    if (option2) {
        // A clear PulseEnergy bit in the low byte of Option2 disables every energy control; values
        // are still read later.
        if (!BitOf(*option2 % 256, Opt2::PulseEnergy)) {
            for (QWidget* w :
                 std::initializer_list<QWidget*>{cmdEnerGet, cmdEnerSet, cwEnergy, Label8, Label7})
                w->setEnabled(false);
        }
        const std::optional<int> errEnable = co_await memoryWord(Mem::ErrorEnable);
        if (errEnable) {
            // A clear QSwitchTemp bit in the error enables disables the temperature controls the
            // same way.
            if (!BitOf(*errEnable % 256, ErrEnable::QSwitchTemp)) {
                for (QWidget* w : std::initializer_list<QWidget*>{Label9, Label10, lblTemp, cmdTempGet})
                    w->setEnabled(false);
            }
            // Runs only when both option words were read.
            co_await refreshAll();
        }
    }
    Timer1->start();
}

QCoro::Task<bool> frmPulse::statusRefresh() {
    const std::optional<ReplyTable> status = co_await ask(Cmd::ReadPulseStatus, 1);
    if (!status) co_return false;
    // One status word carries the FPS, external-trigger and gate bits.
    const qint64 word = qint64((*status)[0]);
    CWFPS->setValue(BitOf(word, PulseBit::Fps));
    // Selecting the other option runs its click, as the operator's would.
    if (BitOf(word, PulseBit::ExternalTrigger))
        optExt->setChecked(true);
    else
        optInt->setChecked(true);
    // The rate entry follows the source; a disabled screen treats it as External, so the entry
    // stays disabled.
    if (optExt->isChecked() || !isEnabled())
        external();
    else
        internal();
    // setValue here is not a click, so no gate command is sent.
    OptGate->setValue(BitOf(word, PulseBit::Gate));
    co_return true;
}

void frmPulse::PulseRefresh() {
    handle(&frmPulse::refreshAll);
}

// Reads the status, then rate, off time, energy and temperature, and stops at the first failed
// read.
QCoro::Task<> frmPulse::refreshAll() {
    bool ok = co_await statusRefresh();
    // Read even when the feature is absent and its controls are disabled.
    for (Reading r : {Reading::Rate, Reading::OffTime, Reading::Energy, Reading::Temperature}) {
        if (!ok) co_return;
        ok = co_await readValue(r);
    }
}

void frmPulse::Timer1_Timer() {
    if (!linkFree()) return;
    // Only the status is re-read each second; the values wait for their GET buttons.
    handle(&frmPulse::tick);
}

QCoro::Task<> frmPulse::tick() {
    co_await statusRefresh();
}

void frmPulse::internal() {
    cwRepRate->setEnabled(true);
    // An empty entry moves the slider to 0 instead of reading a value from no text.
    CWSlide1->setValue(cwRepRate->text().isEmpty() ? 0.0 : cwRepRate->value());
}

void frmPulse::external() {
    cwRepRate->setEnabled(false);
}

QCoro::Task<> frmPulse::getValue(Reading which) {
    co_await readValue(which);
}

// Returns false when the read fails, leaving the control as it was.
QCoro::Task<bool> frmPulse::readValue(Reading which) {
    switch (which) {
    case Reading::Rate: {
        const std::optional<ReplyTable> r = co_await ask(Cmd::ReadRepRate, 2);
        if (!r) co_return false;
        // Two 16-bit words, high first: 3 and 3392 give 3 * 65536 + 3392 = 200000 Hz.
        cwRepRate->setValue((*r)[0] * 65536 + (*r)[1]);
        co_return true;
    }
    case Reading::OffTime: {
        const std::optional<ReplyTable> r = co_await ask(Cmd::ReadOffTime, 1);
        if (!r) co_return false;
        cwOffTime->setValue((*r)[0]);
        co_return true;
    }
    case Reading::Energy: {
        const std::optional<ReplyTable> r = co_await ask(Cmd::ReadEnergy, 1);
        if (!r) co_return false;
        // Tenths of a percent, e.g. 455 shows 45.5 %.
        cwEnergy->setValue((*r)[0] / 10.0);
        co_return true;
    }
    case Reading::Temperature: {
        const std::optional<ReplyTable> r = co_await ask(Cmd::ReadTemperatures, TempIndex::Count);
        if (!r) co_return false;
        // Temperature in tenths of a degree, taken from its slot of the TempIndex::Count words.
        lblTemp->setText(PlainDecimal((*r)[TempIndex::QSwitch] / 10.0));
        co_return true;
    }
    }
    // Reached only for a value outside the listed cases.
    co_return false;
}

// Fills m_hi/m_lo from index 0 for each word and sends the count n with them; an empty list sends
// n = 0. The result is the link's state after the acknowledgement wait.
QCoro::Task<bool> frmPulse::send(int code, QVector<qint64> words) {
    int n = 0;
    for (qint64 w : words) {
        // Callers check their values first; a word that still does not fit is never framed.
        if (w < 0 || w > 65535 || n >= m_hi.size()) co_return false;
        const WordBytes b = SplitWord(w);
        m_hi[n] = b.hi;
        m_lo[n] = b.lo;
        ++n;
    }
    ModComm& link = comm();
    co_await link.SendCommandAsync(n, code, m_hi, m_lo);
    // The command's result is judged only after its acknowledgement, through CommOk.
    co_await link.WaitAckAsync(code);
    co_return link.CommOk();
}

void frmPulse::optExt_Click() {
    handle(&frmPulse::triggerSource, true);
}

void frmPulse::optInt_Click() {
    handle(&frmPulse::triggerSource, false);
}

// The rate entry is enabled or disabled before the command goes out, whether or not the laser
// accepts it.
QCoro::Task<> frmPulse::triggerSource(bool toExternal) {
    if (toExternal)
        external();
    else
        internal();
    QVector<qint64> word;
    // External sends Cmd::OnWord, Internal sends 0.
    word << (toExternal ? Cmd::OnWord : 0);
    co_await send(Cmd::TriggerSource, word);
    // Read back whatever the acknowledgement said.
    co_await readValue(Reading::Rate);
}

QCoro::Task<> frmPulse::setRate() {
    // In External mode nothing is sent and the entry is left as it is.
    if (!optInt->isChecked()) {
        dialogs().message(tr("RepRate can not be set. Select Internal mode"), QString::fromLatin1(kAppTitle));
        co_return;
    }
    if (!IsNumeric(cwRepRate->text())) {
        dialogs().message(tr("Invalid Input for Repetition Rate. Enter Numeric value"),
                          QString::fromLatin1(kAppTitle));
        co_return;
    }
    const double x = cwRepRate->value();
    if (x < kRateLow || x > kRateHigh) {
        dialogs().message(tr("Repetition Rate should be in the range 10 Hz to 200 kHz"), tr("Error !"));
        co_return;
    }
    const qint64 rate = RoundHalfEven(x);
    QVector<qint64> words;
    // E.g. 200000 Hz goes as 3 and 3392, the same high/low split readValue joins.
    words << rate / 65536 << rate % 65536;
    co_await send(Cmd::SetRepRate, words);
}

QCoro::Task<> frmPulse::setEnergy() {
    const double x = cwEnergy->value();
    // The entry only takes 0..100, but a reply may have put anything there.
    if (x < 0 || x > kEnergyHigh) {
        refused(tr("Pulse Energy"), tr("0 % to 100 %"), true);
        co_return;
    }
    QVector<qint64> words;
    // Tenths of a percent, e.g. 45.5 sends 455.
    words << RoundHalfEven(x * 10);
    co_await send(Cmd::SetEnergy, words);
}

QCoro::Task<> frmPulse::setOffTime() {
    const qint64 offTime = RoundHalfEven(cwOffTime->value());
    // Checked before the access code is asked for: a refused value is not worth the code.
    if (offTime < 0 || offTime > qint64(kOffTimeHigh)) {
        refused(tr("QSW OffTime"), tr("0 ns to 10000 ns"), true);
        co_return;
    }
    // Asks again after each wrong or cancelled entry until the code matches or the operator
    // chooses Cancel; nothing is sent without the code.
    for (;;) {
        const auto code = dialogs().input(tr("EnterPassword"), tr("Enter Password.."));
        // A cancelled input gives no value and counts as wrong.
        if (code && *code == kAccessCode) {
            QVector<qint64> words;
            words << offTime;
            co_await send(Cmd::SetOffTime, words);
            co_return;
        }
        const MsgAnswer again =
            dialogs().message(tr("Please Enter Correct Password"), tr("Password Incorrect"), MsgIcon::None,
                              MsgButtons::OkCancel, MsgAnswer::Ok);
        if (again != MsgAnswer::Ok) {
            dialogs().message(tr("U didn't set the QSW OffTime!"), QString::fromLatin1(kAppTitle));
            co_return;
        }
    }
}

// The switch's state is taken at the click: a click held back while another
// handler ran still sends what the operator chose.
void frmPulse::CWFPS_Click() {
    handle(&frmPulse::fpsSwitch, CWFPS->value());
}

void frmPulse::OptGate_Click() {
    handle(&frmPulse::gateSwitch, OptGate->value());
}

// Cmd::OnWord turns first pulse suppression on and 0 turns it off.
QCoro::Task<> frmPulse::fpsSwitch(bool on) {
    QVector<qint64> words;
    words << (on ? Cmd::OnWord : 0);
    const bool ok = co_await send(Cmd::Fps, words);
    // A refused switch goes back: it must show what the laser does.
    if (!ok) CWFPS->setValue(!on);
}

QCoro::Task<> frmPulse::gateSwitch(bool on) {
    QVector<qint64> words;
    words << (on ? Cmd::OnWord : 0);
    const bool ok = co_await send(Cmd::Gate, words);
    // Same as fpsSwitch: a failed gate command sets the switch back to its previous state.
    if (!ok) OptGate->setValue(!on);
}

void frmPulse::closeEvent(QCloseEvent* event) {
    // Stops the status reads once the screen closes.
    Timer1->stop();
    ScreenBase::closeEvent(event);
}
