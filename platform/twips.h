// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// Window layouts are given in twips (1/1440 inch); 15 twips are one device-independent pixel
// at 96 dots per inch. Qt scales those pixels further on high-density screens.
[[nodiscard]] constexpr int Twips(int twips) {
    return (twips + 7) / 15;
}

[[nodiscard]] constexpr QRect TwipsRect(int left, int top, int width, int height) {
    return {Twips(left), Twips(top), Twips(width), Twips(height)};
}
[[nodiscard]] constexpr QSize TwipsSize(int width, int height) {
    return {Twips(width), Twips(height)};
}
[[nodiscard]] constexpr QPoint TwipsPoint(int left, int top) {
    return {Twips(left), Twips(top)};
}

}  // namespace platform
