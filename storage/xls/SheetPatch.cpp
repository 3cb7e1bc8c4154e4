/*
 * Rewrites a worksheet substream kept from the file so that only what changed in the sheet is
 * re-encoded. parse splits the kept records into those before the cell table, ROW records keyed by
 * row, cell record groups keyed by (row, first column) and those after. The apply steps then
 * replace changed cells and rebuild touched ROW and COLINFO records, and updateDimensions widens
 * DIMENSIONS. write reassembles the substream with a freshly laid-out INDEX and new DBCELL
 * records. MovedSubstream serves unchanged sheets, shifting only the absolute offsets in INDEX.
 */
#include "storage/xls/SheetPatch.h"

#include "storage/xls/RecordCursor.h"
#include "storage/xls/Records.h"
#include "storage/xls/SheetDigest.h"
#include "storage/xls/StyleTable.h"
#include "storage/xls/XlsFile.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace xls::biff {

namespace {

// Rows per block: each block of up to 32 rows gets one DBCELL and one INDEX entry.
constexpr size_t kRowsPerBlock = 32;
// Bit set in a ROW record's flags when an explicit height is written; while it is clear, a fitted
// height may replace the kept one.
constexpr quint16 kRowHandSet = 0x0040;
// Bit ORed into the COLINFO flags of each column whose width the sheet changed.
constexpr quint16 kColumnWidthSet = 0x0002;

bool isCellRecord(quint16 id)
{
    switch (id) {
    case kBlank:
    case kMulBlank:
    case kNumber:
    case kRk:
    case kMulRk:
    case kLabel:
    case kLabelSst:
    case kRString:
    case kBoolErr:
    case kFormula:
    case kFormulaAlt:
        return true;
    default:
        return false;
    }
}

// Records that belong to the cell record before them.
bool isAttached(quint16 id)
{
    // These records are carried along inside the group of the cell record they follow.
    return id == kString || id == kShrFmla || id == kArray || id == kTable || id == kContinue;
}

QByteArray wholeRecord(const Record& record)
{
    QByteArray bytes;
    // record() appends the data, so the result owns a copy; fromRawData only avoids a temporary
    // copy.
    ByteWriter(bytes).record(record.id, QByteArray::fromRawData(record.data, record.size));
    return bytes;
}

// The offset of each top-level INDEX record's fields in a substream (embedded charts skipped).
template <typename Visit> void forEachTopLevelRecord(const QByteArray& substream, Visit visit)
{
    RecordCursor cursor(substream, 0);
    Record record;
    // The substream's own BOF raises depth to 1, and BOF/EOF pairs of embedded charts raise it
    // further, so their records are skipped. BOF and EOF records themselves are never visited.
    int depth = 0;
    while (cursor.next(&record)) {
        // Start of the record header: the cursor stands past the 4-byte header and the data.
        const qsizetype at = cursor.position() - 4 - record.size;
        if (record.id == kBof)
            ++depth;
        else if (record.id == kEof)
            --depth;
        else if (depth == 1)
            visit(record, at);
    }
}

} // namespace

bool SheetUnchanged(const Sheet& sheet, const KeptTab& tab)
{
    return SheetDigest(sheet) == tab.digest;
}

QByteArray MovedSubstream(const KeptTab& tab, qsizetype newOffset)
{
    QByteArray bytes = tab.substream;
    // INDEX fields hold absolute stream offsets, so a substream moved by delta bytes needs each of
    // them shifted by the same amount.
    const qint64 delta = qint64(newOffset) - qint64(tab.streamOffset);
    if (delta == 0)
        return bytes;
    forEachTopLevelRecord(tab.substream, [&](const Record& record, qsizetype at) {
        if (record.id != kIndex || record.size < 16)
            return;
        ByteWriter w(bytes);
        // From byte 12 on, each u32 is an offset (the DEFCOLWIDTH position, then one per DBCELL);
        // zero entries stay zero. Kept at 5000 and moved to 5200, an entry of 6000 becomes 6200.
        // The patch lands at at + 4 to pass the record header.
        for (qsizetype field = 12; field + 4 <= record.size; field += 4) {
            const quint32 offset = u32At(record.data + field);
            if (offset != 0)
                w.patchU32(at + 4 + field, quint32(qint64(offset) + delta));
        }
    });
    return bytes;
}

