/*
 * Builds BIFF8 workbook streams byte by byte and wraps them in a compound file. Small helpers
 * encode little-endian fields and whole records, and substream puts records between a BOF and an
 * EOF. assemble writes the globals with one BOUNDSHEET per entry, appends the substreams after
 * them and then patches each entry's stream position. The size-driven builders repeat rows, cells
 * or sheets until their bytes reach the requested size, so none of those files falls short of it.
 */
#include "CraftedWorkbooks.h"

#include "storage/xls/Ole2Container.h"
#include "storage/xls/Records.h"

#include <vector>

namespace xlstest {

namespace {

using namespace xls::biff;

// Width of every full row the builders write: kColumns cells from column 0, with last column
// kColumns - 1.
constexpr int kColumns = 256;

// BOUNDSHEET sheet-type byte for a chart sheet; entries left at the default kind 0 are worksheets.
constexpr quint8 kChartSheet = 2;

// The record data is 8 bytes plus the name, so with the 4-byte record header an entry named S1
// takes 14 bytes, the minimum the size-driven builders count on.
QByteArray boundSheet(const QByteArray& name, quint8 kind)
{
    // Stream position (patched later), visible, the kind, name in one byte per character.
    return Le32(0) + char(0) + char(kind) + char(name.size()) + char(0) + name;
}

QByteArray dimensions(quint32 rows, quint16 columns)
{
    // The row and column ends are one past the last used, so rows is the row count; the first row
    // and column are 0 and the last field is reserved.
    return RecordBytes(kDimensions, Le32(0) + Le32(rows) + Le16(0) + Le16(columns) + Le16(0));
}

// ByteWriter appends to bytes, so the BOF must be written before the records are appended and the
// EOF after them.
QByteArray substream(quint16 type, const QByteArray& records)
{
    QByteArray bytes;
    ByteWriter w(bytes);
    writeBof(w, type);
    bytes += records;
    w.record(kEof, {});
    return bytes;
}

QByteArray worksheet(const QByteArray& records)
{
    return substream(kBofWorksheet, records);
}

// A BOUNDSHEET entry: the substream it points at, how far into it, and the kind of sheet.
struct Entry
{
    // Index into the substreams passed to assemble; several entries may share one.
    size_t target = 0;
    // Byte offset inside that substream; 0 points at its BOF.
    qsizetype into = 0;
    quint8 kind = 0;
};

// The globals listing one BOUNDSHEET per entry, followed by the substreams. Sheets are named S1,
// S2, ...
QByteArray assemble(const std::vector<QByteArray>& substreams, const std::vector<Entry>& entries)
{
    QByteArray stream;
    ByteWriter w(stream);
    writeBof(w, kBofGlobals);
    std::vector<qsizetype> offsetFields;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The position field follows the 4-byte record header (id and length), which is where
        // patchU32 writes once the substream starts are known.
        offsetFields.push_back(stream.size() + 4);
        w.record(kBoundSheet, boundSheet("S" + QByteArray::number(qulonglong(i + 1)), entries[i].kind));
    }
    w.record(kEof, {});
    // Positions count from the stream's first byte, the globals BOF, so starts are absolute stream
    // positions.
    std::vector<qsizetype> starts;
    for (const QByteArray& bytes : substreams) {
        starts.push_back(stream.size());
        stream += bytes;
    }
    for (size_t i = 0; i < entries.size(); ++i)
        w.patchU32(offsetFields[i], quint32(starts[entries[i].target] + entries[i].into));
    return xls::ole2::WrapWorkbookStream(stream);
}

// Whole rows of numbers until the records hold at least `bytes` bytes.
QByteArray numberRows(qsizetype bytes, quint32* rows)
{
    QByteArray records;
    quint16 row = 0;
    while (records.size() < bytes) {
        // Each row record is 4 + 4 + 256 × 6 + 2 = 1546 bytes, so asking for 5000 bytes gives 4
        // rows, 6184 bytes.
        records += MulRkRecord(row, 0, kColumns, kColumns - 1);
        ++row;
    }
    *rows = row;
    return records;
}

} // namespace

QByteArray Le16(quint16 value)
{
    return QByteArray(1, char(value & 0xFF)) + char(value >> 8);
}

QByteArray Le32(quint32 value)
{
    return Le16(quint16(value & 0xFFFF)) + Le16(quint16(value >> 16));
}

QByteArray RecordBytes(quint16 id, const QByteArray& data)
{
    QByteArray bytes;
    ByteWriter(bytes).record(id, data);
    return bytes;
}

