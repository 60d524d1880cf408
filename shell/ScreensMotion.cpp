// Harmonics and motion: the working screens with their places.
#include "shell/ScreenCatalog.h"

void RegisterMotionScreens(ScreenCatalog& /*catalog*/) {}
