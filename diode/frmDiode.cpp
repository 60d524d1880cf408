/*
 * Drives the diode screen: a toggle between constant-current and constant-power mode, a slider and
 * entry per mode sharing one set of grid cells, and a measured readout per mode. load checks the
 * option word for a power monitor, reads the mode and then that mode's set and measured values,
 * and starts the one-second Timer1. Each tick repeats those reads while the link is free. Changes
 * to the toggle or either entry are sent to the controller at once, and each accepted send is
 * followed by a fresh measured reading. While the current entry has the focus the timer is paused.
 */
#include "diode/frmDiode.h"

#include "diode/DiodeTasks.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "platform/Accessible.h"
#include "platform/CWButton.h"
#include "platform/CWNumEdit.h"
#include "platform/CWSlide.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString errorCaption() {
    return QCoreApplication::translate("frmDiode", "Error !");
}

} // namespace

frmDiode::frmDiode(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmDiode"));
    setWindowTitle(tr("Diode"));
    buildUi();
    connectControls();
}

frmDiode::~frmDiode() {
    // The controls outlive this body: an entry losing the focus as it goes would
    // otherwise reach (and send from) a half-destroyed screen.
    cwSetCur->lineEdit()->removeEventFilter(this);
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    m_live = false;
    Timer1->stop();
}

void frmDiode::buildUi() {
    Shape1 = panel(this, "Shape1");
    Shape2 = panel(this, "Shape2");
    Shape3 = panel(this, "Shape3");

    // Regulation mode.
    Label4 = heading(tr("Const Cur/Pow Mode"), Shape1, "Label4");
    // On is power mode, off is current mode.
    CWButton1 = named(new CWButton(CWButton::Style::Toggle, Shape1), "CWButton1");
    CWButton1->setOnText(tr("Power Mode"));
    CWButton1->setOffText(tr("Current Mode"));
    CWButton1->setToolTip(tr("Click To Change Diode Mode"));
    auto* modeBox = new QVBoxLayout(Shape1);
    modeBox->setContentsMargins(10, 6, 10, 4);
    modeBox->setSpacing(0);
    modeBox->addWidget(Label4);
    modeBox->addWidget(CWButton1);

    // Set value: a slider and an entry per mode, sharing their places.
    Label5 = heading(tr("Set Current"), Shape2, "Label5");
    CWKnob1 = named(new CWSlide(CWSlide::Style::Slider, Shape2), "CWKnob1");
    CWKnob3 = named(new CWSlide(CWSlide::Style::Slider, Shape2), "CWKnob3");
    // Both sliders sit in the same cell; powerLayout() and currentLayout() show only the active
    // mode's one.
    for (CWSlide* s : {CWKnob1, CWKnob3}) {
        s->setRange(0, 40);
        s->setIncrement(0.01);
        s->setMinimumSize(64, 150);
    }
    cwSetCur = named(new CWNumEdit(Shape2), "cwSetCur");
    cwSetCur->setToolTip(tr("Increase / Decrease Current Setting"));
    cwSetPow = named(new CWNumEdit(Shape2), "cwSetPow");
    cwSetPow->setToolTip(tr("Increase / Decrease Power Setting"));
    for (CWNumEdit* e : {cwSetCur, cwSetPow}) {
        // Power stays far below what one word in hundredths can carry.
        e->setRange(0, 40);
        e->setIncrement(0.01);
        // Two decimals match the hundredths the controller uses: 12.34 A goes out as 1234.
        e->setDecimals(2);
        e->setValue(0);
        e->setMinimumWidth(86);
    }
    Label1 = unit(QStringLiteral("A"), Shape2, "Label1");
    cmdDioSet = named(new QPushButton(tr("SET"), Shape2), "cmdDioSet");
    cmdDioSet->setToolTip(tr("Set Value"));
    // Hidden: values go out as they change, not on a click.
    cmdDioSet->hide();

    auto* setGrid = new QGridLayout(Shape2);
    setGrid->setContentsMargins(10, 8, 10, 8);
    setGrid->setHorizontalSpacing(8);
    setGrid->addWidget(Label5, 0, 0, 1, 3);
    setGrid->addWidget(CWKnob1, 1, 0, 3, 1);
    setGrid->addWidget(CWKnob3, 1, 0, 3, 1);
    setGrid->addWidget(cwSetCur, 2, 1);
    setGrid->addWidget(cwSetPow, 2, 1);
    setGrid->addWidget(Label1, 2, 2);
    setGrid->addWidget(cmdDioSet, 3, 1, 1, 2);
    setGrid->setRowStretch(1, 1);
    setGrid->setRowStretch(3, 1);
    setGrid->setColumnStretch(1, 1);

    // Measured value.
    Label3 = heading(tr("Measured Current"), Shape3, "Label3");
    txtMeaCur = readout(Shape3, "txtMeaCur");
    txtMeaPow = readout(Shape3, "txtMeaPow");
    Label2 = unit(QStringLiteral("A"), Shape3, "Label2");
    cmdDioGet = named(new QPushButton(tr("GET"), Shape3), "cmdDioGet");
    cmdDioGet->setToolTip(tr("Get Current Set and Measured Values"));
    cmdDioGet->setMinimumHeight(30);

    auto* measGrid = new QGridLayout(Shape3);
    measGrid->setContentsMargins(10, 8, 10, 10);
    measGrid->setHorizontalSpacing(6);
    measGrid->addWidget(Label3, 0, 0, 1, 2);
    // Both readouts share one cell, one shown per mode.
    measGrid->addWidget(txtMeaCur, 2, 0);
    measGrid->addWidget(txtMeaPow, 2, 0);
    measGrid->addWidget(Label2, 2, 1);
    measGrid->addWidget(cmdDioGet, 4, 0, 1, 2);
    measGrid->setRowStretch(1, 1);
    measGrid->setRowStretch(3, 2);
    measGrid->setColumnStretch(0, 1);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(6);
    lower->addWidget(Shape2, 1);
    lower->addWidget(Shape3, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);
    outer->addWidget(Shape1);
    outer->addLayout(lower, 1);

    // What a screen reader says for each control and readout: its caption,
    // fixed per widget since each mode has its own slider, entry and readout.
    CWButton1->setAccessibleName(Label4->text());
    CWKnob1->setAccessibleName(tr("Set Current"));
    cwSetCur->setAccessibleName(tr("Set Current"));
    CWKnob3->setAccessibleName(tr("Set Power"));
    cwSetPow->setAccessibleName(tr("Set Power"));
    accessible::setReadoutName(txtMeaCur, tr("Measured Current"));
    accessible::setReadoutName(txtMeaPow, tr("Measured Power"));

    // Current mode until the controller says otherwise.
    CWKnob3->hide();
    cwSetPow->hide();
    txtMeaPow->hide();

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);

    theme::setStyle(this, PanelStyleSheet());
}

