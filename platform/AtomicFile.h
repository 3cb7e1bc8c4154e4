#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

// Replaces a file as a whole or not at all. The new contents go into a temporary file beside the
// target; every write is checked as it happens (there is no buffer whose failure could surface
// later), the file is synced to disk and closed, and only when all of that succeeded is it renamed
// over the target. On any failure the temporary file is removed and the target stays exactly as it
// was, and errorString() says why (for example "No space left on device" or "File too large").
//
//     platform::AtomicFile file(path);
//     if (!file.open() || !file.write(header) || !file.write(body) || !file.commit())
//         report(file.errorString());
//
// A target that exists keeps its permissions; one that does not gets the usual ones (0666 less the
// umask). A target that exists but may not be written is refused, as a plain write would be. When
// the target is a symbolic link, the file it points to is replaced.
class AtomicFile
{
public:
    explicit AtomicFile(QString path);
    // Removes the temporary file of a write that was not committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. False, with errorString(), when it cannot be made.
    bool open();
    // Appends bytes to the temporary file. False, with errorString(), when not all were written;
    // the write is then spoilt and commit() refuses.
    bool write(QByteArrayView bytes);
    // Syncs, closes and renames the temporary file over the target. True only when the target now
    // holds everything written.
    bool commit();
    // Drops the temporary file; the target is left alone.
    void cancel();

    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

private:
    bool fail(int error);

    QString m_path;
    QString m_target;
    QString m_temporary;
    QString m_error;
    int m_fd = -1;
    bool m_failed = false;
};

// Writes bytes as the whole new contents of path, through AtomicFile. Returns false, with the
// reason in *error when given, when the file could not be replaced; path is then unchanged.
bool WriteFileAtomically(const QString& path, QByteArrayView bytes, QString* error = nullptr);

} // namespace platform
