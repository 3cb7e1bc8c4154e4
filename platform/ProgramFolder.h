#pragma once

#include <QString>

namespace platform {

// The folder every data file, temporary file and clip lives in: the folder of the running
// executable, or the folder named by PLANDECK_FOLDER (tests and portable installs use it).
QString ProgramFolder();

// ProgramFolder() joined with a file name.
QString ProgramPath(const QString& fileName);

// Looks up fileName in the program folder without regard to case, so that a caller asking for
// "lessons.xls" finds "Lessons.xls". Returns the path of the existing file, or the path built from
// fileName as given when no file matches.
QString ResolveInProgramFolder(const QString& fileName);

} // namespace platform
