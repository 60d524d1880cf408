#pragma once
// Which section of the software manual tells about each screen, for F1.

#include <QString>

// The title of the manual's section (a heading of doc/manual.md) about the
// screen whose object name is `screen`; empty for a window the manual has no
// section of its own for.
QString ManualSection(const QString& screen);
