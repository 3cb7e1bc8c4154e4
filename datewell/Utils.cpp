/*
 * Turns host values of several types into date values with UTC time spec, so no zone shifts their
 * date or time, and turns them back into host values or text. ToDateValue picks its path by the
 * value's type and then keeps only years 100 to 9999. FormatDate walks its pattern once, a run of
 * equal letters at a time, remembering whether the last letter was an hour so that a following "m"
 * reads as minutes. Smaller helpers map color numbers to palette colors, convert twips and pixels
 * and place the month view on the screen.
 */
#include "datewell/Utils.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <cmath>

namespace Utils {

namespace {

// Day 0 of automation dates: 1.0 is 31 December 1899 and 2.5 is 1 January 1900 at 12:00.
const QDate kAutomationEpoch(1899, 12, 30);
constexpr int kSecondsPerDay = 86400;

// Counts how often the character at pos repeats (case-insensitive).
int runLength(const QString& pattern, int pos)
{
    // pos must index the pattern; "Dd" at 0 gives 2, since case is ignored.
    const QChar c = pattern.at(pos).toLower();
    int n = 1;
    while (pos + n < pattern.size() && pattern.at(pos + n).toLower() == c)
        ++n;
    return n;
}

bool startsWithCI(const QString& text, int pos, const char* what)
{
    return QStringView(text).mid(pos).startsWith(QLatin1String(what), Qt::CaseInsensitive);
}

// The first character that is neither letter nor quote: "dd.MM.yyyy" gives ".", "d MMM yyyy" a
// space; a pattern of letters only gives "/".
QChar dateSeparator(const QLocale& locale)
{
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && c != QLatin1Char('\''))
            return c;
    }
    return QLatin1Char('/');
}

// Unlike the date separator this skips spaces, so "h:mm AP" gives ":"; a pattern without one also
// gives ":".
QChar timeSeparator(const QLocale& locale)
{
    for (const QChar c : locale.timeFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    }
    return QLatin1Char(':');
}

// Short date with a four-digit year, plus the long time only when the time is not midnight.
QString generalDate(const QDateTime& value, const QLocale& locale)
{
    QString text = locale.toString(value.date(), ShortDatePattern(locale));
    if (value.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(value.time(), LongTimePattern(locale));
    return text;
}

// Either marker anywhere in the pattern, in any case, switches every hour field to the 12-hour
// clock.
bool patternHasAmPm(const QString& pattern)
{
    return pattern.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive) ||
           pattern.contains(QLatin1String("A/P"), Qt::CaseInsensitive);
}

// "m" means minutes right after an hour or right before seconds, months otherwise.
bool minuteContext(const QString& pattern, int pos, int run, bool afterHour)
{
    // "hh:mm" is minutes through afterHour, "mm:ss" because an s comes before any other letter,
    // "mm/dd" months because d comes first.
    if (afterHour)
        return true;
    for (int i = pos + run; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i).toLower();
        if (c == QLatin1Char('s'))
            return true;
        if (c.isLetter())
            return false;
    }
    return false;
}

bool isNumber(const QVariant& value)
{
    // Only these numeric types count; bool, char and other types are not numbers here, so
    // ToDateValue gives nullopt for them.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString twoDigits(int n)
{
    // Pads to at least two digits but never cuts: 7 gives "07", 123 stays "123".
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

} // namespace

// Gregorian leap rule: 2024 and 2000 give 29 days in February, 1900 gives 28; a month outside 1 to
// 12 gives 30.
short DaysInMonth(short month, short year)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 2:
        if (year % 4 != 0)
            return 28;
        if (year % 100 != 0)
            return 29;
        return year % 400 == 0 ? 29 : 28;
    default:
        return 30;
    }
}

bool InAutomationRange(const QDate& date)
{
    return date.isValid() && date.year() >= 100 && date.year() <= 9999;
}

QDateTime MakeDateValue(const QDate& date, const QTime& time)
{
    // UTC time spec keeps date and time exactly as given, with no daylight-saving shift.
    return QDateTime(date, time, Qt::UTC);
}

QVariant ToHostValue(const QDateTime& value)
{
    // Midnight means a pure date, so the host gets a QDate.
    if (value.time() == QTime(0, 0))
        return value.date();
    const QDateTime local(value.date(), value.time());
    // A local time that does not exist, such as one skipped by a daylight-saving change, comes
    // back altered or invalid, so the UTC value is returned instead.
    if (local.isValid() && local.date() == value.date() && local.time() == value.time())
        return local;
    return value;
}

