// Writes one worksheet substream: BOF, INDEX, sheet settings, column widths, rows in blocks of 32
// with their cells and DBCELL, WINDOW2, EOF.

#include "storage/xls/SheetWriter.h"

#include "storage/xls/StyleTable.h"
#include "storage/xls/XlsFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xls::biff {

namespace {

// Limits of an Excel 97-2003 worksheet; cells beyond them are refused in PlanCell, and row heights
// or column widths beyond them are skipped. Each DBCELL covers up to kRowsPerBlock ROW records,
// and kDefaultRowTwips is the 12.75 pt height a row gets without one of its own.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxCellText = 32767;
constexpr size_t kRowsPerBlock = 32;
constexpr int kDefaultRowTwips = 255;

// RK: a 30-bit integer, or a double whose low 34 bits are zero, in four bytes.
bool encodeRk(double value, quint32* rk)
{
    // Negative zero is kept out of the integer form, because qint32(-0.0) is 0 and the sign would
    // be lost.
    const bool negativeZero = value == 0 && std::signbit(value);
    // The integer form holds a signed 30-bit value shifted left by two, with bit 1 set to mark an
    // integer: 5 becomes (5 << 2) | 2 = 22.
    if (value == std::floor(value) && value >= -536870912.0 && value < 536870912.0 && !negativeZero) {
        *rk = (quint32(qint32(value)) << 2) | 0x2;
        return true;
    }
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The double form keeps the high 32 bits, so the low 34 bits must be zero: the 32 dropped bits
    // and the two flag bits that must read as zero. For example, 0.5 is 0x3FE0000000000000 and
    // becomes 0x3FE00000.
    if ((bits & 0x3FFFFFFFFull) == 0) {
        *rk = quint32(bits >> 32);
        return true;
    }
    return false;
}

} // namespace

void WriteCellRecord(ByteWriter& w, const CellPlan& cell)
{
    switch (cell.kind) {
    case CellPlan::Kind::Text:
        w.u16(kLabelSst);
        w.u16(10);
        w.u16(cell.row);
        w.u16(cell.col);
        w.u16(cell.xf);
        w.u32(cell.sst);
        return;
    case CellPlan::Kind::Number: {
        if (!std::isfinite(cell.number)) {
            // A spreadsheet has no infinite or undefined numbers: it shows the #NUM! error.
            w.u16(kBoolErr);
            w.u16(8);
            w.u16(cell.row);
            w.u16(cell.col);
            w.u16(cell.xf);
            // The error value, followed by the flag that marks the byte as an error rather than a
            // boolean.
            w.u8(0x24);
            w.u8(1);
            return;
        }
        quint32 rk;
        // A number that fits RK takes a 10-byte record; any other needs the 14-byte NUMBER with
        // the full double.
        if (encodeRk(cell.number, &rk)) {
            w.u16(kRk);
            w.u16(10);
            w.u16(cell.row);
            w.u16(cell.col);
            w.u16(cell.xf);
            w.u32(rk);
        } else {
            w.u16(kNumber);
            w.u16(14);
            w.u16(cell.row);
            w.u16(cell.col);
            w.u16(cell.xf);
            w.f64(cell.number);
        }
        return;
    }
    case CellPlan::Kind::Blank:
        w.u16(kBlank);
        w.u16(6);
        w.u16(cell.row);
        w.u16(cell.col);
        w.u16(cell.xf);
        return;
    }
}

