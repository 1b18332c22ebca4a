// SPDX-License-Identifier: MIT
#pragma once

#include <span>

namespace platform {

// The font families that the windows and the report name, and the freely licensed faces that
// stand in for them on this system, best first. None of the named families is installed on a
// Debian desktop; the faces come from the packages that build.sh installs.
struct FontSubstitute {
    const char* family;
    const char* substitutes[2];
};

[[nodiscard]] std::span<const FontSubstitute> FontSubstitutes();

// Registers the table with Qt (QFont::insertSubstitutions). Call once in main, before any widget
// resolves a font.
void InstallFontSubstitutes();

}  // namespace platform
