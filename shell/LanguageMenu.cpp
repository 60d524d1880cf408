/*
 * Adds a submenu of exclusive, checkable language entries under the given menu: one that follows
 * the desktop, then one for each available language, with the remembered choice checked. Picking
 * an entry remembers its code. When the language the next start would choose differs from the one
 * shown now, a message tells the operator it shows from then on.
 */
#include "shell/LanguageMenu.h"

#include "link/Dialogs.h"
#include "platform/Language.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

void AddLanguageMenu(QMenu* options, Dialogs& dialogs) {
    QMenu* menu = options->addMenu(QCoreApplication::translate("LanguageMenu", "&Language"));
    menu->setObjectName(QStringLiteral("mnuLanguage_menu"));
    menu->menuAction()->setObjectName(QStringLiteral("mnuLanguage"));
    auto* group = new QActionGroup(menu);
    const QString chosen = language::remembered();
    // Empty: follow the desktop.
    QStringList codes{QString()};
    codes << language::available();
    for (const QString& code : codes) {
        // A language is named in its own words, so an operator finds it whatever the panel shows now.
        const QString text = code.isEmpty()
                                 ? QCoreApplication::translate("LanguageMenu", "&Desktop's Language")
                                 : language::nativeName(code);
        QAction* a = menu->addAction(text);
        a->setObjectName(
            QStringLiteral("mnuLanguage_%1").arg(code.isEmpty() ? QStringLiteral("auto") : code));
        a->setCheckable(true);
        a->setActionGroup(group);
        a->setChecked(code == chosen);
        // The code is captured by value and dialogs by reference, so dialogs must outlive the
        // menu, which is the connection's context.
        QObject::connect(a, &QAction::triggered, menu, [code, &dialogs] {
            if (code == language::remembered()) return;
            language::remember(code);
            const QString next = language::choose();
            if (next == language::current()) return;
            dialogs.message(QCoreApplication::translate(
                                "LanguageMenu", "The panel shows %1 when the program is next started.")
                                .arg(language::shownName(next)),
                            QCoreApplication::translate("LanguageMenu", "Language"), MsgIcon::Information);
        });
    }
    // A remembered code that is no longer available checks the desktop entry instead, so one entry
    // is always checked.
    if (!group->checkedAction()) group->actions().first()->setChecked(true);
}
