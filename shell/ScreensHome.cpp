// The home layout: control panel, diode control, pulse settings and the status monitor.
#include "diode/frmDiode.h"
#include "pulse/frmPulse.h"
#include "shell/ScreenCatalog.h"
#include "shell/frmControl.h"
#include "shell/frmWarn.h"

void RegisterHomeScreens(ScreenCatalog& c) {
    // Places are in twips and tile without overlap: frmControl ends at 4250 and frmDiode starts at
    // 4290; frmPulse starts at 5900, just past the left column's edge at 5870, and frmWarn at
    // 11900, where frmPulse ends. Each passes false, so none brings up the status monitor.
    c.insert(QStringLiteral("frmControl"),
             {[](ScreenHost& h) { return new frmControl(h); }, 70, 50, 5800, 4200, false});
    c.insert(QStringLiteral("frmDiode"),
             {[](ScreenHost& h) { return new frmDiode(h); }, 70, 4290, 5800, 4560, false});
    c.insert(QStringLiteral("frmPulse"),
             {[](ScreenHost& h) { return new frmPulse(h); }, 5900, 50, 6000, 8850, false});
    c.insert(QStringLiteral("frmWarn"),
             {[](ScreenHost& h) { return new frmWarn(h); }, 11900, 50, 3270, 8850, false});
}
