/*
 * Today for the control: a pinned date while one is set, otherwise the system's current local
 * date.
 */
#include "datewell/Clock.h"

namespace datewell {

namespace {
QDate& todayOverride()
{
    static QDate date;
    return date;
}
} // namespace

QDate Clock::today()
{
    return todayOverride().isValid() ? todayOverride() : QDate::currentDate();
}

void Clock::setTodayOverride(const QDate& date)
{
    todayOverride() = date;
}

} // namespace datewell
