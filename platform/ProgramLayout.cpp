#include "platform/ProgramLayout.h"

#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The relative paths from the installed bin folder to the shipped files and to the library
// folder, and the library's file name; the build passes them in (see platform/CMakeLists.txt).
#ifndef PLANDECK_BIN_TO_SHIPPED
#error "PLANDECK_BIN_TO_SHIPPED must name the shipped-files folder relative to the bin folder"
#endif
#ifndef PLANDECK_BIN_TO_LIBDIR
#error "PLANDECK_BIN_TO_LIBDIR must name the library folder relative to the bin folder"
#endif
#ifndef PLANDECK_CONTROL_LIBRARY
#error "PLANDECK_CONTROL_LIBRARY must name the installed control library file"
#endif

namespace platform {

ProgramLayout LayoutForExecutableFolder(const QString& executableFolder)
{
    const QDir bin(executableFolder);
    const QString shipped = QDir::cleanPath(bin.filePath(QStringLiteral(PLANDECK_BIN_TO_SHIPPED)));
    ProgramLayout layout;
    if (!QFileInfo(shipped).isDir())
        return layout;
    layout.installed = true;
    layout.shippedFolder = shipped;
    layout.controlLibrary =
        QDir::cleanPath(bin.filePath(QStringLiteral(PLANDECK_BIN_TO_LIBDIR "/" PLANDECK_CONTROL_LIBRARY)));
    return layout;
}

const ProgramLayout& CurrentLayout()
{
    static const ProgramLayout layout = LayoutForExecutableFolder(QCoreApplication::applicationDirPath());
    return layout;
}

QString ControlLibraryPath()
{
    const ProgramLayout& layout = CurrentLayout();
    if (layout.installed)
        return layout.controlLibrary;
    return ProgramPath(QStringLiteral("libdatewell.so"));
}

} // namespace platform
