/*
 * Writes the settings the week operations read: the class rows, a teacher record and a registry
 * entry. Each writer opens the settings database itself and closes it before returning.
 */
#include "WeekFixtures.h"

#include "platform/Registry.h"
#include "storage/dao/Dao.h"

void WriteClasses(const QList<ClassRow>& classes)
{
    dao::Database database = dao::OpenDatabase(dao::SettingsDatabasePath());
    dao::Recordset rows = database.OpenRecordset(QStringLiteral("Classes"));
    rows.MoveFirst();
    // The table's own rows set the count. Rows past the given list are reset to an empty, hidden
    // ClassRow, and list entries past the last row are ignored.
    for (int i = 0; !rows.Eof(); ++i, rows.MoveNext()) {
        const ClassRow row = i < classes.size() ? classes[i] : ClassRow();
        rows.Edit();
        rows.SetValue(QStringLiteral("class_name"), row.name);
        rows.SetValue(QStringLiteral("class_time"), row.time);
        rows.SetValue(QStringLiteral("class_show"), row.shown);
        rows.Update();
    }
    rows.Close();
    database.Close();
}

void WriteTeacher(const QString& name, const QString& school, const QString& grade)
{
    dao::Database database = dao::OpenDatabase(dao::SettingsDatabasePath());
    dao::Recordset teacher = database.OpenRecordset(QStringLiteral("Teacher"));
    teacher.AddNew();
    // Teacher fields are set by column position, not by name.
    teacher.SetValue(0, name);
    teacher.SetValue(1, school);
    teacher.SetValue(2, grade);
    teacher.Update();
    teacher.Close();
    database.Close();
}

void RegisterSpreadsheet()
{
    // Sets the default value (empty value name) of that key under the classes root.
    platform::RegSetString(platform::RegRoot::ClassesRoot, QStringLiteral("Excel.Sheet\\CurVer"), QString(),
                           QStringLiteral("Excel.Sheet.8"));
}
