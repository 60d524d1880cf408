/*
 * Runs the wavelength service screen. A tuning panel for motor 2 converts between motor index and
 * wavelength through WavelengthScale, and three more panels drive motor 0 (phase match), motor 1
 * (horizontal) and motor 3 (vertical); two power readouts and a step-angle entry sit beside them.
 * Each button hands a coroutine to handle(). The coroutine picks a motor in m_motor, points the
 * shared StepperFamily at it, reads or moves it, then refreshes the display that m_motor selects.
 * Because m_motor is shared state, whichever coroutine ran last decides what a later refresh
 * shows. m_open marks motor-screen mode, which loadAsync enters and leaveMotorScreenMode leaves at
 * most once.
 */
#include "motion/frmwavelength.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "motion/MotionParts.h"
#include "platform/Accessible.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"
#include "platform/frmpassword.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// An editable box kept between 70 and 110 pixels wide, so the panels line up; the text argument
// gives a box its starting value.
QLineEdit* entry(QWidget* parent, const char* name, const QString& text = {}) {
    auto* e = named(new QLineEdit(text, parent), name);
    e->setMinimumWidth(70);
    e->setMaximumWidth(110);
    return e;
}

// Gives each text button at least 52 pixels, so short captions such as Get and Go still get a
// clickable width.
QPushButton* button(const QString& text, QWidget* parent, const char* name) {
    auto* b = named(new QPushButton(text, parent), name);
    b->setMinimumWidth(52);
    return b;
}

// A step button: an arrow picture and no caption.
QPushButton* arrow(bool clockwise, QWidget* parent, const char* name) {
    // The accessible name set here is a bare direction; buildUi later prefixes it with the panel
    // title, so the two arrows in each of the four panels can be told apart.
    auto* b = named(new QPushButton(parent), name);
    b->setIcon(TurnIcon(clockwise));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(clockwise ? frmwavelength::tr("Step clockwise by the steps entered")
                            : frmwavelength::tr("Step counter-clockwise by the steps entered"));
    b->setAccessibleName(clockwise ? frmwavelength::tr("Clockwise") : frmwavelength::tr("Counter-clockwise"));
    b->setFixedSize(34, 28);
    return b;
}

// The object name is set only when one is given; unnamed labels are plain captions that no code
// looks up.
QLabel* text(const QString& s, QWidget* parent, const char* name = nullptr) {
    auto* l = new QLabel(s, parent);
    if (name) l->setObjectName(QLatin1String(name));
    return l;
}

// Rules picked out by the role property: buildUi gives role danger to StartCal and CalFinish, and
// role limit to the lowWav and highWav labels.
const char* kOwnStyle = R"(
QPushButton[role="danger"] { background: @danger; color: @dangerText; font-weight: bold; border: 1px solid @dangerBorder;
                             border-radius: 4px; padding: 5px 10px; }
QPushButton[role="danger"]:pressed { background: @dangerDown; }
QLabel[role="limit"] { color: @heading; font-weight: bold; min-width: 36px; }
)";

// The controller program's own pi, held in single precision like the rest of
// its tuning arithmetic: with it the calibration index shows the calibration
// wavelength to the last digit.
constexpr double kPi = double(WavelengthScale::Pi);
// The highest index MovWav_Click accepts as a go-to target; a computed target above it, or below
// 0, gets the range message.
constexpr qint64 kMaxIndex = 65535;
// Shared by MovWav_Click and CalFinish_Click for empty, unusable and out-of-limit entries.
QString rangeMessage() {
    return frmwavelength::tr("Caliberation Wavelength is out of range or empty");
}

// A single-precision value as the controller program shows it: seven significant digits.
QString SingleText(float v) {
    // Rounds to seven significant digits, then back to a double, so float noise is not printed:
    // 765.1f is held as 765.0999755…, becomes "765.1", and PlainDecimal shows 765.1.
    return PlainDecimal(QString::number(double(v), 'g', 7).toDouble());
}

} // namespace

// ---------------------------------------------------------------- WavelengthScale

double WavelengthScale::AsinDegrees(double x) {
    // Arcsine as atan(x / sqrt(1 − x²)), in degrees: x = 0.5 gives 0.5 / 0.866 = 0.577, whose
    // arctangent is 30. At |x| = 1 the division is by zero and beyond it the root has no real
    // value, so callers keep x strictly inside (−1, 1).
    return std::atan(x / std::sqrt(1 - x * x)) * 180 / kPi;
}

