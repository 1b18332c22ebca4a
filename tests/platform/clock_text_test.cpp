// SPDX-License-Identifier: MIT
#include "platform/clock_text.h"

#include <gtest/gtest.h>

#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ClockCase {
    const char* locale;
    const char* format;
    const char* afternoon;  // 15:45:07
    const char* morning;    // 09:05:03
};

constexpr ClockCase kClockCases[] = {
    // 12-hour clock with the day-half marker
    {"en_US", "h:mm:ss AP", "3:45:07 PM", "9:05:03 AM"},
    // 24-hour clocks
    {"de_DE", "HH:mm:ss", "15:45:07", "09:05:03"},
    {"en_GB", "HH:mm:ss", "15:45:07", "09:05:03"},
    {"fr_FR", "HH:mm:ss", "15:45:07", "09:05:03"},
    // the zone in brackets goes with its brackets
    {"ca_ES", "H:mm:ss", "15:45:07", "9:05:03"},
    // the C locale
    {"C", "HH:mm:ss", "15:45:07", "09:05:03"},
    // a day period, which Qt would print as the letter: its AM/PM marker in the locale's words
    {"zh_TW", "APh:mm:ss", "\u4E0B\u53483:45:07", "\u4E0A\u53489:05:03"},
    // a 12-hour clock in words
    {"ko_KR", "AP h\uC2DC m\uBD84 s\uCD08", "\uC624\uD6C4 3\uC2DC 45\uBD84 7\uCD08",
     "\uC624\uC804 9\uC2DC 5\uBD84 3\uCD08"},
};

TEST(ClockText, ShowsHoursMinutesAndSecondsWithoutTimeZone) {
    for (const auto& c : kClockCases) {
        SCOPED_TRACE(c.locale);
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(platform::ClockFormat(locale), QString::fromUtf8(c.format));
        EXPECT_EQ(platform::ClockText(QTime(15, 45, 7), locale), QString::fromUtf8(c.afternoon));
        EXPECT_EQ(platform::ClockText(QTime(9, 5, 3), locale), QString::fromUtf8(c.morning));
    }
}

TEST(ClockText, ReadsBackAsTheSameTimeOfDay) {
    for (const auto& c : kClockCases) {
        SCOPED_TRACE(c.locale);
        const QLocale locale(QString::fromLatin1(c.locale));
        const QTime time(23, 59, 58);
        EXPECT_EQ(locale.toTime(platform::ClockText(time, locale), platform::ClockFormat(locale)),
                  time);
    }
}

// Every locale Qt knows: the clock of a fixed time keeps no trace of the zone it dropped, its
// format holds no letter that Qt would show as it stands, and it still shows hours, minutes
// and seconds (each one changes the text).
TEST(ClockText, EveryLocaleShowsAWholeTimeWithoutRemainsOfTheZone) {
    static const QRegularExpression kEmptyBrackets(
        u"[(\\[{\uFF08\u3010\u300C]\\s*[)\\]}\uFF09\u3011\u300D]"_s);
    static const QRegularExpression kDoubledBlank(u"\\s\\s"_s);
    // Outside quotes Qt expands only h, H, m, s, z, a, A, p, P and t, and shows any other
    // Latin letter as it stands.
    static const QRegularExpression kQuoted(u"'[^']*'"_s);
    static const QRegularExpression kLetterQtKeeps(u"[B-GI-OQ-Zb-gi-ln-oq-ru-y]"_s);
    const QTime time(15, 45, 7);
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 300);
    for (const QLocale& locale : locales) {
        const QString text = platform::ClockText(time, locale);
        SCOPED_TRACE(locale.name().toStdString() + " \"" +
                     locale.timeFormat(QLocale::LongFormat).toStdString() + "\" -> \"" +
                     text.toStdString() + "\"");
        EXPECT_FALSE(text.contains(kEmptyBrackets));
        EXPECT_FALSE(text.contains(kDoubledBlank));
        EXPECT_FALSE(text.isEmpty() || text.front().isSpace() || text.back().isSpace());
        QString unquoted = platform::ClockFormat(locale);
        unquoted.remove(kQuoted);
        EXPECT_FALSE(unquoted.contains(kLetterQtKeeps)) << "a letter Qt does not expand";
        EXPECT_NE(text, platform::ClockText(time.addSecs(3600), locale)) << "no hours";
        EXPECT_NE(text, platform::ClockText(time.addSecs(60), locale)) << "no minutes";
        EXPECT_NE(text, platform::ClockText(time.addSecs(1), locale)) << "no seconds";
    }
}

}  // namespace
