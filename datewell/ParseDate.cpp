// Reading dates the way people type them: the day, month and year as numbers in the order of the
// locale's short date, one or two digits for day and month, one to four for the year, separated by
// the locale's date separator or by "/", "." or "-", optionally followed by a time of day. Written
// dates the locale spells out (its long date) and ISO dates are read as well.
#include "datewell/Utils.h"

#include <array>

namespace Utils {

namespace {

// Two-digit years fall into this hundred-year window.
constexpr int kWindowStart = 1930;

struct Number
{
    int value = 0;
    int digits = 0;
};

enum class Field
{
    Day,
    Month,
    Year,
};

// Text without the direction marks some locales put between the parts of a date.
QString withoutDirectionMarks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c != QChar(0x200E) && c != QChar(0x200F) && c != QChar(0x061C))
            out += c;
    }
    return out;
}

// Reads and consumes a run of decimal digits (of any script) at pos.
std::optional<Number> readNumber(QStringView text, qsizetype& pos)
{
    Number number;
    while (pos < text.size() && text[pos].isDigit()) {
        if (++number.digits > 4)
            return std::nullopt;
        number.value = number.value * 10 + text[pos].digitValue();
        ++pos;
    }
    if (number.digits == 0)
        return std::nullopt;
    return number;
}

void skipSpaces(QStringView text, qsizetype& pos)
{
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
}

// The order of day, month and year in the locale's short date pattern.
std::array<Field, 3> fieldOrder(const QLocale& locale)
{
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    std::array<Field, 3> order{Field::Month, Field::Day, Field::Year};
    int found = 0;
    bool quoted = false;
    bool seen[3] = {false, false, false};
    for (const QChar c : pattern) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        const int field = c == QLatin1Char('d') ? 0 : c == QLatin1Char('M') ? 1 : c == QLatin1Char('y') ? 2 : -1;
        if (field < 0 || seen[field])
            continue;
        seen[field] = true;
        if (found < 3)
            order[size_t(found++)] = Field(field);
    }
    return found == 3 ? order : std::array<Field, 3>{Field::Month, Field::Day, Field::Year};
}

// The usual separators and the punctuation of a locale's pattern (outside quoted text).
QString separatorsIn(const QString& pattern, QString separators)
{
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace() && !separators.contains(c))
            separators += c;
    }
    return separators;
}

// Characters that separate the parts of a typed date: the locale's own, "/", "." and "-".
QString dateSeparators(const QLocale& locale)
{
    return separatorsIn(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/.-"));
}

// Characters that separate hours, minutes and seconds: the locale's own, ":" and ".".
QString timeSeparators(const QLocale& locale)
{
    return separatorsIn(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":."));
}

int widenYear(const Number& year)
{
    if (year.digits > 2)
        return year.value;
    const int century = kWindowStart / 100 * 100;
    const int candidate = century + year.value;
    return candidate < kWindowStart ? candidate + 100 : candidate;
}

bool startsWithMarker(QStringView text, const QString& marker)
{
    return !marker.isEmpty() && text.startsWith(marker, Qt::CaseInsensitive);
}

bool endsWithMarker(QStringView text, const QString& marker)
{
    return !marker.isEmpty() && text.endsWith(marker, Qt::CaseInsensitive);
}

// A time of day typed as hours, minutes and optional seconds, with an optional AM or PM marker
// before or after it.
std::optional<QTime> parseTypedTime(QStringView input, const QLocale& locale)
{
    QStringView text = input.trimmed();
    const QString amMarkers[2] = {locale.amText(), QStringLiteral("AM")};
    const QString pmMarkers[2] = {locale.pmText(), QStringLiteral("PM")};
    int half = -1; // 0 morning, 1 afternoon
    for (int pm = 0; pm < 2 && half < 0; ++pm) {
        for (const QString& marker : pm ? pmMarkers : amMarkers) {
            if (startsWithMarker(text, marker)) {
                text = text.mid(marker.size()).trimmed();
                half = pm;
                break;
            }
            if (endsWithMarker(text, marker)) {
                text = text.chopped(marker.size()).trimmed();
                half = pm;
                break;
            }
        }
    }

    const QString separators = timeSeparators(locale);
    int parts[3] = {0, 0, 0};
    int count = 0;
    qsizetype pos = 0;
    while (count < 3) {
        const std::optional<Number> number = readNumber(text, pos);
        if (!number || number->digits > 2 || (count > 0 && number->digits != 2))
            return std::nullopt;
        parts[count++] = number->value;
        if (pos == text.size())
            break;
        if (!separators.contains(text[pos]))
            return std::nullopt;
        ++pos;
    }
    if (pos != text.size() || count < 2)
        return std::nullopt;

    int hour = parts[0];
    if (half >= 0) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (half == 1 ? 12 : 0);
    }
    const QTime time(hour, parts[1], parts[2]);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

