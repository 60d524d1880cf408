// Harmonics and motion: the working screens with their places.
#include "motion/frmBeamSep.h"
#include "motion/frmDUVCrystal.h"
#include "motion/frmPhase.h"
#include "motion/frmfps.h"
#include "motion/frmmotor.h"
#include "motion/frmwavelength.h"
#include "shell/ScreenCatalog.h"

// QHash::insert replaces an entry with the same key, so a name registered again elsewhere would
// take this one's place.
void RegisterMotionScreens(ScreenCatalog& c) {
    // These five share one place, 11790 by 8850 twips at 80, 50, so each opens over the same area,
    // and they keep the default of showing the status monitor.
    c.insert(QStringLiteral("frmPhase"),
             {[](ScreenHost& h) { return new frmPhase(h); }, 80, 50, 11790, 8850});
    c.insert(QStringLiteral("frmDUVCrystal"),
             {[](ScreenHost& h) { return new frmDUVCrystal(h); }, 80, 50, 11790, 8850});
    c.insert(QStringLiteral("frmBeamSep"),
             {[](ScreenHost& h) { return new frmBeamSep(h); }, 80, 50, 11790, 8850});
    c.insert(QStringLiteral("frmwavelength"),
             {[](ScreenHost& h) { return new frmwavelength(h); }, 80, 50, 11790, 8850});
    // QHash keys match case exactly, so this screen must be asked for as lower-case frmfps.
    c.insert(QStringLiteral("frmfps"), {[](ScreenHost& h) { return new frmfps(h); }, 80, 50, 11790, 8850});
    // A set-up screen: fills the client area, without the status monitor.
    c.insert(QStringLiteral("frmmotor"),
             {[](ScreenHost& h) { return new frmmotor(h); }, 80, 50, 15000, 20000, false, true});
}
