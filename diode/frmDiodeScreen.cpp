/*
 * Runs the full diode screen: on/off lamp, constant current or power mode, set and maximum values,
 * diode temperature, hours and a table of up to four fitted diodes. load() reads the option words
 * once and fills the screen. Timer1 then runs tick() every second, and each button or entry runs
 * its own step through handle() or runStep(). The coroutine steps share the widgets, and m_live,
 * m_inMaxDialog and the entry focus decide whether resumeTimer() may restart Timer1. Each set or
 * read value travels as a word in hundredths, and temperatures and hours in tenths.
 */
#include "diode/frmDiodeScreen.h"

#include "diode/DiodeTasks.h"
#include "diode/EntryWatch.h"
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
#include "platform/TimeFormat.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Built on each call, so the caption follows the translator loaded at that moment.
QString errorCaption() {
    return QCoreApplication::translate("frmDiodeScreen", "Error !");
}
const QString kMaxCode = QStringLiteral("mowk");

// A small padlock: the maximum current is behind an access code.
QPixmap padlock() {
    // An 18 by 20 pixmap filled transparent, so only the drawn shackle and body show on the panel.
    QPixmap pm(18, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::colours().drawing, 2));
    // Qt arc angles are in sixteenths of a degree: 0 to 180*16 draws the upper half of the ellipse
    // as the shackle.
    p.drawArc(QRectF(4, 1, 10, 12), 0, 180 * 16);
    p.drawLine(QPointF(4, 7), QPointF(4, 9));
    p.drawLine(QPointF(14, 7), QPointF(14, 9));
    p.setBrush(QColor(0xd8, 0xa0, 0x20));
    p.drawRoundedRect(QRectF(2, 9, 14, 10), 2, 2);
    return pm;
}

// Adds a tooltip only when one is given, and the 28-pixel minimum height keeps every button on the
// screen the same height.
QPushButton* button(const QString& text, QWidget* parent, const char* name, const QString& tip = {}) {
    auto* b = named(new QPushButton(text, parent), name);
    if (!tip.isEmpty()) b->setToolTip(tip);
    b->setMinimumHeight(28);
    return b;
}

} // namespace

// The widgets must exist before connectControls(), since it connects to them and installs filters
// on their line edits.
frmDiodeScreen::frmDiodeScreen(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmDiodeScreen"));
    setWindowTitle(tr("Diode Screen"));
    buildUi();
    connectControls();
    // Opening the screen must not put the keyboard in an entry that stops the timer.
    cmdRefresh->setFocus();
}

// The teardown order matters: the filters go and every child's signals to this screen are cut
// before the timer stops, so nothing queued can start a step.
frmDiodeScreen::~frmDiodeScreen() {
    // An entry losing the focus as the controls go must not reach (and send
    // from) a half-destroyed screen.
    cwnumSetCur->lineEdit()->removeEventFilter(this);
    // Only these two entries were given the filter in connectControls().
    cwnumSetMaxCur->lineEdit()->removeEventFilter(this);
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // Cleared before the stop, so that resumeTimer() on any late path returns at once.
    m_live = false;
    Timer1->stop();
}

