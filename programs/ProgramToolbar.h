#pragma once
// The toolbar the program editor and the burst editor share: new, open, save,
// save as, go, stop and print, each button known by its key.

#include <QString>
#include <functional>

class QToolBar;
class QWidget;

// A toolbar named "Toolbar1" on `screen`; a click calls `onKey` with the button's key.
QToolBar* SetupToolbar(QWidget* screen, const std::function<void(const QString& key)>& onKey);

// The "open" button's drop-down: the files of `kind` last opened or saved
// (platform/DesktopSettings.h), each opened through `open` as Open opens a file.
void AttachRecentFiles(QToolBar* bar, const QString& kind,
                       const std::function<void(const QString& path)>& open);

// Reads a text file as the editors show it (line feeds only). False, with the
// reason in *fault, when it cannot be read, is too large for a program or
// settings text, or is not text at all; `text` is then left as it was.
bool ReadPlainText(const QString& path, QString& text, QString* fault = nullptr);
// Writes text atomically, in the encoding of the file it replaces, each line
// kept or changed in its place ending as it did there (its bytes as they were
// when it is unchanged); new lines end as most lines there do, and the lines
// of a new file in carriage return and line feed.
bool WritePlainText(const QString& path, const QString& text);
