#include "platform/Registry.h"

#include "platform/MsgBox.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

namespace {

// The reader's buffer holds 255 characters including the terminating NUL.
constexpr int kValueBufferChars = 255;

const char* const kDefaultValueName = "@";

QString keyPath(RegRoot root, const QString& subKey)
{
    QString path = RegRootName(root);
    QString cleaned = subKey;
    cleaned.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = cleaned.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        path += QLatin1Char('/') + part;
    return path;
}

QString valueKey(const QString& valueName)
{
    return valueName.isEmpty() ? QString::fromLatin1(kDefaultValueName) : valueName;
}

bool keyExists(QSettings& store, const QString& path)
{
    store.beginGroup(path);
    const bool exists = !store.childKeys().isEmpty() || !store.childGroups().isEmpty();
    store.endGroup();
    return exists;
}

} // namespace

QString RegistryFilePath()
{
    const QByteArray overridden = qgetenv("PLANDECK_REGISTRY");
    if (!overridden.isEmpty())
        return QString::fromLocal8Bit(overridden);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/plandeck/registry.ini");
}

QString RegRootName(RegRoot root)
{
    switch (root) {
    case RegRoot::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegRoot::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RegRoot::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegRoot::Users:
        return QStringLiteral("HKEY_USERS");
    }
    return QString();
}

bool RegParseRoot(const QString& name, RegRoot* root)
{
    static const struct
    {
        const char* longName;
        const char* shortName;
        RegRoot root;
    } roots[] = {
        {"HKEY_CLASSES_ROOT", "HKCR", RegRoot::ClassesRoot},
        {"HKEY_CURRENT_USER", "HKCU", RegRoot::CurrentUser},
        {"HKEY_LOCAL_MACHINE", "HKLM", RegRoot::LocalMachine},
        {"HKEY_USERS", "HKU", RegRoot::Users},
    };
    for (const auto& entry : roots) {
        if (name.compare(QLatin1String(entry.longName), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String(entry.shortName), Qt::CaseInsensitive) == 0) {
            *root = entry.root;
            return true;
        }
    }
    return false;
}

QString RegGetString(RegRoot root, const QString& subKey, const QString& valueName)
{
    QSettings store(RegistryFilePath(), QSettings::IniFormat);
    const QString path = keyPath(root, subKey);
    if (!keyExists(store, path))
        return QString();

    QString result;
    const QVariant value = store.value(path + QLatin1Char('/') + valueKey(valueName));
    if (value.isValid()) {
        const QString text = value.toString();
        // The query reports the length including the NUL; only lengths above 1 that fit count.
        const int lengthWithNul = int(text.size()) + 1;
        if (lengthWithNul <= kValueBufferChars && lengthWithNul > 1)
            result = text;
    }

    if (store.status() != QSettings::NoError)
        MsgBox(QStringLiteral("RegCloseKey Failed: ") + subKey, vbCritical);
    return result;
}

bool RegClassValueExists(const QString& subKey, const QString& valueName)
{
    return !RegGetString(RegRoot::ClassesRoot, subKey, valueName).isEmpty();
}

bool RegValueExists(const QString& fullValuePath)
{
    const int firstSeparator = fullValuePath.indexOf(QLatin1Char('\\'));
    const int lastSeparator = fullValuePath.lastIndexOf(QLatin1Char('\\'));
    if (firstSeparator <= 0)
        return false;
    RegRoot root;
    if (!RegParseRoot(fullValuePath.left(firstSeparator), &root))
        return false;
    const QString subKey = fullValuePath.mid(firstSeparator + 1, lastSeparator - firstSeparator - 1);
    const QString valueName = fullValuePath.mid(lastSeparator + 1);

    QSettings store(RegistryFilePath(), QSettings::IniFormat);
    if (store.status() != QSettings::NoError)
        return false;
    return store.contains(keyPath(root, subKey) + QLatin1Char('/') + valueKey(valueName));
}

bool RegSetString(RegRoot root, const QString& subKey, const QString& valueName, const QString& value)
{
    const QString file = RegistryFilePath();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings store(file, QSettings::IniFormat);
    store.setValue(keyPath(root, subKey) + QLatin1Char('/') + valueKey(valueName), value);
    store.sync();
    return store.status() == QSettings::NoError;
}

bool RegDeleteKey(RegRoot root, const QString& subKey)
{
    QSettings store(RegistryFilePath(), QSettings::IniFormat);
    store.remove(keyPath(root, subKey));
    store.sync();
    return store.status() == QSettings::NoError;
}

} // namespace platform