void frmDiodeScreen::buildUi() {
    // Diodes on / off.
    QFrame* statusPanel = panel(this, "Shape1");
    Label9 = heading(tr("Diode Status"), statusPanel, "Label9");
    // A lamp the operator can click: setReadOnly(false) and the strong focus make it act as the
    // on/off switch handled by CWDiode_Click().
    CWDiode = named(new CWButton(CWButton::Style::Lamp, statusPanel), "CWDiode");
    CWDiode->setReadOnly(false);
    CWDiode->setFocusPolicy(Qt::StrongFocus);
    CWDiode->setOnText(tr("ON"));
    CWDiode->setOffText(tr("OFF"));
    CWDiode->setToolTip(tr("Click to Turn Diode ON / OFF"));
    auto* statusBox = new QVBoxLayout(statusPanel);
    statusBox->setContentsMargins(10, 6, 10, 6);
    statusBox->addWidget(Label9);
    statusBox->addWidget(CWDiode, 0, Qt::AlignHCenter);

    // Regulation mode.
    QFrame* modePanel = panel(this, "Shape2");
    Label4 = heading(tr("Const Cur/Pow Mode"), modePanel, "Label4");
    CWButton1 = named(new CWButton(CWButton::Style::Toggle, modePanel), "CWButton1");
    CWButton1->setOnText(tr("Power Mode"));
    CWButton1->setOffText(tr("Current Mode"));
    CWButton1->setToolTip(tr("Click To Change Diode Mode"));
    auto* modeBox = new QVBoxLayout(modePanel);
    modeBox->setContentsMargins(10, 6, 10, 6);
    modeBox->addWidget(Label4);
    modeBox->addWidget(CWButton1);

    // Hours and the time of the last refresh.
    QFrame* hoursPanel = panel(this, "Shape3");
    Label5 = heading(tr("Diode Hours"), hoursPanel, "Label5");
    lblDioHrs = named(new QLabel(hoursPanel), "lblDioHrs");
    lblDioHrs->setProperty("role", QStringLiteral("cell"));
    lblDioHrs->setAlignment(Qt::AlignCenter);
    lblDioHrs->setMinimumWidth(100);
    Label8 = named(new QLabel(tr("Last Updated"), hoursPanel), "Label8");
    Label8->setProperty("role", QStringLiteral("banner"));
    Label8->setAlignment(Qt::AlignCenter);
    lblTime = named(new QLabel(hoursPanel), "lblTime");
    lblTime->setProperty("role", QStringLiteral("cell"));
    lblTime->setAlignment(Qt::AlignCenter);
    lblTime->setMinimumWidth(100);
    auto* hoursGrid = new QGridLayout(hoursPanel);
    hoursGrid->setContentsMargins(10, 6, 10, 6);
    hoursGrid->setHorizontalSpacing(12);
    hoursGrid->addWidget(Label5, 0, 0);
    hoursGrid->addWidget(lblDioHrs, 1, 0);
    hoursGrid->addWidget(Label8, 0, 1);
    hoursGrid->addWidget(lblTime, 1, 1);

    // Set value: a slider and an entry per mode, sharing their places.
    QFrame* setPanel = panel(this, "Shape4");
    lblSet = heading(tr("Set Current"), setPanel, "lblSet");
    // Current slider from 0 to 40 A. showCurrentS() and setMaximum() later move its top to the
    // maximum current.
    CWSetCur = named(new CWSlide(CWSlide::Style::Slider, setPanel), "CWSetCur");
    CWSetCur->setRange(0, 40);
    CWSetPow = named(new CWSlide(CWSlide::Style::Slider, setPanel), "CWSetPow");
    CWSetPow->setRange(0, 30);
    // Both sliders step by hundredths, matching the hundredths that sendHundredths() puts on the
    // wire.
    for (CWSlide* s : {CWSetCur, CWSetPow}) {
        s->setIncrement(0.01);
        s->setMinimumSize(64, 170);
    }
    cwnumSetCur = named(new CWNumEdit(setPanel), "cwnumSetCur");
    cwnumSetCur->setRange(0, 40);
    cwnumSetPow = named(new CWNumEdit(setPanel), "cwnumSetPow");
    cwnumSetPow->setRange(0, 30);
    // The entries show two decimals and start at 0 until the controller's set values are read.
    for (CWNumEdit* e : {cwnumSetCur, cwnumSetPow}) {
        e->setIncrement(0.01);
        e->setDecimals(2);
        e->setValue(0);
    }
    lbl2 = unit(QStringLiteral("A"), setPanel, "lbl2");
    auto* setGrid = new QGridLayout(setPanel);
    setGrid->setContentsMargins(10, 6, 10, 8);
    setGrid->setHorizontalSpacing(6);
    setGrid->addWidget(lblSet, 0, 0, 1, 3);
    // The current and power sliders share one cell, as do the two entries below.
    // showModeControls() keeps only one of each pair visible.
    setGrid->addWidget(CWSetCur, 1, 0, 3, 1);
    setGrid->addWidget(CWSetPow, 1, 0, 3, 1);
    setGrid->addWidget(cwnumSetCur, 2, 1);
    setGrid->addWidget(cwnumSetPow, 2, 1);
    setGrid->addWidget(lbl2, 2, 2);
    setGrid->setRowStretch(1, 1);
    setGrid->setRowStretch(3, 1);

    // Measured value.
    QFrame* measPanel = panel(this, "Shape5");
    lblMea = heading(tr("Measured Current"), measPanel, "lblMea");
    txtMeaCur = readout(measPanel, "txtMeaCur");
    txtMeaPow = readout(measPanel, "txtMeaPow");
    lbl3 = unit(QStringLiteral("A"), measPanel, "lbl3");
    cmdMeaGet = button(tr("Get"), measPanel, "cmdMeaGet");
    // Three Get and two Set on one screen: a screen reader tells them apart by these.
    cmdMeaGet->setAccessibleDescription(tr("Get the measured value"));
    auto* measGrid = new QGridLayout(measPanel);
    measGrid->setContentsMargins(10, 6, 10, 8);
    measGrid->addWidget(lblMea, 0, 0, 1, 2);
    measGrid->addWidget(txtMeaCur, 1, 0);
    // The current and power readouts also share a cell and are swapped by mode.
    measGrid->addWidget(txtMeaPow, 1, 0);
    measGrid->addWidget(lbl3, 1, 1);
    measGrid->addWidget(cmdMeaGet, 2, 0, 1, 2);

    // Maximum current.
    shpSetMax = panel(this, "shpSetMax");
    lblSetMax = heading(tr("Set Max Current"), shpSetMax, "lblSetMax");
    Picture2 = named(new QLabel(shpSetMax), "Picture2");
    Picture2->setPixmap(padlock());
    Picture2->setToolTip(tr("Access code required"));
    cwnumSetMaxCur = named(new CWNumEdit(shpSetMax), "cwnumSetMaxCur");
    // The maximum entry allows up to 70 A, above the 40 A the set-current controls start with.
    cwnumSetMaxCur->setRange(0, 70);
    cwnumSetMaxCur->setIncrement(0.01);
    cwnumSetMaxCur->setDecimals(2);
    cwnumSetMaxCur->setValue(0);
    lbl1 = unit(QStringLiteral("A"), shpSetMax, "lbl1");
    cmdMaxSet = button(tr("Set"), shpSetMax, "cmdMaxSet");
    cmdMaxSet->setAccessibleDescription(tr("Set the maximum current"));
    auto* maxGrid = new QGridLayout(shpSetMax);
    maxGrid->setContentsMargins(10, 6, 10, 8);
    auto* maxHead = new QHBoxLayout;
    maxHead->addWidget(lblSetMax);
    maxHead->addWidget(Picture2);
    maxHead->addStretch(1);
    maxGrid->addLayout(maxHead, 0, 0, 1, 2);
    maxGrid->addWidget(cwnumSetMaxCur, 1, 0);
    maxGrid->addWidget(lbl1, 1, 1);
    maxGrid->addWidget(cmdMaxSet, 2, 0, 1, 2);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(6);
    middle->addWidget(measPanel);
    middle->addWidget(shpSetMax);
    middle->addStretch(1);

    // Diode temperature: setting and measured value.
    QFrame* tempPanel = panel(this, "Shape6");
    Label10 = heading(tr("Set Temperature"), tempPanel, "Label10");
    // Temperature uses tenths: one decimal and 0.1 steps, 0 to 40 *C, with 10 *C shown until
    // readSetTemperature() replaces it.
    CWSlide1 = named(new CWSlide(CWSlide::Style::Slider, tempPanel), "CWSlide1");
    CWSlide1->setRange(0, 40);
    CWSlide1->setIncrement(0.1);
    CWSlide1->setMinimumSize(64, 170);
    cwnumSeTemp = named(new CWNumEdit(tempPanel), "cwnumSeTemp");
    cwnumSeTemp->setRange(0, 40);
    cwnumSeTemp->setIncrement(0.1);
    cwnumSeTemp->setDecimals(1);
    cwnumSeTemp->setValue(10);
    Label2 = unit(QStringLiteral("*C"), tempPanel, "Label2");
    cmdsetemp = button(tr("Set"), tempPanel, "cmdsetemp");
    cmdSetTemGet = button(tr("Get"), tempPanel, "cmdSetTemGet");
    cmdsetemp->setAccessibleDescription(tr("Set the diode temperature"));
    cmdSetTemGet->setAccessibleDescription(tr("Get the set diode temperature"));
    Label11 = heading(tr("Measured Temperature"), tempPanel, "Label11");
    Label11->setWordWrap(true);
    txtMeaTemp = readout(tempPanel, "txtMeaTemp");
    // A readout only: getDioTemp() writes into it.
    txtMeaTemp->setEnabled(false);
    Label7 = unit(QStringLiteral("*C"), tempPanel, "Label7");
    cmdTempget = button(tr("Get"), tempPanel, "cmdTempget");
    cmdTempget->setAccessibleDescription(tr("Get the measured diode temperature"));
    auto* tempGrid = new QGridLayout(tempPanel);
    tempGrid->setContentsMargins(10, 6, 10, 8);
    tempGrid->setHorizontalSpacing(6);
    tempGrid->addWidget(Label10, 0, 0, 1, 3);
    tempGrid->addWidget(CWSlide1, 1, 0, 4, 1);
    tempGrid->addWidget(cwnumSeTemp, 1, 1);
    tempGrid->addWidget(Label2, 1, 2);
    auto* tempButtons = new QHBoxLayout;
    tempButtons->addWidget(cmdsetemp);
    tempButtons->addWidget(cmdSetTemGet);
    tempGrid->addLayout(tempButtons, 2, 1, 1, 2);
    tempGrid->addWidget(Label11, 3, 1, 1, 2, Qt::AlignBottom);
    auto* measTemp = new QHBoxLayout;
    measTemp->addWidget(txtMeaTemp, 1);
    measTemp->addWidget(Label7);
    tempGrid->addLayout(measTemp, 4, 1, 1, 2);
    tempGrid->addWidget(cmdTempget, 5, 1, 1, 2);
    tempGrid->setRowStretch(3, 1);

    // The table: one row per fitted diode.
    QFrame* tablePanel = panel(this, "Shape7");
    Label1 = heading(tr("Diode"), tablePanel, "Label1");
    Label3 = heading(tr("Serial Number"), tablePanel, "Label3");
    Label6 = heading(tr("Installation Date (mm/dd/yy)"), tablePanel, "Label6");
    Label12 = heading(tr("Measured Voltage (V)"), tablePanel, "Label12");
    Label13 = heading(tr("Measured Power (W)"), tablePanel, "Label13");
    auto* tableGrid = new QGridLayout(tablePanel);
    tableGrid->setContentsMargins(10, 6, 10, 8);
    tableGrid->setHorizontalSpacing(10);
    tableGrid->setVerticalSpacing(3);
    const QList<QLabel*> headings = {Label1, Label3, Label6, Label12, Label13};
    // Five columns: diode number, serial, installation date, voltage and power.
    for (int c = 0; c < 5; ++c) {
        // A heading wider than its column breaks onto a second line rather than meeting the next.
        headings[c]->setWordWrap(true);
        headings[c]->setAlignment(Qt::AlignCenter);
        tableGrid->addWidget(headings[c], 0, c);
    }
    // Twenty cells stored column by column. Cell i sits at grid row 1 + i % 4 and column i / 4, so
    // i = 9 lands in row 2, column 2: diode 2's installation date.
    lbltable.resize(20);
    for (int i = 0; i < 20; ++i) {
        auto* cell = new QLabel(tablePanel);
        cell->setObjectName(QStringLiteral("lbltable_%1").arg(i));
        cell->setProperty("role", QStringLiteral("cell"));
        cell->setAlignment(Qt::AlignCenter);
        cell->setMinimumHeight(24);
        // Only the first column gets text here, the diode numbers 1 to 4. The other columns are
        // filled by dioRefresh().
        if (i < 4) cell->setText(QString::number(i + 1));
        // All cells start hidden. diodeTable() shows as many rows as the option word reports.
        cell->hide();
        lbltable[i] = cell;
        tableGrid->addWidget(cell, 1 + i % 4, i / 4);
    }
    // The narrow number column gets stretch 1 and the four data columns stretch 3 each.
    tableGrid->setColumnStretch(0, 1);
    for (int c = 1; c < 5; ++c)
        tableGrid->setColumnStretch(c, 3);
    tableGrid->setRowStretch(5, 1);

    cmdRefresh = button(tr("Refresh Screen"), this, "cmdRefresh", tr("Update Screen "));
    cmdHome = button(tr("HOME"), this, "cmdHome", tr("Go To Home Screen"));
    cmdExit = button(tr("Close"), this, "cmdExit", tr("Close Screen"));
    auto* side = new QVBoxLayout;
    side->addWidget(cmdRefresh);
    side->addStretch(1);
    side->addWidget(cmdHome);
    side->addWidget(cmdExit);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(statusPanel);
    top->addWidget(modePanel, 1);
    top->addWidget(hoursPanel, 1);
    auto* centre = new QHBoxLayout;
    centre->setSpacing(6);
    centre->addWidget(setPanel, 1);
    centre->addLayout(middle, 1);
    centre->addWidget(tempPanel, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->addWidget(tablePanel, 1);
    bottom->addLayout(side);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);
    outer->addLayout(top);
    outer->addLayout(centre, 1);
    outer->addLayout(bottom);

    // What a screen reader says for each control and readout: its caption.
    CWDiode->setAccessibleName(Label9->text());
    CWButton1->setAccessibleName(Label4->text());
    accessible::setReadoutName(lblDioHrs, Label5->text());
    accessible::setReadoutName(lblTime, Label8->text());
    CWSetCur->setAccessibleName(tr("Set Current"));
    cwnumSetCur->setAccessibleName(tr("Set Current"));
    CWSetPow->setAccessibleName(tr("Set Average Power"));
    cwnumSetPow->setAccessibleName(tr("Set Average Power"));
    accessible::setReadoutName(txtMeaCur, tr("Measured Current"));
    accessible::setReadoutName(txtMeaPow, tr("MeasuredAvgPower"));
    cwnumSetMaxCur->setAccessibleName(lblSetMax->text());
    CWSlide1->setAccessibleName(Label10->text());
    cwnumSeTemp->setAccessibleName(Label10->text());
    accessible::setReadoutName(txtMeaTemp, Label11->text());
    // A cell of the table is read with its diode and its column.
    for (int i = 4; i < 20; ++i)
        accessible::setReadoutName(lbltable[i],
                                   tr("Diode %1, %2").arg(i % 4 + 1).arg(headings[i / 4]->text()));

    // Current mode until the controller says otherwise.
    CWSetPow->hide();
    cwnumSetPow->hide();
    txtMeaPow->hide();

    // One-second tick. It is not started here: load() starts it through resumeTimer() after the
    // first reads.
    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);

    // The role property set on the hour, time and table cells and on the banner label selects
    // these two extra rules.
    theme::setStyle(this, PanelStyleSheet() + QStringLiteral(R"(
QLabel[role="cell"] { background: @field; color: @fieldText; border: 1px solid @fieldBorder; padding: 2px 6px; }
QLabel[role="banner"] { background: @banner; color: @bannerText; font-weight: bold; padding: 2px 6px; }
)"));
}

