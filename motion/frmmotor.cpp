/*
 * Builds the "Set Table" screen: stepper motor choice, step rates and index moves, phase-matching
 * limits, three position tables, a power readout, ten availability switches, an FPS table frame
 * and three small word settings. Each button's slot passes an async handler to handle, and the
 * handlers read or write controller memory words or send commands through comm(). Loading sends
 * the motor-screen command and then fills the availability, shutter limit and FPS table, and
 * m_loaded makes the matching leave command go out once, on close or destruction. Stepping and
 * index work go through m_family, whose report callback re-selects the motor option. Most set
 * handlers first read the word they write and keep the byte they do not own.
 */
#include "motion/frmmotor.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "motion/FpsTableFrame.h"
#include "motion/MotionParts.h"
#include "platform/Accessible.h"
#include "platform/CWButton.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// cmdsetrateAsync refuses any rate above this before the inverse flag adds 128 to the byte.
constexpr int kMaxRate = 127; // bits 0-6; bit 7 is the direction

// The three per-motor tables are indexed by motor 0 to 4, the same order as Option, Check, rate
// and the five rate bytes; the " X" and " Y" captions are not translated and are trimmed wherever
// they name a control.
const char* const kOptionNames[5] = {"Option0", "Option1", "Option2", "Option3", "Option4"};
const char* const kOptionCaptions[5] = {QT_TRANSLATE_NOOP("frmmotor", "Ph. Match"),
                                        QT_TRANSLATE_NOOP("frmmotor", "Beam Sep"), " X", " Y",
                                        QT_TRANSLATE_NOOP("frmmotor", "Pow Atten")};
const char* const kRateNames[5] = {"txtPMrate", "txtBeamrate", "txtXrate", "txtYrate", "txtPArate"};
// Switch i uses entry i: the first eight follow bits 0 to 7 of Availability1's low byte, the last
// two follow the Wavelength and Fps bits of Availability2, as cmdGetenAsync reads them.
const char* const kAvailabilityLabels[10] = {
    QT_TRANSLATE_NOOP("frmmotor", "Harmonic Laser Power"),
    QT_TRANSLATE_NOOP("frmmotor", "SHG Power"),
    QT_TRANSLATE_NOOP("frmmotor", "Crystal Postion"),
    QT_TRANSLATE_NOOP("frmmotor", "Beam Seperation"),
    QT_TRANSLATE_NOOP("frmmotor", "Phase Matching"),
    QT_TRANSLATE_NOOP("frmmotor", "Pressure "),
    QT_TRANSLATE_NOOP("frmmotor", "FlowRate "),
    QT_TRANSLATE_NOOP("frmmotor", "RDW "),
    QT_TRANSLATE_NOOP("frmmotor", "Wavelength Tuning"),
    QT_TRANSLATE_NOOP("frmmotor", "First Pulse Sup."),
};

struct TableCodes {
    int read, write, positions;
};
// Indexed by the table argument: 0 is X, 1 is Y, 2 is beam separation; positions bounds the
// position sent and must agree with the combo box counts passed to tableRow in buildUi.
constexpr TableCodes kTables[3] = {{Cmd::ReadXPosition, Cmd::StoreXPosition, 6},
                                   {Cmd::ReadYPosition, Cmd::StoreYPosition, 6},
                                   {Cmd::ReadBeamPosition, Cmd::StoreBeamPosition, 10}};

// Fixed 26 px high so every Get and Set button lines up; the width defaults to 52 px.
QPushButton* button(const QString& text, QWidget* parent, const char* name, int width = 52) {
    auto* b = named(new QPushButton(text, parent), name);
    b->setFixedSize(width, 26);
    return b;
}

// Right-aligned, so numbers line up down a column.
QLineEdit* box(QWidget* parent, const char* name, int width = 80) {
    auto* e = named(new QLineEdit(parent), name);
    e->setFixedWidth(width);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QGroupBox* group(const QString& title, QWidget* parent, const char* name) {
    return named(new QGroupBox(title, parent), name);
}

// Colours written as @name are left to theme::setStyle; #txtPower matches the power readout's
// object name, and #FrameFPS styles checked buttons inside a widget of that name.
const char* kOwnStyle = R"(
QGroupBox { font-weight: bold; color: @heading; border: 1px solid @panelBorder; border-radius: 5px;
            margin-top: 10px; background: @panel; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; }
QGroupBox QLabel, QGroupBox QCheckBox, QGroupBox QRadioButton { font-weight: normal; }
#txtPower { background: #0b2a6b; color: white; font-size: 18pt; font-weight: bold; }
#FrameFPS QPushButton:checked { background: @accent; color: @accentText; font-weight: bold; }
)";

} // namespace

// buildUi runs before connectControls because the connections use the widget pointers it fills.
frmmotor::frmmotor(ScreenHost& host, QWidget* parent)
    : ScreenBase(host, parent), m_family(*this, StepperFamily::MotorStyle()) {
    setObjectName(QStringLiteral("frmmotor"));
    setWindowTitle(tr("Set Table"));
    buildUi();
    connectControls();
    // The reply to an index read names its motor: show that motor's option.
    m_family.onMotorReported = [this](int m) {
        // m indexes Option, so it must be 0 to 4; checking a different option fires idToggled,
        // which runs Option_Click and reads that motor's index once more.
        if (!Option[m]->isChecked()) Option[m]->setChecked(true);
    };
}

