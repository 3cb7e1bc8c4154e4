#pragma once

// The cells of a worksheet as they will be written, and the writer of a worksheet substream.

#include "storage/xls/Records.h"
#include "storage/xls/Workbook.h"

#include <vector>

namespace xls::biff {

// One cell as it will be written: its XF and either a shared-string index or a number.
struct CellPlan
{
    quint16 row;
    quint16 col;
    quint16 xf;
    enum class Kind : quint8
    {
        Blank,
        Text,
        Number,
    } kind;
    quint32 sst;
    double number;
};

struct RowPlan
{
    quint16 row;
    int firstCell; // index into the sheet's cells
    int cellCount;
    int heightTwips; // -1: default height
    bool handSet;    // a height set by hand, not one fitted to the row's lines
};

struct SheetPlan
{
    std::vector<CellPlan> cells;
    std::vector<RowPlan> rows;
};

// Gives the XF index of a cell format and the shared-string index of a text, adding either to the
// workbook's tables on first use. Throws XlsError when a table is full.
class CellIndexer
{
public:
    virtual ~CellIndexer() = default;
    virtual quint16 xfFor(const CellFormat& format) = 0;
    virtual quint32 stringFor(const QString& text) = 0;
};

// The record a cell becomes. Throws XlsError for a cell outside the sheet or a text too long.
CellPlan PlanCell(const QString& sheetName, CellPos pos, const Cell& cell, quint16 xf, CellIndexer& indexer);

// Every cell of the sheet, and every row with cells or a height of its own, in order.
SheetPlan PlanSheet(const Sheet& sheet, CellIndexer& indexer);

// The height in twips that shows every line of the row's cells, or -1 when one line fits.
int FittedRowTwips(const Sheet& sheet, int row);

// One cell record (LABELSST, RK, NUMBER, BOOLERR for a number that is not finite, BLANK).
void WriteCellRecord(ByteWriter& w, const CellPlan& cell);

// Appends the worksheet's substream (BOF ... EOF) to `out`, which holds the Workbook stream from its
// first byte, so that INDEX and DBCELL can carry stream offsets.
void WriteSheet(QByteArray& out, const Sheet& sheet, const SheetPlan& plan, bool active);

} // namespace xls::biff
