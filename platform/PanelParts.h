#pragma once
// The pieces the instrument screens are built from, so every screen looks the
// same: named controls, framed panels, headings, units and read-only readouts.

#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

// Gives a control the name tests and other screens find it by.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QFrame* panel(QWidget* parent, const char* name);
QLabel* heading(const QString& text, QWidget* parent, const char* name);
QLabel* unit(const QString& text, QWidget* parent, const char* name);
// A measured value: light digits on a dark field, not editable.
QLineEdit* readout(QWidget* parent, const char* name);

// The style of panels, headings, units and readouts; a screen appends its own
// rules. Colours are the panel theme's @names: set it with theme::setStyle.
QString PanelStyleSheet();