SheetPatch::SheetPatch(const KeptTab& tab, const Sheet& read, const Sheet& sheet, CellIndexer& indexer)
    : m_sheetName(sheet.name)
{
    // The order matters: applyRowChanges uses the rows marked and the cells placed by
    // applyCellChanges, and updateDimensions needs the final cell groups. refuse throws from
    // inside these steps, so no partial patch reaches write.
    parse(tab);
    applyCellChanges(read, sheet, indexer);
    applyRowChanges(read, sheet);
    applyWidthChanges(read, sheet);
    updateDimensions();
}

void SheetPatch::refuse(const QString& why) const
{
    throw XlsError(QStringLiteral("The sheet \"%1\" cannot be saved without losing part of it: %2. Nothing "
                                  "was written.")
                       .arg(m_sheetName, why));
}

void SheetPatch::parse(const KeptTab& tab)
{
    enum class Phase
    {
        Before,
        Table,
        After,
    } phase = Phase::Before;
    RecordCursor cursor(tab.substream, 0);
    Record record;
    // The first record is taken as the substream's BOF and kept apart, so write can emit it first.
    cursor.next(&record);
    m_bof = wholeRecord(record);
    int depth = 1;
    CellGroup* last = nullptr;
    bool dimensions = false;
    while (cursor.next(&record)) {
        const QByteArray bytes = wholeRecord(record);
        // Records of an embedded chart, and the closing EOF, go whole into the before or after
        // list, according to the current phase.
        if (depth > 1 || record.id == kBof || record.id == kEof) {
            if (record.id == kBof)
                ++depth;
            else if (record.id == kEof)
                --depth;
            (phase == Phase::Before ? m_before : m_after).push_back(bytes);
            continue;
        }
        const bool cell = isCellRecord(record.id);
        // A record belongs to the table when it is a cell, ROW or DBCELL record, or an attached
        // record that follows a cell record.
        const bool table = cell || record.id == kRow || record.id == kDbCell || (last && isAttached(record.id));
        if (phase == Phase::Before && (cell || record.id == kRow))
            phase = Phase::Table;
        else if (phase == Phase::Table && !table)
            phase = Phase::After;
        // Cell or ROW records after the table has ended would have to be moved, so the sheet is
        // refused.
        if (phase == Phase::After && (cell || record.id == kRow))
            refuse(QStringLiteral("its cells are not all in one place"));
        if (phase != Phase::Table) {
            if (record.id == kIndex)
                m_indexed = true;
            if (record.id == kDimensions) {
                // updateDimensions reads 12 bytes of fields from this copy, and write puts the
                // updated record in place of the kept one.
                if (record.size < 14)
                    damaged(QStringLiteral("a DIMENSIONS record is too short"));
                m_dimensions = QByteArray(record.data, record.size);
                dimensions = true;
            }
            (phase == Phase::Before ? m_before : m_after).push_back(bytes);
            // The cell table follows DIMENSIONS, also when the sheet has no cells yet.
            if (record.id == kDimensions && phase == Phase::Before)
                phase = Phase::Table;
            continue;
        }
        if (record.id == kRow) {
            requireSize(record, 16, "ROW");
            // Keyed by row number; a later ROW for the same row replaces the earlier one.
            m_rows[u16At(record.data)] = QByteArray(record.data, record.size);
            last = nullptr;
        } else if (record.id == kDbCell) {
            // DBCELL records are dropped because write lays out new ones. Clearing last makes an
            // attached-type record after a ROW or DBCELL end the table.
            last = nullptr; // rebuilt
        } else if (cell) {
            requireSize(record, 6, "cell");
            const int row = u16At(record.data);
            const int col = u16At(record.data + 2);
            // A group is keyed by its first column; a second record at the same key is appended to
            // the same bytes.
            CellGroup& group = m_cells[Key{row, col}];
            group.lastCol = quint16(col);
            if (record.id == kMulRk || record.id == kMulBlank) {
                requireSize(record, 8, "MULRK");
                // The last u16 of MULRK/MULBLANK is the last column covered.
                group.lastCol = u16At(record.data + record.size - 2);
                if (group.lastCol < col)
                    damaged(QStringLiteral("a row of cells ends before it begins"));
            }
            group.bytes += bytes;
            last = &group;
        } else {
            // last is non-null here, because `table` demands it for any record that is not a cell,
            // ROW or DBCELL record.
            last->bytes += bytes;
            if (record.id == kShrFmla || record.id == kArray || record.id == kTable)
                last->anchorsFormula = true;
            // The range is rows as u16 at 0 and 2 and columns as u8 at 4 and 5; applyCellChanges
            // refuses any change to a cell inside it.
            if ((record.id == kArray || record.id == kTable) && record.size >= 6)
                m_lockedRanges.push_back(Range{u16At(record.data), u16At(record.data + 2), quint8(record.data[4]),
                                               quint8(record.data[5])});
        }
    }
    if (!dimensions)
        refuse(QStringLiteral("it has no DIMENSIONS record"));
}

