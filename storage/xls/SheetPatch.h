#pragma once

// Writing back a worksheet that was read from a file: as it was when its model did not change, and
// otherwise with only the changed cells (and column widths and row heights) replaced.

#include "storage/xls/KeptFile.h"
#include "storage/xls/SheetWriter.h"

#include <QByteArray>
#include <map>
#include <set>
#include <vector>

namespace xls::biff {

// Whether the sheet's cells, column widths and row heights are still those that were read (their
// digest is the one the reader took).
bool SheetUnchanged(const Sheet& sheet, const KeptTab& tab);

// The kept substream as it lands at `newOffset` of the new Workbook stream: byte for byte as read,
// with the stream offsets its INDEX record holds moved along.
QByteArray MovedSubstream(const KeptTab& tab, qsizetype newOffset);

// A changed worksheet: its cell table is rebuilt from the kept cell records, the changed cells
// replaced; every record outside the cell table stays as it was, apart from DIMENSIONS, INDEX and,
// when widths changed, COLINFO.
class SheetPatch
{
public:
    // Plans the new records of `sheet`, whose model was `read` when its file was read (see
    // ReadKeptWorksheet); formats and texts of new cells are indexed through `indexer`. Throws
    // XlsError when a changed cell cannot be written without breaking what the sheet holds.
    SheetPatch(const KeptTab& tab, const Sheet& read, const Sheet& sheet, CellIndexer& indexer);

    // Appends the substream to `out`, which holds the Workbook stream from its first byte.
    void write(QByteArray& out) const;

private:
    struct CellGroup
    {
        quint16 lastCol = 0;
        QByteArray bytes;            // the cell record and what belongs to it (STRING, SHRFMLA, ...)
        bool anchorsFormula = false; // SHRFMLA, ARRAY or TABLE follows: other cells depend on it
    };
    struct Range
    {
        int firstRow, lastRow, firstCol, lastCol;
    };
    using Key = std::pair<int, int>; // row, first column

    void parse(const KeptTab& tab);
    void applyCellChanges(const Sheet& read, const Sheet& sheet, CellIndexer& indexer);
    void removeCell(int row, int col, quint16* xf);
    void applyRowChanges(const Sheet& read, const Sheet& sheet);
    void applyWidthChanges(const Sheet& read, const Sheet& sheet);
    void updateDimensions();
    [[noreturn]] void refuse(const QString& why) const;

    QString m_sheetName;
    QByteArray m_bof;
    std::vector<QByteArray> m_before; // records before the cell table, in order
    std::vector<QByteArray> m_after;  // records after it
    std::map<int, QByteArray> m_rows; // ROW data by row
    std::map<Key, CellGroup> m_cells;
    std::vector<Range> m_lockedRanges; // array and table formula ranges
    std::set<int> m_touchedRows;
    bool m_indexed = false; // the sheet had INDEX and DBCELL records
    bool m_widthsChanged = false;
    QByteArray m_colInfos;   // the COLINFO records that replace the kept ones
    QByteArray m_dimensions; // DIMENSIONS data
};

} // namespace xls::biff
