/*
 * Derives a tick layout for a value range: a step of 1, 2, 2.5 or 5 times a power of ten, the
 * decimals that step needs, and major tick values. It also formats labels from that Scale and maps
 * navigation keys to a new value. Each computed tick and key result passes through tidy, so labels
 * and comparisons carry no binary noise.
 */
#include "platform/ScaleTicks.h"

#include "platform/Numbers.h"

#include <Qt>
#include <cmath>

namespace scale {

QColor greyed(const QColor& c, bool enabled) {
    if (enabled) return c;
    const float l = c.lightnessF();
    return QColor::fromHslF(c.hslHueF() < 0 ? 0 : c.hslHueF(), c.hslSaturationF() * 0.12f, 0.55f + l * 0.35f);
}

double tidy(double v) {
    if (!std::isfinite(v) || v == 0) return v;
    return QString::number(v, 'g', 12).toDouble();
}

Scale makeScale(double lo, double hi, int maxMajors) {
    Scale s;
    const double span = hi - lo;
    // An empty, reversed, infinite or NaN span yields one major tick at lo, with the default step
    // of 1.
    if (!(span > 0) || !std::isfinite(span)) {
        s.majors << lo;
        return s;
    }
    // Example: lo 0, hi 100, maxMajors 5 gives raw 20, mag 10 and norm 2, so mant 2 and step 20.
    // The majors are then 0, 20, 40, 60, 80 and 100.
    const double raw = span / qMax(1, maxMajors);
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / mag;
    double mant = 10;
    if (norm <= 1)
        mant = 1;
    else if (norm <= 2)
        mant = 2;
    else if (norm <= 2.5)
        mant = 2.5;
    else if (norm <= 5)
        mant = 5;
    s.step = mant * mag;
    s.minorPerMajor = mant == 2 ? 4 : 5;
    // The decimals are the fewest digits that show the step exactly: a step of 0.25 gives 2. If no
    // count up to 8 fits, decimals stays 0.
    for (int d = 0; d <= 8; ++d) {
        const double scaled = s.step * std::pow(10.0, d);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * qMax(1.0, scaled)) {
            s.decimals = d;
            break;
        }
    }
    // The small offset keeps lo itself when division noise puts lo/step just above a whole number,
    // such as 2.0000000001.
    const double first = std::ceil(lo / s.step - 1e-9);
    for (int i = 0;; ++i) {
        const double v = tidy((first + i) * s.step);
        // The tolerance lets hi in despite rounding, and the counter caps the list at 101 majors.
        if (v > hi + s.step * 1e-9 || i > 100) break;
        s.majors << v;
    }
    return s;
}

QString tickLabel(double v, const Scale& s) {
    // With step 1000, the value 50000 gives "50k" and 2500 gives "2.5k".
    if (s.step >= 1000 && std::abs(v) >= 1000 && std::fmod(v, 100) == 0)
        return PlainDecimal(tidy(v / 1000)) + u'k';
    // Values on the step grid get the scale's fixed decimals; any other value is printed in its
    // shortest plain form.
    if (std::abs(v - std::round(v / s.step) * s.step) < s.step * 1e-9)
        return QString::number(v, 'f', s.decimals);
    return PlainDecimal(tidy(v));
}

QFont scaleFont(const QFont& base) {
    QFont f = base;
    // A size of 0 or less, as for a font sized in pixels, is left unchanged.
    if (f.pointSizeF() > 0) f.setPointSizeF(qMax(7.0, f.pointSizeF() * 0.9));
    return f;
}

KeyMove keyMove(int key, double value, double min, double max, double step) {
    // Example: min 0, max 10 and no step give an arrow of 0.1 and a page of 1.
    const double arrow = step > 0 ? step : (max - min) / 100;
    const double page = qMax(arrow, (max - min) / 10);
    // Moves start from the clamped value, so a value of 12 on a 0..10 scale moves down from 10.
    const double from = qBound(min, value, max);
    auto nudge = [&](double delta) {
        KeyMove m{true, false, std::nullopt};
        double v = from + delta;
        // Snapping uses multiples of step counted from zero, not from min.
        if (step > 0) v = std::round(v / step) * step;
        v = tidy(qBound(min, v, max));
        // A result that does not move in the key's direction stays empty. For example, Up on 12
        // with max 10 clamps to 10, which is below 12.
        if ((delta > 0 && v > value) || (delta < 0 && v < value)) m.to = v;
        return m;
    };
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        return nudge(arrow);
    case Qt::Key_Down:
    case Qt::Key_Left:
        return nudge(-arrow);
    case Qt::Key_PageUp:
        return nudge(page);
    case Qt::Key_PageDown:
        return nudge(-page);
    case Qt::Key_Home:
        return {true, true, min};
    case Qt::Key_End:
        return {true, true, max};
    default:
        // Keys not listed return handled false, leaving them to the caller.
        return {};
    }
}

} // namespace scale
