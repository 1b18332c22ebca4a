// SPDX-License-Identifier: MIT
#include "platform/clock_text.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTime>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace platform {
namespace {

// The month names are English under every regional setting, so they come from this table and
// never from QLocale.
constexpr std::array<const char16_t*, 12> kMonthNames = {
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December"};

// One piece of a Qt time format: a run of one field letter (hh, mm, AP, t), a quoted literal
// ('h', with '' for an apostrophe), or the plain literal text between them (": ", " (").
struct Piece {
    enum class Kind { Field, Quoted, Plain } kind;
    QString text;
};

// Every Latin letter outside quotes is a field letter to Qt; it expands only these, and shows
// any other (the day period "B" of some patterns) as it stands.
bool IsFieldLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool QtExpands(QChar c) {
    return QStringView(u"hHmsztaApP").contains(c);
}

QList<Piece> Pieces(const QString& format) {
    QList<Piece> pieces;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype end = i + 1;
        Piece::Kind kind = Piece::Kind::Plain;
        if (c == u'\'') {
            kind = Piece::Kind::Quoted;
            // Up to the closing quote; a doubled quote inside is part of the text.
            while (end < format.size()) {
                if (format.at(end) == u'\'' &&
                    (end + 1 >= format.size() || format.at(end + 1) != u'\'')) {
                    ++end;
                    break;
                }
                end += format.at(end) == u'\'' ? 2 : 1;
            }
        } else if (IsFieldLetter(c)) {
            kind = Piece::Kind::Field;
            while (end < format.size() && format.at(end) == c) ++end;
        } else {
            while (end < format.size() && format.at(end) != u'\'' &&
                   !IsFieldLetter(format.at(end))) {
                ++end;
            }
        }
        pieces.append({kind, format.mid(i, end - i)});
        i = end;
    }
    return pieces;
}

// What joins the zone to its neighbours and goes with it: blanks of any width, separators,
// and the bracket that opens before it or closes after it ("15:45:07 (t)", "[t]", "t, ").
bool JoinsZone(QChar c, bool before) {
    if (c.isSpace() || QStringView(u",;-/|\u060C\uFF0C").contains(c)) return true;
    return before ? QStringView(u"([{\uFF08\u3010\u300C").contains(c)
                  : QStringView(u")]}\uFF09\u3011\u300D").contains(c);
}

// Removes the time-zone field, and every field that Qt would show as a letter, with the
// blanks, separators and brackets that belong to it; where the field stood between two other
// parts, one blank keeps them apart. A day period ("B", morning or afternoon in words) becomes
// Qt's own AM/PM marker, which keeps a 12-hour "h" on the 12-hour clock, unless the pattern
// already has one.
//   "h:mm:ss AP t" -> "h:mm:ss AP" ; "H:mm:ss (t)" -> "H:mm:ss" ; "t HH:mm:ss" -> "HH:mm:ss"
//   "Bh:mm:ss [t]" -> "APh:mm:ss"
QString WithoutZone(const QString& format) {
    QList<Piece> pieces = Pieces(format);
    const bool hasAmPm = std::any_of(pieces.begin(), pieces.end(), [](const Piece& piece) {
        return piece.kind == Piece::Kind::Field && piece.text.front().toLower() == u'a';
    });
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].kind != Piece::Kind::Field) continue;
        const QChar letter = pieces[i].text.front();
        if (letter == u'B' && !hasAmPm) {
            pieces[i].text = u"AP"_s;
            continue;
        }
        if (letter != u't' && QtExpands(letter)) continue;
        pieces.removeAt(i);
        QString before;
        QString after;
        if (i > 0 && pieces[i - 1].kind == Piece::Kind::Plain) before = pieces.takeAt(--i).text;
        if (i < pieces.size() && pieces[i].kind == Piece::Kind::Plain)
            after = pieces.takeAt(i).text;
        while (!before.isEmpty() && JoinsZone(before.back(), true)) before.chop(1);
        while (!after.isEmpty() && JoinsZone(after.front(), false)) after.remove(0, 1);
        QString joint = before + after;
        if (joint.isEmpty() && i > 0 && i < pieces.size()) joint = u" "_s;
        if (!joint.isEmpty()) pieces.insert(i, {Piece::Kind::Plain, joint});
        --i;
    }
    QString kept;
    for (const Piece& piece : pieces) kept += piece.text;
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

QString EnglishMonthName(int month) {
    return QString::fromUtf16(kMonthNames.at(static_cast<std::size_t>(month - 1)));
}

QString EnglishDateText(const QDate& date) {
    return EnglishMonthName(date.month()) + u' ' + QString::number(date.day()) + u", "_s +
           QString::number(date.year());
}

}  // namespace platform
