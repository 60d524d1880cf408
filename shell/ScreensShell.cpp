// The shell's own working screens: the working screens with their places.
#include "shell/ScreenCatalog.h"

void RegisterShellScreens(ScreenCatalog& /*catalog*/) {}