void frmDiodeScreen::connectControls() {
    // Each tick runs Timer1_Timer(), which skips the tick while the link is busy.
    connect(Timer1, &QTimer::timeout, this, &frmDiodeScreen::Timer1_Timer);
    connect(cmdMeaGet, &QPushButton::clicked, this, &frmDiodeScreen::cmdMeaGet_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmDiodeScreen::cmdRefresh_Click);
    connect(CWDiode, &CWButton::clicked, this, &frmDiodeScreen::CWDiode_Click);
    connect(cmdMaxSet, &QPushButton::clicked, this, &frmDiodeScreen::cmdMaxSet_Click);
    connect(cmdSetTemGet, &QPushButton::clicked, this, &frmDiodeScreen::cmdSetTemGet_Click);
    connect(cmdsetemp, &QPushButton::clicked, this, &frmDiodeScreen::cmdsetemp_Click);
    connect(cmdTempget, &QPushButton::clicked, this, &frmDiodeScreen::cmdTempget_Click);
    // HOME hides the screen and Close closes it, through ScreenBase.
    connect(cmdHome, &QPushButton::clicked, this, [this] { hideForHome(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeScreen(); });

    // Change events run for the program's own changes too: a refresh that finds
    // the other mode, or a set value the entry did not show, sends it back once.
    connect(CWButton1, &CWButton::valueChanged, this, &frmDiodeScreen::CWButton1_ValueChanged);
    // The sliders push their value into the matching entry, and the entry's change handler sends
    // it. Temperature is mirrored both ways, and nothing is sent until Set is pressed.
    connect(CWSetCur, &CWSlide::valueChanged, this, [this](double v) { cwnumSetCur->setValue(v); });
    connect(CWSetPow, &CWSlide::valueChanged, this, [this](double v) { cwnumSetPow->setValue(v); });
    connect(CWSlide1, &CWSlide::valueChanged, this, [this](double v) { cwnumSeTemp->setValue(v); });
    connect(cwnumSeTemp, &CWNumEdit::valueChanged, this, [this](double v) { CWSlide1->setValue(v); });
    connect(cwnumSetCur, &CWNumEdit::valueChanged, this, &frmDiodeScreen::cwnumSetCur_ValueChanged);
    connect(cwnumSetPow, &CWNumEdit::valueChanged, this, &frmDiodeScreen::cwnumSetPow_ValueChanged);
    // A refused current or power entry runs setRefused() as a handler, which also reads the
    // measured value back. The false or true tells it which entry spoke.
    connect(cwnumSetCur, &CWNumEdit::inputRefused, this,
            [this](const QString&, bool numeric) { handle(&frmDiodeScreen::setRefused, false, numeric); });
    connect(cwnumSetPow, &CWNumEdit::inputRefused, this,
            [this](const QString&, bool numeric) { handle(&frmDiodeScreen::setRefused, true, numeric); });
    // The maximum and temperature entries only show the message, because their values are sent by
    // their Set buttons.
    connect(cwnumSetMaxCur, &CWNumEdit::inputRefused, this, [this](const QString&, bool numeric) {
        refused(cwnumSetMaxCur, numeric, tr("Current"), QStringLiteral("A"));
    });
    connect(cwnumSeTemp, &CWNumEdit::inputRefused, this, [this](const QString&, bool numeric) {
        refused(cwnumSeTemp, numeric, tr("Temperature"), QStringLiteral("*C"));
    });
    // These watch the refusals of the two entries behind Set buttons, so that cmdMaxSet_Click()
    // and cmdsetemp_Click() can drop a press that follows a refused input.
    m_maxWatch = new EntryWatch(cwnumSetMaxCur);
    m_tempWatch = new EntryWatch(cwnumSeTemp);

    // The tick must not overwrite a current being typed.
    cwnumSetCur->lineEdit()->installEventFilter(this);
    cwnumSetMaxCur->lineEdit()->installEventFilter(this);
}

void frmDiodeScreen::load() {
    // Set before the load starts, so the resumeTimer() at the end of loadAsync() is allowed to
    // start Timer1.
    m_live = true;
    handle(&frmDiodeScreen::loadAsync);
}

QCoro::Task<> frmDiodeScreen::loadAsync() {
    // The option word's low byte tells which power monitors are fitted. If the read fails, every
    // other read is skipped and the ticks fill the screen.
    const std::optional<int> option1 = co_await comm().readMemoryWordAsync(Mem::Option1);
    if (option1) {
        // Only the low byte counts. For example, 0x0104 gives 4, so bit 2 is set and a monitor is
        // present.
        const int low = *option1 % 256;
        // No power monitor fitted: power regulation has nothing to regulate on, so
        // the screen shows current mode and leaves the laser's mode alone.
        if (!BitOf(low, 0) && !BitOf(low, 1) && !BitOf(low, 2)) {
            // Read again by modeChanged(), which then stops sending the mode to the laser.
            m_noMonitor = true;
            CWButton1->setValue(false);
            CWButton1->setEnabled(false);
        }
        const std::optional<int> option252 = co_await comm().readMemoryWordAsync(Mem::ErrorEnable);
        if (option252) {
            // Bit 0 of the error-enable word clear disables every temperature control except the
            // Get for the set temperature.
            if (!BitOf(*option252 % 256, 0))
                for (QWidget* w : std::initializer_list<QWidget*>{cwnumSeTemp, cmdsetemp, cmdTempget, Label10,
                                                                  Label11, CWSlide1})
                    w->setEnabled(false);
            // These three run only when both option reads succeeded, and their results are not
            // checked: a failing one does not stop the next.
            co_await readSetTemperature();
            co_await diodeTable();
            co_await dioRefresh();
        }
    }
    // Runs even when a read failed: the ticks then fill in the rest.
    resumeTimer();
}

void frmDiodeScreen::runStep(QCoro::Task<bool> (frmDiodeScreen::*step)()) {
    // The bool a step returns is dropped. The step already stopped at its first failed exchange.
    comm().run(this, [this, step] { return Discard((this->*step)()); });
}

// Each of these public wrappers runs its step as a separate handler through runStep(), without
// waiting for it.
void frmDiodeScreen::Show_PowerS() {
    runStep(&frmDiodeScreen::showPowerS);
}
void frmDiodeScreen::Show_CurrentS() {
    runStep(&frmDiodeScreen::showCurrentS);
}
void frmDiodeScreen::DiodeTable() {
    runStep(&frmDiodeScreen::diodeTable);
}
void frmDiodeScreen::DioRefresh() {
    runStep(&frmDiodeScreen::dioRefresh);
}
void frmDiodeScreen::GetDioTemp() {
    runStep(&frmDiodeScreen::getDioTemp);
}

void frmDiodeScreen::showModeControls(bool power) {
    // In power mode the maximum panel is hidden (see below), so the "Set Maximum Power" label is
    // not seen there.
    lblSetMax->setText(power ? tr("Set Maximum Power") : tr("SetMaximumCurrent"));
    cwnumSetMaxCur->setAccessibleName(lblSetMax->text());
    lblSet->setText(power ? tr("Set Average Power") : tr("Set Current"));
    lblMea->setText(power ? tr("MeasuredAvgPower") : tr("Measured Current"));
    // "Wt" in power mode and "A" in current mode, for the max, set and measured units.
    for (QLabel* l : {lbl1, lbl2, lbl3})
        l->setText(power ? QStringLiteral("Wt") : QStringLiteral("A"));
    for (QWidget* w : std::initializer_list<QWidget*>{CWSetPow, cwnumSetPow, txtMeaPow})
        w->setVisible(power);
    // The whole maximum-current panel belongs to current mode only.
    for (QWidget* w : std::initializer_list<QWidget*>{CWSetCur, cwnumSetCur, txtMeaCur, shpSetMax, lblSetMax,
                                                      Picture2, cwnumSetMaxCur, lbl1, cmdMaxSet})
        w->setVisible(!power);
}

QCoro::Task<bool> frmDiodeScreen::showPowerS() {
    showModeControls(true);
    // The set power comes back in hundredths: 1250 shows as 12.50.
    const std::optional<ReplyTable> set = co_await comm().ask(Cmd::ReadSetPower, 1);
    if (!set) co_return false;
    cwnumSetPow->setValue((*set)[0] / 100.0);
    // The slider takes the entry's value after the entry has applied its own range and decimals.
    CWSetPow->setValue(cwnumSetPow->value());
    co_return co_await readMeasuredPower();
}

QCoro::Task<bool> frmDiodeScreen::showCurrentS() {
    showModeControls(false);
    const std::optional<ReplyTable> max = co_await comm().ask(Cmd::ReadMaxCurrent, 1);
    if (!max) co_return false;
    // The maximum current, for example 5500, gives top = 55.00 A. It becomes the slider's upper
    // end and the entry's, capped by MaxEncodableCurrent.
    const double top = (*max)[0] / 100.0;
    cwnumSetMaxCur->setValue(top);
    CWSetCur->setRange(CWSetCur->minimum(), top);
    cwnumSetCur->setMaximum(qMin(top, MaxEncodableCurrent));
    // Read after the maximum, so the set current is judged against the new range.
    const std::optional<ReplyTable> set = co_await comm().ask(Cmd::ReadSetCurrent, 1);
    if (!set) co_return false;
    cwnumSetCur->setValue((*set)[0] / 100.0);
    CWSetCur->setValue(cwnumSetCur->value());
    co_return co_await readMeasuredCurrent();
}

QCoro::Task<bool> frmDiodeScreen::diodeTable() {
    const std::optional<int> option2 = co_await comm().readMemoryWordAsync(Mem::Option2);
    if (!option2) co_return false;
    // Bits 0 and 1 give rows = 2*b1 + b0 + 1, from 1 to 4. A low byte of 2 gives 3 rows and 3
    // gives 4.
    const int low = *option2 % 256;
    const int rows = 2 * int(BitOf(low, 1)) + int(BitOf(low, 0)) + 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 5; ++c)
            lbltable[r + 4 * c]->show();
    // With a single diode, every cell of the first row, including its number, reads N/A.
    if (rows == 1)
        for (int c = 0; c < 5; ++c)
            lbltable[4 * c]->setText(tr("N/A"));
    co_return true;
}

