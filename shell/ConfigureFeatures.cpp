/*
 * Sets which menus and toolbar buttons the main window shows, first from the logged-in role and
 * then from four words read in turn from the controller: option word 1, availability words 1 and
 * 2, and option word 2. Each read is awaited before the next, and a failed read ends the task, so
 * the entries of that step and of later ones keep whatever visibility they had. In the option
 * words a set bit shows an entry; in the availability words a set bit hides it.
 */
#include "shell/ConfigureFeatures.h"

#include "link/MemoryMap.h"
#include "platform/Numbers.h"
#include "shell/frm1Main.h"

#include <QAction>

QCoro::Task<> ConfigureFeatures(frm1Main& main) {
    auto show = [&](const char* menu, bool visible) { main.action(QString::fromLatin1(menu))->setVisible(visible); };
    const QString role = main.user();
    // Each role sees only its own set-up menu; any other role, empty included, hides both.
    show("mnusetup", role == u"admin");
    show("mnusubadmin", role == u"subadmin");
    for (const char* menu : {"mnuOption", "mnuHome", "mnuDiode", "mnuHelp"}) show(menu, true);

    ModComm& comm = main.comm();
    // Option word 1: the screens this laser offers (high byte, a set bit shows).
    const std::optional<int> option1 = co_await comm.readMemoryWordAsync(Mem::Option1);
    if (!option1) co_return;
    // A word of 0x0500 gives h = 5, whose bits BitOf then tests.
    const int h = *option1 / 256;
    const struct {
        const char* menu;
        int button, bit;
    } screens[] = {{"mnuChiller", 9, Opt1::ChillerScreen},
                   {"mnuHarmonic", 10, Opt1::HarmonicScreens},
                   {"mnuTwinPulse", 11, Opt1::TwinPulseScreen},
                   {"mnuPowAtt", 12, Opt1::PowerAttenuator}};
    // One bit drives both the menu and its toolbar button, so the two always agree.
    for (const auto& s : screens) {
        show(s.menu, BitOf(h, s.bit));
        main.toolbarButton(s.button)->setVisible(BitOf(h, s.bit));
    }

    // Availability byte 1: harmonic options (a set bit hides).
    const std::optional<int> avail1 = co_await comm.readMemoryWordAsync(Mem::Availability1);
    if (!avail1) co_return;
    // Only the low byte counts here: 0x0203 gives 3.
    const int l1 = *avail1 % 256;
    const struct {
        const char* menu;
        int entry, bit;
    } harmonic[] = {{"mnuCrysPos", 1, Avail1::CrystalPosition},
                    {"mnuBeam", 2, Avail1::BeamSeparation},
                    {"mnuPhaseMat", 3, Avail1::PhaseMatching}};
    for (const auto& e : harmonic) {
        show(e.menu, !BitOf(l1, e.bit));
        main.harmonicEntry(e.entry)->setVisible(!BitOf(l1, e.bit));
    }

    // Availability byte 2: wavelength tuning and first pulse suppression (a set bit hides).
    const std::optional<int> avail2 = co_await comm.readMemoryWordAsync(Mem::Availability2);
    if (!avail2) co_return;
    const int l2 = *avail2 % 256;
    show("mnuwavelength", !BitOf(l2, Avail2::Wavelength));
    main.harmonicEntry(4)->setVisible(!BitOf(l2, Avail2::Wavelength));
    show("mnufps", !BitOf(l2, Avail2::Fps));
    main.harmonicEntry(5)->setVisible(!BitOf(l2, Avail2::Fps));

    // Option word 2: burst and program operation (a set bit shows).
    const std::optional<int> option2 = co_await comm.readMemoryWordAsync(Mem::Option2);
    if (!option2) co_return;
    const int l3 = *option2 % 256;
    show("mnuBurst", BitOf(l3, Opt2::Burst));
    main.toolbarButton(13)->setVisible(BitOf(l3, Opt2::Burst));
    show("mnuProgram", BitOf(l3, Opt2::Program));
    main.toolbarButton(15)->setVisible(BitOf(l3, Opt2::Program));
}
