#include "platform/Registry.h"

#include "platform/AtomicFile.h"
#include "platform/MsgBox.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <functional>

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

// ---- Writing the store. QSettings would write it through QSaveFile, which renames a file it
// could not flush (a full disk) over the store and reports success; the store is written here in
// the same INI form instead, through AtomicFile.

// How long a write waits for another writer of the store (the control library registering itself).
constexpr int kWriterLockMilliseconds = 5000;

bool isHexDigit(QChar ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// A key as QSettings spells it in an INI file: "/" as "\", other characters outside [A-Za-z0-9_.-]
// as %XX or %UXXXX.
QByteArray iniKey(const QString& key)
{
    QByteArray out;
    for (const QChar ch : key) {
        const char16_t c = ch.unicode();
        if (c == u'/')
            out += '\\';
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                 c == u'_' || c == u'-' || c == u'.')
            out += char(c);
        else if (c <= 0xFF)
            out += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

// A text as a quoted INI value that QSettings reads back as that same text.
QByteArray iniQuoted(QString text)
{
    // QSettings reads a leading "@" as a type marker; "@@" stands for a plain "@".
    if (text.startsWith(u'@'))
        text.prepend(u'@');
    QString out(u'"');
    bool escapeHexDigit = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (escapeHexDigit && isHexDigit(ch)) {
            // A digit after a \x escape would be read as part of it.
            out += QStringLiteral("\\x") + QString::number(c, 16);
            continue;
        }
        escapeHexDigit = false;
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += ch;
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else if (c < 0x20) {
            out += QStringLiteral("\\x") + QString::number(c, 16);
            escapeHexDigit = true;
        } else {
            out += ch;
        }
    }
    out += u'"';
    return out.toUtf8();
}

QByteArray iniValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList) {
        QByteArrayList items;
        for (const QString& item : value.toStringList())
            items << iniQuoted(item);
        return items.join(", ");
    }
    return iniQuoted(value.toString());
}

// The whole store as an INI file: the first part of each key names its section.
QByteArray iniText(const QMap<QString, QVariant>& values)
{
    QMap<QString, QByteArray> sections;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        const QString section = slash < 0 ? QStringLiteral("General") : it.key().left(slash);
        sections[section] += iniKey(it.key().mid(slash + 1)) + '=' + iniValue(it.value()) + '\n';
    }
    QByteArray text;
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (!text.isEmpty())
            text += '\n';
        text += '[' + iniKey(it.key()) + "]\n" + it.value();
    }
    return text;
}

// Reads every value of the store, lets change() alter them and replaces the store file with the
// result. A store that cannot be read is not rewritten: its values would be lost.
bool rewriteStore(const std::function<void(QMap<QString, QVariant>&)>& change, QString* error)
{
    const QString file = RegistryFilePath();
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("The registry file %1 could not be written: %2").arg(file, reason);
        return false;
    };
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Writers through QSettings take this lock; when it cannot be made at all, the write below
    // tells why.
    QLockFile writers(file + QStringLiteral(".lock"));
    if (!writers.tryLock(kWriterLockMilliseconds) && writers.error() == QLockFile::LockFailedError)
        return fail(QStringLiteral("another program keeps it locked."));

    QMap<QString, QVariant> values;
    {
        QSettings store(file, QSettings::IniFormat);
        if (store.status() != QSettings::NoError)
            return fail(QStringLiteral("it cannot be read."));
        for (const QString& key : store.allKeys())
            values.insert(key, store.value(key));
    }
    change(values);
    QString reason;
    if (!WriteFileAtomically(file, iniText(values), &reason))
        return fail(reason);
    return true;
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

bool RegSetString(RegRoot root, const QString& subKey, const QString& valueName, const QString& value,
                  QString* error)
{
    const QString key = keyPath(root, subKey) + QLatin1Char('/') + valueKey(valueName);
    return rewriteStore([&](QMap<QString, QVariant>& values) { values.insert(key, value); }, error);
}

bool RegDeleteKey(RegRoot root, const QString& subKey, QString* error)
{
    const QString path = keyPath(root, subKey);
    return rewriteStore(
        [&](QMap<QString, QVariant>& values) {
            values.removeIf([&](const auto& entry) {
                return entry.key() == path || entry.key().startsWith(path + QLatin1Char('/'));
            });
        },
        error);
}

} // namespace platform