frmmotor::~frmmotor() {
    // Children's signals are cut before the leave command, so no signal from a child being torn
    // down reaches this object's slots.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    leaveMotorScreenMode();
}

void frmmotor::leaveMotorScreenMode() {
    // m_loaded is set only by loadAsync and cleared here, so closing and then destroying the
    // screen sends the leave command once, and a screen never loaded sends nothing.
    if (!m_loaded) return;
    m_loaded = false;
    LeaveMotorScreenMode(comm());
}

void frmmotor::closeEvent(QCloseEvent* event) {
    // The mode is left before the base class handles the close.
    leaveMotorScreenMode();
    ScreenBase::closeEvent(event);
}

void frmmotor::buildUi() {
    // Stepper Motor: one row per motor, then the index controls.
    QGroupBox* stepper = group(tr("Stepper Motor"), this, "Frame1");
    // The group is exclusive and each option's id is its motor number, which idToggled passes to
    // Option_Click.
    m_options = new QButtonGroup(this);
    auto* sg = new QGridLayout(stepper);
    sg->setContentsMargins(8, 3, 8, 4);
    sg->setHorizontalSpacing(10);
    sg->setVerticalSpacing(5);
    Label11 = named(new QLabel(tr("Inverse "), stepper), "Label11");
    Label17 = named(new QLabel(tr("StepRate"), stepper), "Label17");
    sg->addWidget(Label11, 0, 1, Qt::AlignCenter);
    sg->addWidget(Label17, 0, 2);
    // Motor rows start at row 1 because row 0 holds the Inverse and StepRate headers.
    for (int m = 0; m < 5; ++m) {
        Option[m] =
            named(new QRadioButton(QCoreApplication::translate("frmmotor", kOptionCaptions[m]), stepper),
                  kOptionNames[m]);
        m_options->addButton(Option[m], m);
        Check[m] = named(new QCheckBox(stepper), ("Check" + std::to_string(m)).c_str());
        rate[m] = box(stepper, kRateNames[m], 60);
        rate[m]->setToolTip(tr("Step rate, 0 to 127"));
        const QString motor = QCoreApplication::translate("frmmotor", kOptionCaptions[m]).trimmed();
        rate[m]->setAccessibleName(tr("StepRate of %1").arg(motor));
        Check[m]->setAccessibleName(tr("Inverse %1").arg(motor));
        sg->addWidget(Option[m], m + 1, 0);
        sg->addWidget(Check[m], m + 1, 1, Qt::AlignCenter);
        sg->addWidget(rate[m], m + 1, 2);
    }
    // The rate buttons take row 6, under the Inverse and StepRate columns, right after the five
    // motor rows.
    cmdsetrate = button(tr("Set"), stepper, "cmdsetrate");
    cmdgetrate = button(tr("Get"), stepper, "cmdgetrate");
    // Every group has its Get and Set: a screen reader tells them apart by these.
    cmdsetrate->setAccessibleDescription(tr("Set the step rates"));
    cmdgetrate->setAccessibleDescription(tr("Get the step rates"));
    auto* rateButtons = new QHBoxLayout;
    rateButtons->setSpacing(6);
    rateButtons->addWidget(cmdsetrate);
    rateButtons->addWidget(cmdgetrate);
    rateButtons->addStretch(1);
    sg->addLayout(rateButtons, 6, 1, 1, 2);

    // Read-only: only showIndexAsync fills it.
    txtindex = box(stepper, "txtindex");
    txtindex->setReadOnly(true);
    cmdGetindx = button(tr("Get"), stepper, "cmdGetindx");
    txtCPindex = box(stepper, "txtCPindex");
    cmdsetindx = button(tr("Set"), stepper, "cmdsetindx");
    cmdGetindx->setAccessibleDescription(tr("Get the chosen motor's index"));
    cmdsetindx->setAccessibleDescription(tr("Set the chosen motor's index"));
    txtMovPos = box(stepper, "txtMovPos");
    cmdgo = button(tr("Go"), stepper, "cmdgo");
    txtStePos = box(stepper, "txtStePos");
    cmdCW = button(tr("cw"), stepper, "cmdCW");
    cmdCCW = button(tr("ccw"), stepper, "cmdCCW");
    auto* ig = new QGridLayout;
    ig->setHorizontalSpacing(8);
    ig->setVerticalSpacing(5);
    int row = 0;
    // Indexes count motor steps: the unit stands in the column after the box.
    auto steps = [](QWidget* parent) { return new QLabel(tr("steps"), parent); };
    // Each call fills one grid row: the caption goes in column 0, the box in column 1 and the
    // widgets after it from column 2 on. A read-only box gets a readout name, while an editable
    // box gets the label as its accessible name.
    auto indexRow = [&](const QString& label, QLineEdit* e, std::initializer_list<QWidget*> after) {
        auto* caption = new QLabel(label, stepper);
        caption->setWordWrap(true); // a long caption takes two lines, keeping the screen narrow
        ig->addWidget(caption, row, 0);
        ig->addWidget(e, row, 1);
        if (e->isReadOnly())
            accessible::setReadoutName(e, label.simplified());
        else
            e->setAccessibleName(label.simplified());
        int col = 2;
        for (QWidget* w : after)
            ig->addWidget(w, row, col++);
        ++row;
    };
    indexRow(tr("Current Index"), txtindex, {steps(stepper), cmdGetindx});
    indexRow(tr("Set Position To Current Index"), txtCPindex, {steps(stepper), cmdsetindx});
    indexRow(tr("Move to  Positon"), txtMovPos, {steps(stepper), cmdgo});
    indexRow(tr("Step Position"), txtStePos, {new QLabel(tr("Steps"), stepper)});
    auto* turns = new QHBoxLayout;
    turns->setSpacing(6);
    turns->addWidget(cmdCW);
    turns->addWidget(cmdCCW);
    turns->addStretch(1);
    // The cw and ccw buttons take the row after the four index rows, spanning columns 1 to 3 under
    // the boxes.
    ig->addLayout(turns, row, 1, 1, 3);
    ig->setColumnStretch(5, 1);
    // The index controls under the motor rows, where their labels have room.
    sg->setRowMinimumHeight(7, 10);
    sg->addLayout(ig, 8, 0, 1, 4);
    sg->setColumnStretch(3, 1);

    // Ph. Match limits.
    QGroupBox* limits = group(tr("Ph. Match"), this, "Frame2");
    txtPMhi = box(limits, "txtPMhi");
    txtPMlo = box(limits, "txtPMlo");
    cmdPMsetlmt = button(tr("Set"), limits, "cmdPMsetlmt");
    cmdPMgetlmt = button(tr("Get"), limits, "cmdPMgetlmt");
    cmdPMsetlmt->setAccessibleDescription(tr("Set the phase matching limits"));
    cmdPMgetlmt->setAccessibleDescription(tr("Get the phase matching limits"));
    auto* lg = new QGridLayout(limits);
    lg->setContentsMargins(8, 3, 8, 4);
    lg->addWidget(new QLabel(tr("High limit"), limits), 0, 0);
    lg->addWidget(txtPMhi, 0, 1);
    txtPMhi->setAccessibleName(tr("High limit"));
    txtPMlo->setAccessibleName(tr("Low limit"));
    lg->addWidget(steps(limits), 0, 2);
    lg->addWidget(new QLabel(tr("Low limit"), limits), 1, 0);
    lg->addWidget(txtPMlo, 1, 1);
    lg->addWidget(steps(limits), 1, 2);
    lg->addWidget(cmdPMsetlmt, 0, 3);
    lg->addWidget(cmdPMgetlmt, 1, 3);
    lg->setColumnStretch(4, 1);

    // Position tables.
    QGroupBox* tables = group(QString(), this, "Frame3");
    auto* tg = new QGridLayout(tables);
    tg->setContentsMargins(8, 3, 8, 4);
    tg->addWidget(new QLabel(tr("Position"), tables), 0, 1);
    tg->addWidget(new QLabel(tr("Index"), tables), 0, 2);
    auto tableRow = [&](int r, const QString& label, QComboBox*& pos, const char* posName, int count,
                        QLineEdit*& ind, const char* indName, QPushButton*& set, const char* setName,
                        QPushButton*& get, const char* getName) {
        // Items are the numbers 0 to count - 1, so currentText parses back to the position number
        // the handlers send.
        pos = named(new QComboBox(tables), posName);
        for (int p = 0; p < count; ++p)
            pos->addItem(QString::number(p));
        pos->setFixedWidth(60);
        ind = box(tables, indName);
        set = button(tr("Set"), tables, setName);
        get = button(tr("Get"), tables, getName);
        set->setAccessibleDescription(tr("Set the %1 position's index").arg(label.trimmed()));
        get->setAccessibleDescription(tr("Get the %1 position's index").arg(label.trimmed()));
        // On Linux a screen reader names a combo box by its label: the buddy.
        auto* caption = new QLabel(label, tables);
        caption->setBuddy(pos);
        tg->addWidget(caption, r, 0);
        tg->addWidget(pos, r, 1);
        pos->setAccessibleName(tr("%1 position").arg(label.trimmed()));
        ind->setAccessibleName(tr("%1 index").arg(label.trimmed()));
        ind->setToolTip(tr("Motor index in steps"));
        tg->addWidget(ind, r, 2);
        tg->addWidget(set, r, 3);
        tg->addWidget(get, r, 4);
    };
    // The counts 6, 6 and 10 match kTables, so every entry passes the position bound.
    tableRow(1, tr("X "), txtXpos, "txtXpos", 6, txtXind, "txtXind", cmdXset, "cmdXset", cmdXget, "cmdXget");
    tableRow(2, tr("Y"), txtYpos, "txtYpos", 6, txtYind, "txtYind", cmdYset, "cmdYset", cmdYget, "cmdYget");
    tableRow(3, tr("Beam Sep"), txtBeampos, "txtBeampos", 10, txtBeamind, "txtBeamind", cmdBeamset,
             "cmdBeamset", cmdBeamget, "cmdBeamget");
    tg->setColumnStretch(5, 1);

    // Power.
    QGroupBox* power = group(QString(), this, "Frame4");
    Label15 = named(new QLabel(tr("Power"), power), "Label15");
    txtPower = named(new QLineEdit(power), "txtPower");
    // Read-only and unfocusable: only cmdUpdPowAsync writes it.
    txtPower->setReadOnly(true);
    txtPower->setFocusPolicy(Qt::NoFocus);
    txtPower->setAlignment(Qt::AlignCenter);
    txtPower->setFixedSize(120, 40);
    accessible::setReadoutName(txtPower, Label15->text());
    cmdUpdPow = button(tr("Update Power"), power, "cmdUpdPow", 110);
    auto* pg = new QHBoxLayout(power);
    pg->setContentsMargins(8, 2, 8, 4);
    pg->addWidget(Label15);
    pg->addWidget(txtPower);
    // Shown as the controller sends it: hundredths of a watt.
    pg->addWidget(new QLabel(QStringLiteral("x 10 mW"), power));
    pg->addWidget(cmdUpdPow);
    pg->addStretch(1);

    // Availability.
    QGroupBox* availability = group(tr("Availability"), this, "Frame5");
    auto* ag = new QGridLayout(availability);
    ag->setContentsMargins(8, 3, 8, 4);
    ag->setVerticalSpacing(4);
    // Toggle switches: cmdGetenAsync sets their values and cmdSetenAsync reads them back into the
    // availability bytes.
    for (int i = 0; i < 10; ++i) {
        auto* sw = new CWButton(CWButton::Style::Toggle, availability);
        sw->setObjectName(QStringLiteral("CWButton_%1").arg(i));
        sw->setOnText(tr("On"));
        sw->setOffText(tr("Off"));
        sw->setMinimumWidth(112);
        sw->setAccessibleName(QCoreApplication::translate("frmmotor", kAvailabilityLabels[i]).trimmed());
        CWButtons[i] = sw;
        ag->addWidget(sw, i, 0);
        ag->addWidget(
            new QLabel(QCoreApplication::translate("frmmotor", kAvailabilityLabels[i]), availability), i, 1);
    }
    cmdSeten = button(tr("Set"), availability, "cmdSeten");
    cmdGeten = button(tr("Get"), availability, "cmdGeten");
    cmdSeten->setAccessibleDescription(tr("Set the availability"));
    cmdGeten->setAccessibleDescription(tr("Get the availability"));
    auto* avButtons = new QHBoxLayout;
    avButtons->setSpacing(6);
    avButtons->addWidget(cmdSeten);
    avButtons->addWidget(cmdGeten);
    avButtons->addStretch(1);
    ag->addLayout(avButtons, 10, 0, 1, 2);
    ag->setColumnStretch(1, 1);

    // Delays and the shutter current limit: three small frames.
    auto smallFrame = [&](const char* frameName, QLabel*& label, const QString& title, const char* labelName,
                          QLineEdit*& e, const char* boxName, const QString& unitText, QPushButton*& set,
                          const char* setName, QPushButton*& get, const char* getName) {
        // The title spans the top row; the box, unit, Set and Get share the second row.
        QGroupBox* f = group(QString(), this, frameName);
        label = named(new QLabel(title, f), labelName);
        e = box(f, boxName);
        e->setAccessibleName(title.trimmed());
        set = button(tr("Set"), f, setName);
        get = button(tr("Get"), f, getName);
        set->setAccessibleDescription(tr("Set: %1").arg(title.trimmed()));
        get->setAccessibleDescription(tr("Get: %1").arg(title.trimmed()));
        auto* g = new QGridLayout(f);
        g->setContentsMargins(8, 2, 8, 4);
        g->addWidget(label, 0, 0, 1, 5);
        g->addWidget(e, 1, 0);
        g->addWidget(new QLabel(unitText, f), 1, 1);
        g->addWidget(set, 1, 2);
        g->addWidget(get, 1, 3);
        g->setColumnStretch(4, 1);
        return f;
    };
    // The FPS delay has no unit text.
    QGroupBox* fpsDelay =
        smallFrame("Frame6", Label27, tr("FPS delay time"), "Label27", txtFPSdel, "txtFPSdel", QString(),
                   cmdFPSdelset, "cmdFPSdelset", cmdFPSdelget, "cmdFPSdelget");
    QGroupBox* gateDelay = smallFrame("Frame7", Label26, tr("Gate Delay to compensate OffTime"), "Label26",
                                      txtdelcomp, "txtdelcomp", QStringLiteral("ns"), cmddelcompset,
                                      "cmddelcompset", cmddelcompget, "cmddelcompget");
    QGroupBox* shutter =
        smallFrame("Frame8", Label3, tr("Current limit for Shutter ON "), "Label3", txtshutON, "txtshutON",
                   QStringLiteral("A"), cmdShutcurset, "cmdShutcurset", cmdShutcurget, "cmdShutcurget");

    // The frame is given this screen; loadAsync awaits its two reads.
    fps = new FpsTableFrame(*this, this);

    // Three columns that fit a 1024 x 768 display: the motors, the tables and
    // switches, the FPS table with the small settings.
    auto column = [](std::initializer_list<QWidget*> frames) {
        auto* v = new QVBoxLayout;
        v->setSpacing(5);
        for (QWidget* f : frames)
            v->addWidget(f);
        v->addStretch(1);
        return v;
    };
    auto* outer = new QHBoxLayout(this);
    // Compact, so the screen fits what a 1024 x 768 desktop leaves it.
    outer->setContentsMargins(8, 3, 8, 4);
    outer->setSpacing(8);
    // Stretch 5:5:3 gives the FPS column the least width.
    outer->addLayout(column({stepper, limits, power}), 5);
    outer->addLayout(column({availability, tables}), 5);
    outer->addLayout(column({fps, fpsDelay, gateDelay, shutter}), 3);

    theme::setStyle(this, PanelStyleSheet() + QLatin1String(kOwnStyle));
}