// Takes the cell out of the kept records. A MULRK or MULBLANK holding it is split into one record per
// remaining cell. `xf` receives the XF the cell had.
void SheetPatch::removeCell(int row, int col, quint16* xf)
{
    // upper_bound and one step back give the group with the greatest key not above (row, col). It
    // holds the cell only when it is in that row and reaches col. When no group holds the cell,
    // *xf is left as the caller set it.
    auto it = m_cells.upper_bound(Key{row, col});
    if (it == m_cells.begin())
        return;
    --it;
    if (it->first.first != row || it->second.lastCol < col)
        return;
    CellGroup group = std::move(it->second);
    const int first = it->first.second;
    m_cells.erase(it);
    // Skips the 4-byte header of the group's first record.
    const char* data = group.bytes.constData() + 4;
    const quint16 id = u16At(group.bytes.constData());
    // In a single-cell record the XF follows row and column, and any attached records in the group
    // go away with it.
    if (id != kMulRk && id != kMulBlank) {
        if (group.anchorsFormula)
            refuse(QStringLiteral("the cell %1 holds a formula that other cells share")
                       .arg(CellAddress(row, col)));
        *xf = u16At(data + 4);
        return;
    }
    // Entries start after row and first column: 6 bytes each (XF plus RK value) in MULRK, and 2
    // (XF) in MULBLANK. A MULBLANK over columns 2-5 losing column 4 becomes BLANK records at 2, 3
    // and 5.
    const int width = id == kMulRk ? 6 : 2;
    for (int c = first; c <= group.lastCol; ++c) {
        const char* entry = data + 4 + (c - first) * width;
        if (c == col) {
            *xf = u16At(entry);
            continue;
        }
        QByteArray single;
        ByteWriter w(single);
        const qsizetype at = w.beginRecord(id == kMulRk ? kRk : kBlank);
        w.u16(quint16(row));
        w.u16(quint16(c));
        w.bytes(entry, width);
        w.endRecord(at);
        m_cells[Key{row, c}] = CellGroup{quint16(c), single, false};
    }
}

