#pragma once
// The scale drawing shared by the slider, the bar and the knob: tick steps of
// 1, 2, 2.5 or 5 times a power of ten, their labels and the greyed look.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <optional>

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

// Where a key moves a scale's value: arrows by the step (a hundredth of the
// scale without one), Page Up / Down by a tenth, Home and End to the ends. A
// value the program put beyond the scale only moves towards the scale.
struct KeyMove {
    bool handled = false;     // the key is one of the above
    bool jump = false;        // Home or End
    std::optional<double> to; // empty: the value stays
};
KeyMove keyMove(int key, double value, double min, double max, double step);

} // namespace scale