void frmmotor::connectControls() {
    // idToggled also fires for the option being unchecked; only the newly checked motor is
    // handled.
    connect(m_options, &QButtonGroup::idToggled, this, [this](int m, bool on) {
        if (on) Option_Click(m);
    });
    connect(cmdgetrate, &QPushButton::clicked, this, &frmmotor::cmdgetrate_Click);
    connect(cmdsetrate, &QPushButton::clicked, this, &frmmotor::cmdsetrate_Click);
    connect(cmdGetindx, &QPushButton::clicked, this, [this] { handle(&frmmotor::showIndexAsync); });
    connect(cmdsetindx, &QPushButton::clicked, this, [this] { handle(&frmmotor::setIndexAsync); });
    connect(cmdgo, &QPushButton::clicked, this, [this] { handle(&frmmotor::goAsync); });
    connect(cmdCW, &QPushButton::clicked, this,
            [this] { handle(&frmmotor::stepAsync, StepperFamily::Turn::Clockwise); });
    connect(cmdCCW, &QPushButton::clicked, this,
            [this] { handle(&frmmotor::stepAsync, StepperFamily::Turn::CounterClockwise); });
    connect(cmdPMgetlmt, &QPushButton::clicked, this, &frmmotor::cmdPMgetlmt_Click);
    connect(cmdPMsetlmt, &QPushButton::clicked, this, &frmmotor::cmdPMsetlmt_Click);
    const std::array<QComboBox*, 3> positions{txtXpos, txtYpos, txtBeampos};
    const std::array<QPushButton*, 3> sets{cmdXset, cmdYset, cmdBeamset};
    const std::array<QPushButton*, 3> gets{cmdXget, cmdYget, cmdBeamget};
    // activated fires only on the operator's choice, not on setCurrentIndex, so tableGetAsync
    // setting the combo box does not start another read.
    for (int t = 0; t < 3; ++t) {
        connect(gets[t], &QPushButton::clicked, this, [this, t] { tableGet(t); });
        connect(sets[t], &QPushButton::clicked, this, [this, t] { tableSet(t); });
        // The operator's choice of a position reads it.
        connect(positions[t], &QComboBox::activated, this, [this, t] { tableGet(t); });
    }
    connect(cmdUpdPow, &QPushButton::clicked, this, &frmmotor::cmdUpdPow_Click);
    connect(cmdGeten, &QPushButton::clicked, this, &frmmotor::cmdGeten_Click);
    connect(cmdSeten, &QPushButton::clicked, this, &frmmotor::cmdSeten_Click);
    connect(cmdFPSdelget, &QPushButton::clicked, this, &frmmotor::cmdFPSdelget_Click);
    connect(cmdFPSdelset, &QPushButton::clicked, this, &frmmotor::cmdFPSdelset_Click);
    connect(cmddelcompget, &QPushButton::clicked, this, &frmmotor::cmddelcompget_Click);
    connect(cmddelcompset, &QPushButton::clicked, this, &frmmotor::cmddelcompset_Click);
    connect(cmdShutcurget, &QPushButton::clicked, this, &frmmotor::cmdShutcurget_Click);
    connect(cmdShutcurset, &QPushButton::clicked, this, &frmmotor::cmdShutcurset_Click);
}

