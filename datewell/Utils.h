#pragma once

#include "datewell/Export.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>
#include <optional>

class QWidget;

// Date arithmetic, formatting and parsing, colours and geometry shared by the control's parts.
namespace Utils {

// Number of days of a month; months outside 1 to 12 count 30 days.
DATEWELL_EXPORT short DaysInMonth(short month, short year);

// The automation date range: years 100 to 9999.
DATEWELL_EXPORT bool InAutomationRange(const QDate& date);

// The control's dates are calendar days with a wall-clock time of day, belonging to no time zone.
// They are held as QDateTime in Qt::UTC, which has neither gaps nor repeated hours: every day of
// the calendar exists there, while a local midnight may not (daylight saving that starts at
// midnight, a zone that skipped a whole day). A time of 00:00 means no time of day.
DATEWELL_EXPORT QDateTime MakeDateValue(const QDate& date, const QTime& time = QTime(0, 0));

// A date value as the control hands it to its host: a QDate when it carries no time of day;
// otherwise a QDateTime with the same date and time, in local time when that wall-clock time
// exists in the local zone, else in Qt::UTC.
DATEWELL_EXPORT QVariant ToHostValue(const QDateTime& value);

// An automation date (days since 30 December 1899, the fraction being the time of day) as a date
// value; nullopt outside the automation range or for values that are not finite.
DATEWELL_EXPORT std::optional<QDateTime> FromAutomationDate(double days);

// A value the control takes as a date: a QDate, a QDateTime (its date and time as they read, even
// a local time that does not exist in the local zone), a number (an automation date) or text that
// parses as a date; as a date value, or nullopt for anything else and for dates outside the
// automation range.
DATEWELL_EXPORT std::optional<QDateTime> ToDateValue(const QVariant& value);

// Formats with a date pattern in the conventional letter notation ("d", "dd", "ddd", "dddd", "m" to
// "mmmm", "yy", "yyyy", "h", "hh", "n"/"nn" or "m" after an hour for minutes, "s", "AM/PM", "/" and
// ":" as the locale's separators, quoted or backslash-escaped literals). An empty pattern gives the
// general date: the short date with a four-digit year, and the time only when there is one.
DATEWELL_EXPORT QString FormatDate(const QDateTime& value, const QString& pattern,
                                   const QLocale& locale = QLocale());

// Parses text the way people type dates in the locale: day, month and year as numbers in the
// order of its short date ("7.9.2001" in German, "2001/9/7" in Japanese, "1/1/100" in American
// English), separated by its date separator, "/", "." or "-"; one or two digits for day and month;
// years of one or two digits fall in 1930 to 2029, longer ones stand as typed; a time of day may
// follow. The locale's long date and ISO dates are read too. Gives a date value, or nullopt for
// text that is no date, for non-existent dates such as 30 February and outside years 100 to 9999.
DATEWELL_EXPORT std::optional<QDateTime> ParseDate(const QString& text, const QLocale& locale = QLocale());

// The locale's time pattern with seconds and without a time zone.
QString LongTimePattern(const QLocale& locale = QLocale());

// The locale's short date pattern with a two-digit year widened to four digits.
DATEWELL_EXPORT QString ShortDatePattern(const QLocale& locale = QLocale());

// An OLE_COLOR: 0x00BBGGRR, or 0x800000nn for the system colour nn.
DATEWELL_EXPORT QColor OleColorToColor(quint32 oleColor);

// System colour indices the control uses.
constexpr quint32 kSysWindow = 0x80000005;
constexpr quint32 kSysWindowText = 0x80000008;
constexpr quint32 kSysHighlight = 0x8000000D;
constexpr quint32 kSysHighlightText = 0x8000000E;
constexpr quint32 kSysGrayText = 0x80000011;

// Twips (1/1440 inch) to pixels at the widget's resolution, rounded.
DATEWELL_EXPORT int TwipsToPixelsX(const QWidget* widget, int twips);
DATEWELL_EXPORT int TwipsToPixelsY(const QWidget* widget, int twips);
DATEWELL_EXPORT double PixelsToTwipsY(const QWidget* widget, double pixels);
DATEWELL_EXPORT double PixelsToTwipsX(const QWidget* widget, double pixels);

// Where a drop-down panel of the given size goes for a control occupying controlRect, on a screen
// with the given geometry (all in screen pixels): below the control, or above it when it would
// pass the screen's bottom; left edges aligned, or right edges when the panel is narrower than
// the control; kept on the screen horizontally.
DATEWELL_EXPORT QPoint PlacePopup(const QRect& controlRect, const QSize& panelSize, const QRect& screen);

} // namespace Utils
