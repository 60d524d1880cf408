#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class Dialogs;
struct FileDialogOptions;

// The operator's desktop settings: one INI file in the user's configuration
// folder (window place, last port, folders, recent files, theme). Nothing in
// it is needed to run: a missing or damaged file reads as empty, so every
// setting takes its default, and the next write replaces a damaged file.
namespace desktop {

// The stored value, or an invalid QVariant when the file is missing, damaged
// or does not hold the key.
QVariant recalled(const QString& key);
// A stored string, trimmed; empty when absent or not a string.
QString recalledText(const QString& key);
// Stores one value at once (the program may be killed at any time).
void remember(const QString& key, const QVariant& value);
void forget(const QString& key);
// The settings file's path (for tests and the manual).
QString settingsFile();

// The kinds of file the dialogs remember a folder (and editors a recent list) for.
inline constexpr const char* kPrograms = "programs";
inline constexpr const char* kParameters = "parameters";
inline constexpr const char* kBursts = "bursts";
inline constexpr const char* kMemoryImages = "memory";

// The folder last used for files of `kind`, when it still exists; else empty.
QString lastFolder(const QString& kind);
void rememberFolderOf(const QString& kind, const QString& file);

// An open or save dialog for files of `kind`: it starts in the folder last
// used for them (unless the options already name a folder, or a file with its
// path), and the folder of the file chosen is remembered. Empty: cancelled.
QString chooseFile(Dialogs& dialogs, FileDialogOptions options, const QString& kind, bool save);

// The files of `kind` last opened or saved, newest first: at most kRecentFiles,
// only those that still exist.
inline constexpr int kRecentFiles = 6;
QStringList recentFiles(const QString& kind);
// Puts `file` first (once) and keeps the list to kRecentFiles.
void addRecentFile(const QString& kind, const QString& file);

} // namespace desktop
