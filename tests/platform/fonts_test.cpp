// SPDX-License-Identifier: MIT
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <algorithm>

namespace {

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

}  // namespace
