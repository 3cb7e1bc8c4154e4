#pragma once

#include "storage/xls/Workbook.h"

#include <QString>
#include <stdexcept>

namespace xls {

// A workbook file that cannot be read or written. what() / message() name the problem in words a
// teacher can act on ("The file is not an Excel 97-2003 workbook", "The file is damaged: ...").
class XlsError : public std::runtime_error
{
public:
    explicit XlsError(const QString& message);
    QString message() const;
};

// Reads a BIFF8 workbook from an OLE2 compound file. Throws XlsError on anything it cannot read
// completely; never returns a partial workbook.
Workbook ReadWorkbook(const QString& path);
Workbook ReadWorkbookFromMemory(const QByteArray& bytes);

// Writes the workbook as BIFF8 atomically: a temporary file beside the target, flushed, then renamed
// over it. On failure the previous file is left whole and XlsError says why.
// A workbook that was read from a file (workbook.kept) is written back from that file: everything the
// model does not hold stays as it was, and only what the model changed is written anew.
void WriteWorkbook(const Workbook& workbook, const QString& path);
QByteArray WriteWorkbookToMemory(const Workbook& workbook);

// Puts the finished bytes of a workbook file on disk atomically, as WriteWorkbook does.
void SaveWorkbookBytes(const QByteArray& bytes, const QString& path);

} // namespace xls