namespace {

// Writes the ROW records of plan.rows[first, last), then their cells, then one DBCELL whose stream
// offset is appended to `dbCells` for INDEX.
void writeRowBlock(ByteWriter& w, const SheetPlan& plan, size_t first, size_t last,
                   std::vector<quint32>* dbCells)
{
    const qsizetype firstRowAt = w.position();
    for (size_t r = first; r < last; ++r) {
        const RowPlan& row = plan.rows[r];
        quint16 colMic = 0;
        quint16 colMac = 0;
        if (row.cellCount > 0) {
            colMic = plan.cells[size_t(row.firstCell)].col;
            // Cells of a row come in column order, so the first and last give its range; colMac is
            // one past the last column.
            colMac = quint16(plan.cells[size_t(row.firstCell + row.cellCount - 1)].col + 1);
        }
        const qsizetype at = w.beginRecord(kRow);
        w.u16(row.row);
        w.u16(colMic);
        w.u16(colMac);
        const bool custom = row.heightTwips >= 0;
        w.u16(custom ? quint16(std::clamp(row.heightTwips, 0, 8192)) : kDefaultRowTwips);
        w.u16(0);
        w.u16(0);
        // 0x100 is always set; 0x40 marks a height set by hand. A fitted height is written without
        // it, so that a spreadsheet program fits the row again when its text changes.
        w.u16(row.handSet ? 0x0140 : 0x0100);
        w.u16(StyleTable::kDefaultCellXf);
        w.endRecord(at);
    }
    // The cells of those rows, remembering where each row's first cell record starts for DBCELL.
    std::vector<qsizetype> rowStarts;
    rowStarts.reserve(last - first);
    qsizetype previous = w.position();
    for (size_t r = first; r < last; ++r) {
        const RowPlan& row = plan.rows[r];
        // A row without cells repeats the previous start, so its DBCELL offset is 0 and the next
        // row's offset still spans the cells in between.
        rowStarts.push_back(row.cellCount > 0 ? w.position() : previous);
        if (row.cellCount > 0)
            previous = w.position();
        for (int c = 0; c < row.cellCount; ++c)
            WriteCellRecord(w, plan.cells[size_t(row.firstCell + c)]);
    }
    const qsizetype dbCellAt = w.position();
    dbCells->push_back(quint32(dbCellAt));
    const qsizetype at = w.beginRecord(kDbCell);
    // The distance back from this DBCELL to the block's first ROW record.
    w.u32(quint32(dbCellAt - firstRowAt));
    // Each ROW record is 20 bytes (a 4-byte header and 16 of data), so the first offset is
    // measured from the second ROW record. With 3 rows and their cells starting at firstRowAt +
    // 60, it is 40.
    const qsizetype secondRowAt = firstRowAt + 20;
    for (size_t i = 0; i < rowStarts.size(); ++i)
        w.u16(quint16(rowStarts[i] - (i == 0 ? secondRowAt : rowStarts[i - 1])));
    w.endRecord(at);
}

} // namespace

CellPlan PlanCell(const QString& sheetName, CellPos pos, const Cell& cell, quint16 xf, CellIndexer& indexer)
{
    if (pos.row < 0 || pos.row >= kMaxRows || pos.col < 0 || pos.col >= kMaxColumns) {
        throw XlsError(QStringLiteral("The sheet \"%1\" has a cell outside the 65536 rows and 256 columns "
                                      "an Excel 97-2003 workbook can hold.")
                           .arg(sheetName));
    }
    // Starts as a blank that keeps the format; a text that is empty and any kind other than number
    // or text stay blank.
    CellPlan p{quint16(pos.row), quint16(pos.col), xf, CellPlan::Kind::Blank, 0, 0};
    if (cell.kind == Cell::Kind::Number) {
        p.kind = CellPlan::Kind::Number;
        p.number = cell.number;
    } else if (cell.kind == Cell::Kind::Text && !cell.text.isEmpty()) {
        if (cell.text.size() > kMaxCellText) {
            throw XlsError(QStringLiteral("The cell %1 of sheet \"%2\" holds more than %3 characters.")
                               .arg(CellAddress(pos.row, pos.col), sheetName)
                               .arg(kMaxCellText));
        }
        p.kind = CellPlan::Kind::Text;
        p.sst = indexer.stringFor(cell.text);
    }
    return p;
}

