#pragma once

#include "storage/xls/Workbook.h"

#include <QString>

namespace xls {

// A plain-text listing of a workbook, one line per sheet and per non-empty cell, that tests compare
// with what an independent reader sees (tests/support/xlsread.py prints the same format):
//   sheet<TAB>NAME
//   ADDRESS<TAB>TEXT[<TAB>FORMAT]          line feed as \n, TAB as \t, backslash as \\, CR as \r
//   colwidth<TAB>LETTER<TAB>WIDTH          with formats: columns with a width of their own
// FORMAT is
//   font=NAME,SIZE[,bold][,italic] fill=RRGGBB|none wrap=0|1 halign=... valign=... border=L,R,T,B
QString DumpWorkbook(const Workbook& workbook, bool withFormats);

QString BorderStyleName(BorderStyle style);
QString FormatDescription(const CellFormat& format);

} // namespace xls