QCoro::Task<bool> frmDiodeScreen::readMeasuredCurrent() {
    const std::optional<ReplyTable> r = co_await comm().ask(Cmd::ReadMeasCurrent, 1);
    if (!r) co_return false;
    // Hundredths again: 1234 shows as 12.34.
    txtMeaCur->setText(PlainDecimal((*r)[0] / 100.0));
    co_return true;
}

QCoro::Task<bool> frmDiodeScreen::readMeasuredPower() {
    const std::optional<ReplyTable> r = co_await comm().ask(Cmd::ReadMeasPower, 1);
    if (!r) co_return false;
    txtMeaPow->setText(PlainDecimal((*r)[0] / 100.0));
    co_return true;
}

// Only the current slider and entry follow the diode state. The power controls are left as they
// are.
void frmDiodeScreen::setDiodeControls(bool on) {
    CWSetCur->setEnabled(on);
    cwnumSetCur->setEnabled(on);
}

QCoro::Task<bool> frmDiodeScreen::readDiodeState() {
    const std::optional<ReplyTable> status = co_await comm().ask(Cmd::ReadStatus, 1);
    if (!status) co_return false;
    // The DiodesOn bit of the status word drives both the lamp and the set-current controls.
    const bool on = BitOf(qint64((*status)[0]), StatusBit::DiodesOn);
    CWDiode->setValue(on);
    setDiodeControls(on);
    co_return true;
}

