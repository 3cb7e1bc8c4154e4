/*
 * Resolves the settings database's file name against the program folder.
 */
#include "storage/dao/SettingsDatabase.h"

#include "platform/ProgramFolder.h"

namespace dao {

QString SettingsDatabasePath()
{
    return platform::ResolveInProgramFolder(QString::fromLatin1(kSettingsDatabaseName));
}

} // namespace dao
