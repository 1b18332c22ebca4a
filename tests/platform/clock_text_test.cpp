// SPDX-License-Identifier: MIT
#include "platform/clock_text.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTime>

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
    // the C locale
    {"C", "HH:mm:ss", "15:45:07", "09:05:03"},
};

TEST(ClockText, ShowsHoursMinutesAndSecondsWithoutTimeZone) {
    for (const auto& c : kClockCases) {
        SCOPED_TRACE(c.locale);
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(platform::ClockFormat(locale).toStdString(), c.format);
        EXPECT_EQ(platform::ClockText(QTime(15, 45, 7), locale).toStdString(), c.afternoon);
        EXPECT_EQ(platform::ClockText(QTime(9, 5, 3), locale).toStdString(), c.morning);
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

}  // namespace
