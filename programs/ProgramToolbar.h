#pragma once
// The toolbar the program editor and the burst editor share: new, open, save,
// save as, go, stop and print, each button known by its key.

#include <QString>
#include <functional>

class QToolBar;
class QWidget;

// A toolbar named "Toolbar1" on `screen`; a click calls `onKey` with the button's key.
QToolBar* SetupToolbar(QWidget* screen, const std::function<void(const QString& key)>& onKey);

// Reads a text file as the editors show it (line feeds only); false when it cannot be read.
bool ReadPlainText(const QString& path, QString& text);
// Writes text with carriage return and line feed line ends, atomically.
bool WritePlainText(const QString& path, const QString& text);