std::optional<QDateTime> FromAutomationDate(double days)
{
    // Non-finite numbers and magnitudes beyond three million days are refused before any
    // arithmetic; the year check below narrows the rest.
    if (!std::isfinite(days) || std::fabs(days) > 3e6)
        return std::nullopt;
    // Negative values keep the time of day as a positive fraction: -1.25 is 29 December 1899, 6:00.
    double whole = std::trunc(days);
    long long seconds = std::llround(std::fabs(days - whole) * kSecondsPerDay);
    // Rounding can reach a full day: 1.9999999 gives 86400 seconds, carried to day 2 at 0:00; for
    // a negative value the carry goes one day further back.
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        whole += days < 0 ? -1 : 1;
    }
    const QDate date = kAutomationEpoch.addDays(static_cast<qint64>(whole));
    if (!InAutomationRange(date))
        return std::nullopt;
    return MakeDateValue(date, QTime(0, 0).addSecs(static_cast<int>(seconds)));
}

std::optional<QDateTime> ToDateValue(const QVariant& value)
{
    std::optional<QDateTime> result;
    // A QDate becomes midnight, a QDateTime keeps its fields whatever its zone, text goes to
    // ParseDate, numbers are automation days; any other type gives nullopt.
    if (value.typeId() == QMetaType::QDate) {
        result = MakeDateValue(value.toDate());
    } else if (value.typeId() == QMetaType::QDateTime) {
        // date() and time() read as set even where the local zone has no such time.
        const QDateTime given = value.toDateTime();
        if (given.date().isValid() && given.time().isValid())
            result = MakeDateValue(given.date(), given.time());
    } else if (value.typeId() == QMetaType::QString) {
        result = ParseDate(value.toString());
    } else if (isNumber(value)) {
        result = FromAutomationDate(value.toDouble());
    }
    // One check for every path: an invalid QDate or a year such as 50 ends as nullopt.
    if (result && (!result->isValid() || !InAutomationRange(result->date())))
        result.reset();
    return result;
}

QString LongTimePattern(const QLocale& locale)
{
    QString pattern = locale.timeFormat(QLocale::LongFormat);
    // Drops every 't', the zone letter, and the empty parentheses it may leave: "HH:mm:ss t"
    // becomes "HH:mm:ss".
    pattern.remove(QLatin1Char('t'));
    pattern.remove(QStringLiteral("()"));
    return pattern.trimmed();
}

QString ShortDatePattern(const QLocale& locale)
{
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    // "M/d/yy" becomes "M/d/yyyy"; a pattern that already has yyyy is left alone, so it never
    // grows to eight y.
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return pattern;
}

