/*
 * Builds the beam-separation screen on top of PositionScreen. It creates ten position buttons on a
 * single plate, the shared selection, detail and hours controls, and a 10-second Timer1, then
 * hands them all to wire in its fixed order. Opening the screen runs loadAsync through handle, and
 * the reset writes zero hours for all ten positions.
 */
#include "motion/frmBeamSep.h"

#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "platform/PanelParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

// The setup holds 10 positions, the codes that read and move the beam position, the hours base and
// history file, and one axis. That axis's busy value 512 is the only busy reply that opens the
// motor wait after Set.
frmBeamSep::frmBeamSep(ScreenHost& host, QWidget* parent)
    : PositionScreen(host,
                     {Positions,
                      Cmd::ReadBeamPos,
                      Cmd::MoveBeam,
                      Mem::BeamHours,
                      "tempbeamhist.txt",
                      {{512, Cmd::ReadBeamPosition, 1, 10}}},
                     parent) {
    setObjectName(QStringLiteral("frmBeamSep"));
    setWindowTitle(tr("Deep UV Beam Seperation Position"));
    buildUi();
}

void frmBeamSep::buildUi() {
    cmdbeam = makeButtons("cmdbeam", QSize(76, 54));
    QWidget* spots = makeSpots(this, {{cmdbeam, QColor(0x5b, 0x7f, 0xab)}});
    auto* grid = new QGridLayout(spots);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(18);
    // Three rows of three, "10" centred below.
    for (int k = 0; k < 9; ++k) {
        cmdbeam[k]->setParent(spots);
        grid->addWidget(cmdbeam[k], k / 3, k % 3);
    }
    // The tenth button (k = 9) goes in row 3, column 1, under the middle column.
    cmdbeam[9]->setParent(spots);
    grid->addWidget(cmdbeam[9], 3, 1);

    Label3 = heading(tr("Beam Seperation Position"), this, "Label3");
    // Label1 is the caption above the buttons; Label7 captions the selection box.
    Label1 = named(new QLabel(tr("Select position"), this), "Label1");
    Label7 = named(new QLabel(tr("Select position"), this), "Label7");
    cboBeamSel = makeSelection("cboBeamSel");
    Label6 = named(new QLabel(tr("Current position"), this), "Label6");
    txtBeamCurr = readout(this, "txtBeamCurr");
    cmdBeamSet = named(new QPushButton(tr("Set"), this), "cmdBeamSet");
    cmdBeamGet = named(new QPushButton(tr("Get"), this), "cmdBeamGet");

    Label2 = heading(tr("Position "), this, "Label2");
    lblpno = heading(QStringLiteral("1"), this, "lblpno");
    Label5 = heading(tr("History"), this, "Label5");
    Label8 = named(new QLabel(tr("Position Hours"), this), "Label8");
    lblbeamhrs = makeHoursLabel("lblbeamhrs");
    txtBeamHistory = makeHistoryBox("txtBeamHistory");

    Label4 = heading(tr("Beam Seperation Postion Hours "), this, "Label4");
    BeamPosition = makeGrid("BeamPosition");
    Reset = named(new QPushButton(tr("Beam Seperation Time Reset"), this), "Reset");
    Reset->setProperty("role", QStringLiteral("danger"));

    Label9 = named(new QLabel(tr("Last Updated"), this), "Label9");
    lblTime = named(new QLabel(this), "lblTime");
    cmdRefresh = named(new QPushButton(tr("Refresh Screen"), this), "cmdRefresh");
    cmdHome = named(new QPushButton(tr("HOME"), this), "cmdHome");
    cmdExit = named(new QPushButton(tr("Close"), this), "cmdExit");

    Timer1 = named(new QTimer(this), "Timer1");
    // Ten seconds between position reads. wire connects this timer to DUVRefresh through
    // timerTick, and loadAsync starts it.
    Timer1->setInterval(10000);

    // The controls follow the Controls order that wire reads. Label1 takes the fourth slot, the
    // one the crystal screen leaves empty.
    wire({cmdbeam,     spots,          Label3,     Label1,       Label7, cboBeamSel, Label6,
          txtBeamCurr, cmdBeamSet,     cmdBeamGet, Label2,       lblpno, Label5,     Label8,
          lblbeamhrs,  txtBeamHistory, Label4,     BeamPosition, Reset,  Label9,     lblTime,
          cmdRefresh,  cmdHome,        cmdExit,    Timer1});
}

void frmBeamSep::load() {
    handle(&frmBeamSep::loadAsync);
}

QCoro::Task<> frmBeamSep::loadAsync() {
    const bool off = co_await motorScreenOff();
    if (off) {
        co_await refreshAsync();
        co_await hoursAsync();
    }
    Timer1->start();
}

QCoro::Task<> frmBeamSep::zeroHours() {
    // Ten zero words at the hours base, one for each position whose hours hoursAsync reads two
    // address units apart.
    co_await comm().writeMemoryAsync(Mem::BeamHours, QVector<qint64>(10, 0));
}
