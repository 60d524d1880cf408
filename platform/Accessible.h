#pragma once
// What a screen reader says about the panel's controls and readouts.

#include <QString>

class QWidget;

namespace accessible {

// Installs the descriptions of the instrument controls (value, range, unit)
// and of the readouts; the program and the tests call it once at start.
void install();

// A readout (a label or a bar showing a value) is read as its caption and what
// it shows now: "Measured Temperature, 23.5 *C". The caption is the operator's
// word for it, already translated.
void setReadoutName(QWidget* readout, const QString& caption);

// The caption given to a readout, empty for any other widget.
QString readoutCaption(const QWidget* widget);

} // namespace accessible
