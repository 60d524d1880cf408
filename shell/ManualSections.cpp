/*
 * Maps a screen's object name to the heading of the manual section about it. The table is built
 * once, on the first call, and later calls only look it up. Screens covered by one section share
 * one heading string, so several keys lead to the same value.
 */
#include "shell/ManualSections.h"

#include <QHash>

QString ManualSection(const QString& screen) {
    // The headings as the manual writes them: the build's index of pages is keyed by them.
    static const QHash<QString, QString> sections = [] {
        // Headings used by more than one screen are written once, so their keys cannot drift
        // apart.
        const QString login = QStringLiteral("1. Starting the program and logging in");
        const QString home = QStringLiteral("3. The home layout");
        const QString harmonic = QStringLiteral("Crystal position and beam separation (menu Harmonic)");
        const QString tuning = QStringLiteral("Phase matching and wavelength tuning (menu Harmonic)");
        const QString setup = QStringLiteral("Set-up screens (menu Set Up, administrator)");
        const QString programs = QStringLiteral("5. Programs and parameter lines");
        const QString records = QStringLiteral("7. Trends and the event log");
        // Keys match case exactly, so they must equal the object names as set, e.g. "Memoryaccess"
        // as its screen sets it.
        return QHash<QString, QString>{
            {QStringLiteral("frmLogin"), login},
            {QStringLiteral("frmControl"), home},
            {QStringLiteral("frmDiode"), home},
            {QStringLiteral("frmPulse"), home},
            {QStringLiteral("frmWarn"), home},
            {QStringLiteral("frmDiodeScreen"), QStringLiteral("Diode screen (menu Diode)")},
            {QStringLiteral("frmChiller"), QStringLiteral("Chiller screen (menu Chiller)")},
            {QStringLiteral("frmCrysTemp"), QStringLiteral("Crystal temperature settings (menu Harmonic)")},
            {QStringLiteral("frmTwin"), QStringLiteral("Twin pulse (menu Twin Pulse)")},
            {QStringLiteral("frmPow"), QStringLiteral("Power attenuator (menu Power Attenuator)")},
            {QStringLiteral("frmDUVCrystal"), harmonic},
            {QStringLiteral("frmBeamSep"), harmonic},
            {QStringLiteral("frmPhase"), tuning},
            {QStringLiteral("frmwavelength"), tuning},
            {QStringLiteral("frmfps"), QStringLiteral("FPS (menu FPS)")},
            {QStringLiteral("frmSetup"), setup},
            {QStringLiteral("frmmotor"), setup},
            {QStringLiteral("frmInfo"), setup},
            {QStringLiteral("frmsubadmin"), setup},
            {QStringLiteral("frmProgram"), programs},
            {QStringLiteral("frmBurstProgram"), programs},
            {QStringLiteral("frmSettings"), programs},
            {QStringLiteral("Memoryaccess"), QStringLiteral("6. The controller's memory")},
            {QStringLiteral("frmTrends"), records},
            {QStringLiteral("frmEventLog"), records},
        };
    }();
    // QHash::value gives an empty string for an unknown name and adds nothing to the table.
    return sections.value(screen);
}