std::optional<QTime> parseTime(const QString& text, const QLocale& locale)
{
    if (const std::optional<QTime> typed = parseTypedTime(text, locale))
        return typed;
    for (const QString& pattern : {LongTimePattern(locale), locale.timeFormat(QLocale::ShortFormat)}) {
        const QTime time = locale.toTime(text, pattern);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

// Day, month and year as numbers in the locale's order, then perhaps a time.
std::optional<QDateTime> parseNumericDate(const QString& input, const QLocale& locale)
{
    const QString text = withoutDirectionMarks(input);
    const QString separators = dateSeparators(locale);
    std::array<Number, 3> numbers;
    QChar separator;
    qsizetype pos = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        skipSpaces(text, pos);
        const std::optional<Number> number = readNumber(text, pos);
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
        skipSpaces(text, pos);
        if (i == numbers.size() - 1)
            break;
        if (pos == text.size() || !separators.contains(text[pos]))
            return std::nullopt;
        // The same separator between all three parts: "1/5-2024" is not a date.
        if (i == 0)
            separator = text[pos];
        else if (text[pos] != separator)
            return std::nullopt;
        ++pos;
    }
    // Some locales end their dates with the separator ("7.9.2001." or "2024. 3. 5.").
    if (pos < text.size() && text[pos] == separator)
        ++pos;

    int day = 0;
    int month = 0;
    int year = 0;
    const std::array<Field, 3> order = fieldOrder(locale);
    for (size_t i = 0; i < order.size(); ++i) {
        const Number& number = numbers[i];
        switch (order[i]) {
        case Field::Day:
            if (number.digits > 2)
                return std::nullopt;
            day = number.value;
            break;
        case Field::Month:
            if (number.digits > 2)
                return std::nullopt;
            month = number.value;
            break;
        case Field::Year:
            year = widenYear(number);
            break;
        }
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;

    const QString rest = text.mid(pos).trimmed();
    if (rest.isEmpty())
        return MakeDateValue(date);
    const std::optional<QTime> time = parseTime(rest, locale);
    if (!time)
        return std::nullopt;
    return MakeDateValue(date, *time);
}

// Dates the locale writes out in words, and ISO dates.
std::optional<QDateTime> parseWrittenDate(const QString& text, const QLocale& locale)
{
    for (const QString& pattern : {locale.dateFormat(QLocale::LongFormat), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = locale.toDate(text, pattern);
        if (date.isValid())
            return MakeDateValue(date);
    }
    // An ISO date and time is read as it stands, whatever the local zone makes of it.
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    if (t > 0) {
        const QDate date = QDate::fromString(text.left(t), Qt::ISODate);
        const QTime time = QTime::fromString(text.mid(t + 1), Qt::ISODate);
        if (date.isValid() && time.isValid())
            return MakeDateValue(date, time);
    }
    return std::nullopt;
}

} // namespace

std::optional<QDateTime> ParseDate(const QString& input, const QLocale& locale)
{
    const QString text = input.simplified();
    if (text.isEmpty())
        return std::nullopt;
    std::optional<QDateTime> parsed = parseNumericDate(text, locale);
    if (!parsed)
        parsed = parseWrittenDate(text, locale);
    if (!parsed || !InAutomationRange(parsed->date()))
        return std::nullopt;
    return parsed;
}

} // namespace Utils
