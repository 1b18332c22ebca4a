// SPDX-License-Identifier: MIT
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QStringList>
#include <algorithm>

namespace {

using namespace Qt::Literals::StringLiterals;

// Every named family has its first substitute installed (the packages of build.sh), and once
// the table is registered a font of the named family resolves to it.
TEST(FontSubstitutes, EveryNamedFamilyResolvesToAnInstalledFace) {
    platform::InstallFontSubstitutes();
    const QStringList installed = QFontDatabase::families();
    for (const platform::FontSubstitute& entry : platform::FontSubstitutes()) {
        const QString family = QString::fromLatin1(entry.family);
        const QString substitute = QString::fromLatin1(entry.substitutes[0]);
        SCOPED_TRACE(entry.family);
        // A face that several foundries ship is listed as "Z003 [urw]".
        const auto isSubstitute = [&](const QString& name) { return name.startsWith(substitute); };
        EXPECT_TRUE(std::any_of(installed.begin(), installed.end(), isSubstitute))
            << entry.substitutes[0] << " is not installed";
        const QString resolved = QFontInfo(QFont(family)).family();
        EXPECT_TRUE(isSubstitute(resolved)) << resolved.toStdString();
    }
}

TEST(NamedFont, NamesTheSubstitutesBeforeTheFamily) {
    const struct {
        QString family;
        QStringList families;
        bool merges;  // may draw a glyph from another face
    } cases[] = {
        // a face installed as Type 1 and as OpenType files comes by its OpenType copy first
        {u"MS Sans Serif"_s,
         {u"Nimbus Sans [UKWN]"_s, u"Nimbus Sans"_s, u"Liberation Sans"_s, u"MS Sans Serif"_s},
         true},
        // the decorative families draw their own captions only, from their face alone
        {u"Rage Italic"_s,
         {u"Z003 [UKWN]"_s, u"Z003"_s, u"Kaushan Script"_s, u"Rage Italic"_s},
         false},
        {u"Papyrus"_s, {u"Klaudia"_s, u"Z003 [UKWN]"_s, u"Z003"_s, u"Papyrus"_s}, false},
        // not in the table: the family alone, as QFont(family) has it
        {u"DejaVu Sans"_s, {u"DejaVu Sans"_s}, true},
        {u"ms sans serif"_s, {u"ms sans serif"_s}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        const QFont font = platform::NamedFont(c.family);
        EXPECT_EQ(font.families(), c.families);
        EXPECT_EQ((font.styleStrategy() & QFont::NoFontMerging) == 0, c.merges);
    }
}

// A family's name without the foundry that Qt adds where several ship it ("Z003 [urw]"), in
// lower case.
QString FamilyOf(const QString& name) {
    return name.section(u" ["_s, 0, 0).toLower();
}

bool IsOpenType(const QRawFont& face) {
    return !face.fontTable("CFF ").isEmpty() || !face.fontTable("glyf").isEmpty();
}

QImage Drawn(const QFont& font, const QString& text) {
    QImage image(640, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPointF(4, 44), text);
    return image;
}

// Naming the substitutes first changes how fast Qt finds the face, not which face it finds:
// every family of the table, in the sizes and weights the windows use, draws its text in the
// same face as the family alone does through the registered substitutes, with the same glyph
// outlines and advances. Where both load the same kind of font file, the pixels are the same
// too; where the named font takes the OpenType copy of a face that the family alone finds as
// Type 1, only the rasterizer's hinting may differ. The window face draws any text (typed
// counts, regional money texts with their narrow no-break space), the decorative faces their
// captions.
TEST(NamedFont, DrawsTheSameFaceAsTheSubstitutedFamily) {
    platform::InstallFontSubstitutes();
    const QString anyText = u"Balance $1,234.50 1\u202F234,50 \u20AC \u00A3 \u2212 12 rolls"_s;
    const QString captions =
        u"Click here to show Vizi Rida Exit Balance ABCXYZ abcxyz 0123456789 &,.-"_s;
    const struct {
        const char* family;
        qreal points;
        QFont::Weight weight;
        bool italic;
        const QString& text;
    } cases[] = {
        {"MS Sans Serif", 8, QFont::Normal, false, anyText},
        {"MS Sans Serif", 12, QFont::Normal, false, anyText},
        {"MS Sans Serif", 18, QFont::Bold, false, anyText},
        {"Matura MT Script Capitals", 14.25, QFont::DemiBold, false, captions},
        {"Rage Italic", 15.75, QFont::Normal, true, captions},
        {"Script MT Bold", 18, QFont::Bold, false, captions},
        {"Papyrus", 36, QFont::Bold, false, captions},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        QFont named = platform::NamedFont(QString::fromLatin1(c.family));
        QFont substituted(QString::fromLatin1(c.family));
        for (QFont* font : {&named, &substituted}) {
            font->setPointSizeF(c.points);
            font->setWeight(c.weight);
            font->setItalic(c.italic);
        }
        EXPECT_EQ(FamilyOf(QFontInfo(named).family()), FamilyOf(QFontInfo(substituted).family()));
        const QRawFont namedFace = QRawFont::fromFont(named);
        const QRawFont substitutedFace = QRawFont::fromFont(substituted);
        EXPECT_EQ(FamilyOf(namedFace.familyName()), FamilyOf(substitutedFace.familyName()));
        EXPECT_EQ(namedFace.styleName(), substitutedFace.styleName());
        // Character by character: the two files may number their glyphs differently.
        for (const QChar character : c.text) {
            const QString one(character);
            const QList<quint32> a = namedFace.glyphIndexesForString(one);
            const QList<quint32> b = substitutedFace.glyphIndexesForString(one);
            ASSERT_EQ(a.size(), 1);
            ASSERT_EQ(b.size(), 1);
            EXPECT_EQ(a[0] == 0, b[0] == 0) << "U+" << std::hex << int{character.unicode()};
            if (a[0] == 0 || b[0] == 0) continue;
            EXPECT_EQ(namedFace.advancesForGlyphIndexes(a),
                      substitutedFace.advancesForGlyphIndexes(b))
                << "U+" << std::hex << int{character.unicode()};
            EXPECT_EQ(namedFace.pathForGlyph(a[0]), substitutedFace.pathForGlyph(b[0]))
                << "U+" << std::hex << int{character.unicode()};
        }
        if (IsOpenType(namedFace) == IsOpenType(substitutedFace)) {
            EXPECT_EQ(Drawn(named, c.text), Drawn(substituted, c.text));
        }
    }
}

// The window face and the exit button's face come from their OpenType files where those are
// installed beside the Type 1 ones (fonts-urw-base35): fontconfig prefers them, and they load
// faster.
TEST(NamedFont, TakesTheOpenTypeCopyOfAFaceInstalledTwice) {
    const QStringList installed = QFontDatabase::families();
    const struct {
        const char* family;
        const char* copy;
        bool italic;
    } cases[] = {{"MS Sans Serif", "Nimbus Sans [UKWN]", false},
                 {"Rage Italic", "Z003 [UKWN]", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        if (!installed.contains(QString::fromLatin1(c.copy))) {
            GTEST_SKIP() << c.copy << " is not installed";
        }
        QFont font = platform::NamedFont(QString::fromLatin1(c.family));
        font.setItalic(c.italic);
        const QRawFont face = QRawFont::fromFont(font);
        EXPECT_FALSE(face.fontTable("CFF ").isEmpty()) << face.familyName().toStdString();
    }
}

}  // namespace
