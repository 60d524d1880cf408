/*
 * Decides with two file checks: a desktop entry under ../share/applications beside the binaries
 * folder, then whether the program folder is writable.
 */
#include "shell/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

QString ChooseProgramFolder(const QString& programDir, const QString& userDataDir) {
    const bool installed =
        QFileInfo::exists(programDir + QStringLiteral("/../share/applications/laser-controller.desktop"));
    if (!installed && QFileInfo(programDir).isWritable()) return programDir;
    QDir().mkpath(userDataDir);
    return userDataDir;
}
