#pragma once

#include <QString>
#include <QVariant>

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

} // namespace desktop