void frmDiode::connectControls() {
    connect(Timer1, &QTimer::timeout, this, &frmDiode::Timer1_Timer);
    connect(cmdDioGet, &QPushButton::clicked, this, &frmDiode::cmdDioGet_Click);
    // Change events run for the program's own changes too: a refresh that finds
    // the other mode, or a set value the entry did not show, sends it back once.
    connect(CWButton1, &CWButton::valueChanged, this, &frmDiode::CWButton1_ValueChanged);
    // A slider move only sets its entry; the entry's own valueChanged does the sending.
    connect(CWKnob1, &CWSlide::valueChanged, this, [this](double v) { cwSetCur->setValue(v); });
    connect(CWKnob3, &CWSlide::valueChanged, this, [this](double v) { cwSetPow->setValue(v); });
    connect(cwSetCur, &CWNumEdit::valueChanged, this, &frmDiode::cwSetCur_ValueChanged);
    connect(cwSetPow, &CWNumEdit::valueChanged, this, &frmDiode::cwSetPow_ValueChanged);
    connect(cwSetCur, &CWNumEdit::inputRefused, this, &frmDiode::cwSetCur_Refused);
    connect(cwSetPow, &CWNumEdit::inputRefused, this, &frmDiode::cwSetPow_Refused);
    // The refresh must not overwrite a current being typed.
    cwSetCur->lineEdit()->installEventFilter(this);
}

