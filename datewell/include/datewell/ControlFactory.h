#pragma once

// The binary contract of the datewell library. A host loads libdatewell.so, resolves
// DllGetClassObject and asks it for a class by name.

class QWidget;

struct ControlFactory
{
    QWidget* (*CreateInstance)(QWidget* parent);
};

extern "C" {
// S_OK (0) and *factory set for "TamarinCalendar2.Calendar" and "TamarinCalendar2.prpCalendar";
// CLASS_E_CLASSNOTAVAILABLE (0x80040111) and *factory null for any other name.
long DllGetClassObject(const char* className, void** factory);
long DllRegisterServer();
long DllUnregisterServer();
// 0 when no control is alive, 1 otherwise.
long DllCanUnloadNow();
}
