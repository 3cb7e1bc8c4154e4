#pragma once

// Where the settings database lives and what it holds. The program never creates the file: it is
// made by tools/classesdb at build time and ships in the program folder.
//
// Table Classes: class_name TEXT, class_time TEXT, class_show INTEGER (0 or 1); exactly ten rows,
//                edited in place, never added or removed. Stored order is line order.
// Table Teacher: teacher_name, school_name, grade, teacher_email, smtp_host (all TEXT, in that
//                column order); the first row is the teacher record, added on the first save.

#include "storage/dao/Database.h"

#include <QString>

namespace dao {

inline constexpr const char* kSettingsDatabaseName = "Classes.mdb";
inline constexpr int kClassRowCount = 10;

// The query of the classes that get a column in a new week, in stored order.
inline constexpr const char* kShownClassesQuery =
    "SELECT class_name, class_time FROM Classes WHERE class_show = True";

// The settings database in the program folder, found whatever the case of its name.
QString SettingsDatabasePath();

} // namespace dao
