#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Tries this many random names before giving up on making a temporary file.
constexpr int kNameAttempts = 64;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The file a write replaces: the target itself, or the file a symbolic link points to.
QString resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString pointed = info.symLinkTarget();
        if (!pointed.isEmpty())
            return pointed;
    }
    return info.absoluteFilePath();
}

// Makes the folder entry of a rename durable. Failing here cannot undo the rename, and the file's
// contents are already on disk, so the result is not reported.
void syncFolder(const QString& folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicFile::AtomicFile(QString path) : m_path(std::move(path)) {}

AtomicFile::~AtomicFile()
{
    cancel();
}

bool AtomicFile::fail(int error)
{
    m_error = QString::fromLocal8Bit(std::strerror(error));
    m_failed = true;
    return false;
}

bool AtomicFile::open()
{
    cancel();
    m_failed = false;
    m_error.clear();
    m_target = resolvedTarget(m_path);

    struct stat existing
    {
    };
    const bool exists = ::stat(encoded(m_target).constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return fail(EISDIR);
    // The rename would succeed over a file that may not be written; a plain write would not.
    if (exists && ::access(encoded(m_target).constData(), W_OK) != 0)
        return fail(errno);

    const QFileInfo target(m_target);
    const QString stem = target.absolutePath() + QStringLiteral("/.") + target.fileName() + u'.';
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString candidate = stem + QString::number(QRandomGenerator::global()->generate(), 36);
        m_fd = ::open(encoded(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_temporary = candidate;
            break;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    if (m_fd < 0)
        return fail(EEXIST);
    if (exists && ::fchmod(m_fd, existing.st_mode & 07777) != 0) {
        const int error = errno;
        cancel();
        return fail(error);
    }
    return true;
}

bool AtomicFile::write(QByteArrayView bytes)
{
    if (m_fd < 0 || m_failed)
        return false;
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        data += written;
        left -= written;
    }
    return true;
}

bool AtomicFile::commit()
{
    if (m_fd < 0 || m_failed) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("The file was not opened for writing.");
        cancel();
        return false;
    }
    int error = 0;
    if (::fsync(m_fd) != 0)
        error = errno;
    // close() reports write-back failures of some file systems (network ones) that fsync did not.
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    m_fd = -1;
    if (error == 0 && ::rename(encoded(m_temporary).constData(), encoded(m_target).constData()) != 0)
        error = errno;
    if (error != 0) {
        fail(error);
        cancel();
        return false;
    }
    m_temporary.clear();
    syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

void AtomicFile::cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(encoded(m_temporary).constData());
        m_temporary.clear();
    }
}

bool WriteFileAtomically(const QString& path, QByteArrayView bytes, QString* error)
{
    AtomicFile file(path);
    const bool written = file.open() && file.write(bytes) && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

} // namespace platform
