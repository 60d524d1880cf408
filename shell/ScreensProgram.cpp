// Programs, settings and tables: the working screens with their places.
#include "programs/frmBurstProgram.h"
#include "programs/frmProgram.h"
#include "programs/frmSettings.h"
#include "programs/frmsubadmin.h"
#include "shell/ScreenCatalog.h"
#include "shell/frm1Main.h"

#include <QAction>
#include <QTimer>

namespace {
// The program screens leave out what the main window does not offer.
std::function<bool(const QString&)> menuOffered(ScreenHost& h) {
    auto* main = dynamic_cast<frm1Main*>(&h);
    if (!main) return {};
    return [main](const QString& menu) {
        QAction* a = main->action(menu);
        return a && a->isVisible();
    };
}
} // namespace

void RegisterProgramScreens(ScreenCatalog& c) {
    c.insert(QStringLiteral("frmProgram"),
             {[](ScreenHost& h) {
                  auto* s = new frmProgram(h);
                  s->menuOffered = menuOffered(h);
                  if (auto* main = dynamic_cast<frm1Main*>(&h))
                      // Once the button's handler has unwound: opening closes this screen.
                      s->openBurstEditor = [main] {
                          QTimer::singleShot(0, main,
                                             [main] { main->openScreen(QStringLiteral("frmBurstProgram")); });
                      };
                  return s;
              },
              80, 50, 11790, 8850});
    c.insert(QStringLiteral("frmBurstProgram"),
             {[](ScreenHost& h) { return new frmBurstProgram(h); }, 80, 50, 11790, 8850});
    // Opened over the other screens by the Options menu, which sets its mode first.
    c.insert(QStringLiteral("frmSettings"), {[](ScreenHost& h) {
                                                 auto* s = new frmSettings(h);
                                                 s->menuOffered = menuOffered(h);
                                                 return s;
                                             },
                                             2500, 800, 6600, 7400, false});
    c.insert(QStringLiteral("frmsubadmin"),
             {[](ScreenHost& h) { return new frmsubadmin(h); }, 80, 50, 11790, 8850, true, true});
}
