#pragma once

#include "datewell/Export.h"

#include <QDate>

namespace datewell {

// Today's date as the control sees it. Tests pin it so that "today" does not move under them.
class DATEWELL_EXPORT Clock
{
public:
    static QDate today();
    // An invalid date removes the override and brings back the system clock.
    static void setTodayOverride(const QDate& date);
};

} // namespace datewell
