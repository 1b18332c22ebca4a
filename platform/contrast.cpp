// SPDX-License-Identifier: MIT
#include "platform/contrast.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Undoes the sRGB gamma of each channel before weighting; the weights add up to 1, so black gives
// 0 and white 1.
double Luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// A share of 0 gives `from`, 1 gives `to`; the result is opaque, as alpha is not carried over.
QColor Mix(const QColor& from, const QColor& to, double share) {
    const auto mix = [share](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * share));
    };
    return {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())};
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter; white and
    // black give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Readable(const QColor& wanted, std::initializer_list<QColor> backgrounds, double ratio) {
    double darkest = 1;
    // The darkest background decides: at ratio 5, black needs its luminance to be 0.2 or more, as
    // 0.25 / 0.05 = 5.
    for (const QColor& background : backgrounds) darkest = std::min(darkest, Luminance(background));
    // Towards black when every background is light enough for black text to read on it.
    const QColor target = (darkest + 0.05) / 0.05 >= ratio ? Qt::black : Qt::white;
    for (int step = 0; step <= 20; ++step) {
        const QColor candidate = Mix(wanted, target, step / 20.0);
        const bool readable =
            std::all_of(backgrounds.begin(), backgrounds.end(), [&](const QColor& background) {
                return ContrastRatio(candidate, background) >= ratio;
            });
        if (readable) return candidate;
    }
    // Even the pure target misses the ratio on some background, as can happen when light and dark
    // ones are mixed.
    return target;
}

}  // namespace platform
