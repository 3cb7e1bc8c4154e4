#pragma once

#include "storage/xls/Workbook.h"

#include <QByteArray>

namespace xls {

// Reads a BIFF8 Workbook stream that has already been taken out of its compound file.
Workbook ReadWorkbookStream(const QByteArray& stream);

// The bytes of a compound file start with this signature; anything else is taken for a bare
// Workbook stream. Used by the fuzz target and by the replay of its findings.
Workbook ReadCompoundFileOrStream(const QByteArray& bytes);

} // namespace xls
