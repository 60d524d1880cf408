#pragma once

class Dialogs;
class QMenu;

// Options > Language: the desktop's language or one chosen, remembered for
// the next start (the screens read their words once, when they are made).
void AddLanguageMenu(QMenu* options, Dialogs& dialogs);
