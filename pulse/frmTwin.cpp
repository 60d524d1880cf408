/*
 * Builds and runs the twin-pulse screen: the twin-pulse switch, the energy split between the two
 * pulses, the first pulse delay, the pulse separation and the two off times, each read from and
 * written to the laser controller over the screen's link. load shows off time 1 only to the admin
 * user, reads everything once, then starts Timer1, which repeats that refresh every 20 seconds
 * whenever the link is free. Each handler is a coroutine run through handle() that awaits its
 * exchanges in turn. Shared flags stop updates made by the code from counting as operator edits or
 * from sending commands.
 */
#include "pulse/frmTwin.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "platform/Accessible.h"
#include "platform/CWButton.h"
#include "platform/CWKnob.h"
#include "platform/CWNumEdit.h"
#include "platform/CWSlide.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"
#include "platform/TimeFormat.h"
#include "pulse/FitButtons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Timer1's period in milliseconds, so a periodic refresh runs every 20 seconds.
constexpr int kRefreshMs = 20000;

// Every button gets a fixed height of 28 and a fixed width, 64 unless the caller asks for more, as
// the Refresh button does with 120.
QPushButton* button(const QString& text, QWidget* parent, const char* name, int width = 64) {
    auto* b = named(new QPushButton(text, parent), name);
    b->setFixedSize(width, 28);
    return b;
}

// The initial value is set after the range, so it is judged against the entry's own limits.
CWNumEdit* entry(QWidget* parent, const char* name, double low, double high, double step, double value) {
    auto* e = named(new CWNumEdit(parent), name);
    e->setRange(low, high);
    e->setIncrement(step);
    e->setValue(value);
    e->setMinimumWidth(96);
    return e;
}

// Knobs always start at 0; only the top of the range varies: 1000 for the delay, 500 for the
// separation and 3000 for the second off time.
CWKnob* knob(QWidget* parent, const char* name, double high) {
    auto* k = named(new CWKnob(parent), name);
    k->setRange(0, high);
    k->setMinimumSize(150, 150);
    return k;
}

// Appended to the shared panel sheet in buildUi; it styles the group boxes and the last-updated
// time readout.
const char* kOwnStyle = R"(
QGroupBox {
    background: @panel;
    border: 1px solid @panelBorder;
    border-radius: 6px;
    margin-top: 10px;
    font-weight: bold;
    color: @heading;
}
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; }
#lblTime { color: @heading; font-weight: bold; }
)";

} // namespace

frmTwin::frmTwin(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmTwin"));
    setWindowTitle(tr("Twin Pulse Screen"));
    buildUi();
    connectControls();
}

frmTwin::~frmTwin() {
    // Cuts every child's signal connections to this screen before teardown, so a signal raised
    // while the children are destroyed reaches none of its handlers.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    Timer1->stop();
}