QCoro::Task<bool> frmDiodeScreen::dioRefresh() {
    // Stamped before any read, so the time changes even when a read then fails.
    lblTime->setText(MediumTime(QTime::currentTime()));
    const std::optional<ReplyTable> status = co_await comm().ask(Cmd::ReadPulseStatus, 1);
    if (!status) co_return false;
    // Setting the mode button may fire its change handler, which runs modeChanged() as well.
    CWButton1->setValue(BitOf(qint64((*status)[0]), PulseBit::ConstantPower));
    // The result of the mode's show step is not checked: the refresh goes on to the state and
    // table either way.
    if (CWButton1->value())
        co_await showPowerS();
    else
        co_await showCurrentS();

    const bool state = co_await readDiodeState();
    if (!state) co_return false;
    const std::optional<ReplyTable> volts = co_await comm().ask(Cmd::ReadVoltage, 1);
    if (!volts) co_return false;
    // The one voltage word is written into all four voltage cells, 12 to 15.
    for (int r = 0; r < 4; ++r)
        lbltable[12 + r]->setText(PlainDecimal((*volts)[0] / 100.0));
    // Six words are asked for, and the first four fill the power cells 16 to 19, one per diode.
    const std::optional<ReplyTable> powers = co_await comm().ask(Cmd::ReadPowerMonitors, 6);
    if (!powers) co_return false;
    for (int r = 0; r < 4; ++r)
        lbltable[16 + r]->setText(PlainDecimal((*powers)[r] / 100.0));
    // Its result is not checked, so a failed temperature read still lets the hours be read.
    co_await getDioTemp();
    const std::optional<ReplyTable> hours = co_await comm().readMemoryAsync(Mem::DiodeHours, 2);
    if (!hours) co_return false;
    // Two words make one count of tenths of an hour, high word first. For example, 1 and 4 give
    // 65540 tenths, shown as 6554 hours (integer division).
    const qint64 tenths = qint64((*hours)[0]) * 65536 + qint64((*hours)[1]);
    lblDioHrs->setText(QString::number(tenths / 10));
    co_return true;
}

