#pragma once

// Workbook files made to cost a reader far more memory than their size: the reader's tests and its
// benchmark generate them instead of keeping large binaries. Every file is a compound file of
// about `size` bytes (never less) that other readers would take for a BIFF8 workbook.

#include <QByteArray>

namespace xlstest {

// The records of one worksheet between its BOF and EOF, wrapped into a complete file with one sheet
// named "Crafted".
QByteArray WorksheetFile(const QByteArray& sheetRecords);

// One worksheet of cells whose substream fills half the file; the other half is BOUNDSHEET entries
// that all point at that one substream.
QByteArray RepeatedSheetEntriesFile(qsizetype size);

// One worksheet holding only blank cells: MULBLANK records of 256 cells each, or BLANK records of
// one cell each.
enum class BlankRecords
{
    Multiple,
    Single,
};
QByteArray BlankCellsFile(qsizetype size, BlankRecords kind);

// One worksheet of numbers in whole rows of MULRK records: six bytes a cell, the most cells a
// file's bytes can hold (a sheet's 65536 rows take sizes up to 100 MB).
QByteArray NumberCellsFile(qsizetype size);

// As many empty worksheets as the size holds.
QByteArray ManySheetsFile(qsizetype size);

// As many worksheets as the size holds, each only a week's block A1:K10 of formatted blank cells,
// which the model holds: two bytes of the file a cell.
QByteArray BlankBlockSheetsFile(qsizetype size);

// A worksheet with a chart embedded in it and a chart sheet entry pointing at that chart: two
// sheets sharing data without starting at the same place.
QByteArray EntryIntoAnotherSheetFile();

// Record builders for small crafted cases.
QByteArray Le16(quint16 value);
QByteArray Le32(quint32 value);
// A whole record: id, length, data.
QByteArray RecordBytes(quint16 id, const QByteArray& data);
// MULBLANK or MULRK cells of one row: the first column, one XF (and for MULRK, one RK value) per
// cell, and the last column as given, whether or not it matches.
QByteArray MulBlankRecord(quint16 row, quint16 firstCol, int cells, quint16 lastCol);
QByteArray MulRkRecord(quint16 row, quint16 firstCol, int cells, quint16 lastCol);

} // namespace xlstest