// Fits the scale to one known point. m_theta0 becomes the angle at index 0, chosen so that the
// angle at CalibrationIndex is asin(lambdaC / 1000). For example, 765 nm gives x = 0.765 and an
// arcsine of about 49.9 degrees, from which CalibrationIndex · k is subtracted.
void WavelengthScale::Initialize(float lambdaC, double k) {
    const float x = float(lambdaC / 1000.0);
    // Outside (0, 1) the arcsine has no meaning: no limits, no go-to.
    if (!(x > 0 && x < 1)) {
        m_calibrated = false;
        return;
    }
    m_theta0 = float(AsinDegrees(x) - CalibrationIndex * k);
    // The wavelength at index 0, in nm, rounded half-even.
    const qint64 low = RoundHalfEven(std::sin(double(m_theta0) * kPi / 180) * 1000);
    // The wavelength at index 2 · CalibrationIndex, the mirror of index 0 about the calibration
    // point.
    const qint64 high =
        RoundHalfEven(std::sin((2.0 * CalibrationIndex * k + double(m_theta0)) * kPi / 180) * 1000);
    // Clamped to [700, 1000] nm; these become the go-to limits that MovWav_Click enforces.
    m_lower = qint16(std::max<qint64>(low, 700));
    m_upper = qint16(std::min<qint64>(high, 1000));
    m_calibrated = true;
}

// Inverse of indexOf: index n rounded half-even, angle = index · k + θ0 in single precision,
// wavelength = 1000 · sin(angle). At n = CalibrationIndex this gives back the calibration
// wavelength.
float WavelengthScale::wavelengthAt(double n, double k) const {
    const qint64 index = RoundHalfEven(n);
    const float s = float(double(index) * k + double(m_theta0));
    return float(std::sin(double(s) * kPi / 180) * 1000);
}

// Returns the motor index for a wavelength, as round((asin(λ / 1000) − θ0) / k). It returns
// nullopt when there is no arcsine, or when k is 0 and the division has no result.
std::optional<qint64> WavelengthScale::indexOf(float lambda, double k) const {
    const float x = float(lambda / 1000.0);
    // At x = 1 the arcsine divides by zero; past it there is no angle at all.
    if (!(x > -1 && x < 1) || k == 0) return std::nullopt;
    const float a = float(AsinDegrees(x));
    // Half-even rounding, so a result exactly halfway between two indices goes to the even one.
    return RoundHalfEven((double(a) - double(m_theta0)) / k);
}

// ---------------------------------------------------------------- frmwavelength

frmwavelength::frmwavelength(ScreenHost& host, QWidget* parent)
    : ScreenBase(host, parent), m_family(*this, StepperFamily::WavelengthStyle()) {
    // buildUi must come before connectControls, which connects the buttons that buildUi creates.
    setObjectName(QStringLiteral("frmwavelength"));
    setWindowTitle(tr("Wavelength"));
    buildUi();
    connectControls();
}

frmwavelength::~frmwavelength() {
    // Cuts every child's connections to this screen first, so no click can start a handler while
    // the screen is being torn down.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    leaveMotorScreenMode();
}

void frmwavelength::leaveMotorScreenMode() {
    // Once, as the screen closes or goes; queued behind a handler still running.
    if (!m_open || comm().closing()) return;
    // Cleared before the command is sent, so the later call from the destructor, after closeEvent,
    // sends nothing more.
    m_open = false;
    LeaveMotorScreenMode(comm());
}

void frmwavelength::closeEvent(QCloseEvent* event) {
    // Leaves motor-screen mode before the base class handles the close.
    leaveMotorScreenMode();
    ScreenBase::closeEvent(event);
}

void frmwavelength::warn(const QString& text) {
    dialogs().message(text, QString::fromLatin1(kAppTitle), MsgIcon::Warning);
}

void frmwavelength::load() {
    // The work runs as loadAsync through handle(), like every other request this screen sends.
    handle(&frmwavelength::loadAsync);
}

QCoro::Task<> frmwavelength::loadAsync() {
    // Sets MotorPassword in the host's shared state before anything is read.
    host().shared().MotorPassword = true;
    co_await updatePowerAsync();
    // Set before the MotorScreen command is awaited, so a close during that wait still sends the
    // leave command.
    m_open = true;
    co_await comm().set(Cmd::MotorScreen, Cmd::OnWord);
    // Fills the phase-match display, then the horizontal display; each get() moves m_motor along.
    co_await get(0);
    co_await get(1);
    m_motor = 2;
    // Takes the step angle from the entry's text as it stands, even if SET was never pressed; the
    // entry starts at 0.000158.
    m_k = LeadingNumber(txtconstant->text());
    // Nothing read, nothing written back: the stored calibration stays as it is.
    const float lambdaC = co_await getcalwav();
    // Initialize writes the value it was given back to controller memory and rebuilds the scale
    // and its limit labels.
    if (comm().CommOk()) co_await Initialize(lambdaC);
    const float nm = co_await GetWavelength();
    if (comm().CommOk() && m_scale.calibrated()) txtCurrentWav->setText(SingleText(nm));
    // Runs last, so m_motor is left at 3 once the load finishes.
    co_await get(3);
}

