#pragma once
// The scale drawing shared by the slider, the bar and the knob: tick steps of
// 1, 2, 2.5 or 5 times a power of ten, their labels and the greyed look.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

namespace scale {

// A colour as drawn when its control is disabled.
QColor greyed(const QColor& c, bool enabled);
// A value rid of binary noise (0.30000000000000004 -> 0.3).
double tidy(double v);

struct Scale {
    double step = 1;
    int minorPerMajor = 5;
    int decimals = 0;
    QList<double> majors;
};
// Major ticks over lo..hi, at most about maxMajors of them.
Scale makeScale(double lo, double hi, int maxMajors);
// Thousands as "50k" once the labels run to five digits and more.
QString tickLabel(double v, const Scale& s);
// Tick labels a little smaller than the text.
QFont scaleFont(const QFont& base);

} // namespace scale