void frmmotor::load() {
    handle(&frmmotor::loadAsync);
}

QCoro::Task<> frmmotor::loadAsync() {
    // Marked before the await: a screen closed meanwhile still ends the mode.
    m_loaded = true;
    // The reads follow in order, each awaited: availability first (so m_availabilityRead can
    // become true), then the shutter limit, then the two FPS table reads.
    co_await comm().set(Cmd::MotorScreen, Cmd::OnWord);
    co_await cmdGetenAsync();
    co_await cmdShutcurgetAsync();
    co_await fps->cmdgetFPSAsync();
    co_await fps->CmdFreqGetAsync();
}

void frmmotor::warn(const QString& text) {
    // Every refusal shows a warning box titled with kAppTitle.
    dialogs().message(text, QString::fromLatin1(kAppTitle), MsgIcon::Warning);
}

// The buttons' slots: each runs its handler through the link's queue.
void frmmotor::Option_Click(int motor) {
    handle(&frmmotor::optionAsync, motor);
}
void frmmotor::cmdgetrate_Click() {
    handle(&frmmotor::cmdgetrateAsync);
}
void frmmotor::cmdsetrate_Click() {
    handle(&frmmotor::cmdsetrateAsync);
}
void frmmotor::cmdPMgetlmt_Click() {
    handle(&frmmotor::cmdPMgetlmtAsync);
}
void frmmotor::cmdPMsetlmt_Click() {
    handle(&frmmotor::cmdPMsetlmtAsync);
}
void frmmotor::tableGet(int table) {
    handle(&frmmotor::tableGetAsync, table);
}
void frmmotor::tableSet(int table) {
    handle(&frmmotor::tableSetAsync, table);
}
void frmmotor::cmdUpdPow_Click() {
    handle(&frmmotor::cmdUpdPowAsync);
}
void frmmotor::cmdGeten_Click() {
    handle(&frmmotor::cmdGetenAsync);
}
void frmmotor::cmdSeten_Click() {
    handle(&frmmotor::cmdSetenAsync);
}
void frmmotor::cmdFPSdelget_Click() {
    handle(&frmmotor::cmdFPSdelgetAsync);
}
void frmmotor::cmdFPSdelset_Click() {
    // The box text is taken at the click and passed by value; writeHighByte checks it only when it
    // runs.
    handle(&frmmotor::writeHighByte, int(Mem::FpsDelay), txtFPSdel->text(), tr("FPS delay time"),
           tr("FPS delay time must be from 0 to 255 "));
}
void frmmotor::cmddelcompget_Click() {
    handle(&frmmotor::cmddelcompgetAsync);
}
void frmmotor::cmddelcompset_Click() {
    handle(&frmmotor::writeHighByte, int(Mem::GateDelay), txtdelcomp->text(),
           tr("Gate Delay to compensate OffTime"),
           tr("Gate Delay to compensate OffTime must be from 0 to 255 ns "));
}
void frmmotor::cmdShutcurget_Click() {
    handle(&frmmotor::cmdShutcurgetAsync);
}
void frmmotor::cmdShutcurset_Click() {
    handle(&frmmotor::cmdShutcursetAsync);
}