void frmDiode::load() {
    m_live = true;
    handle(&frmDiode::loadAsync);
}

QCoro::Task<> frmDiode::loadAsync() {
    const std::optional<int> option = co_await comm().readMemoryWordAsync(Mem::Option1);
    if (option) {
        // Bits 0 to 2 of the low byte are tested; if all are clear, the toggle is locked to
        // current mode.
        const int low = *option % 256;
        // No power monitor fitted: constant power cannot be chosen here.
        if (!BitOf(low, 0) && !BitOf(low, 1) && !BitOf(low, 2)) {
            CWButton1->setValue(false);
            CWButton1->setEnabled(false);
        }
        // diodeRefresh reads the mode and the measured value; only if it succeeds are the mode's
        // set value and limits read.
        const bool refreshed = co_await diodeRefresh();
        if (refreshed) {
            if (CWButton1->value())
                co_await showPower();
            else
                co_await showCurrent();
        }
    }
    // Runs even when a read failed: the first tick then reads the rest.
    Timer1->start();
}

// Passes a bool step to comm().run with the screen as owner, wrapped by Discard so the job's task
// yields no result.
void frmDiode::runStep(QCoro::Task<bool> (frmDiode::*step)()) {
    comm().run(this, [this, step] { return Discard((this->*step)()); });
}

void frmDiode::Show_Power() {
    runStep(&frmDiode::showPower);
}
void frmDiode::Show_Current() {
    runStep(&frmDiode::showCurrent);
}
void frmDiode::DiodeRefresh() {
    runStep(&frmDiode::diodeRefresh);
}

// Power wording, Wt units and the power widgets; currentLayout() is its mirror.
void frmDiode::powerLayout() {
    Label5->setText(tr("Set Power"));
    Label3->setText(tr("Measured Power"));
    Label1->setText(QStringLiteral("Wt"));
    Label2->setText(QStringLiteral("Wt"));
    CWKnob3->show();
    cwSetPow->show();
    txtMeaPow->show();
    CWKnob1->hide();
    cwSetCur->hide();
    txtMeaCur->hide();
}

void frmDiode::currentLayout() {
    Label5->setText(tr("Set Current"));
    Label3->setText(tr("Measured Current"));
    Label1->setText(QStringLiteral("A"));
    Label2->setText(QStringLiteral("A"));
    CWKnob1->show();
    cwSetCur->show();
    txtMeaCur->show();
    CWKnob3->hide();
    cwSetPow->hide();
    txtMeaPow->hide();
}

void frmDiode::takeSetPower(const ReplyTable& set) {
    // The reply is kept, and only its first value is used: 1250 hundredths shows as 12.50.
    m_setReply = set;
    cwSetPow->setValue(m_setReply[0] / 100.0);
    CWKnob3->setValue(cwSetPow->value());
}

void frmDiode::takeMaxCurrent(const ReplyTable& max) {
    // The maximum in hundredths (3500 gives 35.00 A) becomes the top of both slider and entry; the
    // slider's minimum is kept.
    const double top = max[0] / 100.0;
    CWKnob1->setRange(CWKnob1->minimum(), top);
    cwSetCur->setMaximum(top);
}

void frmDiode::takeSetCurrent(const ReplyTable& set) {
    m_setReply = set;
    cwSetCur->setValue(m_setReply[0] / 100.0);
    CWKnob1->setValue(cwSetCur->value());
}

QCoro::Task<bool> frmDiode::showPower() {
    // The layout switches before the read, so a failed read leaves the power widgets holding their
    // earlier values.
    powerLayout();
    const std::optional<ReplyTable> set = co_await comm().ask(Cmd::ReadSetPower, 1);
    if (!set) co_return false;
    takeSetPower(*set);
    co_return co_await readMeasuredPower();
}

QCoro::Task<bool> frmDiode::showCurrent() {
    currentLayout();
    // The limit is read first, so it is in place before the set current goes into the entry.
    const std::optional<ReplyTable> max = co_await comm().ask(Cmd::ReadMaxCurrent, 1);
    if (!max) co_return false;
    takeMaxCurrent(*max);
    const std::optional<ReplyTable> set = co_await comm().ask(Cmd::ReadSetCurrent, 1);
    if (!set) co_return false;
    takeSetCurrent(*set);
    // The chain returns false at the first failed read.
    co_return co_await readMeasuredCurrent();
}