void frmwavelength::buildUi() {
    // One panel per motor: its index with Get, a go-to entry, a step entry with the arrows.
    auto motorPanel =
        [this](const char* name, const QString& title, QLineEdit*& index, QPushButton*& getButton,
               const char* getName, QLineEdit*& moveTo, const QString& moveLabel, QPushButton*& go,
               const char* goName, QLineEdit*& steps, QPushButton*& cw, const char* cwName, QPushButton*& ccw,
               const char* ccwName, const char* indexName, const char* moveName, const char* stepName) {
            // Lays the panel out in rows: 0 the title, 1–2 the index with Get, 3–4 the go-to entry
            // with Go, 5–6 the step entry, its caption and the two arrows. Columns 2 and 3 hold
            // the buttons.
            QFrame* f = panel(this, name);
            auto* g = new QGridLayout(f);
            g->setContentsMargins(10, 6, 10, 8);
            g->setHorizontalSpacing(6);
            g->setVerticalSpacing(3);
            g->addWidget(heading(title, f, nullptr), 0, 0, 1, 4);
            index = readout(f, indexName);
            index->setMinimumWidth(80);
            getButton = button(tr("Get"), f, getName);
            g->addWidget(text(tr("Current Index"), f), 1, 0, 1, 4);
            g->addWidget(index, 2, 0, 1, 2);
            g->addWidget(getButton, 2, 2, 1, 2);
            moveTo = entry(f, moveName);
            go = button(tr("Go"), f, goName);
            g->addWidget(text(moveLabel, f), 3, 0, 1, 4);
            g->addWidget(moveTo, 4, 0, 1, 2);
            g->addWidget(go, 4, 2, 1, 2);
            steps = entry(f, stepName);
            cw = arrow(true, f, cwName);
            ccw = arrow(false, f, ccwName);
            g->addWidget(text(tr("Step to Position"), f), 5, 0, 1, 4);
            g->addWidget(steps, 6, 0);
            g->addWidget(text(tr("Steps"), f), 6, 1);
            g->addWidget(cw, 6, 2);
            g->addWidget(ccw, 6, 3);
            g->setColumnStretch(0, 1);
            // Four panels share these captions: a screen reader says the motor first.
            const auto inPanel = [&title](const QString& caption) {
                return QStringLiteral("%1, %2").arg(title, caption.simplified());
            };
            accessible::setReadoutName(index, inPanel(tr("Current Index")));
            moveTo->setAccessibleName(inPanel(moveLabel));
            steps->setAccessibleName(inPanel(tr("Step to Position")));
            // Prefixes the direction name that arrow() set with the panel title.
            for (QPushButton* b : {cw, ccw})
                b->setAccessibleName(inPanel(b->accessibleName()));
            getButton->setAccessibleDescription(inPanel(tr("Current Index")));
            go->setAccessibleDescription(inPanel(moveLabel));
            // Rows 3 and 5 hold captions; a minimum height and bottom alignment keep each caption
            // next to the row below it.
            for (int row : {3, 5}) {
                g->setRowMinimumHeight(row, 34);
                g->itemAtPosition(row, 0)->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
            }
            return f;
        };
    // Motor 0. The entries passed here are the ones connectControls later hands to step() and
    // goTo() for this motor.
    QFrame* phase = motorPanel("PhasePanel", tr("Phase Match"), txtindex, cmdGet, "cmdGet", txtMovPos,
                               tr("Move to  Positon"), cmdGo, "cmdGo", txtStePos, cmdCW, "cmdCW", cmdCCW,
                               "cmdCCW", "txtindex", "txtMovPos", "txtStePos");
    // Motor 1; its step entry is bsstep.
    QFrame* hor = motorPanel("HorizontalPanel", tr("Horizontal"), txthorizontal, cmdgethor, "cmdgethor",
                             txtmovhor, tr("Move to Postion"), cmdgohor, "cmdgohor", bsstep, cmdcwh, "cmdcwh",
                             cmdccwh, "cmdccwh", "txthorizontal", "txtmovhor", "bsstep");
    // Motor 3; its step entry is ystep.
    QFrame* ver = motorPanel("VerticalPanel", tr("Vertical"), txtvertical, cmdgetver, "cmdgetver", txtmovver,
                             tr("Move to Postion"), cmdgover, "cmdgover", ystep, cmdcwv, "cmdcwv", cmdccwv,
                             "cmdccwv", "txtvertical", "txtmovver", "ystep");

    // The wavelength motor: wavelength and index, the go-to wavelength between its limits, steps,
    // calibration.
    QFrame* wav = panel(this, "WavelengthPanel");
    auto* w = new QGridLayout(wav);
    w->setContentsMargins(12, 8, 12, 10);
    w->setHorizontalSpacing(8);
    w->setVerticalSpacing(8);
    w->addWidget(heading(tr("Wavelength Ti:S Tuning"), wav, nullptr), 0, 0, 1, 6);
    Label6 = text(tr("Current WaveLength(nm)"), wav, "Label6");
    txtCurrentWav = readout(wav, "txtCurrentWav");
    GetWav = button(tr("Get"), wav, "GetWav");
    Label5 = text(tr("Current Index"), wav, "Label5");
    txtCurrentIndex = readout(wav, "txtCurrentIndex");
    GetCurrentIndex = button(tr("Get"), wav, "GetCurrentIndex");
    GetWav->setAccessibleDescription(Label6->text());
    GetCurrentIndex->setAccessibleDescription(Label5->text());
    w->addWidget(Label6, 1, 0, 1, 2);
    w->addWidget(Label5, 1, 3, 1, 2);
    w->addWidget(txtCurrentWav, 2, 0, 1, 1);
    w->addWidget(GetWav, 2, 1);
    w->addWidget(txtCurrentIndex, 2, 3, 1, 1);
    w->addWidget(GetCurrentIndex, 2, 4);

    // Placeholder limits, replaced only by an Initialize that succeeds. MovWav_Click checks the
    // scale's own limits, not this text.
    lowWav = named(new QLabel(QStringLiteral("780"), wav), "lowWav");
    highWav = named(new QLabel(QStringLiteral("900"), wav), "highWav");
    for (QLabel* l : {lowWav, highWav}) {
        l->setProperty("role", QStringLiteral("limit"));
        l->setAlignment(Qt::AlignCenter);
    }
    txtMovWav = entry(wav, "txtMovWav");
    MovWav = button(tr("Go"), wav, "MovWav");
    MovWav->setAccessibleDescription(tr("Move to the wavelength"));
    auto* goRow = new QHBoxLayout;
    goRow->setSpacing(6);
    goRow->addWidget(lowWav);
    goRow->addWidget(txtMovWav);
    goRow->addWidget(highWav);
    goRow->addWidget(MovWav);
    goRow->addStretch(1);
    w->addLayout(goRow, 3, 0, 1, 3);
    const QString tuning = tr("Wavelength Ti:S Tuning");
    accessible::setReadoutName(txtCurrentWav, Label6->text());
    accessible::setReadoutName(txtCurrentIndex, QStringLiteral("%1, %2").arg(tuning, Label5->text()));
    txtMovWav->setAccessibleName(tr("Wavelength to move to (nm)"));

    Label11 = text(tr("Move by"), wav, "Label11");
    Xstep = entry(wav, "Xstep");
    Label12 = text(tr("Steps"), wav, "Label12");
    cmdcwx = arrow(true, wav, "cmdcwx");
    cmdccwx = arrow(false, wav, "cmdccwx");
    auto* stepRow = new QHBoxLayout;
    stepRow->setSpacing(6);
    stepRow->addWidget(Label11);
    stepRow->addWidget(Xstep);
    stepRow->addWidget(Label12);
    stepRow->addWidget(cmdcwx);
    stepRow->addWidget(cmdccwx);
    stepRow->addStretch(1);
    Xstep->setAccessibleName(QStringLiteral("%1, %2 %3").arg(tuning, Label11->text(), Label12->text()));
    for (QPushButton* b : {cmdcwx, cmdccwx})
        b->setAccessibleName(QStringLiteral("%1, %2").arg(tuning, b->accessibleName()));
    w->addLayout(stepRow, 3, 3, 1, 3);

    StartCal = named(new QPushButton(tr("Start Caliberate"), wav), "StartCal");
    // Starting calibration wavelength; a successful read in getcalwav replaces it with the stored
    // value.
    lambda = entry(wav, "lambda", QStringLiteral("765"));
    CalFinish = named(new QPushButton(tr("Finish"), wav), "CalFinish");
    for (QPushButton* b : {StartCal, CalFinish})
        b->setProperty("role", QStringLiteral("danger"));
    auto* calRow = new QHBoxLayout;
    calRow->setSpacing(8);
    calRow->addWidget(StartCal);
    calRow->addWidget(lambda);
    calRow->addWidget(CalFinish);
    calRow->addStretch(1);
    lambda->setAccessibleName(tr("Caliberation Wavelength"));
    auto* rule = new QFrame(wav);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    w->addWidget(rule, 5, 0, 1, 6);
    w->addLayout(calRow, 6, 0, 1, 6);
    w->setColumnStretch(2, 1);
    w->setColumnStretch(5, 1);
    w->setRowMinimumHeight(3, 44);
    w->setRowMinimumHeight(5, 18);

    // Powers and the step angle.
    auto powerPanel = [this](const char* name, QLabel*& title, const char* titleName, const QString& caption,
                             QLineEdit*& box, const char* boxName, QPushButton*& update,
                             const char* updateName) {
        QFrame* f = panel(this, name);
        auto* g = new QGridLayout(f);
        g->setContentsMargins(10, 6, 10, 8);
        title = heading(caption, f, titleName);
        box = readout(f, boxName);
        accessible::setReadoutName(box, caption);
        update = named(new QPushButton(tr("Update Power"), f), updateName);
        update->setAccessibleDescription(title->text());
        g->addWidget(title, 0, 0, 1, 3);
        g->addWidget(box, 1, 0);
        g->addWidget(unit(QStringLiteral("W"), f, nullptr), 1, 1);
        g->addWidget(update, 1, 2);
        g->setColumnStretch(0, 1);
        return f;
    };
    QFrame* p1 = powerPanel("Power1Panel", Label9, "Label9", tr("Laser Power 1"), txtlaserpower1,
                            "txtlaserpower1", cmdpower1, "cmdpower1");
    QFrame* p2 = powerPanel("Power2Panel", Label22, "Label22", tr("Laser Power 2"), txtlaserpower2,
                            "txtlaserpower2", cmdpower2, "cmdpower2");
    QFrame* k = panel(this, "StepAnglePanel");
    auto* kg = new QGridLayout(k);
    kg->setContentsMargins(10, 6, 10, 8);
    // In degrees per motor step. m_k takes this value at load, or when SET accepts it.
    txtconstant = entry(k, "txtconstant", QStringLiteral("0.000158"));
    txtconstant->setToolTip(tr("Degrees per motor step"));
    txtconstant->setAccessibleName(tr("Step Angle"));
    cmdstepangle = button(tr("SET"), k, "cmdstepangle");
    kg->addWidget(heading(tr("Step Angle"), k, nullptr), 0, 0, 1, 2);
    kg->addWidget(txtconstant, 1, 0);
    kg->addWidget(cmdstepangle, 1, 1);
    kg->setColumnStretch(0, 1);

    auto* side = new QVBoxLayout;
    side->setSpacing(8);
    side->addWidget(p1);
    side->addWidget(p2);
    side->addWidget(k);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(wav, 3, Qt::AlignTop);
    top->addLayout(side, 2);

    auto* motors = new QHBoxLayout;
    motors->setSpacing(8);
    motors->addWidget(phase);
    motors->addWidget(hor);
    motors->addWidget(ver);

    cmdRefresh = named(new QPushButton(tr("Refresh Screen"), this), "cmdRefresh");
    cmdHome = named(new QPushButton(tr("HOME"), this), "cmdHome");
    cmdExit = named(new QPushButton(tr("Close"), this), "cmdExit");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    for (QPushButton* b : {cmdRefresh, cmdHome, cmdExit}) {
        b->setMinimumWidth(b == cmdRefresh ? 120 : 86);
        bottom->addWidget(b);
    }

    // Panels keep their own height; what is left stays below them.
    for (QFrame* f : findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
        f->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 8);
    outer->setSpacing(8);
    outer->addLayout(top);
    outer->addSpacing(6);
    outer->addLayout(motors);
    outer->addStretch(1);
    outer->addLayout(bottom);
    // The panel style with this screen's role rules appended.
    theme::setStyle(this, PanelStyleSheet() + QLatin1String(kOwnStyle));
}

