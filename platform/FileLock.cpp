/*
 * Implements the flock lock: lock opens or creates the file, then retries a non-blocking exclusive
 * flock until it succeeds or the deadline passes. While the lock is held, the descriptor stays in
 * m_fd. unlock releases and closes it, and the destructor calls unlock.
 */
#include "platform/FileLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// How long a waiting process sleeps between two tries.
constexpr std::chrono::milliseconds kRetryPause{20};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

FileLock::FileLock(QString lockFilePath) : m_path(std::move(lockFilePath)) {}

FileLock::~FileLock()
{
    unlock();
}

bool FileLock::lock(std::chrono::milliseconds wait)
{
    // Locking again while holding drops the old descriptor first.
    unlock();
    m_busy = false;
    m_error.clear();
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_error = systemError(errno);
        return false;
    }
    const QDeadlineTimer deadline(wait);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return true;
        }
        const int error = errno;
        if (error == EINTR)
            continue;
        // Errors other than contention fail at once. busy is set only for contention: a wait of 0
        // makes one try, then returns busy.
        if (error != EWOULDBLOCK || deadline.hasExpired()) {
            ::close(fd);
            m_busy = error == EWOULDBLOCK;
            m_error = systemError(error);
            return false;
        }
        // The sleep never exceeds the time left before the deadline.
        QThread::msleep(std::min<qint64>(kRetryPause.count(), deadline.remainingTime()));
    }
}

void FileLock::unlock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace platform
