// SPDX-License-Identifier: MIT
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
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
    } cases[] = {
        {u"MS Sans Serif"_s, {u"Nimbus Sans"_s, u"Liberation Sans"_s, u"MS Sans Serif"_s}},
        {u"Rage Italic"_s, {u"Z003"_s, u"Kaushan Script"_s, u"Rage Italic"_s}},
        {u"Papyrus"_s, {u"Klaudia"_s, u"Z003"_s, u"Papyrus"_s}},
        // not in the table: the family alone, as QFont(family) has it
        {u"DejaVu Sans"_s, {u"DejaVu Sans"_s}},
        {u"ms sans serif"_s, {u"ms sans serif"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        EXPECT_EQ(platform::NamedFont(c.family).families(), c.families);
    }
}

QImage Drawn(const QFont& font) {
    QImage image(480, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPointF(4, 44), u"Balance $1,234.50 1\u202F234,50 € £ − Vizi Rida Exit"_s);
    return image;
}

// Naming the substitutes first changes how fast Qt finds the face, not which face it finds:
// every family of the table, in the sizes and weights the windows use, draws the same pixels
// as the family alone does through the registered substitutes.
TEST(NamedFont, DrawsTheSamePixelsAsTheSubstitutedFamily) {
    platform::InstallFontSubstitutes();
    const struct {
        const char* family;
        qreal points;
        QFont::Weight weight;
        bool italic;
    } cases[] = {
        {"MS Sans Serif", 8, QFont::Normal, false},
        {"MS Sans Serif", 12, QFont::Normal, false},
        {"MS Sans Serif", 18, QFont::Bold, false},
        {"Matura MT Script Capitals", 14.25, QFont::DemiBold, false},
        {"Rage Italic", 15.75, QFont::Normal, true},
        {"Script MT Bold", 18, QFont::Bold, false},
        {"Papyrus", 36, QFont::Bold, false},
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
        EXPECT_EQ(QFontInfo(named).family(), QFontInfo(substituted).family());
        EXPECT_EQ(Drawn(named), Drawn(substituted));
    }
}

}  // namespace