int FittedRowTwips(const Sheet& sheet, int row)
{
    int twips = -1;
    // Cells are ordered by row, then column, so the search starts at the row's first cell and ends
    // where the next row begins.
    for (auto it = sheet.cells.lower_bound(CellPos{row, 0}); it != sheet.cells.end() && it->first.row == row;
         ++it) {
        const Cell& cell = it->second;
        if (cell.kind != Cell::Kind::Text)
            continue;
        // Only cells with at least two lines can need more than the default height.
        const int lines = int(cell.text.count(u'\n')) + 1;
        if (lines < 2)
            continue;
        // A line takes about 1.275 times the font size, as the default 12.75 pt row of a 10 pt font.
        const int lineTwips = int(std::ceil(cell.format.font.size * 20 * 1.275));
        // Two lines of a 10 pt font give a lineTwips of 255 and 2 * 255 + 20 = 530 twips; the
        // result never exceeds 8192.
        twips = std::max(twips, std::min(lines * lineTwips + 20, 8192));
    }
    // A result of 255 or less is no taller than the default, so the row keeps the default height.
    return twips > kDefaultRowTwips ? twips : -1;
}

SheetPlan PlanSheet(const Sheet& sheet, CellIndexer& indexer)
{
    SheetPlan plan;
    const CellFormat* lastFormat = nullptr;
    quint16 lastXf = StyleTable::kDefaultCellXf;
    plan.cells.reserve(sheet.cells.size());
    for (const auto& [pos, cell] : sheet.cells) {
        // Neighbouring cells mostly share their format: compare before hashing.
        if (!lastFormat || !(*lastFormat == cell.format)) {
            lastXf = indexer.xfFor(cell.format);
            lastFormat = &cell.format;
        }
        plan.cells.push_back(PlanCell(sheet.name, pos, cell, lastXf, indexer));
    }
    // Every row with cells, and every row with a height of its own, in order.
    auto height = sheet.rowHeights.begin();
    // Emits rows that have a height but no cells, up to `row`. Each points at the current end of
    // plan.cells with a count of 0, and heights in points become twips: 15 pt gives 300.
    auto addHeightRowsBefore = [&](int row) {
        for (; height != sheet.rowHeights.end() && height->first < row; ++height) {
            if (height->first >= 0 && height->first < kMaxRows)
                plan.rows.push_back(RowPlan{quint16(height->first), int(plan.cells.size()), 0,
                                            int(std::lround(height->second * 20)), true});
        }
    };
    for (size_t i = 0; i < plan.cells.size();) {
        const int row = plan.cells[i].row;
        addHeightRowsBefore(row);
        size_t end = i;
        while (end < plan.cells.size() && plan.cells[end].row == row)
            ++end;
        // A row with cells starts with its fitted height; a height of its own set in the sheet
        // replaces it below.
        RowPlan rowPlan{quint16(row), int(i), int(end - i), FittedRowTwips(sheet, row), false};
        if (height != sheet.rowHeights.end() && height->first == row) {
            rowPlan.heightTwips = int(std::lround(height->second * 20));
            rowPlan.handSet = true;
            ++height;
        }
        plan.rows.push_back(rowPlan);
        i = end;
    }
    // Flushes the height-only rows after the last row with cells.
    addHeightRowsBefore(kMaxRows);
    return plan;
}

