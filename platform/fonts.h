// SPDX-License-Identifier: MIT
#pragma once

#include <span>

class QFont;
class QString;

namespace platform {

// The font families that the windows and the report name, and the freely licensed faces that
// stand in for them on this system, best first. None of the named families is installed on a
// Debian desktop; the faces come from the packages that build.sh installs.
struct FontSubstitute {
    const char* family;
    const char* substitutes[2];
    // The family draws only the windows' own captions ("Balance", "Exit", ...), never typed,
    // stored or regional text, so every glyph it draws is in its face.
    bool captionsOnly = false;
};

[[nodiscard]] std::span<const FontSubstitute> FontSubstitutes();

// Registers the table with Qt (QFont::insertSubstitutions). Call once in main, before any widget
// resolves a font.
void InstallFontSubstitutes();

// A font of the family a window names, with the family's substitutes named before it
// (QFont::setFamilies), so that Qt takes the first installed face at once. Named by the family
// alone, Qt would first have fontconfig sort every face as a fallback for a family that is not
// installed, and only then try the substitutes: the same face in the end, at a cost in every
// start. A captions-only family also draws from its face alone (QFont::NoFontMerging), which
// spares the sort of fallback faces for glyphs that its captions never need. Everything else
// is as QFont(family) has it. A face installed both as Type 1 and as OpenType files is named
// by its OpenType copy first ("Nimbus Sans [UKWN]"): the same outlines, loaded faster.
//   "MS Sans Serif" -> families {"Nimbus Sans [UKWN]", "Nimbus Sans", "Liberation Sans",
//                                "MS Sans Serif"}
//   "Rage Italic"   -> families {"Z003 [UKWN]", "Z003", "Kaushan Script", "Rage Italic"},
//                      no font merging
//   "DejaVu Sans" (not in the table) -> families {"DejaVu Sans"}
[[nodiscard]] QFont NamedFont(const QString& family);

}  // namespace platform