QCoro::Task<bool> frmDiodeScreen::getDioTemp() {
    const std::optional<ReplyTable> t = co_await comm().ask(Cmd::ReadTemperatures, 8);
    if (!t) co_return false;
    // Eight temperatures in tenths. Only the diode entry is shown: 253 reads as 25.3.
    txtMeaTemp->setText(PlainDecimal((*t)[TempIndex::Diode] / 10.0));
    co_return true;
}

void frmDiodeScreen::Timer1_Timer() {
    // A tick that finds the link busy is skipped, not queued. The next one tries again a second
    // later.
    if (!linkFree()) return;
    handle(&frmDiodeScreen::tick);
}

QCoro::Task<> frmDiodeScreen::tick() {
    const std::optional<ReplyTable> status = co_await comm().ask(Cmd::ReadPulseStatus, 1);
    if (!status) co_return;
    // Each tick follows the controller's mode, so a mode changed elsewhere reaches the screen
    // within a second.
    CWButton1->setValue(BitOf(qint64((*status)[0]), PulseBit::ConstantPower));
    bool measured = false;
    if (CWButton1->value())
        measured = co_await readMeasuredPower();
    else
        measured = co_await readMeasuredCurrent();
    // Each step stops the tick at the first failed exchange. When all succeed, dioRefresh() reads
    // the mode, set values, table, temperature and hours as well.
    if (!measured) co_return;
    const bool state = co_await readDiodeState();
    if (!state) co_return;
    co_await dioRefresh();
}

