/*
 * Finds the library a control class is registered to in the registry, loads it with QLibrary, and
 * calls its exported entry points by name through the factory header's function types.
 * CreateControl goes from the registry, to a file check, to loading, to DllGetClassObject, to the
 * factory's CreateInstance. EnsureControlLibraryRegistered keeps a registration that already
 * resolves to the given file, and otherwise calls DllRegisterServer and reads the registry again.
 * Both fill the optional error string and return null or false on the first failing step.
 */
#include "platform/CreateControl.h"

#include "platform/FileExists.h"
#include "platform/Registry.h"

// The library's binary contract, for its factory and entry-point types only: nothing is linked.
#include "datewell/include/datewell/ControlFactory.h"

#include <QFileInfo>
#include <QLibrary>

namespace platform {

namespace {

using GetClassObjectFn = decltype(&DllGetClassObject);
using RegisterServerFn = decltype(&DllRegisterServer);

// The error text is optional: a caller that passes no string gets only the null or false result.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString registeredLibrary(const QString& className)
{
    // Both callers treat an empty result as "not registered", whether the key or its value is
    // absent.
    return RegGetString(RegRoot::ClassesRoot, className + QStringLiteral("\\InprocServer32"), QString());
}

QString hex(long code)
{
    // Masking to 32 bits keeps a negative code from showing as a sign-extended 64-bit value. For
    // example, -2147467259 prints as 0x80004005, and zero prints as 0x00000000.
    return QStringLiteral("0x%1").arg(static_cast<unsigned long>(code) & 0xFFFFFFFFul, 8, 16, QLatin1Char('0'));
}

// Paths name the same file when they resolve to it through links (libdatewell.so is a link to the
// versioned file in the build tree).
bool sameFile(const QString& a, const QString& b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // An empty canonical path means the first file cannot be resolved. Returning false then keeps
    // two missing paths from counting as the same file.
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

QWidget* CreateControl(const QString& className, QWidget* parent, QString* error)
{
    const QString path = registeredLibrary(className);
    if (path.isEmpty()) {
        setError(error, QStringLiteral("The control \"%1\" is not registered.").arg(className));
        return nullptr;
    }
    // Checking the file first gives a clear message when the registry still names a deleted
    // library, instead of the loader's error.
    if (!FileExists(path)) {
        setError(error, QStringLiteral("The library of the control \"%1\" is missing: %2").arg(className, path));
        return nullptr;
    }
    // QLibrary's destructor does not unload, so the library stays loaded after this function
    // returns, together with the control's code.
    QLibrary library(path);
    if (!library.load()) {
        setError(error, QStringLiteral("The library of the control \"%1\" cannot be loaded: %2")
                            .arg(className, library.errorString()));
        return nullptr;
    }
    const auto getClassObject = reinterpret_cast<GetClassObjectFn>(library.resolve("DllGetClassObject"));
    if (!getClassObject) {
        setError(error, QStringLiteral("%1 is not a control library.").arg(path));
        return nullptr;
    }
    void* factory = nullptr;
    const QByteArray name = className.toUtf8();
    const long result = getClassObject(name.constData(), &factory);
    // A success code with a null factory also fails. The message then shows 0x00000000.
    if (result != 0 || !factory) {
        setError(error, QStringLiteral("The library %1 does not provide the control \"%2\" (%3).")
                            .arg(path, className, hex(result)));
        return nullptr;
    }
    QWidget* control = static_cast<ControlFactory*>(factory)->CreateInstance(parent);
    if (!control)
        setError(error, QStringLiteral("The control \"%1\" could not be created.").arg(className));
    return control;
}

bool EnsureControlLibraryRegistered(const QString& libraryPath, const QString& className, QString* error)
{
    const QString registered = registeredLibrary(className);
    // When the registry already names this very file, nothing is loaded. Any other registered
    // path, or a missing one, is replaced by registering again.
    if (!registered.isEmpty() && FileExists(registered) && sameFile(registered, libraryPath))
        return true;

    QLibrary library(libraryPath);
    if (!library.load()) {
        setError(error, QStringLiteral("The control library %1 cannot be loaded: %2")
                            .arg(libraryPath, library.errorString()));
        return false;
    }
    const auto registerServer = reinterpret_cast<RegisterServerFn>(library.resolve("DllRegisterServer"));
    if (!registerServer) {
        setError(error, QStringLiteral("%1 is not a control library.").arg(libraryPath));
        return false;
    }
    const long result = registerServer();
    // Reading the registry again confirms that this class got registered, not just that the call
    // reported success.
    if (result != 0 || registeredLibrary(className).isEmpty()) {
        setError(error, QStringLiteral("The control library %1 could not register \"%2\" (%3).")
                            .arg(libraryPath, className, hex(result)));
        return false;
    }
    return true;
}

} // namespace platform
