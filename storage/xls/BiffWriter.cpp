// Writes a Workbook as a BIFF8 Workbook stream inside an OLE2 compound file.

#include "storage/xls/Ole2Container.h"
#include "storage/xls/Records.h"
#include "storage/xls/SharedStrings.h"
#include "storage/xls/StyleTable.h"
#include "storage/xls/XlsFile.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace xls {

namespace {

using namespace biff;

constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxCellText = 32767;
constexpr int kRowsPerBlock = 32;
// Streams below this size would land in the compound file's mini stream; padding keeps the
// Workbook in ordinary sectors, where every reader expects it.
constexpr qsizetype kMinStreamSize = 4096;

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

void validate(const Workbook& workbook)
{
    if (workbook.sheets.isEmpty())
        throw XlsError(QStringLiteral("A workbook needs at least one sheet."));
    QSet<QString> names;
    for (const Sheet& sheet : workbook.sheets) {
        if (sheet.name.isEmpty() || sheet.name.size() > 31)
            throw XlsError(QStringLiteral("The sheet name \"%1\" must have 1 to 31 characters.").arg(sheet.name));
        static const QString kForbidden = QStringLiteral("[]:*?/\\");
        for (QChar c : sheet.name) {
            if (kForbidden.contains(c) || c.unicode() < 0x20)
                throw XlsError(QStringLiteral("The sheet name \"%1\" holds a character a sheet name cannot hold.")
                                   .arg(sheet.name));
        }
        const QString folded = sheet.name.toCaseFolded();
        if (names.contains(folded))
            throw XlsError(QStringLiteral("The workbook has two sheets named \"%1\".").arg(sheet.name));
        names.insert(folded);
    }
}

// RK: a 30-bit integer, or a double whose low 34 bits are zero, in four bytes.
bool encodeRk(double value, quint32* rk)
{
    const bool negativeZero = value == 0 && std::signbit(value);
    if (value == std::floor(value) && value >= -536870912.0 && value < 536870912.0 && !negativeZero) {
        *rk = (quint32(qint32(value)) << 2) | 0x2;
        return true;
    }
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    if ((bits & 0x3FFFFFFFFull) == 0) {
        *rk = quint32(bits >> 32);
        return true;
    }
    return false;
}

class StreamWriter
{
public:
    QByteArray write(const Workbook& workbook);

private:
    void planSheets(const Workbook& workbook);
    void writeGlobals(const Workbook& workbook, std::vector<qsizetype>* sheetOffsetFields);
    void writeSheet(const Sheet& sheet, const SheetPlan& plan, bool active);
    void writeRowBlock(const SheetPlan& plan, size_t first, size_t last, std::vector<quint32>* dbCells);
    void writeCell(const CellPlan& cell);
    void simple(quint16 id, quint16 value);

