// Saving the open week from the grid, for the Save command and the save questions.
#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"
#include "storage/ExcelFunctions.h"

#include <QFile>
#include <sys/stat.h>

namespace FlexFunctions {

namespace {

// What tells one version of the workbook file from another: the save writes a new file beside the
// old one and renames it over it, so a written workbook is a different file.
struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modifiedNs = 0;
    qint64 size = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return FileStamp{};
    return FileStamp{true, info.st_dev, info.st_ino,
                     qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, qint64(info.st_size)};
}

} // namespace

bool SaveOpenWeek(const WeekView& view, const QString& file, bool showMessage)
{
    CommitEdit(view.grid, view.editor);
    // The save reports its own failures; whether it wrote the file tells the caller if the week
    // is safe to close.
    const QString path = ExcelFunctions::LessonWorkbookPath(file);
    const FileStamp before = stampOf(path);
    ExcelFunctions::SaveExcel(view.grid, file, showMessage, view.window);
    const FileStamp after = stampOf(path);
    return after.exists && !(after == before);
}

} // namespace FlexFunctions