QCoro::Task<bool> frmDiodeScreen::readModeAndShow() {
    const std::optional<ReplyTable> status = co_await comm().ask(Cmd::ReadPulseStatus, 1);
    if (!status) co_return false;
    // The Get button re-reads the mode and then the set and measured values for that mode.
    CWButton1->setValue(BitOf(qint64((*status)[0]), PulseBit::ConstantPower));
    if (CWButton1->value()) co_return co_await showPowerS();
    co_return co_await showCurrentS();
}

void frmDiodeScreen::cmdMeaGet_Click() {
    runStep(&frmDiodeScreen::readModeAndShow);
}

void frmDiodeScreen::cmdRefresh_Click() {
    runStep(&frmDiodeScreen::dioRefresh);
}

// Runs on click, after the lamp has already taken its new value.
void frmDiodeScreen::CWDiode_Click() {
    // The lamp shows the operator's choice at once; the handler sends it.
    handle(&frmDiodeScreen::diodeSwitched, CWDiode->value());
}

QCoro::Task<> frmDiodeScreen::diodeSwitched(bool on) {
    // The controls follow the new state before the command goes out. If the send fails, the lamp
    // and controls go back to the old state.
    setDiodeControls(on);
    const bool sent = co_await comm().set(Cmd::Diode, on ? Cmd::OnWord : 0);
    if (!sent) {
        CWDiode->setValue(!on);
        setDiodeControls(!on);
    }
}

void frmDiodeScreen::CWButton1_ValueChanged(bool on) {
    handle(&frmDiodeScreen::modeChanged, on);
}

QCoro::Task<> frmDiodeScreen::modeChanged(bool on) {
    // The set and measured values are read for the new mode before the mode is sent.
    if (on)
        co_await showPowerS();
    else
        co_await showCurrentS();
    // Without a monitor the switch is locked: a change is only the screen following the controller.
    if (m_noMonitor) co_return;
    co_await comm().set(Cmd::SetDiodeMode, on ? Cmd::OnWord : 0);
}

QCoro::Task<bool> frmDiodeScreen::sendHundredths(int code, double value, QString what) {
    // Hundredths rounded half to even, and only 0 to 32767 fits the word. For example, 400 A gives
    // 40000 and is refused with a message, and 12.5 gives 1250.
    const qint64 word = RoundHalfEven(value * 100);
    if (word < 0 || word > 32767) {
        dialogs().message(tr("%1 %2 cannot be sent to the controller.").arg(what, PlainDecimal(value)),
                          errorCaption(), MsgIcon::Warning);
        co_return false;
    }
    co_return co_await comm().set(code, word);
}

void frmDiodeScreen::cwnumSetCur_ValueChanged(double value) {
    handle(&frmDiodeScreen::setCurrentChanged, value);
}

QCoro::Task<> frmDiodeScreen::setCurrentChanged(double value) {
    CWSetCur->setValue(value);
    // The measured current is read after the send whether or not the send succeeded.
    co_await sendHundredths(Cmd::SetCurrent, value, tr("Set current"));
    co_await readMeasuredCurrent();
}

void frmDiodeScreen::cwnumSetPow_ValueChanged(double value) {
    handle(&frmDiodeScreen::setPowerChanged, value);
}

// Unlike current, a new set power is not followed by a read of the measured power.
QCoro::Task<> frmDiodeScreen::setPowerChanged(double value) {
    CWSetPow->setValue(value);
    co_await sendHundredths(Cmd::SetPower, value, tr("Set power"));
}

// Says what was wrong, then reads the measured value of the same quantity.
QCoro::Task<> frmDiodeScreen::setRefused(bool power, bool numeric) {
    if (power) {
        refused(cwnumSetPow, numeric, tr("Power"), QStringLiteral("W"));
        co_await readMeasuredPower();
    } else {
        refused(cwnumSetCur, numeric, tr("Current"), QStringLiteral("A"));
        co_await readMeasuredCurrent();
    }
}

