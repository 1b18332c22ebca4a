// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <initializer_list>

namespace platform {

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white), by the relative
// luminance of the sRGB colours: black on white -> 21 ; (255, 0, 0) on white -> 4.0.
[[nodiscard]] double ContrastRatio(const QColor& a, const QColor& b);

// The text colour nearest to the wanted one that reads at the given ratio or better on each
// background, by default 5:1 (a margin over the 4.5:1 that the accessibility guidelines ask):
// the wanted colour itself when it does, else mixed step by step with black (on light
// backgrounds) or white (on dark ones). (255, 0, 0) on white -> a darker red. Contrast is
// symmetric, so a background can be fitted to a text colour the same way.
[[nodiscard]] QColor Readable(const QColor& wanted, std::initializer_list<QColor> backgrounds,
                              double ratio = 5.0);

}  // namespace platform
