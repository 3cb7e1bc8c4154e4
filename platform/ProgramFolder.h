#pragma once

#include <QString>

namespace platform {

// The folder every data file, temporary file and clip lives in. PLANDECK_FOLDER names it when set
// (tests and portable setups use it). Otherwise a self-contained program folder (the build tree's
// bin/, or any folder holding the program and its files) is the executable's own folder, and an
// installed program uses the user's data folder (~/.local/share/Plandeck), because the folder
// it is installed in is not the user's to write.
QString ProgramFolder();

// ProgramFolder() joined with a file name.
QString ProgramPath(const QString& fileName);

// Looks up fileName in the program folder without regard to case, so that a caller asking for
// "lessons.xls" finds "Lessons.xls". Returns the path of the existing file, or the path built from
// fileName as given when no file matches.
QString ResolveInProgramFolder(const QString& fileName);

} // namespace platform
