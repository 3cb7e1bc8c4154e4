#pragma once

// What a save compares to tell whether a worksheet read from a file changed: a digest of its cells,
// column widths and row heights. A workbook keeps this instead of a second model of every sheet it
// read; the model of a sheet that did change is read again from its kept records.

#include "storage/xls/Workbook.h"

#include <QByteArray>

namespace xls::biff {

QByteArray SheetDigest(const Sheet& sheet);

} // namespace xls::biff
