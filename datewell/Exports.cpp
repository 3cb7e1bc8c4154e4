#include "datewell/ControlFactory.h"

#include <cstring>

#define DATEWELL_EXPORT __attribute__((visibility("default")))

namespace {
constexpr long kClassNotAvailable = static_cast<long>(0x80040111L);
}

extern "C" DATEWELL_EXPORT long DllGetClassObject(const char* className, void** factory)
{
    (void)className;
    if (factory)
        *factory = nullptr;
    return kClassNotAvailable;
}

extern "C" DATEWELL_EXPORT long DllRegisterServer()
{
    return 0;
}

extern "C" DATEWELL_EXPORT long DllUnregisterServer()
{
    return 0;
}

extern "C" DATEWELL_EXPORT long DllCanUnloadNow()
{
    return 0;
}
