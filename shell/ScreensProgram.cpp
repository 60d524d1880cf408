// Programs, settings and tables: the working screens with their places.
#include "shell/ScreenCatalog.h"

void RegisterProgramScreens(ScreenCatalog& /*catalog*/) {}
