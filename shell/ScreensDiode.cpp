// Pump diodes and temperatures: the working screens with their places.
#include "diode/frmChiller.h"
#include "diode/frmCrysTemp.h"
#include "diode/frmDiodeScreen.h"
#include "diode/frmSetup.h"
#include "shell/ScreenCatalog.h"

void RegisterDiodeScreens(ScreenCatalog& c) {
    c.insert(QStringLiteral("frmDiodeScreen"),
             {[](ScreenHost& h) { return new frmDiodeScreen(h); }, 80, 50, 11790, 8850});
    c.insert(QStringLiteral("frmCrysTemp"),
             {[](ScreenHost& h) { return new frmCrysTemp(h); }, 80, 50, 11790, 8850});
    c.insert(QStringLiteral("frmChiller"),
             {[](ScreenHost& h) { return new frmChiller(h); }, 80, 50, 11790, 8850});
    // A set-up screen: fills the client area, without the status monitor.
    c.insert(QStringLiteral("frmSetup"),
             {[](ScreenHost& h) { return new frmSetup(h); }, 80, 50, 15000, 20000, false, true});
}
