// The shell's own working screens: the working screens with their places.
#include "programs/frmInfo.h"
#include "shell/Memoryaccess.h"
#include "shell/ScreenCatalog.h"

void RegisterShellScreens(ScreenCatalog& c) {
    // Its place is left open: it opens at the top left like the other screens.
    ScreenInfo memory{[](ScreenHost& h) { return new Memoryaccess(h); }, 80, 50, 5070, 4020};
    memory.statusMonitor = false;
    c.insert(QStringLiteral("Memoryaccess"), memory);
    // Set-up screen 3 of the "Set Up" menu: it fills the client area.
    ScreenInfo info{[](ScreenHost& h) { return new frmInfo(h); }, 80, 50, 15000, 20000};
    info.statusMonitor = false;
    info.maximised = true;
    c.insert(QStringLiteral("frmInfo"), info);
}
