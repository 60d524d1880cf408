/*
 * Sets the output attenuation and shows the laser output power computed from one power-monitor
 * reading. The knob and the entry for the attenuation stay in step through each other's
 * valueChanged signals. Loading and the Get button read the attenuation, then the availability
 * word, then the monitor. The five-second timer re-reads only the monitor, and only once the
 * availability word has shown that a monitor is present. The two flags m_monitorKnown and
 * m_noMonitor are what the timer checks.
 */
#include "pulse/frmPow.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "platform/Accessible.h"
#include "platform/CWKnob.h"
#include "platform/CWNumEdit.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"
#include "pulse/FitButtons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Timer interval in milliseconds between monitor reads.
constexpr int kTickMs = 5000;

// A fixed size; WidenFixedButtons widens it later if the translated caption needs more room.
QPushButton* button(const QString& text, QWidget* parent, const char* name) {
    auto* b = named(new QPushButton(text, parent), name);
    b->setFixedSize(72, 28);
    return b;
}

const char* kOwnStyle = R"(
#Label3, #Label4 {
    background: #0f4c5c;
    color: #ffffff;
    font-weight: bold;
    padding: 4px 8px;
    border-radius: 3px;
}
)";

} // namespace

frmPow::frmPow(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmPow"));
    setWindowTitle(tr("Power Attenuator Screen"));
    buildUi();
    connectControls();
    // Started at construction; its ticks only show "n/a" until updatePower has read the
    // availability word.
    Timer1->start();
}

frmPow::~frmPow() {
    // Disconnects every child's signals from this screen before the members go, so none reaches a
    // half-destroyed screen.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    Timer1->stop();
}

double frmPow::OutputPower(double x) {
    const double p = 0.0003 * std::pow(x, 5) + 0.0132 * std::pow(x, 4) - 0.085 * std::pow(x, 3) +
                     0.3278 * x * x + 0.1342 * x + 0.0003;
    return double(RoundHalfEven(p * 100)) / 100.0;
}

void frmPow::buildUi() {
    Shape1 = panel(this, "Shape1");
    Shape2 = panel(this, "Shape2");
    Frame6 = panel(this, "Frame6");

    Label3 = named(new QLabel(tr("Power Attenuation Percentage"), Shape1), "Label3");
    Label3->setAlignment(Qt::AlignCenter);
    CWPowSet = named(new CWKnob(Shape1), "CWPowSet");
    CWPowSet->setAccessibleName(Label3->text());
    // The knob and the entry share the range 0..100 %, so a value copied between them is never
    // clamped differently.
    CWPowSet->setRange(0, 100);
    CWPowSet->setUnit(QStringLiteral("%"));
    CWPowSet->setMinimumSize(200, 200);
    cwnumPowSet = named(new CWNumEdit(Shape1), "cwnumPowSet");
    cwnumPowSet->setAccessibleName(Label3->text());
    cwnumPowSet->setRange(0, 100);
    cwnumPowSet->setIncrement(0.1);
    cwnumPowSet->setValue(0);
    cwnumPowSet->setMinimumWidth(100);
    Label1 = unit(QStringLiteral("%"), Shape1, "Label1");
    cmdSet = button(tr("Set"), Shape1, "cmdSet");
    auto* setGrid = new QGridLayout(Shape1);
    setGrid->setContentsMargins(10, 10, 10, 10);
    setGrid->addWidget(Label3, 0, 0, 1, 3);
    setGrid->addWidget(CWPowSet, 1, 0, 1, 3);
    setGrid->addWidget(cwnumPowSet, 2, 0);
    setGrid->addWidget(Label1, 2, 1);
    setGrid->addWidget(cmdSet, 2, 2);
    setGrid->setRowStretch(1, 1);
    setGrid->setColumnStretch(0, 1);

    Label4 = named(new QLabel(tr("Laser Output Power"), Shape2), "Label4");
    Label4->setAlignment(Qt::AlignCenter);
    CWKnob2 = named(new CWKnob(Shape2), "CWKnob2");
    accessible::setReadoutName(CWKnob2, Label4->text());
    // A 0..5 W read-only gauge, driven only by readMonitor.
    CWKnob2->setRange(0, 5);
    CWKnob2->setUnit(QStringLiteral("W"));
    CWKnob2->setReadOnly(true);
    CWKnob2->setMinimumSize(200, 200);
    txtPowMea = readout(Shape2, "txtPowMea");
    accessible::setReadoutName(txtPowMea, tr("Measured Output Power"));
    // Disabled so the operator cannot type over the computed value; the extra style rule below
    // keeps its text legible.
    txtPowMea->setEnabled(false);
    txtPowMea->setText(tr("n/a"));
    Label2 = unit(QStringLiteral("W"), Shape2, "Label2");
    cmdGet = button(tr("Get"), Shape2, "cmdGet");
    auto* meaGrid = new QGridLayout(Shape2);
    meaGrid->setContentsMargins(10, 10, 10, 10);
    meaGrid->addWidget(Label4, 0, 0, 1, 3);
    meaGrid->addWidget(CWKnob2, 1, 0, 1, 3);
    meaGrid->addWidget(txtPowMea, 2, 0);
    meaGrid->addWidget(Label2, 2, 1);
    meaGrid->addWidget(cmdGet, 2, 2);
    meaGrid->setRowStretch(1, 1);
    meaGrid->setColumnStretch(0, 1);

    cmdHome = button(tr("HOME"), Frame6, "cmdHome");
    cmdExit = button(tr("Close"), Frame6, "cmdExit");
    auto* bottom = new QHBoxLayout(Frame6);
    bottom->setContentsMargins(10, 6, 10, 6);
    bottom->addStretch(1);
    bottom->addWidget(cmdHome);
    bottom->addWidget(cmdExit);

    auto* panels = new QHBoxLayout;
    panels->setSpacing(6);
    panels->addWidget(Shape1, 1);
    panels->addWidget(Shape2, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);
    outer->addLayout(panels, 1);
    outer->addWidget(Frame6);

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(kTickMs);

    theme::setStyle(this,
                    PanelStyleSheet() + QLatin1String(kOwnStyle) +
                        // A disabled readout still has to be legible.
                        QStringLiteral("QLineEdit[role=\"readout\"]:disabled { color: @readoutText; }"));
    // After setStyle, so the captions are measured in the font they are drawn in.
    WidenFixedButtons(this);
}

