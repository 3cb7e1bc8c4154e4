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
};

struct SheetPlan
{
    std::vector<CellPlan> cells;
    std::vector<RowPlan> rows;
};

// Appends the worksheet's substream (BOF ... EOF) to `out`, which holds the Workbook stream from its
// first byte, so that INDEX and DBCELL can carry stream offsets.
void WriteSheet(QByteArray& out, const Sheet& sheet, const SheetPlan& plan, bool active);

} // namespace xls::biff
