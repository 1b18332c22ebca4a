// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// Window layouts are given in twips (1/1440 inch). At a logical DPI of D a pixel is 1440 / D
// twips: 15 at 96 DPI, 12 at 120, 10 at 144, so that the windows grow with their fonts, whose
// points Qt converts at the same DPI. Qt scales those pixels further on high-density screens.
//   TwipsAt(1935, 96) -> 129 ; TwipsAt(1935, 144) -> 194
[[nodiscard]] constexpr int TwipsAt(int twips, int dpi) {
    return (twips * dpi + 720) / 1440;
}

// The logical DPI of the primary screen, 96 where there is no screen.
[[nodiscard]] int LogicalDpi();

// Twips in pixels at the primary screen's logical DPI.
[[nodiscard]] inline int Twips(int twips) {
    return TwipsAt(twips, LogicalDpi());
}

[[nodiscard]] inline QRect TwipsRect(int left, int top, int width, int height) {
    return {Twips(left), Twips(top), Twips(width), Twips(height)};
}
[[nodiscard]] inline QSize TwipsSize(int width, int height) {
    return {Twips(width), Twips(height)};
}
[[nodiscard]] inline QPoint TwipsPoint(int left, int top) {
    return {Twips(left), Twips(top)};
}

}  // namespace platform