void frmTwin::buildUi() {
    Shape1 = panel(this, "Shape1");
    Shape2 = panel(this, "Shape2");
    Shape3 = panel(this, "Shape3");
    // Frame2 holds the SET/GET row for times, Frame6 the bottom row; Shape1 to Shape3 each hold
    // one knob panel.
    Frame2 = panel(this, "Frame2");
    Frame6 = panel(this, "Frame6");

    // Mode switch.
    Frame8 = named(new QGroupBox(tr("Twin Pulse"), this), "Frame8");
    CWPIV = named(new CWButton(CWButton::Style::Toggle, Frame8), "CWPIV");
    CWPIV->setOnText(tr("Enable"));
    CWPIV->setOffText(tr("Disable"));
    // The switch carries no visible label of its own, so it borrows the group box title as its
    // accessible name.
    CWPIV->setAccessibleName(Frame8->title());
    auto* modeRow = new QHBoxLayout(Frame8);
    modeRow->setContentsMargins(10, 14, 10, 8);
    modeRow->addStretch(1);
    modeRow->addWidget(CWPIV);
    modeRow->addStretch(1);

    // Energy share.
    Frame1 = named(new QGroupBox(tr("Pulse Energy Ratio"), this), "Frame1");
    Label5 = heading(tr("First Pulse"), Frame1, "Label5");
    Label4 = heading(tr("Second Pulse"), Frame1, "Label4");
    Label5->setAlignment(Qt::AlignCenter);
    Label4->setAlignment(Qt::AlignCenter);
    CWSlide1 = named(new CWSlide(CWSlide::Style::Slider, Frame1), "CWSlide1");
    CWSlide2 = named(new CWSlide(CWSlide::Style::Slider, Frame1), "CWSlide2");
    // Both slides start at 50, which matches the 50/50 split the entries start with, so the four
    // controls agree before the first read.
    for (CWSlide* s : {CWSlide1, CWSlide2}) {
        s->setRange(0, 100);
        s->setIncrement(0.1);
        s->setMinimumSize(80, 200);
        s->setValue(50);
    }
    CWNumEdit1 = entry(Frame1, "CWNumEdit1", 0, 100, 0.1, 50);
    CWNumEdit2 = entry(Frame1, "CWNumEdit2", 0, 100, 0.1, 50);
    // A slide and its entry share the heading of their column as their accessible name.
    for (QWidget* w : {static_cast<QWidget*>(CWSlide1), static_cast<QWidget*>(CWNumEdit1)})
        w->setAccessibleName(Label5->text());
    for (QWidget* w : {static_cast<QWidget*>(CWSlide2), static_cast<QWidget*>(CWNumEdit2)})
        w->setAccessibleName(Label4->text());
    cmdenerset = button(tr("SET"), Frame1, "cmdenerset");
    cmdenerget = button(tr("GET"), Frame1, "cmdenerget");
    // "SET" and "GET" alone do not say what.
    cmdenerset->setAccessibleName(tr("Set Pulse Energy Ratio"));
    cmdenerget->setAccessibleName(tr("Get Pulse Energy Ratio"));
    auto* shareGrid = new QGridLayout(Frame1);
    shareGrid->setContentsMargins(10, 16, 10, 10);
    shareGrid->setHorizontalSpacing(12);
    shareGrid->addWidget(Label5, 0, 0);
    shareGrid->addWidget(Label4, 0, 1);
    shareGrid->addWidget(CWSlide1, 1, 0, Qt::AlignHCenter);
    shareGrid->addWidget(CWSlide2, 1, 1, Qt::AlignHCenter);
    // Each share in per cent of the pulse energy.
    for (CWNumEdit* e : {CWNumEdit1, CWNumEdit2}) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        e->setMinimumWidth(72); // room for the unit within the screen's width
        row->addWidget(e, 1);
        row->addWidget(unit(QStringLiteral("%"), Frame1, nullptr));
        // The first entry goes in column 0 under the first pulse and the second in column 1.
        shareGrid->addLayout(row, 2, e == CWNumEdit1 ? 0 : 1);
    }
    auto* shareButtons = new QHBoxLayout;
    shareButtons->setSpacing(6);
    shareButtons->addStretch(1);
    shareButtons->addWidget(cmdenerset);
    shareButtons->addWidget(cmdenerget);
    shareButtons->addStretch(1);
    shareGrid->addLayout(shareButtons, 3, 0, 1, 2);
    shareGrid->setRowStretch(1, 1);

    // Delay, separation and second off time: a knob with its entry each.
    auto knobPanel = [](QFrame* frame, QLabel* title, CWKnob* k, CWNumEdit* e, QLabel* u) {
        auto* g = new QGridLayout(frame);
        g->setContentsMargins(8, 6, 8, 8);
        g->setVerticalSpacing(4);
        title->setAlignment(Qt::AlignCenter);
        k->setAccessibleName(title->text());
        e->setAccessibleName(title->text());
        g->addWidget(title, 0, 0, 1, 2);
        g->addWidget(k, 1, 0, 1, 2);
        g->addWidget(e, 2, 0);
        g->addWidget(u, 2, 1);
        g->setRowStretch(1, 1);
    };
    Label2 = heading(tr("First Pulse Delay"), Shape1, "Label2");
    CWdelay = knob(Shape1, "CWdelay", 1000);
    CWdelay->setUnit(QStringLiteral("us"));
    cwnumDelay = entry(Shape1, "cwnumDelay", 0, 1000, 0.1, 0);
    Label12 = unit(QStringLiteral("us"), Shape1, "Label12");
    knobPanel(Shape1, Label2, CWdelay, cwnumDelay, Label12);

    Label3 = heading(tr("Pulse Seperation"), Shape2, "Label3");
    CWPulsep = knob(Shape2, "CWPulsep", 500);
    CWPulsep->setUnit(QStringLiteral("us"));
    cwnumSep = entry(Shape2, "cwnumSep", 0, 500, 0.1, 0);
    Label13 = unit(QStringLiteral("us"), Shape2, "Label13");
    knobPanel(Shape2, Label3, CWPulsep, cwnumSep, Label13);

    Label6 = heading(tr("Second Offtime"), Shape3, "Label6");
    CWOff2 = knob(Shape3, "CWOff2", 3000);
    CWOff2->setUnit(QStringLiteral("ns"));
    // The entry's range starts at 100, but the knob's starts at 0, so the knob is set to 100 here
    // to match the entry's starting value.
    cwnumOff2 = entry(Shape3, "cwnumOff2", 100, 3000, 1, 100);
    CWOff2->setValue(100);
    Label14 = unit(QStringLiteral("ns"), Shape3, "Label14");
    knobPanel(Shape3, Label6, CWOff2, cwnumOff2, Label14);

    FraOff1 = named(new QGroupBox(tr("PIV Offtime1"), Frame2), "FraOff1");
    cwnumOff1 = entry(FraOff1, "cwnumOff1", 0, 3000, 1, 0);
    cwnumOff1->setAccessibleName(FraOff1->title());
    auto* off1Row = new QHBoxLayout(FraOff1);
    off1Row->setContentsMargins(10, 14, 10, 6);
    off1Row->addWidget(cwnumOff1);
    off1Row->addWidget(unit(QStringLiteral("ns"), FraOff1, "Label15"));
    // Hidden until loadAsync finds the admin user; setTimes checks whether it is hidden to decide
    // where off time 1 comes from.
    FraOff1->hide();

    cmdPIVSet = button(tr("SET"), Frame2, "cmdPIVSet");
    cmdGet = button(tr("GET"), Frame2, "cmdGet");
    cmdPIVSet->setAccessibleName(tr("Set Delays and Offtimes"));
    cmdGet->setAccessibleName(tr("Get Delays and Offtimes"));
    auto* timingRow = new QHBoxLayout(Frame2);
    timingRow->setContentsMargins(10, 6, 10, 6);
    timingRow->addWidget(FraOff1);
    timingRow->addStretch(1);
    timingRow->addWidget(cmdPIVSet);
    timingRow->addWidget(cmdGet);

    cmdRefresh = button(tr("Refresh Screen"), Frame6, "cmdRefresh", 120);
    Label8 = heading(tr("Last Updated"), Frame6, "Label8");
    lblTime = named(new QLabel(Frame6), "lblTime");
    accessible::setReadoutName(lblTime, Label8->text());
    lblTime->setMinimumWidth(80);
    cmdHome = button(tr("HOME"), Frame6, "cmdHome");
    cmdExit = button(tr("Close"), Frame6, "cmdExit");
    auto* bottom = new QHBoxLayout(Frame6);
    bottom->setContentsMargins(10, 6, 10, 6);
    bottom->addWidget(cmdRefresh);
    bottom->addSpacing(16);
    bottom->addWidget(Label8);
    bottom->addWidget(lblTime);
    bottom->addStretch(1);
    bottom->addWidget(cmdHome);
    bottom->addWidget(cmdExit);

    auto* knobs = new QHBoxLayout;
    knobs->setSpacing(6);
    knobs->addWidget(Shape1);
    knobs->addWidget(Shape2);
    knobs->addWidget(Shape3);
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addLayout(knobs, 1);
    right->addWidget(Frame2);
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(Frame8);
    left->addWidget(Frame1, 1);
    auto* body = new QHBoxLayout;
    body->setSpacing(6);
    body->addLayout(left);
    body->addLayout(right, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);
    outer->addLayout(body, 1);
    outer->addWidget(Frame6);

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(kRefreshMs);

    // The screen's own rules come after the shared panel sheet.
    theme::setStyle(this, PanelStyleSheet() + QLatin1String(kOwnStyle));
    WidenFixedButtons(this);
}