void frmPow::connectControls() {
    connect(Timer1, &QTimer::timeout, this, &frmPow::Timer1_Timer);
    connect(cmdSet, &QPushButton::clicked, this, [this] { handle(&frmPow::setAttenuation); });
    connect(cmdGet, &QPushButton::clicked, this, &frmPow::UpdatePowerPow);
    connect(cwnumPowSet, &CWNumEdit::valueChanged, this, [this](double v) { CWPowSet->setValue(v); });
    connect(CWPowSet, &CWKnob::valueChanged, this, [this](double v) { cwnumPowSet->setValue(v); });
    // numeric true means a number outside the range, false means text that is not a number.
    connect(cwnumPowSet, &CWNumEdit::inputRefused, this, [this](const QString&, bool numeric) {
        if (numeric)
            dialogs().message(tr("Power Attenuation should be in the range 0 % to 100 %"), tr("Error !"),
                              MsgIcon::Warning);
        else
            dialogs().message(tr("Invalid Input for Power Attenuation. Enter Numeric value"),
                              QString::fromLatin1(kAppTitle));
    });
    connect(cmdHome, &QPushButton::clicked, this, [this] { hideForHome(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeScreen(); });
}

void frmPow::load() {
    UpdatePowerPow();
}

// Awaits the reply of `words` words to `code`; an empty optional means the read failed.
QCoro::Task<std::optional<ReplyTable>> frmPow::ask(int code, int words) {
    std::optional<ReplyTable> r = co_await comm().ask(code, words);
    co_return r;
}

void frmPow::showNotAvailable() {
    txtPowMea->setText(tr("n/a"));
}

void frmPow::UpdatePowerPow() {
    handle(&frmPow::updatePower);
}

// Reads in the order attenuation, then availability, then monitor, and stops at the first failure,
// so the flags are left as they were when the availability read fails.
QCoro::Task<> frmPow::updatePower() {
    const std::optional<ReplyTable> att = co_await ask(Cmd::ReadAttenuation, 1);
    if (!att) co_return;
    // The reply is in tenths of a percent, e.g. 455 shows 45.5; the knob then takes the number as
    // the entry shows it.
    cwnumPowSet->setValue((*att)[0] / 10.0);
    CWPowSet->setValue(LeadingNumber(cwnumPowSet->text()));
    const std::optional<int> option = co_await comm().readMemoryWordAsync(Mem::Availability1);
    if (!option) co_return;
    // Set only after a successful availability read, which is what lets the timer start reading
    // the monitor.
    m_monitorKnown = true;
    // A set bit in the low byte means there is no harmonic power monitor.
    m_noMonitor = BitOf(*option % 256, Avail1::HarmonicPowerMonitor);
    if (m_noMonitor) {
        showNotAvailable();
        co_return;
    }
    co_await readMonitor();
}

QCoro::Task<bool> frmPow::readMonitor() {
    const std::optional<ReplyTable> r = co_await ask(Cmd::ReadPowerMonitors, 6);
    if (!r) co_return false;
    // Word 4 of the six reply words is in hundredths, e.g. 100 gives x = 1.0 and a shown 0.39 W.
    m_x = (*r)[4] / 100.0;
    txtPowMea->setText(PlainDecimal(OutputPower(m_x)));
    CWKnob2->setValue(LeadingNumber(txtPowMea->text()));
    co_return true;
}

void frmPow::Timer1_Timer() {
    // A tick that finds the link busy is skipped and not queued; the next one comes five seconds
    // later.
    if (!linkFree()) return;
    // Unknown or absent monitor: nothing to read, nothing to compute.
    if (!m_monitorKnown || m_noMonitor) {
        showNotAvailable();
        return;
    }
    handle(&frmPow::tick);
}

QCoro::Task<> frmPow::tick() {
    co_await readMonitor();
}

QCoro::Task<> frmPow::setAttenuation() {
    // Tenths of a percent, e.g. 45.5 % sends 455; the check covers a value that does not fit one
    // 16-bit word.
    const qint64 word = RoundHalfEven(cwnumPowSet->value() * 10);
    if (word < 0 || word > 65535) {
        dialogs().message(tr("Power Attenuation should be in the range 0 % to 100 %"), tr("Error !"),
                          MsgIcon::Warning);
        co_return;
    }
    co_await comm().set(Cmd::SetAttenuation, word);
}

void frmPow::closeEvent(QCloseEvent* event) {
    // Stopped here as well as in the destructor, so a closed screen sends no more reads.
    Timer1->stop();
    ScreenBase::closeEvent(event);
}
