/*
 * Picks, loads and names the panel's language. available() reads language codes from the .qm file
 * names in folder(), which is the first candidate directory holding any .qm file. choose() narrows
 * a forced code, the remembered choice and the desktop's languages down to one of those codes.
 * apply() swaps the installed translators and keeps them in a function-local list, so the next
 * call can remove them. current() reports the last code apply() accepted, and the remembered
 * choice is stored in the desktop settings under one key.
 */
#include "platform/Language.h"

#include "platform/DesktopSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

#ifndef LC_BUILD_TRANSLATIONS
// An empty default makes folder() skip this candidate through its isEmpty check.
#define LC_BUILD_TRANSLATIONS ""
#endif

namespace {

constexpr const char* kSettingsKey = "language";
const QString kEnglish = QStringLiteral("en");

// The translators are owned here because installTranslator does not take ownership; each must stay
// alive while it is installed.
std::vector<std::unique_ptr<QTranslator>>& loaded() {
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

QString& currentCode() {
    static QString code = kEnglish;
    return code;
}

// "shell_de.qm" -> "de"
QString codeOf(const QString& fileName) {
    // Worked example: "shell_de.qm" gives base "shell_de", the last '_' is at index 5, so the code
    // is "de". A name without '_' gives an empty code, which available() skips.
    const QString base = fileName.section(u'.', 0, 0);
    const int last = base.lastIndexOf(u'_');
    return last < 0 ? QString() : base.mid(last + 1);
}

// The language of a desktop locale name, without region, script or
// encoding: "de-AT", "de_CH", "de_DE.UTF-8" and "de@euro" are all "de".
QString languageOf(const QString& locale) {
    const QString name = locale.trimmed();
    qsizetype end = 0;
    // Reading stops at the first character that is not an ASCII letter: "de_DE.UTF-8" stops at
    // index 2 and gives "de".
    while (end < name.size() && name.at(end).isLetter() && name.at(end).unicode() < 128)
        ++end;
    return name.left(end).toLower();
}

QStringList filesOf(const QString& dir, const QString& code) {
    // The files are sorted by name, so they always load in the same order.
    return QDir(dir).entryList({QStringLiteral("*_%1.qm").arg(code)}, QDir::Files, QDir::Name);
}

} // namespace

namespace language {

QString folder() {
    const QString app = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        // Installed: <prefix>/bin/laser-controller and <prefix>/share/laser-controller/translations.
        app + QStringLiteral("/../share/laser-controller/translations"),
        // The build tree: build/app/laser-controller and build/translations.
        app + QStringLiteral("/../translations"),
        QStringLiteral(LC_BUILD_TRANSLATIONS),
    };
    // The first candidate with at least one .qm file wins; canonicalPath resolves the "..".
    for (const QString& c : candidates)
        if (!c.isEmpty() && !QDir(c).entryList({QStringLiteral("*.qm")}, QDir::Files).isEmpty())
            return QDir(c).canonicalPath();
    return {};
}

QStringList available() {
    QStringList codes{kEnglish};
    const QString dir = folder();
    if (dir.isEmpty()) return codes;
    for (const QString& f : QDir(dir).entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name)) {
        const QString code = codeOf(f);
        if (!code.isEmpty() && !codes.contains(code)) codes << code;
    }
    return codes;
}

bool known(const QString& code) {
    return available().contains(code);
}

QStringList desktopLanguages() {
    return QLocale::system().uiLanguages();
}

QString choose(const QString& forced, const QStringList& desktop) {
    const QStringList codes = available();
    // A forced code with no translation falls through to the remembered choice instead of failing.
    if (!forced.isEmpty() && codes.contains(forced)) return forced;
    const QString mine = remembered();
    if (codes.contains(mine)) return mine;
    for (const QString& ui : desktop) {
        const QString code = languageOf(ui);
        if (codes.contains(code)) return code;
    }
    return kEnglish;
}

bool apply(const QString& code) {
    // An unknown code returns here, before any translator is removed, so the current language
    // stays.
    if (code != kEnglish && !known(code)) return false;
    auto& translators = loaded();
    for (const auto& t : translators)
        QCoreApplication::removeTranslator(t.get());
    translators.clear();
    currentCode() = code;
    if (code == kEnglish) return true;
    const QString dir = folder();
    for (const QString& f : filesOf(dir, code)) {
        auto t = std::make_unique<QTranslator>();
        // A file that fails to load is skipped, and apply still returns true.
        if (t->load(f, dir)) {
            QCoreApplication::installTranslator(t.get());
            translators.push_back(std::move(t));
        }
    }
    // Qt's own words (file dialogs, context menus of edits), where the desktop has them.
    auto qt = std::make_unique<QTranslator>();
    // A missing Qt translation for the language is ignored.
    if (qt->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        translators.push_back(std::move(qt));
    }
    return true;
}

QString current() {
    return currentCode();
}

QString remembered() {
    return desktop::recalledText(QString::fromLatin1(kSettingsKey));
}

void remember(const QString& code) {
    if (code.isEmpty())
        desktop::forget(QString::fromLatin1(kSettingsKey));
    else
        desktop::remember(QString::fromLatin1(kSettingsKey), code);
}

QString shownName(const QString& code) {
    if (code == kEnglish) return QCoreApplication::translate("language", "English");
    if (code == QLatin1String("de")) return QCoreApplication::translate("language", "German");
    // Any other code has no name in the panel's texts, so its own name is used.
    return nativeName(code);
}

QString nativeName(const QString& code) {
    if (code == kEnglish) return QStringLiteral("English");
    const QString name = QLocale(code).nativeLanguageName();
    if (name.isEmpty()) return code;
    // Worked example: a native name "deutsch" would become "Deutsch".
    return name.at(0).toUpper() + name.mid(1);
}

} // namespace language
