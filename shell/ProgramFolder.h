#pragma once
// Where the program keeps its own files (credentials, command list, position
// histories).

#include <QString>

// A program laid out by its install rules (a desktop entry beside its binaries
// folder) keeps them in the user's data folder, even when it could write its
// own folder (run as root). A program run from its build or an unpacked folder
// keeps them beside itself, unless that folder is read-only.
QString ChooseProgramFolder(const QString& programDir, const QString& userDataDir);
