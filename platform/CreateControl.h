#pragma once

#include <QString>

class QWidget;

namespace platform {

// Creates a control by its class name, as a host does with an in-process control server: the
// registry's HKEY_CLASSES_ROOT\<className>\InprocServer32 default value names the library, the
// library is loaded and asked for the class through DllGetClassObject, and the class's factory
// creates the control as a child of parent. The library stays loaded for the rest of the run.
// Returns null, with the reason in *error when given, when the class is not registered, its
// library is missing or cannot be loaded, or the library does not know the class.
QWidget* CreateControl(const QString& className, QWidget* parent, QString* error = nullptr);

// Makes sure className is registered to the library at libraryPath: when the registry names no
// library for it, one that no longer exists, or another file (a build tree's copy, another
// installation's), that library is loaded and its DllRegisterServer is called, so the program
// creates its controls from the library it ships with. Returns true when the class is registered
// afterwards.
bool EnsureControlLibraryRegistered(const QString& libraryPath,
                                    const QString& className = QStringLiteral("TamarinCalendar2.Calendar"),
                                    QString* error = nullptr);

} // namespace platform
