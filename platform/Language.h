#pragma once
// The language of the panel: the translations the build makes (one .qm per
// folder and language, <folder>_<lang>.qm), which of them to load, and the
// operator's remembered choice. English is the texts' own language and needs
// no file.

#include <QString>
#include <QStringList>

namespace language {

// Where the .qm files are: the installed share folder, else the build's
// translations folder beside the program; empty when neither exists.
QString folder();

// The languages there are translations for, English first ("en", "de", ...).
QStringList available();

// The desktop's languages, most wanted first, as the system names them
// ("de-AT", "en-GB", ...).
QStringList desktopLanguages();

// The language a start should use: `forced` (--language) when given, else the
// operator's remembered choice, else the first of `desktop` there is a
// translation for, whatever its region or separator ("de_CH", "de-AT" and
// "de" are German), else English. Always a member of available().
QString choose(const QString& forced = {}, const QStringList& desktop = desktopLanguages());

// True when `code` names a language the program has ("en" always).
bool known(const QString& code);

// Loads `code`'s translations into the application (English removes them).
// Must run before the windows are made: screens read their texts once.
// Returns false, changing nothing, for a language without translations.
bool apply(const QString& code);

// The language applied last ("en" before any).
QString current();

// The operator's choice in Options: empty follows the desktop.
QString remembered();
void remember(const QString& code);

// A language's own name for itself ("English", "Deutsch").
QString nativeName(const QString& code);

// A language's name in the panel's language, for a sentence in it ("auf
// Englisch", "in German"); its own name where the panel knows no other.
QString shownName(const QString& code);

} // namespace language
