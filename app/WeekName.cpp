#include "app/WeekName.h"

#include <QRegularExpression>

QString ShortDateFormatWithFullYear(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Any run of 'y' stands for the year; a run shorter than four prints two digits.
    static const QRegularExpression yearRun(QStringLiteral("y+"));
    format.replace(yearRun, QStringLiteral("yyyy"));
    return format;
}

QString WeekNameFromDate(const QDate& date, const QLocale& locale)
{
    QString name = locale.toString(date, ShortDateFormatWithFullYear(locale));
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return name;
}

QDate DateFromWeekName(const QString& weekName, const QLocale& locale)
{
    QString format = ShortDateFormatWithFullYear(locale);
    format.replace(QLatin1Char('/'), QLatin1Char('-'));
    return locale.toDate(weekName, format);
}