void SheetPatch::applyCellChanges(const Sheet& read, const Sheet& sheet, CellIndexer& indexer)
{
    std::vector<CellPos> changed;
    auto now = sheet.cells.begin();
    auto before = read.cells.begin();
    // Merge walk over both cell maps in position order. A position in only one map, or holding
    // differing cells, counts as changed.
    while (now != sheet.cells.end() || before != read.cells.end()) {
        if (before == read.cells.end() || (now != sheet.cells.end() && now->first < before->first)) {
            changed.push_back((now++)->first);
        } else if (now == sheet.cells.end() || before->first < now->first) {
            changed.push_back((before++)->first);
        } else {
            if (!(now->second == before->second))
                changed.push_back(now->first);
            ++now;
            ++before;
        }
    }
    for (const CellPos& pos : changed) {
        for (const Range& range : m_lockedRanges) {
            if (pos.row >= range.firstRow && pos.row <= range.lastRow && pos.col >= range.firstCol &&
                pos.col <= range.lastCol)
                refuse(QStringLiteral("the cell %1 is part of an array formula").arg(CellAddress(pos.row, pos.col)));
        }
        // Default used when no kept record holds the cell.
        quint16 keptXf = StyleTable::kDefaultCellXf;
        removeCell(pos.row, pos.col, &keptXf);
        m_touchedRows.insert(pos.row);
        const Cell* cell = sheet.cell(pos.row, pos.col);
        // For a cell removed from the sheet, only the removal and the touched row remain.
        if (!cell)
            continue;
        const Cell* old = read.cell(pos.row, pos.col);
        // A cell that keeps its look keeps its XF, number format and all.
        const quint16 xf = old && old->format == cell->format ? keptXf : indexer.xfFor(cell->format);
        QByteArray bytes;
        ByteWriter w(bytes);
        WriteCellRecord(w, PlanCell(sheet.name, pos, *cell, xf, indexer));
        m_cells[Key{pos.row, pos.col}] = CellGroup{quint16(pos.col), bytes, false};
    }
}

void SheetPatch::applyRowChanges(const Sheet& read, const Sheet& sheet)
{
    // Rows whose height is new or differs are touched, as well as those whose cells changed.
    for (const auto& [row, height] : sheet.rowHeights) {
        const auto old = read.rowHeights.find(row);
        if (old == read.rowHeights.end() || old->second != height)
            m_touchedRows.insert(row);
    }
    for (int row : m_touchedRows) {
        if (row < 0 || row > 0xFFFF)
            continue;
        QByteArray& data = m_rows[row];
        ByteWriter w(data);
        // A touched row without a kept ROW record gets a new 16-byte one. Its column range, height
        // and flags are set below at offsets 2, 4, 6 and 12, and its XF sits at 14.
        if (data.isEmpty()) {
            w.u16(quint16(row));
            w.u16(0);
            w.u16(0);
            w.u16(255);
            w.u16(0);
            w.u16(0);
            w.u16(0x0100);
            w.u16(StyleTable::kDefaultCellXf);
        }
        // The row's cells after the change.
        const auto first = m_cells.lower_bound(Key{row, 0});
        const auto end = m_cells.lower_bound(Key{row + 1, 0});
        quint16 colMic = 0;
        quint16 colMac = 0;
        // colMac is one past the last column, counting MULRK/MULBLANK spans; a row left with no
        // cells gets 0 and 0.
        if (first != end) {
            colMic = quint16(first->first.second);
            for (auto it = first; it != end; ++it)
                colMac = std::max(colMac, quint16(it->second.lastCol + 1));
        }
        w.patchU16(2, colMic);
        w.patchU16(4, colMac);
        const quint16 flags = u16At(data.constData() + 12);
        const auto height = sheet.rowHeights.find(row);
        if (height != sheet.rowHeights.end()) {
            // Heights are points times 20, clamped to 0-8192: 15 points become 300.
            w.patchU16(6, quint16(std::clamp(std::lround(height->second * 20), 0L, 8192L)));
            w.patchU16(12, flags | kRowHandSet | 0x0100);
        } else if (!(flags & kRowHandSet)) {
            // A height the sheet does not give is replaced by the fitted height only when the row
            // was not set by hand, and only when FittedRowTwips returns a positive value.
            const int fitted = FittedRowTwips(sheet, row);
            if (fitted > 0)
                w.patchU16(6, quint16(fitted));
        }
    }
}

