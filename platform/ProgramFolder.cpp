/*
 * Picks the program folder from the PLANDECK_FOLDER override, then the installed layout, then the
 * executable's folder, and builds paths in it. The environment is read on every call, so a changed
 * override takes effect at once.
 */
#include "platform/ProgramFolder.h"

#include "platform/ProgramLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString ProgramFolder()
{
    const QByteArray overridden = qgetenv("PLANDECK_FOLDER");
    if (!overridden.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(overridden));
    if (CurrentLayout().installed)
        return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

QString ProgramPath(const QString& fileName)
{
    return ProgramFolder() + QLatin1Char('/') + fileName;
}

QString ResolveInProgramFolder(const QString& fileName)
{
    const QDir folder(ProgramFolder());
    // Hidden files are listed too. The first case-insensitive match wins, and with none the name
    // is used as given.
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return folder.filePath(fileName);
}

} // namespace platform