void frmwavelength::connectControls() {
    // Connects a button's click to a callable that has this screen as its context, so the
    // connection goes when the screen does.
    auto on = [this](QPushButton* b, auto&& f) { connect(b, &QPushButton::clicked, this, f); };
    // The arguments are the motor, its step entry, the direction and one range message. Clockwise
    // lowers the index (see moveTo), so its message is about going below zero; counter-clockwise
    // warns about going above 65535.
    on(cmdCW, [this] {
        handle(&frmwavelength::step, 0, txtStePos, true, tr("Index position can not be less than Zero "));
    });
    on(cmdCCW, [this] {
        handle(&frmwavelength::step, 0, txtStePos, false, tr("Index can not greater than 65535 "));
    });
    on(cmdcwh, [this] {
        handle(&frmwavelength::step, 1, bsstep, true, tr("Index position can not be less than Zero "));
    });
    on(cmdccwh, [this] {
        handle(&frmwavelength::step, 1, bsstep, false, tr("Index position can not greater than 65535 "));
    });
    on(cmdcwx, [this] {
        handle(&frmwavelength::step, 2, Xstep, true, tr("Index position can not be less than Zero "));
    });
    on(cmdccwx, [this] {
        handle(&frmwavelength::step, 2, Xstep, false, tr("Index position can not greater than 65535 "));
    });
    on(cmdcwv,
       [this] { handle(&frmwavelength::step, 3, ystep, true, tr("Index can not be less than Zero ")); });
    on(cmdccwv, [this] {
        handle(&frmwavelength::step, 3, ystep, false, tr("Index position can not greater than 65535 "));
    });
    // Motor 2 has no index go-to here; its Go button goes by wavelength through MovWav_Click.
    on(cmdGo, [this] { handle(&frmwavelength::goTo, 0, txtMovPos); });
    on(cmdgohor, [this] { handle(&frmwavelength::goTo, 1, txtmovhor); });
    on(cmdgover, [this] { handle(&frmwavelength::goTo, 3, txtmovver); });
    on(cmdGet, [this] { handle(&frmwavelength::get, 0); });
    on(cmdgethor, [this] { handle(&frmwavelength::get, 1); });
    // Both Get buttons in the wavelength panel refresh motor 2, which updates the wavelength and
    // the index together.
    on(GetWav, [this] { handle(&frmwavelength::get, 2); });
    on(GetCurrentIndex, [this] { handle(&frmwavelength::get, 2); });
    on(cmdgetver, [this] { handle(&frmwavelength::get, 3); });
    on(MovWav, [this] { handle(&frmwavelength::MovWav_Click); });
    on(StartCal, [this] { handle(&frmwavelength::StartCal_Click); });
    on(CalFinish, [this] { handle(&frmwavelength::CalFinish_Click); });
    // Runs directly, without handle(): setting the step angle sends nothing to the controller.
    on(cmdstepangle, [this] { cmdstepangle_Click(); });
    on(cmdpower1, [this] { UpdatePower(); });
    on(cmdpower2, [this] { UpdatePower(); });
    // Queues a refresh of whichever motor m_motor names, then a power update.
    on(cmdRefresh, [this] {
        PMRefresh();
        UpdatePower();
    });
    on(cmdHome, [this] { cmdHome_Click(); });
    on(cmdExit, [this] { closeScreen(); });
}