void SheetPatch::applyWidthChanges(const Sheet& read, const Sheet& sheet)
{
    // With unchanged widths, write keeps the COLINFO records as they were.
    m_widthsChanged = sheet.columnWidths != read.columnWidths;
    if (!m_widthsChanged)
        return;
    struct Column
    {
        bool present = false;
        quint16 width = 0, xf = 0, flags = 0, reserved = 0;
        bool operator==(const Column&) const = default;
    };
    std::array<Column, 256> columns;
    // Column state is rebuilt from the kept COLINFO records, limited to columns 0-255. Records
    // with fewer than 10 data bytes are ignored, and the trailing u16 is kept only when present.
    for (const QByteArray& bytes : m_before) {
        if (u16At(bytes.constData()) != kColInfo || bytes.size() < 4 + 10)
            continue;
        const char* d = bytes.constData() + 4;
        const int first = u16At(d);
        const int last = std::min<int>(u16At(d + 2), 255);
        const quint16 reserved = bytes.size() >= 4 + 12 ? u16At(d + 10) : 0;
        for (int c = first; c <= last; ++c)
            columns[size_t(c)] = Column{true, u16At(d + 4), u16At(d + 6), u16At(d + 8), reserved};
    }
    for (const auto& [col, width] : sheet.columnWidths) {
        if (col < 0 || col > 255)
            continue;
        const auto old = read.columnWidths.find(col);
        if (old != read.columnWidths.end() && old->second == width)
            continue;
        Column& column = columns[size_t(col)];
        // A column without a COLINFO gets the default XF and flags before its width is set.
        if (!column.present)
            column = Column{true, 0, StyleTable::kDefaultCellXf, 0, 0};
        // Width in 1/256 of a character: 8.43 becomes 2158.
        column.width = quint16(std::clamp(std::lround(width * 256), 0L, 65535L));
        column.flags |= kColumnWidthSet;
    }
    ByteWriter w(m_colInfos);
    // Adjacent columns with identical state share one COLINFO: columns 3-5 of equal width, XF and
    // flags give one record for 3..5. Columns not present get none.
    for (int c = 0; c < 256;) {
        int last = c;
        while (last + 1 < 256 && columns[size_t(last + 1)] == columns[size_t(c)])
            ++last;
        const Column& column = columns[size_t(c)];
        if (column.present) {
            const qsizetype at = w.beginRecord(kColInfo);
            w.u16(quint16(c));
            w.u16(quint16(last));
            w.u16(column.width);
            w.u16(column.xf);
            w.u16(column.flags);
            w.u16(column.reserved);
            w.endRecord(at);
        }
        c = last + 1;
    }
}

void SheetPatch::updateDimensions()
{
    quint32 rowMic = u32At(m_dimensions.constData());
    quint32 rowMac = u32At(m_dimensions.constData() + 4);
    quint16 colMic = u16At(m_dimensions.constData() + 8);
    quint16 colMac = u16At(m_dimensions.constData() + 10);
    // DIMENSIONS holds rowMic, rowMac, colMic and colMac, with both Mac values one past the last.
    // A kept range is only widened, never shrunk, while an empty kept range is replaced by the
    // first cell's bounds. Kept rows 0-9 (rowMac 10) plus a cell at row 20 give rowMac 21.
    const bool empty = rowMac <= rowMic || colMac <= colMic;
    bool first = empty;
    for (const auto& [key, group] : m_cells) {
        if (first) {
            rowMic = quint32(key.first);
            rowMac = quint32(key.first) + 1;
            colMic = quint16(key.second);
            colMac = quint16(group.lastCol + 1);
            first = false;
            continue;
        }
        rowMic = std::min(rowMic, quint32(key.first));
        rowMac = std::max(rowMac, quint32(key.first) + 1);
        colMic = std::min(colMic, quint16(key.second));
        colMac = std::max(colMac, quint16(group.lastCol + 1));
    }
    ByteWriter w(m_dimensions);
    w.patchU32(0, rowMic);
    w.patchU32(4, rowMac);
    w.patchU16(8, colMic);
    w.patchU16(10, colMac);
}