void frmTwin::connectControls() {
    connect(Timer1, &QTimer::timeout, this, &frmTwin::Timer1_Timer);
    connect(CWPIV, &CWButton::valueChanged, this, &frmTwin::CWPIV_ValueChanged);
    // The SET and GET buttons run coroutines through handle(); the refresh button and the timer
    // use refresh instead.
    connect(cmdPIVSet, &QPushButton::clicked, this, [this] { handle(&frmTwin::setTimes); });
    connect(cmdGet, &QPushButton::clicked, this, [this] { handle(&frmTwin::getTimes); });
    connect(cmdenerset, &QPushButton::clicked, this, [this] { handle(&frmTwin::setShare); });
    connect(cmdenerget, &QPushButton::clicked, this, [this] { handle(&frmTwin::getShare); });
    connect(cmdRefresh, &QPushButton::clicked, this, &frmTwin::PIVRefresh);
    connect(cmdHome, &QPushButton::clicked, this, [this] { hideForHome(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeScreen(); });

    // Each of the four share controls sets all four through setShares, so the two shares always
    // add to 100. For example, typing 30 in the first entry gives 30 and 70.
    connect(CWNumEdit1, &CWNumEdit::valueChanged, this, [this](double v) { setShares(v, 100 - v); });
    connect(CWSlide1, &CWSlide::valueChanged, this, [this](double v) { setShares(v, 100 - v); });
    connect(CWNumEdit2, &CWNumEdit::valueChanged, this, [this](double v) { setShares(100 - v, v); });
    connect(CWSlide2, &CWSlide::valueChanged, this, [this](double v) { setShares(100 - v, v); });

    auto couple = [this](CWKnob* k, CWNumEdit* e) {
        connect(k, &CWKnob::valueChanged, this, [e](double v) { e->setValue(v); });
        // An entry that is blank or holds only "0" puts the knob at 0, whatever value the entry
        // reports.
        connect(e, &CWNumEdit::valueChanged, this, [k, e](double v) {
            const QString t = e->text().trimmed();
            k->setValue(t.isEmpty() || t == u"0" ? 0.0 : v);
        });
    };
    couple(CWdelay, cwnumDelay);
    couple(CWPulsep, cwnumSep);
    couple(CWOff2, cwnumOff2);
    // What the operator changes is his; what a read shows is the controller's.
    connect(cwnumOff1, &CWNumEdit::valueChanged, this, [this] { m_offEdited[0] |= !m_showingRead; });
    connect(cwnumOff2, &CWNumEdit::valueChanged, this, [this] { m_offEdited[1] |= !m_showingRead; });

    // A typed value an entry refuses leaves the old one; the operator is told why.
    const std::pair<CWNumEdit*, QString> entries[] = {
        {cwnumDelay, tr("First Pulse Delay")}, {cwnumSep, tr("Pulse Seperation")},
        {cwnumOff1, tr("PIV Offtime1")},       {cwnumOff2, tr("Second Offtime")},
        {CWNumEdit1, tr("First Pulse")},       {CWNumEdit2, tr("Second Pulse")}};
    // A refusal with the numeric flag means the value was out of range, so the message quotes the
    // entry's range. Otherwise the text was not a number.
    for (const auto& entry : entries) {
        // Named copies: clang before 16 cannot capture structured bindings.
        CWNumEdit* e = entry.first;
        const QString what = entry.second;
        connect(e, &CWNumEdit::inputRefused, this, [this, e, what](const QString&, bool numeric) {
            if (numeric)
                dialogs().message(tr("%1 should be in the range %2").arg(what, e->rangeText()), tr("Error !"),
                                  MsgIcon::Warning);
            else
                dialogs().message(tr("Invalid Input for %1. Enter Numeric value").arg(what),
                                  QString::fromLatin1(kAppTitle));
        });
    }
}

void frmTwin::setShares(double first, double second) {
    // One pass sets all four; the change signals it raises on the way stop here.
    if (m_coupling) return;
    // The guard is raised before any control changes, so the valueChanged each setter raises calls
    // back into setShares and returns at once.
    m_coupling = true;
    CWNumEdit1->setValue(first);
    CWSlide1->setValue(first);
    CWNumEdit2->setValue(second);
    CWSlide2->setValue(second);
    m_coupling = false;
}

void frmTwin::load() {
    handle(&frmTwin::loadAsync);
}

QCoro::Task<std::optional<ReplyTable>> frmTwin::ask(int code, int words) {
    std::optional<ReplyTable> r = co_await comm().ask(code, words);
    co_return r;
}

QCoro::Task<> frmTwin::loadAsync() {
    // Off time 1 can be seen and edited only by the admin user; for everyone else it stays hidden.
    FraOff1->setVisible(host().user() == u"admin");
    co_await refresh();
    // The timer starts only after the first refresh has finished, whether or not that refresh
    // succeeded.
    Timer1->start();
}

void frmTwin::Timer1_Timer() {
    // While another exchange holds the link, this tick is skipped rather than queued.
    if (!linkFree()) return;
    handle(&frmTwin::refresh);
}

void frmTwin::PIVRefresh() {
    handle(&frmTwin::refresh);
}

QCoro::Task<> frmTwin::refresh() {
    lblTime->setText(MediumTime(QTime::currentTime()));
    const std::optional<ReplyTable> status = co_await ask(Cmd::ReadPulseStatus, 1);
    // If the status cannot be read, no further reads are made and the switch keeps its state; only
    // the time label has changed.
    if (!status) co_return;
    // A new state runs the switch's change handler, which echoes it to the controller.
    CWPIV->setValue(BitOf(qint64((*status)[0]), PulseBit::TwinPulse));
    // The reads run in order and stop at the first one that fails, so later groups keep their old
    // values. The result of the share read is not checked because it is the last step.
    const bool delays = co_await readDelays();
    if (!delays) co_return;
    const bool offTimes = co_await readOffTimes();
    if (!offTimes) co_return;
    co_await readShare();
}

QCoro::Task<bool> frmTwin::readDelays() {
    const std::optional<ReplyTable> r = co_await ask(Cmd::ReadTwinDelays, 2);
    if (!r) co_return false;
    // The controller counts delays in tenths of a microsecond, so a reply of 125 shows as 12.5 us.
    cwnumDelay->setValue((*r)[0] / 10.0);
    cwnumSep->setValue((*r)[1] / 10.0);
    co_return true;
}

QCoro::Task<bool> frmTwin::readOffTimes() {
    const std::optional<ReplyTable> r = co_await ask(Cmd::ReadTwinOffTimes, 2);
    if (!r) co_return false;
    // Raised while the entries are written, so these changes do not mark the off times as edited
    // by the operator.
    m_showingRead = true;
    cwnumOff1->setValue((*r)[0]);
    cwnumOff2->setValue((*r)[1]);
    m_showingRead = false;
    // After a good read the entries hold the laser's values and nothing is counted as edited.
    // setTimes relies on both facts.
    m_offRead = true;
    m_offEdited[0] = m_offEdited[1] = false;
    co_return true;
}

QCoro::Task<bool> frmTwin::readShare() {
    const std::optional<ReplyTable> r = co_await ask(Cmd::ReadEnergyShare, 1);
    if (!r) co_return false;
    // The share also comes in tenths of a percent: a reply of 600 gives 60.0 % for the first pulse
    // and 40.0 % for the second.
    const double first = (*r)[0] / 10.0;
    setShares(first, 100 - first);
    co_return true;
}

QCoro::Task<> frmTwin::getTimes() {
    const bool delays = co_await readDelays();
    // The off times are read only when the delays were read.
    if (delays) co_await readOffTimes();
}

QCoro::Task<> frmTwin::getShare() {
    co_await readShare();
}

QCoro::Task<bool> frmTwin::send(int code, QVector<qint64> words) {
    for (qint64 w : words) {
        // Every word must fit in 16 bits. One word out of range cancels the whole command, so none
        // of the words are sent.
        if (w < 0 || w > 65535) {
            dialogs().message(tr("Value out of range: command %1 was not sent").arg(code), tr("Error !"),
                              MsgIcon::Warning);
            co_return false;
        }
    }
    const bool ok = co_await comm().setCommandAsync(code, words);
    co_return ok;
}

void frmTwin::CWPIV_ValueChanged(bool on) {
    // Checked here, not in the handler: the revert below sets the switch back
    // while this flag is up, and that change must send nothing.
    if (m_reverting) return;
    handle(&frmTwin::twinSwitch, on);
}

QCoro::Task<> frmTwin::twinSwitch(bool on) {
    QVector<qint64> words;
    // Switching off sends 0, and switching on sends Cmd::OnWord.
    words << (on ? Cmd::OnWord : 0);
    const bool ok = co_await send(Cmd::TwinPulse, words);
    if (ok) co_return;
    // The switch must show what the laser does; going back sends nothing.
    m_reverting = true;
    // Sets the switch back to its state before the failed command, while m_reverting keeps
    // CWPIV_ValueChanged from sending again.
    CWPIV->setValue(!on);
    m_reverting = false;
}

QCoro::Task<> frmTwin::setTimes() {
    const QString title = QString::fromLatin1(kAppTitle);
    if (!IsNumeric(cwnumDelay->text())) {
        dialogs().message(tr("Enter numeric value for Delay"), title);
        co_return;
    }
    if (!IsNumeric(cwnumSep->text())) {
        dialogs().message(tr("Enter numeric value for Pulse Seperation"), title);
        co_return;
    }
    QVector<qint64> delays;
    // The microsecond texts are scaled to tenths and rounded, so 12.3 us goes out as 123.
    delays << RoundHalfEven(LeadingNumber(cwnumDelay->text()) * 10)
           << RoundHalfEven(LeadingNumber(cwnumSep->text()) * 10);
    // The result is not checked here, so the off times below are still sent after a failed delay
    // command.
    co_await send(Cmd::SetTwinDelays, delays);
    // The off times go out even when the delays were refused.
    if (!IsNumeric(cwnumOff1->text())) {
        dialogs().message(tr("Enter numeric value for Offtime 1"), title);
        co_return;
    }
    if (!IsNumeric(cwnumOff2->text())) {
        dialogs().message(tr("Enter numeric value for Offtime 2"), title);
        co_return;
    }
    qint64 off1 = RoundHalfEven(LeadingNumber(cwnumOff1->text()));
    qint64 off2 = RoundHalfEven(LeadingNumber(cwnumOff2->text()));
    // Who cannot see off time 1 sends back what the controller holds now, read for
    // this write. An entry never read (its read failed) holds no value of the laser:
    // unless the operator set it, it takes the value read here.
    const bool hidden = FraOff1->isHidden();
    if (hidden || !m_offRead) {
        const std::optional<ReplyTable> r = co_await ask(Cmd::ReadTwinOffTimes, 2);
        if (!r) {
            dialogs().message(
                tr("Offtime 1 could not be read from the laser, so the off times were not sent. "
                   "Please Retry"),
                tr("Error !"), MsgIcon::Warning);
            co_return;
        }
        // "Fresh" means no read of the off times has succeeded yet, so the entries hold only their
        // start values or what the operator typed.
        const bool fresh = !m_offRead;
        // Text typed and not yet taken counts as the operator's too.
        const bool set1 = m_offEdited[0] || LeadingNumber(cwnumOff1->text()) != cwnumOff1->value();
        const bool set2 = m_offEdited[1] || LeadingNumber(cwnumOff2->text()) != cwnumOff2->value();
        m_showingRead = true;
        // Off time 1 always takes the laser's value when hidden, because the operator cannot see
        // or change it. When shown, it takes the read value only on a fresh screen where the
        // operator has not set it.
        if (hidden || (fresh && !set1)) {
            off1 = qint64((*r)[0]);
            cwnumOff1->setValue(double(off1));
        }
        // Off time 2 is never hidden, so it takes the read value only on a fresh screen where the
        // operator has not set it.
        if (fresh && !set2) {
            off2 = qint64((*r)[1]);
            cwnumOff2->setValue(double(off2));
        }
        m_showingRead = false;
    }
    QVector<qint64> offTimes;
    offTimes << off1 << off2;
    co_await send(Cmd::SetTwinOffTimes, offTimes);
}

QCoro::Task<> frmTwin::setShare() {
    // The text is read here, not value(), so the share sent is exactly what the entry shows.
    const double share = LeadingNumber(CWNumEdit1->text());
    // Text with no number would read as 0 and send a share of 0 %.
    if (!HoldsNumber(CWNumEdit1->text()) || share < 0 || share > 100) {
        dialogs().message(tr("Pulse Energy Ratio should be in the range 0 % to 100 %"), tr("Error !"),
                          MsgIcon::Warning);
        co_return;
    }
    QVector<qint64> words;
    // Sent in tenths of a percent; for example, 45.5 % goes out as 455.
    words << RoundHalfEven(share * 10);
    co_await send(Cmd::SetEnergyShare, words);
}

void frmTwin::closeEvent(QCloseEvent* event) {
    // The timer is stopped before the base class handles the close, so no periodic refresh starts
    // on a screen that is closing.
    Timer1->stop();
    ScreenBase::closeEvent(event);
}
