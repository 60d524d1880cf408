// Pump diodes and temperatures: the working screens with their places.
#include "shell/ScreenCatalog.h"

void RegisterDiodeScreens(ScreenCatalog& /*catalog*/) {}
