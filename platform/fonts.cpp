// SPDX-License-Identifier: MIT
#include "platform/fonts.h"

#include <QFont>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace platform {
namespace {

// Chosen by eye for the character of each face: a plain UI sans for the dialog font, brush and
// script faces for the decorative captions, an inscription face for the tally window's title.
constexpr FontSubstitute kSubstitutes[] = {
    {"MS Sans Serif", {"Nimbus Sans", "Liberation Sans"}},
    {"Matura MT Script Capitals", {"Kaushan Script", "Dancing Script"}, true},
    {"Rage Italic", {"Z003", "Kaushan Script"}, true},
    {"Script MT Bold", {"Dancing Script", "Kaushan Script"}, true},
    {"Papyrus", {"Klaudia", "Z003"}, true},
};

// Faces that Debian ships twice, as Type 1 and as OpenType files (fonts-urw-base35), with the
// foundry that fontconfig gives their OpenType copies. Both copies have the same outlines and
// advances, and fontconfig prefers the OpenType one, but Qt lists the two as foundries of one
// family and takes the Type 1 files, which cost more to load. Named with Qt's "Family
// [Foundry]" form, the OpenType copy comes first; where it is not installed so, the family's
// next name finds the same face however it is installed.
constexpr const char* kOpenTypeCopies[][2] = {
    {"Nimbus Sans", "UKWN"},
    {"Z003", "UKWN"},
};

QStringList FacesOf(const FontSubstitute& entry) {
    QStringList faces;
    for (const char* face : entry.substitutes) faces << QString::fromLatin1(face);
    return faces;
}

// The faces with each face's OpenType copy named before it.
QStringList PreferredFacesOf(const FontSubstitute& entry) {
    QStringList faces;
    for (const QString& face : FacesOf(entry)) {
        for (const auto& [family, foundry] : kOpenTypeCopies) {
            if (face == QLatin1StringView(family)) {
                faces << face + u" ["_s + QLatin1StringView(foundry) + u']';
            }
        }
        faces << face;
    }
    return faces;
}

}  // namespace

std::span<const FontSubstitute> FontSubstitutes() {
    return kSubstitutes;
}

void InstallFontSubstitutes() {
    for (const FontSubstitute& entry : kSubstitutes) {
        QFont::insertSubstitutions(QString::fromLatin1(entry.family), FacesOf(entry));
    }
}

QFont NamedFont(const QString& family) {
    QFont font(family);
    for (const FontSubstitute& entry : kSubstitutes) {
        if (family == QLatin1StringView(entry.family)) {
            font.setFamilies(PreferredFacesOf(entry) << family);
            // Qt sorts every installed face as a fallback for a font that may merge in glyphs
            // from others, when the font is first used.
            if (entry.captionsOnly) font.setStyleStrategy(QFont::NoFontMerging);
            break;
        }
    }
    return font;
}

}  // namespace platform
