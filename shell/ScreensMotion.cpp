// Harmonics and motion: the working screens with their places.
#include "motion/frmPhase.h"
#include "shell/ScreenCatalog.h"

void RegisterMotionScreens(ScreenCatalog& c) {
    c.insert(QStringLiteral("frmPhase"),
             {[](ScreenHost& h) { return new frmPhase(h); }, 80, 50, 11790, 10000});
}