// ---------------------------------------------------------------- the motor family

QCoro::Task<double> frmwavelength::Getindex() {
    // The family is shared by all four motors, so it is pointed at m_motor before each call.
    m_family.setMotor(m_motor);
    const double index = co_await m_family.Getindex();
    co_return index;
}

QCoro::Task<> frmwavelength::CW(double steps) {
    m_family.setMotor(m_motor);
    co_await m_family.CW(steps);
}

QCoro::Task<> frmwavelength::CCW(double steps) {
    m_family.setMotor(m_motor);
    co_await m_family.CCW(steps);
}

// One relative move of the current motor to `target`, from the index just read.
QCoro::Task<> frmwavelength::moveTo(qint64 target) {
    m_family.setMotor(m_motor);
    const std::optional<qint64> index = co_await m_family.readIndex();
    if (!index) co_return; // from an unknown position no move is made
    // The target minus the current index decides the direction. For example, index 1000 and target
    // 700 give d = −300, which is 300 steps clockwise. With d = 0 nothing moves, but the display
    // is still refreshed.
    const qint64 d = target - *index;
    if (d < 0)
        co_await m_family.CW(double(-d));
    else if (d > 0)
        co_await m_family.CCW(double(d));
    co_await refreshAsync();
}

// ---------------------------------------------------------------- displays

