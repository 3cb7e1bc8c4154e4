// Self-registration: the library records its classes and type library, with its own path, in the
// registry stand-in that hosts read to find it. The stand-in is an INI file ($PLANDECK_REGISTRY,
// or plandeck/registry.ini under the user's config folder) in which the value "Name" of the key
// ROOT\Sub\Key is the entry "ROOT/Sub/Key/Name" and a key's default value is named "@".
#include "datewell/Export.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <dlfcn.h>

extern "C" long DllRegisterServer();

namespace {

constexpr long kOk = 0;
// SELFREG_E_CLASS: the classes could not be registered (or unregistered).
constexpr long kSelfRegClassError = static_cast<long>(0x80040201L);

const char* const kClasses[] = {"TamarinCalendar2.Calendar", "TamarinCalendar2.prpCalendar"};
const QString kClassesRoot = QStringLiteral("HKEY_CLASSES_ROOT/");
const QString kTypeLibKey = QStringLiteral("HKEY_CLASSES_ROOT/TypeLib/TamarinCalendar2");

QString registryFile()
{
    const QByteArray overridden = qgetenv("PLANDECK_REGISTRY");
    if (!overridden.isEmpty())
        return QString::fromLocal8Bit(overridden);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/plandeck/registry.ini");
}

QString libraryPath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

} // namespace

extern "C" DATEWELL_EXPORT long DllRegisterServer()
{
    const QString path = libraryPath();
    if (path.isEmpty())
        return kSelfRegClassError;
    const QString file = registryFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings store(file, QSettings::IniFormat);
    for (const char* className : kClasses) {
        const QString key = kClassesRoot + QLatin1String(className);
        store.setValue(key + QStringLiteral("/@"), QLatin1String(className));
        store.setValue(key + QStringLiteral("/InprocServer32/@"), path);
    }
    store.setValue(kTypeLibKey + QStringLiteral("/1.0/@"), QStringLiteral("TamarinCalendar2"));
    store.setValue(kTypeLibKey + QStringLiteral("/1.0/1033/@"), path);
    store.sync();
    return store.status() == QSettings::NoError ? kOk : kSelfRegClassError;
}

extern "C" DATEWELL_EXPORT long DllUnregisterServer()
{
    QSettings store(registryFile(), QSettings::IniFormat);
    for (const char* className : kClasses)
        store.remove(kClassesRoot + QLatin1String(className));
    store.remove(kTypeLibKey);
    store.sync();
    return store.status() == QSettings::NoError ? kOk : kSelfRegClassError;
}
