// Pulse timing and power: the working screens with their places.
#include "pulse/frmPow.h"
#include "pulse/frmTwin.h"
#include "shell/ScreenCatalog.h"

void RegisterPulseScreens(ScreenCatalog& c) {
    c.insert(QStringLiteral("frmTwin"), {[](ScreenHost& h) { return new frmTwin(h); }, 80, 50, 11790, 8850});
    c.insert(QStringLiteral("frmPow"), {[](ScreenHost& h) { return new frmPow(h); }, 80, 50, 11790, 8850});
}