QCoro::Task<> frmwavelength::get(int motor) {
    // Stored first, because refreshAsync picks the display by m_motor.
    m_motor = motor;
    co_await refreshAsync();
}

void frmwavelength::PMRefresh() {
    handle(&frmwavelength::refreshAsync);
}

QCoro::Task<> frmwavelength::refreshAsync() {
    QLineEdit* box = nullptr;
    // Picks the display for m_motor. Any value other than 0 to 3 leaves box null, and nothing is
    // read.
    switch (m_motor) {
    case 0:
        box = txtindex;
        break;
    case 1:
        box = txthorizontal;
        break;
    case 2: {
        // For motor 2, GetWavelength reads the index and fills txtCurrentIndex first; the index is
        // then read a second time below.
        const float lambda = co_await GetWavelength();
        if (comm().CommOk() && m_scale.calibrated()) txtCurrentWav->setText(SingleText(lambda));
        box = txtCurrentIndex;
        break;
    }
    case 3:
        box = txtvertical;
        break;
    }
    if (!box) co_return;
    const double i = co_await Getindex();
    // A failed read leaves the display: 0 would be a position the motor is not at.
    if (comm().CommOk()) box->setText(PlainDecimal(i));
}

QCoro::Task<float> frmwavelength::GetWavelength() {
    // Forces motor 2, so any caller that reads the wavelength leaves m_motor at 2.
    m_motor = 2;
    const double index = co_await Getindex();
    const qint64 n = RoundHalfEven(index);
    // On failure it returns 0, and callers check CommOk before showing that value.
    if (!comm().CommOk()) co_return 0.f;
    txtCurrentIndex->setText(QString::number(n));
    // n is already whole, so the rounding inside wavelengthAt changes nothing.
    co_return m_scale.wavelengthAt(double(n), m_k);
}