QByteArray MulBlankRecord(quint16 row, quint16 firstCol, int cells, quint16 lastCol)
{
    QByteArray data = Le16(row) + Le16(firstCol);
    // Each cell is only a 2-byte XF index of 15, so a full 256-cell row is 522 bytes.
    for (int i = 0; i < cells; ++i)
        data += Le16(15);
    return RecordBytes(kMulBlank, data + Le16(lastCol));
}

QByteArray MulRkRecord(quint16 row, quint16 firstCol, int cells, quint16 lastCol)
{
    QByteArray data = Le16(row) + Le16(firstCol);
    for (int i = 0; i < cells; ++i)
        data += Le16(15) + Le32((quint32(row * kColumns + i) << 2) | 2); // an integer RK
    return RecordBytes(kMulRk, data + Le16(lastCol));
}

QByteArray WorksheetFile(const QByteArray& sheetRecords)
{
    // The single default entry names the sheet S1 and makes it a worksheet at the start of the
    // only substream.
    return assemble({worksheet(sheetRecords)}, {Entry{}});
}

QByteArray RepeatedSheetEntriesFile(qsizetype size)
{
    quint32 rows = 0;
    const QByteArray cells = numberRows(size / 2, &rows);
    const QByteArray cellsSubstream = worksheet(dimensions(rows, kColumns) + cells);
    const qsizetype entryBytes = 4 + 8 + 2; // at least: a BOUNDSHEET named "S" and a digit
    // Each entry takes at least 14 bytes, so size / 2 / 14 + 1 entries exceed the other half. For
    // size 1000000 that is 35715 entries, all pointing at substream 0.
    return assemble({cellsSubstream}, std::vector<Entry>(size_t(size / 2 / entryBytes) + 1));
}

QByteArray BlankCellsFile(qsizetype size, BlankRecords kind)
{
    QByteArray records;
    quint32 rows = 0;
    if (kind == BlankRecords::Multiple) {
        for (; records.size() < size; ++rows)
            records += MulBlankRecord(quint16(rows), 0, kColumns, kColumns - 1);
    } else {
        // Ten bytes a cell, filled row by row; rows also counts a partly filled last row, so 300
        // cells give rows 2.
        for (quint32 cell = 0; records.size() < size; ++cell) {
            records += RecordBytes(kBlank, Le16(quint16(cell / kColumns)) + Le16(quint16(cell % kColumns)) +
                                               Le16(15));
            rows = cell / kColumns + 1;
        }
    }
    return WorksheetFile(dimensions(rows, kColumns) + records);
}

QByteArray NumberCellsFile(qsizetype size)
{
    quint32 rows = 0;
    const QByteArray cells = numberRows(size, &rows);
    return WorksheetFile(dimensions(rows, kColumns) + cells);
}

QByteArray ManySheetsFile(qsizetype size)
{
    const QByteArray empty = worksheet({});
    const qsizetype perSheet = empty.size() + 4 + 8 + 2; // at least: its entry is named "S" and a digit
    // count × perSheet exceeds size, so the file never falls short; each entry then targets its
    // own copy of the empty worksheet.
    const size_t count = size_t(size / perSheet) + 1;
    std::vector<Entry> entries(count);
    for (size_t i = 0; i < count; ++i)
        entries[i].target = i;
    return assemble(std::vector<QByteArray>(count, empty), entries);
}

QByteArray BlankBlockSheetsFile(qsizetype size)
{
    QByteArray block;
    // Ten MULBLANK rows of 11 cells, columns 0 to 10: the block A1:K10.
    for (quint16 row = 0; row < 10; ++row)
        block += MulBlankRecord(row, 0, 11, 10);
    const QByteArray sheet = worksheet(block);
    const qsizetype perSheet = sheet.size() + 4 + 8 + 2; // at least: its entry is named "S" and a digit
    const size_t count = size_t(size / perSheet) + 1;
    std::vector<Entry> entries(count);
    for (size_t i = 0; i < count; ++i)
        entries[i].target = i;
    return assemble(std::vector<QByteArray>(count, sheet), entries);
}

QByteArray EntryIntoAnotherSheetFile()
{
    const QByteArray before = dimensions(1, 1) + MulRkRecord(0, 0, 1, 0);
    const QByteArray chart = substream(kBofChart, {});
    // The whole chart substream, BOF to EOF, sits inside the worksheet after its cells and before
    // its own EOF. That places the chart's BOF 20 + before.size() bytes into the worksheet
    // substream.
    const QByteArray sheet = worksheet(before + chart);
    // The worksheet's BOF is 20 bytes long.
    return assemble({sheet}, {Entry{}, Entry{0, 20 + before.size(), kChartSheet}});
}

} // namespace xlstest
