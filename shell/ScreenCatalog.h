#pragma once
// Every working screen the main window can open: how to make it and where it
// goes. Each subsystem's screens are listed in a file of their own
// (Screens<Subsystem>.cpp), so shell/ alone knows every screen.

#include <QHash>
#include <QString>
#include <functional>

class ScreenBase;
class ScreenHost;

struct ScreenInfo {
    std::function<ScreenBase*(ScreenHost&)> make;
    int left = 0, top = 0, width = 0, height = 0; // twips; width/height 0: the screen's own size
    bool statusMonitor = true;                    // show the status monitor after opening
    bool maximised = false;                       // fills the main window's client area
};

using ScreenCatalog = QHash<QString, ScreenInfo>;

void RegisterHomeScreens(ScreenCatalog& catalog);
void RegisterDiodeScreens(ScreenCatalog& catalog);
void RegisterPulseScreens(ScreenCatalog& catalog);
void RegisterMotionScreens(ScreenCatalog& catalog);
void RegisterProgramScreens(ScreenCatalog& catalog);
void RegisterShellScreens(ScreenCatalog& catalog);
