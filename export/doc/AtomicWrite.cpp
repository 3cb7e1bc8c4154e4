#include "export/doc/DocModel.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace doc {

void WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    const auto fail = [&path](const QString& cause) {
        throw Error(kErrCommandFailed,
                    QStringLiteral("The document could not be saved as '%1': %2").arg(path, cause));
    };
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        fail(QStringLiteral("the folder '%1' does not exist.").arg(target.absolutePath()));
    if (target.isDir())
        fail(QStringLiteral("a folder has that name."));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    // Qt keeps written bytes in a buffer: only a successful flush proves they reached the file,
    // and committing after a failed one would put a cut-off file in place of the old one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString cause = file.errorString();
        file.cancelWriting();
        fail(cause);
    }
    if (!file.commit())
        fail(file.errorString());
}

} // namespace doc
