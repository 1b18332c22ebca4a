// SPDX-License-Identifier: MIT
#include "platform/fonts.h"

#include <QFont>
#include <QStringList>

namespace platform {
namespace {

// Chosen by eye for the character of each face: a plain UI sans for the dialog font, brush and
// script faces for the decorative captions, an inscription face for the calculator's title.
constexpr FontSubstitute kSubstitutes[] = {
    {"MS Sans Serif", {"Nimbus Sans", "Liberation Sans"}},
    {"Matura MT Script Capitals", {"Kaushan Script", "Dancing Script"}},
    {"Rage Italic", {"Z003", "Kaushan Script"}},
    {"Script MT Bold", {"Dancing Script", "Kaushan Script"}},
    {"Papyrus", {"Klaudia", "Z003"}},
};

}  // namespace

std::span<const FontSubstitute> FontSubstitutes() {
    return kSubstitutes;
}

void InstallFontSubstitutes() {
    for (const FontSubstitute& entry : kSubstitutes) {
        QStringList faces;
        for (const char* face : entry.substitutes) faces << QString::fromLatin1(face);
        QFont::insertSubstitutions(QString::fromLatin1(entry.family), faces);
    }
}

}  // namespace platform
