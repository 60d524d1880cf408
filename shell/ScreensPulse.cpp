// Pulse timing and power: the working screens with their places.
#include "shell/ScreenCatalog.h"

void RegisterPulseScreens(ScreenCatalog& /*catalog*/) {}