    QByteArray m_out;
    ByteWriter m_w{m_out};
    StyleTable m_styles;
    QList<QString> m_strings;
    QHash<QString, quint32> m_stringIndex;
    quint32 m_stringReferences = 0;
    qsizetype m_textBytes = 0;
    qsizetype m_cellCount = 0;
    std::vector<SheetPlan> m_plans;
};

void StreamWriter::simple(quint16 id, quint16 value)
{
    m_w.u16(id);
    m_w.u16(2);
    m_w.u16(value);
}

void StreamWriter::planSheets(const Workbook& workbook)
{
    m_plans.resize(size_t(workbook.sheets.size()));
    qsizetype cellCount = 0;
    for (const Sheet& sheet : workbook.sheets)
        cellCount += qsizetype(sheet.cells.size());
    m_stringIndex.reserve(cellCount);
    m_cellCount = cellCount;
    const CellFormat* lastFormat = nullptr;
    quint16 lastXf = StyleTable::kDefaultCellXf;
    for (qsizetype s = 0; s < workbook.sheets.size(); ++s) {
        const Sheet& sheet = workbook.sheets[s];
        SheetPlan& plan = m_plans[size_t(s)];
        plan.cells.reserve(sheet.cells.size());
        for (const auto& [pos, cell] : sheet.cells) {
            if (pos.row < 0 || pos.row >= kMaxRows || pos.col < 0 || pos.col >= kMaxColumns) {
                throw XlsError(QStringLiteral("The sheet \"%1\" has a cell outside the 65536 rows and 256 columns "
                                              "an Excel 97-2003 workbook can hold.")
                                   .arg(sheet.name));
            }
            // Neighbouring cells mostly share their format: compare before hashing.
            if (!lastFormat || !(*lastFormat == cell.format)) {
                lastXf = m_styles.xfFor(cell.format);
                lastFormat = &cell.format;
            }
            CellPlan p{quint16(pos.row), quint16(pos.col), lastXf, CellPlan::Kind::Blank, 0, 0};
            if (cell.kind == Cell::Kind::Number) {
                p.kind = CellPlan::Kind::Number;
                p.number = cell.number;
            } else if (cell.kind == Cell::Kind::Text && !cell.text.isEmpty()) {
                if (cell.text.size() > kMaxCellText) {
                    throw XlsError(QStringLiteral("The cell %1 of sheet \"%2\" holds more than %3 characters.")
                                       .arg(CellAddress(pos.row, pos.col), sheet.name)
                                       .arg(kMaxCellText));
                }
                // One lookup per text: the slot holds the string's index + 1, 0 for a new text.
                quint32& slot = m_stringIndex[cell.text];
                if (slot == 0) {
                    m_strings.append(cell.text);
                    m_textBytes += cell.text.size() * 2;
                    slot = quint32(m_strings.size());
                }
                p.kind = CellPlan::Kind::Text;
                p.sst = slot - 1;
                ++m_stringReferences;
            }
            plan.cells.push_back(p);
        }
        // Rows: every row with cells, and every row with a height of its own, in order.
        auto height = sheet.rowHeights.begin();
        auto addHeightRowsBefore = [&](int row) {
            for (; height != sheet.rowHeights.end() && height->first < row; ++height) {
                if (height->first >= 0 && height->first < kMaxRows)
                    plan.rows.push_back(RowPlan{quint16(height->first), int(plan.cells.size()), 0,
                                                int(std::lround(height->second * 20))});
            }
        };
        for (size_t i = 0; i < plan.cells.size();) {
            const int row = plan.cells[i].row;
            addHeightRowsBefore(row);
            size_t end = i;
            while (end < plan.cells.size() && plan.cells[end].row == row)
                ++end;
            int twips = -1;
            if (height != sheet.rowHeights.end() && height->first == row) {
                twips = int(std::lround(height->second * 20));
                ++height;
            }
            plan.rows.push_back(RowPlan{quint16(row), int(i), int(end - i), twips});
            i = end;
        }
        addHeightRowsBefore(kMaxRows);
    }
}

void StreamWriter::writeGlobals(const Workbook& workbook, std::vector<qsizetype>* sheetOffsetFields)
{
    ByteWriter& w = m_w;
    qsizetype at = w.beginRecord(kBof);
    w.u16(kBiff8Version);
    w.u16(kBofGlobals);
    w.u16(0x0DBB);
    w.u16(0x07CC);
    w.u32(0);
    w.u32(0x00000006);
    w.endRecord(at);

    simple(kInterfaceHdr, 0x04B0);
    simple(kMms, 0);
    w.u16(kInterfaceEnd);
    w.u16(0);

    at = w.beginRecord(kWriteAccess);
    const QByteArray user("Plandeck");
    w.u16(quint16(user.size()));
    w.u8(0);
    w.bytes(user.constData(), user.size());
    w.bytes(QByteArray(112 - 3 - user.size(), ' ').constData(), 112 - 3 - user.size());
    w.endRecord(at);

    simple(kCodePage, 1200);
    simple(kDsf, 0);
    at = w.beginRecord(kTabId);
    for (qsizetype i = 0; i < workbook.sheets.size(); ++i)
        w.u16(quint16(i + 1));
    w.endRecord(at);
    simple(kFnGroupCount, 14);
    simple(kWindowProtect, 0);
    simple(kProtect, 0);
    simple(kPassword, 0);
    simple(kProt4Rev, 0);
    simple(kProt4RevPass, 0);

    const int active = std::clamp(workbook.activeSheet, 0, int(workbook.sheets.size()) - 1);
    at = w.beginRecord(kWindow1);
    w.u16(360);
    w.u16(270);
    w.u16(14940);
    w.u16(9150);
    w.u16(0x0038); // scroll bars and sheet tabs shown
    w.u16(quint16(active));
    w.u16(0);
    w.u16(1);
    w.u16(600);
    w.endRecord(at);

    simple(kBackup, 0);
    simple(kHideObj, 0);
    simple(kDateMode, 0);
    simple(kPrecision, 1);
    simple(kRefreshAll, 0);
    simple(kBookBool, 0);

    m_styles.write(m_out);
    simple(kUsesElfs, 0);

    for (const Sheet& sheet : workbook.sheets) {
        at = w.beginRecord(kBoundSheet);
        sheetOffsetFields->push_back(w.position());
        w.u32(0); // the sheet's BOF position, patched once known
        w.u8(0);  // visible
        w.u8(0);  // worksheet
        const bool wide = std::any_of(sheet.name.begin(), sheet.name.end(), [](QChar c) { return c.unicode() > 0xFF; });
        w.u8(quint8(sheet.name.size()));
        w.u8(wide ? 1 : 0);
        for (QChar c : sheet.name) {
            if (wide)
                w.u16(c.unicode());
            else
                w.u8(quint8(c.unicode()));
        }
        w.endRecord(at);
    }

    at = w.beginRecord(kCountry);
    w.u16(1);
    w.u16(1);
    w.endRecord(at);

    const SstIndex sstIndex = WriteSharedStrings(m_out, m_strings, m_stringReferences);
    WriteExtSst(m_out, sstIndex);
    w.u16(kEof);
    w.u16(0);
}

void StreamWriter::writeCell(const CellPlan& cell)
{
    ByteWriter& w = m_w;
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
        quint32 rk;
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

void StreamWriter::writeRowBlock(const SheetPlan& plan, size_t first, size_t last, std::vector<quint32>* dbCells)
{
    ByteWriter& w = m_w;
    const qsizetype firstRowAt = w.position();
    for (size_t r = first; r < last; ++r) {
        const RowPlan& row = plan.rows[r];
        quint16 colMic = 0;
        quint16 colMac = 0;
        if (row.cellCount > 0) {
            colMic = plan.cells[size_t(row.firstCell)].col;
            colMac = quint16(plan.cells[size_t(row.firstCell + row.cellCount - 1)].col + 1);
        }
        const qsizetype at = w.beginRecord(kRow);
        w.u16(row.row);
        w.u16(colMic);
        w.u16(colMac);
        const bool custom = row.heightTwips >= 0;
        w.u16(custom ? quint16(std::clamp(row.heightTwips, 0, 8192)) : 255);
        w.u16(0);
        w.u16(0);
        // 0x100 is always set; 0x40 marks a height set by hand.
        w.u16(custom ? 0x0140 : 0x0100);
        w.u16(StyleTable::kDefaultCellXf);
        w.endRecord(at);
    }
    // The cells of those rows, remembering where each row's first cell record starts for DBCELL.
    std::vector<qsizetype> rowStarts;
    rowStarts.reserve(last - first);
    qsizetype previous = w.position();
    for (size_t r = first; r < last; ++r) {
        const RowPlan& row = plan.rows[r];
        rowStarts.push_back(row.cellCount > 0 ? w.position() : previous);
        if (row.cellCount > 0)
            previous = w.position();
        for (int c = 0; c < row.cellCount; ++c)
            writeCell(plan.cells[size_t(row.firstCell + c)]);
    }
    const qsizetype dbCellAt = w.position();
    dbCells->push_back(quint32(dbCellAt));
    const qsizetype at = w.beginRecord(kDbCell);
    w.u32(quint32(dbCellAt - firstRowAt));
    const qsizetype secondRowAt = firstRowAt + 20;
    for (size_t i = 0; i < rowStarts.size(); ++i)
        w.u16(quint16(rowStarts[i] - (i == 0 ? secondRowAt : rowStarts[i - 1])));
    w.endRecord(at);
}

void StreamWriter::writeSheet(const Sheet& sheet, const SheetPlan& plan, bool active)
{
    ByteWriter& w = m_w;
    qsizetype at = w.beginRecord(kBof);
    w.u16(kBiff8Version);
    w.u16(kBofWorksheet);
    w.u16(0x0DBB);
    w.u16(0x07CC);
    w.u32(0);
    w.u32(0x00000006);
    w.endRecord(at);

    const size_t blocks = (plan.rows.size() + kRowsPerBlock - 1) / kRowsPerBlock;
    at = w.beginRecord(kIndex);
    w.u32(0);
    // First row with a cell, and one past the last.
    w.u32(plan.cells.empty() ? 0 : plan.cells.front().row);
    w.u32(plan.cells.empty() ? 0 : quint32(plan.cells.back().row) + 1);
    const qsizetype defColWidthField = w.position();
    w.u32(0);
    const qsizetype dbCellFields = w.position();
    w.zeros(qsizetype(blocks) * 4);
    w.endRecord(at);

    simple(kCalcMode, 1);
    simple(kCalcCount, 100);
    simple(kRefMode, 1);
    simple(kIteration, 0);
    at = w.beginRecord(kDelta);
    w.f64(0.001);
    w.endRecord(at);
    simple(kSaveRecalc, 1);
    simple(kPrintHeaders, 0);
    simple(kPrintGridlines, 0);
    simple(kGridSet, 1);
    at = w.beginRecord(kGuts);
    w.zeros(8);
    w.endRecord(at);
    at = w.beginRecord(kDefaultRowHeight);
    w.u16(0);
    w.u16(255);
    w.endRecord(at);
    simple(kWsBool, 0x04C1);
    w.u16(kHeader);
    w.u16(0);
    w.u16(kFooter);
    w.u16(0);
    simple(kHCenter, 0);
    simple(kVCenter, 0);
    at = w.beginRecord(kSetup);
    w.u16(0);   // paper size: printer default
    w.u16(255); // scale
    w.u16(1);   // first page number
    w.u16(1);   // fit width
    w.u16(1);   // fit height
    w.u16(0x0004); // printer fields not initialised
    w.u16(0);
    w.u16(0);
    w.f64(0.5);
    w.f64(0.5);
    w.u16(0);
    w.endRecord(at);

    m_w.patchU32(defColWidthField, quint32(w.position()));
    simple(kDefColWidth, 8);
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
        while (it != sheet.columnWidths.end() && it->first == lastColumn + 1 && it->first < kMaxColumns
               && it->second == width) {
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
    for (size_t first = 0; first < plan.rows.size(); first += kRowsPerBlock)
        writeRowBlock(plan, first, std::min(plan.rows.size(), first + kRowsPerBlock), &dbCells);
    for (size_t i = 0; i < dbCells.size(); ++i)
        m_w.patchU32(dbCellFields + qsizetype(i) * 4, dbCells[i]);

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
    w.u16(kEof);
    w.u16(0);
}

QByteArray StreamWriter::write(const Workbook& workbook)
{
    validate(workbook);
    planSheets(workbook);
    // About 24 bytes of records per cell besides the shared strings.
    m_out.reserve(8192 + m_textBytes + 24 * m_cellCount);
    std::vector<qsizetype> sheetOffsetFields;
    writeGlobals(workbook, &sheetOffsetFields);
    const int active = std::clamp(workbook.activeSheet, 0, int(workbook.sheets.size()) - 1);
    for (qsizetype s = 0; s < workbook.sheets.size(); ++s) {
        m_w.patchU32(sheetOffsetFields[size_t(s)], quint32(m_w.position()));
        writeSheet(workbook.sheets[s], m_plans[size_t(s)], s == active);
    }
    if (m_out.size() < kMinStreamSize)
        m_w.zeros(kMinStreamSize - m_out.size());
    return m_out;
}

} // namespace

QByteArray WriteWorkbookToMemory(const Workbook& workbook)
{
    StreamWriter writer;
    return ole2::WrapWorkbookStream(writer.write(workbook));
}

void WriteWorkbook(const Workbook& workbook, const QString& path)
{
    const QByteArray bytes = WriteWorkbookToMemory(workbook);
    if (QFileInfo(path).isDir())
        throw XlsError(QStringLiteral("The workbook cannot be saved as \"%1\": that is a folder.").arg(path));
    // QSaveFile writes a temporary file beside the target, flushes and syncs it, and renames it over
    // the target only when everything was written: a failed save leaves the previous file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw XlsError(QStringLiteral("The workbook cannot be saved as \"%1\": %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw XlsError(QStringLiteral("The workbook could not be written to \"%1\": %2").arg(path, reason));
    }
    if (!file.commit())
        throw XlsError(QStringLiteral("The workbook could not be saved as \"%1\": %2").arg(path, file.errorString()));
}

} // namespace xls
