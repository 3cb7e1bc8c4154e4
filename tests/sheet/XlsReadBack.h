#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// A workbook as an independent reader (python3-xlrd through tests/support/xlsread.py) sees it: one
// "sheet<TAB>NAME" line per sheet, then "ADDRESS<TAB>TEXT" per cell (with formats when asked).
// An unreadable file gives a single line beginning with "error:".
QStringList XlsReadBack(const QString& path, bool withFormats = false);

// What xlrd sees of a workbook's features (tests/support/xlskeep.py): names, sheets with their
// visibility, cells with type, value, number format and font, merged ranges, hidden columns, panes,
// notes, links, text runs, and a digest of each sheet's records.
QStringList XlsFeatures(const QString& path);

// The read-back line of one cell of one sheet, or an empty text when the cell is absent.
QString XlsCellLine(const QStringList& dump, const QString& sheet, const QString& address);

// The sheet names in workbook order.
QStringList XlsSheetNames(const QStringList& dump);

// The "colwidth" lines of one sheet, as LETTER -> width text.
QMap<QString, QString> XlsColumnWidths(const QStringList& dump, const QString& sheet);
