#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// The name of a week: the picked date in the locale's short date form, with the year widened to
// four digits (so that weeks a century apart never share a name), and every "/" replaced by "-"
// (a sheet name may not hold "/"). en_US gives 9-17-2001, de_DE gives 17.09.2001. The default
// locale is the user's own unless the program sets another.
QString WeekNameFromDate(const QDate& date, const QLocale& locale = QLocale());

// The locale's short date format with a two-digit year pattern widened to four digits.
QString ShortDateFormatWithFullYear(const QLocale& locale);

// The date a week is named after, read back from its name in the same form WeekNameFromDate
// writes; an invalid date when the name is not a date in that form.
QDate DateFromWeekName(const QString& weekName, const QLocale& locale = QLocale());