// ---------------------------------------------------------------- stepping

QCoro::Task<> frmmotor::optionAsync(int motor) {
    // The family's motor is set before the read so the index comes from the new motor.
    m_family.setMotor(motor);
    co_await showIndexAsync();
}

QCoro::Task<> frmmotor::showIndexAsync() {
    // PlainDecimal formats the index the family returns.
    const double index = co_await m_family.Getindex();
    txtindex->setText(PlainDecimal(index));
}

QCoro::Task<> frmmotor::setIndexAsync() {
    // The family reads and checks the box itself.
    co_await m_family.setIndexClicked(txtCPindex);
}

QCoro::Task<> frmmotor::goAsync() {
    co_await m_family.goClicked(txtMovPos);
}

QCoro::Task<> frmmotor::stepAsync(StepperFamily::Turn turn) {
    co_await m_family.stepClicked(turn, txtStePos);
}

// ---------------------------------------------------------------- step rates

QCoro::Task<> frmmotor::cmdgetrateAsync() {
    // Three words hold five rate bytes: high and low byte of word 0 are motors 0 and 1, of word 1
    // motors 2 and 3, and word 2's high byte is motor 4.
    const std::optional<ReplyTable> r = co_await comm().readMemoryAsync(Mem::StepRates, 3);
    if (!r) co_return;
    const int w[3] = {int((*r)[0]), int((*r)[1]), int((*r)[2])};
    const int bytes[5] = {w[0] / 256, w[0] % 256, w[1] / 256, w[1] % 256, w[2] / 256};
    for (int m = 0; m < 5; ++m) {
        // Bit 7 is the inverse flag and the rest is the rate: byte 138 checks Inverse and shows
        // 10, and word 35333 gives 138 for motor 0 and 5 for motor 1.
        Check[m]->setChecked(bytes[m] >= 128);
        rate[m]->setText(QString::number(bytes[m] % 128));
    }
}