QCoro::Task<float> frmwavelength::getcalwav() {
    // The stored wavelength is two words, high then low, holding nm × 10000. For example, 765 nm
    // is 7,650,000 = 116 · 65536 + 47,824.
    const std::optional<ReplyTable> r = co_await comm().readMemoryAsync(Mem::CalWavelength, 2);
    if (!r) co_return 0.f;
    // A failed read returns 0 and leaves the lambda entry unchanged.
    const float nm = float(((*r)[0] * 65536 + (*r)[1]) / 10000.0);
    lambda->setText(SingleText(nm));
    co_return nm;
}

QCoro::Task<> frmwavelength::Initialize(float lambdaC) {
    // Rounded once, so the four bytes carry one whole number.
    qint64 v = RoundHalfEven(double(lambdaC) * 10000);
    // Splits the value into four bytes and writes them as two words, b3b2 then b1b0. For example,
    // 7,650,000 gives b0 = 208, b1 = 186, b2 = 116 and b3 = 0, so the words are 116 and 47,824,
    // the layout getcalwav reads.
    const int b0 = int(v % 256);
    v /= 256;
    const int b1 = int(v % 256);
    v /= 256;
    const int b2 = int(v % 256);
    const int b3 = int((v / 256) % 256);
    // The write is awaited before the scale is rebuilt. The limit labels change only if the value
    // leads to a calibrated scale.
    co_await comm().writeMemory(Mem::CalWavelength, b3 * 256 + b2, b1 * 256 + b0);
    m_scale.Initialize(lambdaC, m_k);
    if (m_scale.calibrated()) {
        lowWav->setText(QString::number(m_scale.lower()));
        highWav->setText(QString::number(m_scale.upper()));
    }
}

void frmwavelength::UpdatePower() {
    handle(&frmwavelength::updatePowerAsync);
}

QCoro::Task<> frmwavelength::updatePowerAsync() {
    // Bits 2, 1 and 0 of Option1's low byte are packed as decimal digits: only bit 1 set gives c =
    // 10, only bit 0 set gives 1.
    const std::optional<int> option = co_await comm().readMemoryWordAsync(Mem::Option1);
    if (!option) co_return;
    const int low = *option % 256;
    const int c = 100 * int(BitOf(low, 2)) + 10 * int(BitOf(low, 1)) + int(BitOf(low, 0));
    const std::optional<ReplyTable> r = co_await comm().ask(Cmd::ReadPowerMonitors, 6);
    if (!r) co_return;
    const QString na = tr("n/a");
    // Handles three cases: 0 shows n/a twice, 1 shows power 1 only and 10 shows both. Any other
    // combination leaves both boxes as they were.
    if (c == 0) {
        txtlaserpower1->setText(na);
        txtlaserpower2->setText(na);
    } else if (c == 1) {
        txtlaserpower1->setText(PlainDecimal((*r)[0] / 100));
        txtlaserpower2->setText(na);
    } else if (c == 10) {
        txtlaserpower1->setText(PlainDecimal((*r)[0] / 100));
        txtlaserpower2->setText(PlainDecimal((*r)[1] / 100));
    }
}

// ---------------------------------------------------------------- handlers

