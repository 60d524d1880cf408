#include "DesktopSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

namespace desktop {
namespace {

QSettings userSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                     QCoreApplication::applicationName());
}

// A file damaged beyond reading is replaced, not kept beside the new value.
void dropDamaged() {
    const QSettings damaged = userSettings();
    if (damaged.status() == QSettings::FormatError) QFile::remove(damaged.fileName());
}

} // namespace

QVariant recalled(const QString& key) {
    const QSettings settings = userSettings();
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
    settings.sync();
}

void forget(const QString& key) {
    dropDamaged();
    QSettings settings = userSettings();
    settings.remove(key);
    settings.sync();
}

QString settingsFile() { return userSettings().fileName(); }

} // namespace desktop
