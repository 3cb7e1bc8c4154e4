/*
 * Reports whether a path names an existing regular file; empty paths and directories give false.
 */
#include "platform/FileExists.h"

#include <QFileInfo>

namespace platform {

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

} // namespace platform