QCoro::Task<> frmwavelength::step(int motor, QLineEdit* entry, bool clockwise, QString rangeMessage) {
    // Points both the screen's m_motor and the family at this motor before the step.
    m_motor = motor;
    m_family.setMotor(motor);
    StepRangeMessages messages;
    (clockwise ? messages.belowZero : messages.aboveMax) = rangeMessage;
    const auto turn = clockwise ? StepperFamily::Turn::Clockwise : StepperFamily::Turn::CounterClockwise;
    // The display is refreshed only when stepClicked reports that a move was made.
    const bool moved = co_await m_family.stepClicked(turn, entry, messages);
    if (moved) co_await refreshAsync();
}

QCoro::Task<> frmwavelength::goTo(int motor, QLineEdit* entry) {
    m_motor = motor;
    m_family.setMotor(motor);
    // The index is checked and the motor moved by goClicked; the display is refreshed only after a
    // move.
    const bool moved = co_await m_family.goClicked(entry);
    if (moved) co_await refreshAsync();
}

QCoro::Task<> frmwavelength::MovWav_Click() {
    m_motor = 2;
    // Text that starts with a number but runs on gets a not-a-number message; empty text, or text
    // with no number, gets the range message.
    if (StrictNumberKind(txtMovWav->text()) == LeadingKind::RunOn) {
        dialogs().message(NotANumberMessage(tr("Wavelength"), txtMovWav->text()),
                          QString::fromLatin1(kAppTitle));
        co_return;
    }
    if (!HoldsNumber(txtMovWav->text())) {
        dialogs().message(rangeMessage(), QString::fromLatin1(kAppTitle));
        co_return;
    }
    const float t = float(LeadingNumber(txtMovWav->text()));
    // The target is computed only on a calibrated scale.
    const auto target = m_scale.calibrated() ? m_scale.indexOf(t, m_k) : std::nullopt;
    // Outside the limits, beyond the arcsine, or an index the motor cannot reach.
    if (!m_scale.calibrated() || t < m_scale.lower() || t > m_scale.upper() || !target || *target < 0 ||
        *target > kMaxIndex) {
        dialogs().message(rangeMessage(), QString::fromLatin1(kAppTitle));
        co_return;
    }
    // A relative move from the index read just before it.
    co_await moveTo(*target);
}

// The access code, asked before anything is sent. The dialog is a child of the
// screen: it is gone before the first await, so a screen deleted meanwhile never
// takes it along.
bool frmwavelength::accessGranted() {
    // The dialog lives on the stack; ask() decides access before any await.
    frmpassword dlg(dialogs(), this);
    return dlg.ask();
}

QCoro::Task<> frmwavelength::StartCal_Click() {
    // First half of calibration: moves motor 2 to CalibrationIndex. Finish then takes the entered
    // wavelength as the wavelength at that index.
    if (!accessGranted()) co_return;
    m_motor = 2;
    co_await moveTo(WavelengthScale::CalibrationIndex);
}

QCoro::Task<> frmwavelength::CalFinish_Click() {
    if (!accessGranted()) co_return;
    m_motor = 2;
    const double index = co_await Getindex();
    // Proceeds only if the motor's index rounds to exactly CalibrationIndex, as Start Caliberate
    // leaves it.
    if (RoundHalfEven(index) != WavelengthScale::CalibrationIndex) {
        dialogs().message(tr("Press Start Caliberation and try again"), QString::fromLatin1(kAppTitle));
        co_return;
    }
    if (StrictNumberKind(lambda->text()) == LeadingKind::RunOn) {
        dialogs().message(NotANumberMessage(tr("Caliberation Wavelength"), lambda->text()),
                          QString::fromLatin1(kAppTitle));
        co_return;
    }
    const float lambdaC = float(LeadingNumber(lambda->text()));
    // The conversion has no meaning at 1000 nm and above, or at 0 and below.
    if (!HoldsNumber(lambda->text()) || !(lambdaC > 0 && lambdaC < 1000)) {
        dialogs().message(rangeMessage(), QString::fromLatin1(kAppTitle));
        co_return;
    }
    // Stores the new calibration in the controller and rebuilds the scale from it, then shows the
    // resulting wavelength and index.
    co_await Initialize(lambdaC);
    co_await refreshAsync();
}

void frmwavelength::cmdstepangle_Click() {
    const double k = LeadingNumber(txtconstant->text());
    // A zero or negative step angle has no wavelength to go to.
    if (!HoldsStrictNumber(txtconstant->text()) || !(k > 0)) {
        warn(tr("The step angle must be a number greater than 0"));
        return;
    }
    // Only m_k changes here. The scale keeps the θ0 and limits computed with the step angle of the
    // last Initialize until the next load or Finish.
    m_k = k;
}

void frmwavelength::cmdHome_Click() {
    // Hidden, not closed: the screen stays loaded, as its motor-screen mode does.
    hideForHome();
}
