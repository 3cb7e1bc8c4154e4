// The entry points a host resolves by name after loading the library.
#include "datewell/Calendar.h"
#include "datewell/ControlFactory.h"
#include "datewell/Export.h"
#include "datewell/LiveControls.h"
#include "datewell/prpCalendar.h"

#include <cstring>

namespace {

constexpr long kOk = 0;
constexpr long kClassNotAvailable = static_cast<long>(0x80040111L);

QWidget* createCalendar(QWidget* parent)
{
    // A new control gets its initial property values before the host sees it.
    auto* control = new Calendar(parent);
    control->InitProperties();
    return control;
}

QWidget* createPropertyPage(QWidget* parent)
{
    return new prpCalendar(parent);
}

ControlFactory g_calendarFactory{&createCalendar};
ControlFactory g_propertyPageFactory{&createPropertyPage};

} // namespace

// Clears *factory before the name checks, so every failure leaves it null; names must match
// exactly, case included, and any other name is refused.
extern "C" DATEWELL_EXPORT long DllGetClassObject(const char* className, void** factory)
{
    if (!factory)
        return kClassNotAvailable;
    *factory = nullptr;
    if (!className)
        return kClassNotAvailable;
    if (std::strcmp(className, "TamarinCalendar2.Calendar") == 0)
        *factory = &g_calendarFactory;
    else if (std::strcmp(className, "TamarinCalendar2.prpCalendar") == 0)
        *factory = &g_propertyPageFactory;
    return *factory ? kOk : kClassNotAvailable;
}

// Zero, meaning the host may unload the library, only while no control counted by LiveControls is
// alive; one otherwise.
extern "C" DATEWELL_EXPORT long DllCanUnloadNow()
{
    return datewell::LiveControls::count() == 0 ? 0 : 1;
}
