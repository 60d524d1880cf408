/*
 * Keeps the operator's settings in one INI file per user, opened afresh on each call. On top of
 * it, the functions here remember the last folder for each kind of file and a list of recent
 * files. Every write first deletes a file that cannot be read and an empty lock at least a second
 * old, then stores the value and syncs at once. Reads treat a file with a format error as empty.
 * Paths are stored in one spelling per file, so the lists hold no duplicates.
 */
#include "DesktopSettings.h"

#include "link/Dialogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace desktop {
namespace {

// The file is named by the application's organization and name, in the user scope. A new object on
// each call means each read sees what the last write synced.
QSettings userSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                     QCoreApplication::applicationName());
}

// A file damaged beyond reading is replaced, not kept beside the new value.
// A lock file left empty by a copy killed as it took the lock names no owner:
// the next write would wait half a minute for it to go stale.
void dropDamaged() {
    const QSettings damaged = userSettings();
    // A file with a format error is deleted, so the write that follows starts a fresh one.
    if (damaged.status() == QSettings::FormatError) QFile::remove(damaged.fileName());
    const QFileInfo lock(damaged.fileName() + QStringLiteral(".lock"));
    // Only an empty lock at least one second old is taken as left behind and removed.
    if (lock.exists() && lock.size() == 0 &&
        lock.lastModified().msecsTo(QDateTime::currentDateTime()) >= 1000)
        QFile::remove(lock.filePath());
}

} // namespace

QVariant recalled(const QString& key) {
    const QSettings settings = userSettings();
    // A file with a format error reads as holding no key at all.
    if (settings.status() == QSettings::FormatError) return {};
    return settings.value(key);
}

QString recalledText(const QString& key) {
    const QVariant v = recalled(key);
    return v.typeId() == QMetaType::QString ? v.toString().trimmed() : QString();
}

void remember(const QString& key, const QVariant& value) {
    dropDamaged();
    QSettings settings = userSettings();
    settings.setValue(key, value);
    // sync writes the value to disk before returning, not when the object goes out of scope.
    settings.sync();
}

void forget(const QString& key) {
    dropDamaged();
    QSettings settings = userSettings();
    settings.remove(key);
    settings.sync();
}

QString settingsFile() { return userSettings().fileName(); }

namespace {
QString folderKey(const QString& kind) {
    return QStringLiteral("folders/") + kind;
}
QString recentKey(const QString& kind) {
    return QStringLiteral("recent/") + kind;
}

// One spelling a file, so the same file is never listed twice.
QString samePath(const QString& file) {
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist; then the absolute path is used,
    // with "." and ".." parts and doubled separators removed.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QStringList storedList(const QString& key) {
    // A list of one reads back from the file as a plain string.
    const QVariant v = recalled(key);
    if (v.typeId() == QMetaType::QString) return {v.toString()};
    if (v.typeId() == QMetaType::QStringList) return v.toStringList();
    return {};
}
} // namespace

QString lastFolder(const QString& kind) {
    const QString folder = recalledText(folderKey(kind));
    // A stored relative path, or a folder removed since, gives an empty result.
    return !folder.isEmpty() && QFileInfo(folder).isAbsolute() && QFileInfo(folder).isDir() ? folder
                                                                                            : QString();
}

void rememberFolderOf(const QString& kind, const QString& file) {
    if (file.isEmpty()) return;
    remember(folderKey(kind), QFileInfo(samePath(file)).absolutePath());
}

QString chooseFile(Dialogs& dialogs, FileDialogOptions options, const QString& kind, bool save) {
    // options is a copy, so the caller's options are not changed. A folder is filled in only when
    // neither a folder nor an absolute file name is given.
    if (options.directory.isEmpty() && !QFileInfo(options.fileName).isAbsolute())
        options.directory = lastFolder(kind);
    const QString file = save ? dialogs.saveFile(options) : dialogs.openFile(options);
    if (!file.isEmpty()) rememberFolderOf(kind, file);
    return file;
}

QStringList recentFiles(const QString& kind) {
    QStringList out;
    for (const QString& f : storedList(recentKey(kind))) {
        const QFileInfo info(f);
        // Entries that are empty, relative or no longer an existing file are skipped, and a file
        // stored under two spellings is kept once.
        if (f.isEmpty() || !info.isAbsolute() || !info.isFile()) continue;
        const QString path = samePath(f);
        if (!out.contains(path)) out.append(path);
        if (out.size() == kRecentFiles) break;
    }
    return out;
}

void addRecentFile(const QString& kind, const QString& file) {
    if (file.isEmpty()) return;
    // The list is read through recentFiles, so files removed since are dropped from the stored
    // list too.
    QStringList list = recentFiles(kind);
    const QString path = samePath(file);
    list.removeAll(path);
    // A file already listed moves to the front; then the oldest entries beyond kRecentFiles are
    // dropped.
    list.prepend(path);
    while (list.size() > kRecentFiles)
        list.removeLast();
    remember(recentKey(kind), list);
}

} // namespace desktop
