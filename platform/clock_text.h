// SPDX-License-Identifier: MIT
#pragma once

class QDate;
class QLocale;
class QString;
class QTime;

namespace platform {

// The English name of a month, 1 to 12, under every regional setting: 12 -> "December".
[[nodiscard]] QString EnglishMonthName(int month);

// A day as the date line writes it, in English: 2026-12-01 -> "December 1, 2026".
[[nodiscard]] QString EnglishDateText(const QDate& date);

// The clock's time format: the locale's long time format (hours, minutes, seconds) without its
// time-zone token, because no built-in format has seconds and no zone, and with only the
// letters that Qt expands: a day period becomes Qt's AM/PM marker, any other letter goes.
//   en_US "h:mm:ss AP t" -> "h:mm:ss AP" ; de_DE "HH:mm:ss t" -> "HH:mm:ss"
//   zh_TW "Bh:mm:ss [t]" -> "APh:mm:ss"
[[nodiscard]] QString ClockFormat(const QLocale& locale);

// A time of day in that format: 15:45:07 -> en_US "3:45:07 PM", de_DE "15:45:07".
[[nodiscard]] QString ClockText(const QTime& time, const QLocale& locale);

// The current local time in the user's format, read afresh at each call.
[[nodiscard]] QString SystemClockText();

}  // namespace platform
