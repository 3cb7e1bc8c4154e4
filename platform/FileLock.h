#pragma once

#include <QString>
#include <chrono>

namespace platform {

// An exclusive advisory lock (flock) on a lock file, shared by every process that locks the same
// file. The lock file is created when missing and never removed: removing it while another process
// holds or waits for it would let a third lock a new file beside it. The system drops the lock when
// its holder ends, so a crashed process leaves nothing stale.
class FileLock
{
public:
    explicit FileLock(QString lockFilePath);
    // Releases the lock when held.
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock, waiting at most `wait` while another holder has it. False, with
    // errorString(), when the wait ran out or the lock file cannot be opened.
    bool lock(std::chrono::milliseconds wait);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    // True when the last lock() failed because another holder kept the lock.
    bool busy() const { return m_busy; }
    QString errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
    bool m_busy = false;
};

} // namespace platform
