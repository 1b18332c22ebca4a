// SPDX-License-Identifier: MIT
#include "platform/fonts.h"

#include <QFont>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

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

QStringList FacesOf(const FontSubstitute& entry) {
    QStringList faces;
    for (const char* face : entry.substitutes) faces << QString::fromLatin1(face);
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
            font.setFamilies(FacesOf(entry) << family);
            // Qt sorts every installed face as a fallback for a font that may merge in glyphs
            // from others, when the font is first used.
            if (entry.captionsOnly) font.setStyleStrategy(QFont::NoFontMerging);
            break;
        }
    }
    return font;
}

}  // namespace platform
