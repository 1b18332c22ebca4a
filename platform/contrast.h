// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <initializer_list>

namespace platform {

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white), by the relative
// luminance of the sRGB colours: black on white -> 21 ; (255, 0, 0) on white -> 4.0.
[[nodiscard]] double ContrastRatio(const QColor& a, const QColor& b);

// The text colour nearest to the wanted one that reads at 5:1 or better on each background (a
// margin over the 4.5:1 that the accessibility guidelines ask): the wanted colour itself when it
// does, else mixed step by step with black (on light backgrounds) or white (on dark ones). (255, 0,
// 0) on white -> a darker red.
[[nodiscard]] QColor Readable(const QColor& wanted, std::initializer_list<QColor> backgrounds);

}  // namespace platform