QCoro::Task<> frmmotor::cmdsetrateAsync() {
    int bytes[5];
    // All five are checked before anything is sent; the first bad box warns and stops the whole
    // write.
    for (int m = 0; m < 5; ++m) {
        const QString name = QCoreApplication::translate("frmmotor", kOptionCaptions[m]).trimmed();
        // A RunOn result gets the not-a-number message before any range check.
        if (StrictNumberKind(rate[m]->text()) == LeadingKind::RunOn) {
            warn(NotANumberMessage(tr("StepRate of %1").arg(name), rate[m]->text()));
            co_return;
        }
        const qint64 r = RoundHalfEven(LeadingNumber(rate[m]->text()));
        // A rate of 128 or more would turn the direction bit on (or overflow the byte);
        // a box holding no number is no rate of 0.
        if (!HoldsNumber(rate[m]->text()) || r < 0 || r > kMaxRate) {
            warn(tr("StepRate of %1 must be from 0 to 127 ").arg(name));
            co_return;
        }
        // A rate of 10 with Inverse checked becomes byte 138.
        bytes[m] = int(r) + (Check[m]->isChecked() ? 128 : 0);
    }
    // The byte at 1925 is not a rate: it goes back as the controller has it.
    const std::optional<int> last = co_await comm().readMemoryWordAsync(Mem::StepRates + 4);
    if (!last) co_return;
    // Bytes pair up high then low: 138 and 5 give 35333, and the third word's low byte is *last %
    // 256.
    const QVector<qint64> words{bytes[0] * 256 + bytes[1], bytes[2] * 256 + bytes[3],
                                bytes[4] * 256 + *last % 256};
    co_await comm().writeMemoryAsync(Mem::StepRates, words);
}

// ---------------------------------------------------------------- phase-matching limits

