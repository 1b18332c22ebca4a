// SPDX-License-Identifier: MIT
#include "platform/clock_text.h"

#include <QLocale>
#include <QString>
#include <QTime>

namespace platform {
namespace {

// Removes every run of the zone letter 't' that stands outside quotes, with the blanks that
// join it to the rest ("h:mm:ss AP t" -> "h:mm:ss AP", "t HH:mm:ss" -> "HH:mm:ss"). Quoted
// text is literal in Qt's formats, and '' inside or outside quotes is one apostrophe.
QString WithoutZone(const QString& format) {
    QString kept;
    bool quoted = false;
    bool droppedZone = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            kept += c;
            continue;
        }
        if (!quoted && c == u't') {
            while (kept.endsWith(u' ')) kept.chop(1);
            droppedZone = true;
            continue;
        }
        if (droppedZone && kept.isEmpty() && c == u' ') continue;  // the zone led the format
        droppedZone = false;
        kept += c;
    }
    return kept.trimmed();
}

}  // namespace

QString ClockFormat(const QLocale& locale) {
    return WithoutZone(locale.timeFormat(QLocale::LongFormat));
}

QString ClockText(const QTime& time, const QLocale& locale) {
    return locale.toString(time, ClockFormat(locale));
}

QString SystemClockText() {
    return ClockText(QTime::currentTime(), QLocale::system());
}

}  // namespace platform
