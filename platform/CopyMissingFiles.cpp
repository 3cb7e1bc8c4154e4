/*
 * Fills a folder with the files it lacks from another without touching what it already has.
 * CopyMissingFiles lists every file under the source recursively, sorts the relative paths, skips
 * any destination name that already exists in any form, makes missing folders and hands each copy
 * to copyAside. copyAside streams the file in 64 KiB pieces into a QSaveFile, which writes beside
 * the target and renames it in place on commit. The first failure stops the run, leaving earlier
 * copies in place.
 */
#include "platform/CopyMissingFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace {

constexpr qint64 kChunk = 64 * 1024;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Copies source to target through a file written aside and renamed into place.
bool copyAside(const QString& source, const QString& target, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("%1 cannot be read: %2").arg(source, in.errorString()));
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("%1 cannot be written: %2").arg(target, out.errorString()));
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        // An empty piece without a read error is an end of file, not a failure.
        if (chunk.isEmpty() && in.error() != QFile::NoError) {
            setError(error, QStringLiteral("%1 cannot be read: %2").arg(source, in.errorString()));
            return false;
        }
        if (out.write(chunk) != chunk.size())
            break;
    }
    // Set before commit so the renamed file is owner read-write and readable by group and others.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!out.commit()) {
        setError(error, QStringLiteral("%1 cannot be written: %2").arg(target, out.errorString()));
        return false;
    }
    return true;
}

} // namespace

bool CopyMissingFiles(const QString& from, const QString& to, QStringList* copied, QString* error)
{
    const QDir source(from);
    if (!source.exists()) {
        setError(error, QStringLiteral("The folder %1 does not exist.").arg(from));
        return false;
    }
    const QDir target(to);
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(to)) {
        setError(error, QStringLiteral("The folder %1 cannot be made.").arg(to));
        return false;
    }

    // Sorted so that copies happen in a stable order whatever the file system lists first.
    QStringList files;
    // Lists only files, hidden ones included, so empty source folders are not recreated.
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << source.relativeFilePath(it.next());
    files.sort();

    for (const QString& relative : files) {
        const QString destination = target.filePath(relative);
        // A name that exists in any form (file, folder, dangling link) belongs to the user.
        if (QFileInfo(destination).exists() || QFileInfo(destination).isSymLink())
            continue;
        if (!QDir().mkpath(QFileInfo(destination).absolutePath())) {
            setError(
                error,
                QStringLiteral("The folder %1 cannot be made.").arg(QFileInfo(destination).absolutePath()));
            return false;
        }
        if (!copyAside(source.filePath(relative), destination, error))
            return false;
        if (copied)
            *copied << relative;
    }
    return true;
}

} // namespace platform
