// The shell's own working screens: the working screens with their places.
#include "shell/Memoryaccess.h"
#include "shell/ScreenCatalog.h"

void RegisterShellScreens(ScreenCatalog& c) {
    // Its place is left open: it opens at the top left like the other screens.
    ScreenInfo memory{[](ScreenHost& h) { return new Memoryaccess(h); }, 80, 50, 5070, 4020};
    memory.statusMonitor = false;
    c.insert(QStringLiteral("Memoryaccess"), memory);
}