QCoro::Task<bool> frmDiode::diodeRefresh() {
    const std::optional<ReplyTable> status = co_await comm().ask(Cmd::ReadPulseStatus, 1);
    if (!status) co_return false;
    // The mode is one bit of the first pulse status value.
    CWButton1->setValue(BitOf(qint64((*status)[0]), PulseBit::ConstantPower));
    // Unlike readModeAndShow(), this neither changes the layout nor reads the set value.
    if (CWButton1->value()) co_return co_await readMeasuredPower();
    co_return co_await readMeasuredCurrent();
}

QCoro::Task<bool> frmDiode::readModeAndShow() {
    const std::optional<ReplyTable> status = co_await comm().ask(Cmd::ReadPulseStatus, 1);
    if (!status) co_return false;
    CWButton1->setValue(BitOf(qint64((*status)[0]), PulseBit::ConstantPower));
    if (CWButton1->value()) co_return co_await showPower();
    co_return co_await showCurrent();
}

QCoro::Task<bool> frmDiode::readMeasuredCurrent() {
    const std::optional<ReplyTable> r = co_await comm().ask(Cmd::ReadMeasCurrent, 1);
    if (!r) co_return false;
    m_measReply = *r;
    txtMeaCur->setText(PlainDecimal(m_measReply[0] / 100.0));
    co_return true;
}

QCoro::Task<bool> frmDiode::readMeasuredPower() {
    const std::optional<ReplyTable> r = co_await comm().ask(Cmd::ReadMeasPower, 1);
    if (!r) co_return false;
    m_measReply = *r;
    txtMeaPow->setText(PlainDecimal(m_measReply[0] / 100.0));
    co_return true;
}

void frmDiode::Timer1_Timer() {
    if (!linkFree()) return;
    handle(&frmDiode::refreshTick);
}

// The timer's refresh: the same frames as readModeAndShow() then
// diodeRefresh(), each reply awaited.
QCoro::Task<> frmDiode::refreshTick() {
    ModComm& link = comm();
    // Pass 0 reads the mode, the set value and the measured value; pass 1 reads the mode and the
    // measured value only.
    for (int pass = 0; pass < 2; ++pass) {
        std::optional<ReplyTable> status = co_await link.ask(Cmd::ReadPulseStatus, 1);
        // Any failed reply ends the whole tick; the next tick starts again from the mode.
        if (!status) co_return;
        CWButton1->setValue(BitOf(qint64((*status)[0]), PulseBit::ConstantPower));
        const bool power = CWButton1->value();
        if (pass == 0) {
            // The mode and its set value.
            if (power) {
                powerLayout();
                std::optional<ReplyTable> set = co_await link.ask(Cmd::ReadSetPower, 1);
                if (!set) co_return;
                takeSetPower(*set);
            } else {
                currentLayout();
                std::optional<ReplyTable> max = co_await link.ask(Cmd::ReadMaxCurrent, 1);
                if (!max) co_return;
                takeMaxCurrent(*max);
                std::optional<ReplyTable> set = co_await link.ask(Cmd::ReadSetCurrent, 1);
                if (!set) co_return;
                takeSetCurrent(*set);
            }
        }
        // Each pass reads the measured value of the mode its own status read found.
        std::optional<ReplyTable> r = co_await link.ask(power ? Cmd::ReadMeasPower : Cmd::ReadMeasCurrent, 1);
        if (!r) co_return;
        m_measReply = *r;
        (power ? txtMeaPow : txtMeaCur)->setText(PlainDecimal(m_measReply[0] / 100.0));
    }
}

void frmDiode::cmdDioGet_Click() {
    // Get runs the full mode-and-values read as a link job.
    runStep(&frmDiode::readModeAndShow);
}

void frmDiode::CWButton1_ValueChanged(bool on) {
    handle(&frmDiode::modeChanged, on);
}