void WriteSheet(QByteArray& out, const Sheet& sheet, const SheetPlan& plan, bool active)
{
    ByteWriter w(out);
    writeBof(w, kBofWorksheet);

    // One DBCELL for each started run of 32 rows: 33 rows make 2 blocks.
    const size_t blocks = (plan.rows.size() + kRowsPerBlock - 1) / kRowsPerBlock;
    qsizetype at = w.beginRecord(kIndex);
    w.u32(0);
    // First row with a cell, and one past the last.
    w.u32(plan.cells.empty() ? 0 : plan.cells.front().row);
    w.u32(plan.cells.empty() ? 0 : quint32(plan.cells.back().row) + 1);
    // The DEFCOLWIDTH offset is not known yet; it is patched once the settings records are
    // written.
    const qsizetype defColWidthField = w.position();
    w.u32(0);
    const qsizetype dbCellFields = w.position();
    // One zeroed stream-offset slot for each DBCELL, filled after the row blocks are written. The
    // offsets are valid only because `out` starts at the stream's first byte.
    w.zeros(qsizetype(blocks) * 4);
    w.endRecord(at);

    w.simple(kCalcMode, 1);
    w.simple(kCalcCount, 100);
    w.simple(kRefMode, 1);
    w.simple(kIteration, 0);
    at = w.beginRecord(kDelta);
    w.f64(0.001);
    w.endRecord(at);
    w.simple(kSaveRecalc, 1);
    w.simple(kPrintHeaders, 0);
    w.simple(kPrintGridlines, 0);
    w.simple(kGridSet, 1);
    at = w.beginRecord(kGuts);
    w.zeros(8);
    w.endRecord(at);
    at = w.beginRecord(kDefaultRowHeight);
    w.u16(0);
    w.u16(255);
    w.endRecord(at);
    w.simple(kWsBool, 0x04C1);
    w.u16(kHeader);
    w.u16(0);
    w.u16(kFooter);
    w.u16(0);
    w.simple(kHCenter, 0);
    w.simple(kVCenter, 0);
    at = w.beginRecord(kSetup);
    w.u16(0);      // paper size: printer default
    w.u16(255);    // scale
    w.u16(1);      // first page number
    w.u16(1);      // fit width
    w.u16(1);      // fit height
    w.u16(0x0006); // portrait; printer fields not initialised
    w.u16(0);
    w.u16(0);
    w.f64(0.5);
    w.f64(0.5);
    w.u16(0);
    w.endRecord(at);

    w.patchU32(defColWidthField, quint32(w.position()));
    w.simple(kDefColWidth, 8);
    // Columns outside 0..255 are skipped. Adjacent columns 2, 3 and 4 of width 10 share one
    // COLINFO with first 2, last 4 and width 2560, since widths are stored in 1/256 of a
    // character.
    for (auto it = sheet.columnWidths.begin(); it != sheet.columnWidths.end();) {
        if (it->first < 0 || it->first >= kMaxColumns) {
            ++it;
            continue;
        }
        // One COLINFO for each run of adjacent columns of the same width.
        const int first = it->first;
        const double width = it->second;
        int lastColumn = first;
        ++it;
        while (it != sheet.columnWidths.end() && it->first == lastColumn + 1 && it->first < kMaxColumns &&
               it->second == width) {
            lastColumn = it->first;
            ++it;
        }
        at = w.beginRecord(kColInfo);
        w.u16(quint16(first));
        w.u16(quint16(lastColumn));
        w.u16(quint16(std::clamp(std::lround(width * 256), 0L, 65535L)));
        w.u16(StyleTable::kDefaultCellXf);
        w.u16(0x0002); // width set by hand
        w.u16(0);
        w.endRecord(at);
    }

    at = w.beginRecord(kDimensions);
    if (plan.cells.empty()) {
        w.zeros(14);
    } else {
        // Rows are bounded by the first and last cells, which come in row order; columns need a
        // scan over every cell, because rows start and end at different columns.
        quint16 colMic = 0xFFFF;
        quint16 colMac = 0;
        for (const CellPlan& cell : plan.cells) {
            colMic = std::min(colMic, cell.col);
            colMac = std::max(colMac, quint16(cell.col + 1));
        }
        w.u32(plan.cells.front().row);
        w.u32(quint32(plan.cells.back().row) + 1);
        w.u16(colMic);
        w.u16(colMac);
        w.u16(0);
    }
    w.endRecord(at);

    std::vector<quint32> dbCells;
    // Blocks are written in row order, so dbCells lines up with the INDEX slots reserved above.
    for (size_t first = 0; first < plan.rows.size(); first += kRowsPerBlock)
        writeRowBlock(w, plan, first, std::min(plan.rows.size(), first + kRowsPerBlock), &dbCells);
    for (size_t i = 0; i < dbCells.size(); ++i)
        w.patchU32(dbCellFields + qsizetype(i) * 4, dbCells[i]);

    at = w.beginRecord(kWindow2);
    // Gridlines, headers, zeros, automatic grid colour, outline symbols; selected and shown when active.
    w.u16(active ? 0x06B6 : 0x00B6);
    w.u16(0);
    w.u16(0);
    w.u16(0x40);
    w.u16(0);
    w.u16(0);
    w.u16(0);
    w.u32(0);
    w.endRecord(at);
    // EOF closes the substream and has no data.
    w.u16(kEof);
    w.u16(0);
}

} // namespace xls::biff