QCoro::Task<> frmmotor::cmdPMgetlmtAsync() {
    // Each limit on its own: a failed read leaves its box only.
    const std::optional<int> hi = co_await comm().readMemoryWordAsync(Mem::PhaseHighLimit);
    if (hi) txtPMhi->setText(QString::number(*hi));
    const std::optional<int> lo = co_await comm().readMemoryWordAsync(Mem::PhaseLowLimit);
    if (lo) txtPMlo->setText(QString::number(*lo));
}

QCoro::Task<> frmmotor::cmdPMsetlmtAsync() {
    // Both boxes are checked for RunOn before either is range-checked, and nothing is written
    // unless both pass.
    for (const QLineEdit* limit : {txtPMhi, txtPMlo})
        if (StrictNumberKind(limit->text()) == LeadingKind::RunOn) {
            warn(NotANumberMessage(tr("Limit"), limit->text()));
            co_return;
        }
    const qint64 hi = RoundHalfEven(LeadingNumber(txtPMhi->text()));
    const qint64 lo = RoundHalfEven(LeadingNumber(txtPMlo->text()));
    if (!HoldsNumber(txtPMhi->text()) || !HoldsNumber(txtPMlo->text()) || hi < 0 || hi > 65535 || lo < 0 ||
        lo > 65535) {
        warn(tr("Limits must be from 0 to 65535 "));
        co_return;
    }
    // The high limit is written first; if that write fails the low write still follows unless
    // writeMemory reports otherwise.
    co_await comm().writeMemory(Mem::PhaseHighLimit, hi);
    co_await comm().writeMemory(Mem::PhaseLowLimit, lo);
}

// ---------------------------------------------------------------- position tables

QCoro::Task<> frmmotor::tableGetAsync(int table) {
    // The table argument picks the matching combo box and index box, in kTables order.
    QComboBox* pos = table == 0 ? txtXpos : table == 1 ? txtYpos : txtBeampos;
    QLineEdit* ind = table == 0 ? txtXind : table == 1 ? txtYind : txtBeamind;
    const qint64 p = RoundHalfEven(LeadingNumber(pos->currentText()));
    if (p < 0 || p >= kTables[table].positions) co_return;
    // The position goes in the high byte of the argument, so p = 3 sends 768, and two reply words
    // are asked for.
    const std::optional<ReplyTable> r = co_await comm().ask(kTables[table].read, 2, p * 256);
    if (!r) co_return;
    const qint64 word0 = qint64((*r)[0]), word1 = qint64((*r)[1]);
    // The index is 24 bits: word0's low byte above word1, so word0 = 769 and word1 = 4464 give
    // 4464 + 65536 x 1 = 70000.
    ind->setText(QString::number(word1 + 65536 * (word0 % 256)));
    const int named = int(word0 / 256);
    // word0's high byte names the position the controller answered for (769 / 256 = 3); it
    // re-selects the combo box only within its count.
    if (named < pos->count()) pos->setCurrentIndex(named);
}

QCoro::Task<> frmmotor::tableSetAsync(int table) {
    QComboBox* pos = table == 0 ? txtXpos : table == 1 ? txtYpos : txtBeampos;
    QLineEdit* ind = table == 0 ? txtXind : table == 1 ? txtYind : txtBeamind;
    const qint64 p = RoundHalfEven(LeadingNumber(pos->currentText()));
    const double v = LeadingNumber(ind->text());
    const qint64 index = RoundHalfEven(v);
    // An empty or mistyped index is no index 0.
    const LeadingKind kind = StrictNumberKind(ind->text());
    // The order matters: empty text, then RunOn, then TooLarge split by a leading minus into the
    // below-zero or above-limit message, then the rounded value's own bounds.
    if (kind == LeadingKind::None) {
        warn(tr("Index position can not be empty "));
        co_return;
    }
    if (kind == LeadingKind::RunOn) {
        warn(NotANumberMessage(tr("Index position"), ind->text()));
        co_return;
    }
    if (kind == LeadingKind::TooLarge && ind->text().trimmed().startsWith(u'-')) {
        warn(tr("Index position can not be less than Zero "));
        co_return;
    }
    if (kind == LeadingKind::TooLarge) {
        warn(tr("Index position can not be greater than 65535 "));
        co_return;
    }
    if (index < 0) {
        warn(tr("Index position can not be less than Zero "));
        co_return;
    }
    if (index > MaxOperatorIndex) {
        warn(tr("Index position can not be greater than 65535 "));
        co_return;
    }
    // A position outside the table is dropped without a warning, after the index checks.
    if (p < 0 || p >= kTables[table].positions) co_return;
    const auto bytes = SplitSteps(v);
    // The first word carries the position in its high byte and b2 in its low byte, the second b1
    // and b0 as high and low byte: the layout tableGetAsync decodes.
    co_await comm().set(kTables[table].write, p * 256 + bytes->b2, bytes->b1 * 256 + bytes->b0);
}

// ---------------------------------------------------------------- power

QCoro::Task<> frmmotor::cmdUpdPowAsync() {
    const std::optional<ReplyTable> r = co_await comm().ask(Cmd::ReadPowerMonitors, 6);
    if (!r) co_return;
    // Of the six reply words only the fifth (index 4) is shown.
    txtPower->setText(PlainDecimal((*r)[4]));
}

// ---------------------------------------------------------------- availability