void frmDiodeScreen::refused(CWNumEdit* entry, bool numeric, const QString& quantity,
                             const QString& unitText) {
    // A number outside the range gets the entry's own range text, and anything not a number gets
    // the invalid-input message. The power entry has its own wording for that.
    if (numeric)
        dialogs().message(
            tr("%1 out of range. Enter a value from %2 %3").arg(quantity, entry->rangeText(), unitText),
            errorCaption(), MsgIcon::Warning);
    else if (entry == cwnumSetPow)
        dialogs().message(tr("Invalid input. Enter numerical value for Power"), errorCaption());
    else
        dialogs().message(tr("Invalid Input. Enter numerical value for %1").arg(quantity), errorCaption());
}

void frmDiodeScreen::cmdMaxSet_Click() {
    // The text typed was refused on the way to this button: nothing to send.
    if (m_maxWatch->takeRefusal()) return;
    handle(&frmDiodeScreen::setMaximum);
}

QCoro::Task<> frmDiodeScreen::setMaximum() {
    // Stopped for the whole dialog. m_inMaxDialog keeps resumeTimer() from restarting it while the
    // boxes are up.
    Timer1->stop();
    m_inMaxDialog = true;
    for (;;) {
        // Asks until the right code is typed or the operator cancels the wrong-code box.
        const QString code = dialogs().input(tr("EnterPassword"), tr("Enter Password..")).value_or(QString());
        // On the right code the loop ends whether or not the send succeeds. The limits change only
        // on success.
        if (code == kMaxCode) {
            const double top = cwnumSetMaxCur->value();
            const bool sent = co_await sendHundredths(Cmd::SetMaxCurrent, top, tr("Maximum current"));
            if (sent) {
                // The new maximum becomes the set-current range here, with the entry capped by
                // MaxEncodableCurrent.
                CWSetCur->setRange(0, top);
                cwnumSetCur->setMaximum(qMin(top, MaxEncodableCurrent));
                // The home panel, when it is open, keeps to the same limit.
                if (QWidget* home = host().findScreen(QStringLiteral("frmDiode"))) {
                    if (auto* slider = home->findChild<CWSlide*>(QStringLiteral("CWKnob1")))
                        slider->setRange(slider->minimum(), top);
                    if (auto* entry = home->findChild<CWNumEdit*>(QStringLiteral("cwSetCur")))
                        entry->setMaximum(top);
                }
            }
            break;
        }
        // OK asks for the code again, and any other answer ends with the limit unchanged.
        if (dialogs().message(tr("Please Enter Correct Password"), tr("Password Incorrect"), MsgIcon::None,
                              MsgButtons::OkCancel) != MsgAnswer::Ok) {
            dialogs().message(tr("Upper Current Limit Unchange"), QString::fromLatin1(kAppTitle));
            break;
        }
    }
    m_inMaxDialog = false;
    // The flag is cleared first, so resumeTimer() can restart Timer1 unless the screen closed
    // meanwhile or an entry has the focus.
    resumeTimer();
}

QCoro::Task<bool> frmDiodeScreen::readSetTemperature() {
    // The temperature table is shared through the host, and ReadTempSettings refreshes all of it
    // from the controller.
    TempTable& table = host().shared().TempSettings;
    const bool read = co_await table.ReadTempSettings(comm());
    if (!read) co_return false;
    // Stored in tenths: 253 shows as 25.3 *C.
    cwnumSeTemp->setValue(table[TempIndex::Diode] / 10.0);
    CWSlide1->setValue(cwnumSeTemp->value());
    co_return true;
}

void frmDiodeScreen::cmdSetTemGet_Click() {
    runStep(&frmDiodeScreen::readSetTemperature);
}

void frmDiodeScreen::cmdsetemp_Click() {
    if (m_tempWatch->takeRefusal()) return;
    handle(&frmDiodeScreen::setTemperature);
}

QCoro::Task<> frmDiodeScreen::setTemperature() {
    // The whole table is read fresh first, so the other temperatures go back unchanged and only
    // the diode's entry is new.
    TempTable& table = host().shared().TempSettings;
    const bool read = co_await table.ReadTempSettings(comm());
    if (!read) co_return;
    // Back to tenths: 25.3 *C becomes 253, rounded half to even into the word.
    table[TempIndex::Diode] = cwnumSeTemp->value() * 10;
    QVector<qint64> words;
    for (double v : table.values())
        words.append(RoundHalfEven(v));
    co_await comm().setCommandAsync(Cmd::SetTemperatures, words);
}

void frmDiodeScreen::cmdTempget_Click() {
    GetDioTemp();
}

void frmDiodeScreen::resumeTimer() {
    // Restarts only while the screen is loaded, no maximum dialog is open, and neither filtered
    // entry is being typed in.
    if (!m_live || m_inMaxDialog) return;
    if (cwnumSetCur->lineEdit()->hasFocus() || cwnumSetMaxCur->lineEdit()->hasFocus()) return;
    Timer1->start();
}

bool frmDiodeScreen::eventFilter(QObject* watched, QEvent* event) {
    // Only the two entries the filter was installed on are handled here. The event is passed on in
    // every case.
    if (watched == cwnumSetCur->lineEdit() || watched == cwnumSetMaxCur->lineEdit()) {
        if (event->type() == QEvent::FocusIn)
            Timer1->stop();
        else if (event->type() == QEvent::FocusOut) {
            // A box popping up takes the focus while the operator is still typing:
            // the timer waits for him to come back and leave the entry himself.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                resumeTimer(); // the other entry, taking the focus next, stops it again
        }
    }
    // The filter only watches the entries, and ScreenBase still decides what the event does.
    return ScreenBase::eventFilter(watched, event);
}

void frmDiodeScreen::closeEvent(QCloseEvent* event) {
    // Cleared before the stop, so no step finishing after the close can restart Timer1 through
    // resumeTimer().
    m_live = false;
    Timer1->stop();
    ScreenBase::closeEvent(event);
}
