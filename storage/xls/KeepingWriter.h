#pragma once

#include "storage/xls/Workbook.h"

#include <QByteArray>

namespace xls::biff {

// The Workbook stream of a workbook that was read from a file (workbook.kept set): every record of
// the file written back, sheets the model did not change byte for byte, changed sheets with only
// their changed cells replaced, new sheets written whole, deleted sheets gone with what referred to
// them by position brought up to date. Throws XlsError, before anything is written, when something
// cannot be kept.
QByteArray WriteKeptWorkbookStream(const Workbook& workbook);

} // namespace xls::biff
