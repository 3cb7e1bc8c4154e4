#pragma once

#include "storage/xls/KeptFile.h"
#include "storage/xls/Workbook.h"

#include <QByteArray>

namespace xls {

// Reads a BIFF8 Workbook stream that has already been taken out of its compound file.
Workbook ReadWorkbookStream(const QByteArray& stream);

// The model of the worksheet at `tab` of a file's kept records, as reading the file made it: what a
// save compares a changed sheet with.
Sheet ReadKeptWorksheet(const KeptFile& kept, size_t tab);

// The bytes of a compound file start with this signature; anything else is taken for a bare
// Workbook stream. Used by the fuzz target and by the replay of its findings.
Workbook ReadCompoundFileOrStream(const QByteArray& bytes);

} // namespace xls