QCoro::Task<> frmDiode::modeChanged(bool on) {
    // The new mode's layout and reads come first; the mode is sent only if they all succeed.
    bool shown = false;
    if (on)
        shown = co_await showPower();
    else
        shown = co_await showCurrent();
    if (!shown) co_return;
    // OnWord selects power mode, 0 current mode.
    co_await comm().set(Cmd::SetDiodeMode, on ? Cmd::OnWord : 0);
}

QCoro::Task<bool> frmDiode::sendHundredths(int code, double value, QString what) {
    // Hundredths rounded half to even: 0.125 gives 12.5, which rounds to 12.
    const qint64 word = RoundHalfEven(value * 100);
    // Anything below 0 or above 655.35 does not fit one 16-bit word, so it is reported and not
    // sent.
    if (word < 0 || word > 65535) {
        dialogs().message(tr("%1 %2 cannot be sent to the controller.").arg(what, PlainDecimal(value)),
                          errorCaption(), MsgIcon::Warning);
        co_return false;
    }
    co_return co_await comm().set(code, word);
}

void frmDiode::cwSetCur_ValueChanged(double value) {
    handle(&frmDiode::setCurrentChanged, value);
}

QCoro::Task<> frmDiode::setCurrentChanged(double value) {
    // A negative zero compares equal to 0 and goes to the slider as plain 0.0.
    CWKnob1->setValue(value == 0 ? 0.0 : value);
    // After a failed or refused send, the measured reading is left as it was.
    const bool sent = co_await sendHundredths(Cmd::SetCurrent, value, tr("Set current"));
    if (!sent) co_return;
    co_await readMeasuredCurrent();
}

void frmDiode::cwSetPow_ValueChanged(double value) {
    handle(&frmDiode::setPowerChanged, value);
}

QCoro::Task<> frmDiode::setPowerChanged(double value) {
    CWKnob3->setValue(value == 0 ? 0.0 : value);
    const bool sent = co_await sendHundredths(Cmd::SetPower, value, tr("Set power"));
    if (!sent) co_return;
    co_await readMeasuredPower();
}

void frmDiode::cwSetCur_Refused(const QString&, bool numeric) {
    handle(&frmDiode::currentRefused, numeric);
}

QCoro::Task<> frmDiode::currentRefused(bool numeric) {
    // numeric true means a number out of range, shown with the range; false means text that is no
    // number.
    if (numeric)
        dialogs().message(tr("Set Current out of range. Enter a value from %1 A").arg(cwSetCur->rangeText()),
                          errorCaption(), MsgIcon::Warning);
    else
        dialogs().message(tr("Invalid Input. Enter numerical value for Current"), errorCaption(),
                          MsgIcon::None);
    // Nothing was sent; the operator still sees what the diodes draw.
    co_await readMeasuredCurrent();
}

void frmDiode::cwSetPow_Refused(const QString&, bool numeric) {
    handle(&frmDiode::powerRefused, numeric);
}

QCoro::Task<> frmDiode::powerRefused(bool numeric) {
    if (numeric)
        dialogs().message(tr("Set Power out of range. Enter a value from %1 W").arg(cwSetPow->rangeText()),
                          errorCaption(), MsgIcon::Warning);
    else
        dialogs().message(tr("Invalid input. Enter numerical value for Power"), errorCaption(),
                          MsgIcon::None);
    // As for current: the power readout is refreshed after a refusal.
    co_await readMeasuredPower();
}

bool frmDiode::eventFilter(QObject* watched, QEvent* event) {
    // Only the current entry pauses the timer; the power entry does not.
    if (watched == cwSetCur->lineEdit()) {
        // Focus in stops polling. Focus out restarts it only while m_live, so a focus lost after
        // closing leaves it stopped.
        if (event->type() == QEvent::FocusIn)
            Timer1->stop();
        else if (event->type() == QEvent::FocusOut && m_live)
            Timer1->start();
    }
    return ScreenBase::eventFilter(watched, event);
}

void frmDiode::closeEvent(QCloseEvent* event) {
    // As in the destructor: polling stops and focus changes no longer restart it.
    m_live = false;
    Timer1->stop();
    ScreenBase::closeEvent(event);
}