QString FormatDate(const QDateTime& value, const QString& pattern, const QLocale& locale)
{
    if (pattern.isEmpty())
        return generalDate(value, locale);

    const QDate date = value.date();
    const QTime time = value.time();
    const bool twelveHour = patternHasAmPm(pattern);
    QString out;
    bool afterHour = false;
    int pos = 0;
    while (pos < pattern.size()) {
        const QChar c = pattern.at(pos);
        const QChar lower = c.toLower();
        int run = 1;
        // Text in double quotes is copied as is; a quote with no closing one copies to the end.
        if (c == QLatin1Char('"')) {
            const int end = pattern.indexOf(QLatin1Char('"'), pos + 1);
            const int stop = end < 0 ? int(pattern.size()) : end;
            out += pattern.mid(pos + 1, stop - pos - 1);
            pos = stop + 1;
            continue;
        }
        // A backslash copies the next character; a trailing backslash alone falls to the literal
        // branch below.
        if (c == QLatin1Char('\\') && pos + 1 < pattern.size()) {
            out += pattern.at(pos + 1);
            pos += 2;
            continue;
        }
        // Checked before the letters so the M inside AM/PM is not read as month or minute; the
        // marker's case follows its first letter, "a/p" giving "a" or "p". It leaves afterHour
        // untouched.
        if (startsWithCI(pattern, pos, "AM/PM") || startsWithCI(pattern, pos, "A/P")) {
            const bool longForm = startsWithCI(pattern, pos, "AM/PM");
            const bool upper = pattern.at(pos).isUpper();
            QString marker = time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            if (!longForm)
                marker.truncate(1);
            out += upper ? marker : marker.toLower();
            pos += longForm ? 5 : 3;
            continue;
        }
        // d runs: 1 day, 2 padded day, 3 short weekday, 4 long weekday, 5 short date, 6 or more
        // long date.
        if (lower == QLatin1Char('d')) {
            run = runLength(pattern, pos);
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += twoDigits(date.day());
            else if (run == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (run == 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (run == 5)
                out += locale.toString(date, ShortDatePattern(locale));
            else
                out += locale.toString(date, QLocale::LongFormat);
        } else if (lower == QLatin1Char('m')) {
            run = runLength(pattern, pos);
            // Runs of one or two are minutes in minute context and months otherwise; three is a
            // short month name, four or more a long one, never minutes.
            if (run <= 2 && minuteContext(pattern, pos, run, afterHour))
                out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            else if (run == 1)
                out += QString::number(date.month());
            else if (run == 2)
                out += twoDigits(date.month());
            else if (run == 3)
                out += locale.monthName(date.month(), QLocale::ShortFormat);
            else
                out += locale.monthName(date.month(), QLocale::LongFormat);
        } else if (lower == QLatin1Char('n')) {
            run = runLength(pattern, pos);
            out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
        } else if (lower == QLatin1Char('y')) {
            run = runLength(pattern, pos);
            // A single y is the day of the year, so 1 March 2024 gives 61; yy is the padded last
            // two digits, three or more the full year.
            if (run == 1)
                out += QString::number(date.dayOfYear());
            else if (run == 2)
                out += twoDigits(date.year() % 100);
            else
                out += QString::number(date.year());
        } else if (lower == QLatin1Char('h')) {
            run = runLength(pattern, pos);
            int hour = time.hour();
            // On the 12-hour clock 0 becomes 12 and 13 becomes 1.
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += run == 1 ? QString::number(hour) : twoDigits(hour);
        } else if (lower == QLatin1Char('s')) {
            run = runLength(pattern, pos);
            out += run == 1 ? QString::number(time.second()) : twoDigits(time.second());
        } else if (lower == QLatin1Char('c')) {
            // c consumes one character, so "cc" writes the general date twice.
            out += generalDate(value, locale);
        } else if (c == QLatin1Char('/')) {
            out += dateSeparator(locale);
        } else if (c == QLatin1Char(':')) {
            out += timeSeparator(locale);
        } else {
            out += c;
        }
        // Only letters update afterHour, so the ":" in "h:mm" keeps it set for the m.
        if (lower.isLetter())
            afterHour = lower == QLatin1Char('h');
        pos += run;
    }
    return out;
}

QColor OleColorToColor(quint32 oleColor)
{
    // High bit clear: the low three bytes are red, green and blue, lowest byte first.
    if ((oleColor & 0x80000000u) == 0)
        return QColor(int(oleColor & 0xFF), int((oleColor >> 8) & 0xFF), int((oleColor >> 16) & 0xFF));

    // High bit set: only the low byte counts and picks a palette color from the table below; an
    // index not listed gives the Window color.
    const QPalette palette = QApplication::palette();
    switch (oleColor & 0xFF) {
    case 5:
        return palette.color(QPalette::Active, QPalette::Base);
    case 8:
        return palette.color(QPalette::Active, QPalette::Text);
    case 13:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case 14:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case 15:
        return palette.color(QPalette::Active, QPalette::Button);
    case 17:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    default:
        return palette.color(QPalette::Active, QPalette::Window);
    }
}

int TwipsToPixelsX(const QWidget* widget, int twips)
{
    // 1440 twips to the inch, rounded to the nearest pixel: at 96 dpi, 1440 twips is 96 pixels and
    // 15 twips one pixel.
    return int(std::lround(twips * widget->logicalDpiX() / 1440.0));
}

int TwipsToPixelsY(const QWidget* widget, int twips)
{
    return int(std::lround(twips * widget->logicalDpiY() / 1440.0));
}

double PixelsToTwipsX(const QWidget* widget, double pixels)
{
    return pixels * 1440.0 / widget->logicalDpiX();
}

double PixelsToTwipsY(const QWidget* widget, double pixels)
{
    return pixels * 1440.0 / widget->logicalDpiY();
}

QPoint PlacePopup(const QRect& controlRect, const QSize& panelSize, const QRect& screen)
{
    const int controlRight = controlRect.x() + controlRect.width();
    const int controlBottom = controlRect.y() + controlRect.height();
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();

    // Below the control unless the panel would pass the screen's bottom, then above it; the top is
    // not clamped to the screen.
    const int top = controlBottom + panelSize.height() > screenBottom ? controlRect.y() - panelSize.height()
                                                                      : controlBottom;
    int left;
    // A panel narrower than the control lines up with the control's right edge, or the screen's if
    // the control runs past it, and never starts left of the screen: control at x 100, width 200,
    // panel 150 gives 150.
    if (panelSize.width() < controlRect.width()) {
        left = screenRight < controlRight ? screenRight - panelSize.width() : controlRight - panelSize.width();
        left = std::max(left, screen.x());
    } else {
        left = std::max(controlRect.x(), screen.x());
        if (left + panelSize.width() > screenRight)
            left = screenRight - panelSize.width();
    }
    return QPoint(left, top);
}

} // namespace Utils