QCoro::Task<> frmmotor::cmdGetenAsync() {
    // Cleared first, so a failed read leaves cmdSetenAsync refusing to write until a read
    // succeeds.
    m_availabilityRead = false;
    const std::optional<int> byte1 = co_await comm().readMemoryWordAsync(Mem::Availability1);
    if (!byte1) co_return;
    // A set bit: the feature is absent, its switch off.
    for (int i = 0; i < 8; ++i)
        CWButtons[i]->setValue(!BitOf(*byte1 % 256, i));
    const std::optional<int> byte2 = co_await comm().readMemoryWordAsync(Mem::Availability2);
    if (!byte2) co_return;
    // The second word supplies only two switches, through its Wavelength and Fps bits.
    CWButtons[8]->setValue(!BitOf(*byte2 % 256, Avail2::Wavelength));
    CWButtons[9]->setValue(!BitOf(*byte2 % 256, Avail2::Fps));
    // Set only when both words have been read and all ten switches reflect them.
    m_availabilityRead = true;
}

QCoro::Task<> frmmotor::cmdSetenAsync() {
    // Switches never read show no setting of the laser: writing them would hide
    // its features at the next start. Read them first; nothing is sent this time.
    if (!m_availabilityRead) {
        co_await cmdGetenAsync();
        if (m_availabilityRead)
            warn(tr("The availability switches had not been read. They now show the "
                    "controller's settings: change them and press Set again."));
        co_return;
    }
    int byte1 = 0;
    // Bit i of byte1 is 1 when switch i is off, the inverse of cmdGetenAsync.
    for (int i = 0; i < 8; ++i)
        if (!CWButtons[i]->value()) byte1 |= 1 << i;
    // Wavelength off adds 1 and FPS off adds 2; the switch values are taken before the reads, so
    // changes during them are not seen.
    const int byte2 = (CWButtons[8]->value() ? 0 : 1) + (CWButtons[9]->value() ? 0 : 2);
    // Only the low bytes are ours; the high bytes go back as the controller has them.
    const std::optional<int> word1 = co_await comm().readMemoryWordAsync(Mem::Availability1);
    if (!word1) co_return;
    const std::optional<int> word2 = co_await comm().readMemoryWordAsync(Mem::Availability2);
    if (!word2) co_return;
    // (*word1 / 256) * 256 keeps the read high byte: a word of 4608 with byte1 = 5 is written as
    // 4613.
    co_await comm().writeMemory(Mem::Availability1, (*word1 / 256) * 256 + byte1);
    co_await comm().writeMemory(Mem::Availability2, (*word2 / 256) * 256 + byte2);
}

// ---------------------------------------------------------------- delays

QCoro::Task<> frmmotor::writeHighByte(int address, QString text, QString subject, QString refusal) {
    if (StrictNumberKind(text) == LeadingKind::RunOn) {
        warn(NotANumberMessage(subject, text));
        co_return;
    }
    const qint64 v = RoundHalfEven(LeadingNumber(text));
    // The value must hold a number and round to 0 to 255, the range of one byte.
    if (!HoldsNumber(text) || v < 0 || v > 255) {
        warn(refusal);
        co_return;
    }
    // The low byte belongs to another setting: it goes back as read.
    const std::optional<int> word = co_await comm().readMemoryWordAsync(address);
    if (!word) co_return;
    // The value goes in the high byte: a word of 1031 with v = 20 is written as 20 x 256 + 7 =
    // 5127.
    co_await comm().writeMemory(address, v * 256 + *word % 256);
}

QCoro::Task<> frmmotor::cmdFPSdelgetAsync() {
    const std::optional<int> w = co_await comm().readMemoryWordAsync(Mem::FpsDelay);
    // Only the high byte is shown, the part writeHighByte writes.
    if (w) txtFPSdel->setText(QString::number(*w / 256));
}

QCoro::Task<> frmmotor::cmddelcompgetAsync() {
    const std::optional<int> w = co_await comm().readMemoryWordAsync(Mem::GateDelay);
    // Like the FPS delay, the high byte alone is the setting.
    if (w) txtdelcomp->setText(QString::number(*w / 256));
}

// ---------------------------------------------------------------- shutter current limit

QCoro::Task<> frmmotor::cmdShutcurgetAsync() {
    const std::optional<int> w = co_await comm().readMemoryWordAsync(Mem::ShutterCurrentLimit);
    // The word counts hundredths of an ampere: 1250 shows as 12.5.
    if (w) txtshutON->setText(PlainDecimal(*w / 100.0));
}

QCoro::Task<> frmmotor::cmdShutcursetAsync() {
    if (StrictNumberKind(txtshutON->text()) == LeadingKind::RunOn) {
        warn(NotANumberMessage(tr("Current limit for Shutter ON"), txtshutON->text()));
        co_return;
    }
    // Rounded first, then split: 12.5 A is the word 1250.
    const qint64 v = RoundHalfEven(LeadingNumber(txtshutON->text()) * 100);
    // 65535 hundredths is the 655.35 A in the refusal, the largest value a word holds.
    if (!HoldsNumber(txtshutON->text()) || v < 0 || v > 65535) {
        warn(tr("Current limit for Shutter ON must be from 0 to 655.35 A "));
        co_return;
    }
    co_await comm().writeMemory(Mem::ShutterCurrentLimit, v);
}