void SheetPatch::write(QByteArray& out) const
{
    ByteWriter w(out);
    w.bytes(m_bof.constData(), m_bof.size());

    // Rows with a ROW record or cells, in order; INDEX lists the blocks of 32.
    std::set<int> rowSet;
    for (const auto& [row, data] : m_rows)
        rowSet.insert(row);
    for (const auto& [key, group] : m_cells)
        rowSet.insert(key.first);
    const std::vector<int> rows(rowSet.begin(), rowSet.end());
    // 70 rows make 3 blocks, each needing an INDEX slot.
    const size_t blocks = (rows.size() + kRowsPerBlock - 1) / kRowsPerBlock;
    qsizetype indexAt = -1;
    qsizetype defColWidthAt = 0;
    bool colInfosWritten = !m_widthsChanged;
    for (const QByteArray& bytes : m_before) {
        const quint16 id = u16At(bytes.constData());
        if (id == kIndex) {
            indexAt = w.position();
            // INDEX is rebuilt as a zero u32, the first row, one past the last row, a placeholder
            // for the DEFCOLWIDTH position and one zero placeholder per block. The placeholders
            // are patched once positions are known.
            const qsizetype at = w.beginRecord(kIndex);
            w.u32(0);
            w.u32(rows.empty() ? 0 : quint32(rows.front()));
            w.u32(rows.empty() ? 0 : quint32(rows.back()) + 1);
            w.u32(0);
            w.zeros(qsizetype(blocks) * 4);
            w.endRecord(at);
            continue;
        }
        // Left at 0 when no DEFCOLWIDTH is kept, so that INDEX field becomes 0.
        if (id == kDefColWidth)
            defColWidthAt = w.position();
        // With changed widths, every kept COLINFO is dropped. The rebuilt set goes where the first
        // one was, or just before DIMENSIONS when none came earlier.
        if (id == kColInfo && m_widthsChanged) {
            if (!colInfosWritten)
                w.bytes(m_colInfos.constData(), m_colInfos.size());
            colInfosWritten = true;
            continue;
        }
        if (id == kDimensions) {
            if (!colInfosWritten)
                w.bytes(m_colInfos.constData(), m_colInfos.size());
            colInfosWritten = true;
            w.record(kDimensions, m_dimensions);
            continue;
        }
        w.bytes(bytes.constData(), bytes.size());
    }

    std::vector<quint32> dbCells;
    for (size_t first = 0; first < rows.size(); first += kRowsPerBlock) {
        const size_t last = std::min(rows.size(), first + kRowsPerBlock);
        const qsizetype firstRowAt = w.position();
        // Within a block, all ROW records come first, then the cells of each row in row order.
        for (size_t r = first; r < last; ++r) {
            const auto row = m_rows.find(rows[r]);
            if (row != m_rows.end())
                w.record(kRow, row->second);
        }
        std::vector<qsizetype> rowStarts;
        qsizetype previous = w.position();
        for (size_t r = first; r < last; ++r) {
            const auto begin = m_cells.lower_bound(Key{rows[r], 0});
            const auto end = m_cells.lower_bound(Key{rows[r] + 1, 0});
            // A row without cells repeats the previous start, so its DBCELL offset is 0.
            rowStarts.push_back(begin != end ? w.position() : previous);
            if (begin != end)
                previous = w.position();
            for (auto it = begin; it != end; ++it)
                w.bytes(it->second.bytes.constData(), it->second.bytes.size());
        }
        // Without a kept INDEX, no DBCELL is written.
        if (!m_indexed)
            continue;
        const qsizetype dbCellAt = w.position();
        dbCells.push_back(quint32(dbCellAt));
        const qsizetype at = w.beginRecord(kDbCell);
        // DBCELL's first field is the distance back from it to the block's first ROW record.
        w.u32(quint32(dbCellAt - firstRowAt));
        // 20 bytes is one ROW record with its header. The first row's offset is measured from the
        // end of the first ROW record, and each later one from the previous row's start.
        const qsizetype secondRowAt = firstRowAt + 20;
        for (size_t i = 0; i < rowStarts.size(); ++i)
            w.u16(quint16(rowStarts[i] - (i == 0 ? secondRowAt : rowStarts[i - 1])));
        w.endRecord(at);
    }
    if (indexAt >= 0) {
        // INDEX data field 12 takes the DEFCOLWIDTH position, and the fields from 16 on take the
        // DBCELL positions; all are offsets in `out`.
        w.patchU32(indexAt + 4 + 12, quint32(defColWidthAt));
        for (size_t i = 0; i < dbCells.size(); ++i)
            w.patchU32(indexAt + 4 + 16 + qsizetype(i) * 4, dbCells[i]);
    }
    for (const QByteArray& bytes : m_after)
        w.bytes(bytes.constData(), bytes.size());
}

} // namespace xls::biff
