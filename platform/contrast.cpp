// SPDX-License-Identifier: MIT
#include "platform/contrast.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// A little above the 4.5:1 of the accessibility guidelines, so that what the text's edges
// blend into on the screen still reads at that ratio.
constexpr double kReadable = 5.0;

double Luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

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
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Readable(const QColor& wanted, std::initializer_list<QColor> backgrounds) {
    double darkest = 1;
    for (const QColor& background : backgrounds) darkest = std::min(darkest, Luminance(background));
    // Towards black when every background is light enough for black text to read on it.
    const QColor target = (darkest + 0.05) / 0.05 >= kReadable ? Qt::black : Qt::white;
    for (int step = 0; step <= 20; ++step) {
        const QColor candidate = Mix(wanted, target, step / 20.0);
        const bool readable =
            std::all_of(backgrounds.begin(), backgrounds.end(), [&](const QColor& background) {
                return ContrastRatio(candidate, background) >= kReadable;
            });
        if (readable) return candidate;
    }
    return target;
}

}  // namespace platform
