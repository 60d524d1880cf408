// Programs, settings and tables: the working screens with their places.
#include "programs/frmsubadmin.h"
#include "shell/ScreenCatalog.h"

void RegisterProgramScreens(ScreenCatalog& catalog) {
    catalog.insert(QStringLiteral("frmsubadmin"),
                   {[](ScreenHost& h) { return new frmsubadmin(h); }, 80, 50, 11790, 10000, true, true});
}
