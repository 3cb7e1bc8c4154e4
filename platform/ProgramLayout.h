#pragma once

#include <QString>

namespace platform {

// Where the running program finds the parts it ships, decided from the executable's folder.
//
// An installed program sits in <prefix>/bin and finds its shipped files (template.xls, the empty
// Classes.mdb, help, clips, start page) in <prefix>/share/plandeck and the date-picker library in
// <prefix>/lib/<multiarch>; the relative paths between these folders are fixed when the program
// is built, so an installation works wherever its prefix is (a package unpacked into a scratch
// root included). Any other executable folder is a self-contained program folder (the build
// tree's bin/) that holds everything itself.
struct ProgramLayout
{
    // True for an installed program: its shipped-files folder exists beside its bin folder.
    bool installed = false;
    // The read-only folder of shipped files a user's program folder is made from; empty for a
    // self-contained program folder, which needs no seeding.
    QString shippedFolder;
    // The date-picker control library the program registers and creates its calendar from. Empty
    // for a self-contained folder: the library is then the program folder's libdatewell.so.
    QString controlLibrary;
};

// The layout for a program whose executable is in executableFolder.
ProgramLayout LayoutForExecutableFolder(const QString& executableFolder);

// The layout of the running program (computed once).
const ProgramLayout& CurrentLayout();

// The control library this program registers: the installed library, or libdatewell.so in the
// program folder.
QString ControlLibraryPath();

} // namespace platform
