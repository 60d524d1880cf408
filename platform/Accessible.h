#pragma once
// What a screen reader says about the panel's controls and readouts.

#include <QString>

class QAccessibleEvent;
class QWidget;

namespace accessible {

// Installs the descriptions of the instrument controls (value, range, unit)
// and of the readouts; the program and the tests call it once at start.
// A slider reads "Set Current" with the value "25.00 A" and the description
// "0 to 40"; a lamp reads "Water Flow, fault".
void install();

// A readout (a label or a bar showing a value) is read as its caption and what
// it shows now: "Measured Temperature, 23.5 *C". The caption is the operator's
// word for it, already translated.
void setReadoutName(QWidget* readout, const QString& caption);

// The caption given to a readout, empty for any other widget.
QString readoutCaption(const QWidget* widget);

// The name a control goes by: its accessible name, else the text of the label
// that is its buddy (without the mnemonic's &), else empty.
QString nameOf(const QWidget* widget);

// "0 to 40": a control's range as the operator reads it, in his language.
QString rangeText(double minimum, double maximum);

// Tells a listening screen reader that a control's value or state changed;
// nothing when none listens.
void announceValue(QWidget* control, double value);
void announceState(QWidget* control, bool checkedChanged, bool readOnlyChanged, bool nameChanged);

// Hears every announcement as well, whether a screen reader listens or not (a
// screen reader hears through Qt's platform bridge, active only while one runs).
using Listener = void (*)(QAccessibleEvent* event);
void setListener(Listener listener);

} // namespace accessible
