#pragma once

#include <QString>

namespace platform {

// A small hierarchical store standing in for the system registry. It lives in one INI file:
// $PLANDECK_REGISTRY when set, otherwise plandeck/registry.ini under the user's config folder.
//
// File layout (other programs, datewell among them, write it directly): the value "Name" of the
// key ROOT\Sub\Key is the INI key "ROOT/Sub/Key/Name"; a key's default value (the empty value
// name) is stored under the name "@". Roots are spelt out: HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,
// HKEY_LOCAL_MACHINE, HKEY_USERS.
enum class RegRoot
{
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
};

QString RegistryFilePath();
QString RegRootName(RegRoot root);
bool RegParseRoot(const QString& name, RegRoot* root);

// Reads a string value. A key that cannot be opened gives "" silently. A value of 255 characters
// or more does not fit the reader's buffer and also gives "". When the store cannot be closed
// cleanly (a damaged file) "RegCloseKey Failed: " + subKey is shown, and the value read is still
// returned.
QString RegGetString(RegRoot root, const QString& subKey, const QString& valueName);

// RegGetString under HKEY_CLASSES_ROOT; true when the result is not empty.
bool RegClassValueExists(const QString& subKey, const QString& valueName);

// Takes one path holding root, key and value name ("HKEY_LOCAL_MACHINE\SOFTWARE\X\Version"; a
// trailing "\" names the key's default value) and tells whether the value can be read.
bool RegValueExists(const QString& fullValuePath);

// Writing, for first start, component registration and tests. Each write replaces the store file
// atomically and keeps every other value in it. False, with a reason that names the file in
// *error when given, when the file could not be written; it is then unchanged.
bool RegSetString(RegRoot root, const QString& subKey, const QString& valueName, const QString& value,
                  QString* error = nullptr);
bool RegDeleteKey(RegRoot root, const QString& subKey, QString* error = nullptr);

} // namespace platform
