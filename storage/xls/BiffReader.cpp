// Reads a BIFF8 Workbook stream into a Workbook. Every length comes from the file, so every read is
// checked against the record it belongs to; anything the reader cannot account for ends the read
// with an XlsError rather than with a workbook that silently lacks data.

#include "storage/xls/BiffReader.h"

#include "storage/xls/KeptFile.h"
#include "storage/xls/Ole2Container.h"
#include "storage/xls/Palette.h"
#include "storage/xls/RecordCursor.h"
#include "storage/xls/Records.h"
#include "storage/xls/SharedStrings.h"
#include "storage/xls/SheetDigest.h"
#include "storage/xls/XlsFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>

namespace xls {

namespace {

using namespace biff;

constexpr int kMaxColumns = 256;
// The block of a week sheet, A1:K10, whose blank cells the model holds.
constexpr int kModelledBlankRows = 10;
constexpr int kModelledBlankColumns = 11;
// A cell with a value takes at least six bytes of the file (one entry of a MULRK); only the blank
// cells of a week's block cost the model an entry for less, two bytes of a MULBLANK. A workbook
// whose sheets give the model more cells than six bytes each, beyond an allowance for the blocks
// of a real workbook's weeks, is made of little but blank blocks to exhaust memory: refused.
constexpr qsizetype kFewestBytesPerCell = 6;
constexpr qsizetype kCellAllowance = 16384;

struct RawXf
{
    quint16 font;
    quint8 alignment;
    quint32 borders;
    quint32 bordersAndPattern;
    quint16 fillColours;
};

struct SheetEntry
{
    QString name;
    quint32 offset;
    bool worksheet;
    QByteArray boundSheet;
};

HAlign horizontal(int code)
{
    switch (code) {
    case 1: // left
    case 4: // fill
    case 5: // justify
        return HAlign::Left;
    case 2: // centre
    case 6: // centre across selection
    case 7: // distributed
        return HAlign::Center;
    case 3:
        return HAlign::Right;
    default:
        return HAlign::General;
    }
}

VAlign vertical(int code)
{
    switch (code) {
    case 0: // top
    case 3: // justify
        return VAlign::Top;
    case 1: // centre
    case 4: // distributed
        return VAlign::Center;
    default:
        return VAlign::Bottom;
    }
}

Border border(int style, int icv, const Palette& palette)
{
    if (style <= 0 || style > int(BorderStyle::SlantedDashDot))
        return Border{};
    return Border{BorderStyle(style), palette.colorOf(icv)};
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#N/A");
    }
}

double decodeRk(quint32 rk)
{
    double value;
    if (rk & 0x2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x1) ? value / 100 : value;
}

class StreamReader
{
public:
    // `container` holds what the compound file keeps besides the Workbook stream.
    StreamReader(QByteArray stream, KeptFile container)
        : m_stream(std::move(stream)), m_kept(std::make_shared<KeptFile>(std::move(container)))
    {
    }

    Workbook read();
    // The model of a kept worksheet; the stream holds the kept globals.
    Sheet readKept(const KeptFile& kept, size_t tab);

private:
    // Reads the globals substream; returns where it ends.
    qsizetype readGlobals();
    void keepGlobals(qsizetype end);
    void keepTabs(qsizetype globalsEnd);
    void readFont(const Record& record);
    // What reading one worksheet carries from record to record.
    struct SheetContext
    {
        Sheet* sheet;
        QString where;      // "sheet \"NAME\"", for messages
        bool pendingString; // a formula's text result follows in a STRING record
        CellPos pendingPos;
    };

    void readSheet(const KeptTab& tab, Sheet* sheet);
    void readSheetRecord(const Record& record, RecordCursor& cursor, SheetContext* context);
    void readMulRk(const Record& record, Sheet* sheet);
    void readMulBlank(const Record& record, Sheet* sheet);
    void addBlank(Sheet* sheet, quint16 row, quint16 col, quint16 xf);
    void readFormula(const Record& record, SheetContext* context);
    void readRow(const Record& record, Sheet* sheet);
    void readColInfo(const Record& record, Sheet* sheet);
    void buildFormats();
    const CellFormat& formatOf(quint16 xf) const;
    Cell& cellAt(Sheet* sheet, quint16 row, quint16 col, quint16 xf);
    void setNumber(Sheet* sheet, quint16 row, quint16 col, quint16 xf, double value);
    void setText(Sheet* sheet, quint16 row, quint16 col, quint16 xf, const QString& text);

    QByteArray m_stream;
    std::vector<Font> m_fonts;
    std::vector<quint16> m_fontColours;
    std::vector<RawXf> m_rawXfs;
    std::vector<CellFormat> m_formats;
    Palette m_palette;
    std::vector<SheetEntry> m_sheets;
    QList<QString> m_strings;
    int m_activeTab = 0;
    CellFormat m_defaultFormat;
    std::shared_ptr<KeptFile> m_kept;
};

void checkBof(const Record& record, quint16 expectedType, const QString& where)
{
    if (record.id != kBof)
        damaged(QStringLiteral("%1 does not start with a beginning-of-file record").arg(where));
    requireSize(record, 4, "BOF");
    const quint16 version = u16At(record.data);
    if (version != kBiff8Version) {
        if (version == kBiff5Version || version < kBiff5Version) {
            throw XlsError(
                QStringLiteral("The file was saved in an old Excel format (Excel 5.0/95 or older); only "
                               "Excel 97-2003 workbooks can be read."));
        }
        throw XlsError(
            QStringLiteral("The file is not an Excel 97-2003 workbook (unknown BIFF version 0x%1).")
                .arg(version, 4, 16, QLatin1Char('0')));
    }
    if (u16At(record.data + 2) != expectedType)
        damaged(QStringLiteral("%1 is not of the kind the workbook says").arg(where));
}

void StreamReader::readFont(const Record& record)
{
    requireSize(record, 16, "FONT");
    Font font;
    font.size = u16At(record.data) / 20.0;
    const quint16 flags = u16At(record.data + 2);
    font.italic = flags & 0x02;
    font.bold = u16At(record.data + 6) >= 600;
    font.name = shortString(record, 14);
    // Font index 4 is never used: the fifth record is referenced as 5.
    if (m_fonts.size() == 4) {
        m_fonts.push_back(Font{});
        m_fontColours.push_back(Palette::kAutomaticFont);
    }
    m_fonts.push_back(font);
    // The colour is looked up once the palette, which comes later, is known.
    m_fontColours.push_back(u16At(record.data + 4));
}

qsizetype StreamReader::readGlobals()
{
    RecordCursor cursor(m_stream, 0);
    Record record;
    if (!cursor.next(&record))
        damaged(QStringLiteral("its workbook data is empty"));
    checkBof(record, kBofGlobals, QStringLiteral("the workbook"));
    while (true) {
        if (!cursor.next(&record))
            damaged(QStringLiteral("the workbook data is cut short"));
        switch (record.id) {
        case kEof:
            for (size_t i = 0; i < m_fonts.size(); ++i)
                m_fonts[i].color = m_palette.colorOf(m_fontColours[i]);
            buildFormats();
            return cursor.position();
        case kFilePass:
            throw XlsError(QStringLiteral(
                "The workbook is protected with a password (encrypted); it cannot be read. Save it without a "
                "password first."));
        case kFont:
            readFont(record);
            break;
        case kXf:
            requireSize(record, 20, "XF");
            m_rawXfs.push_back(RawXf{u16At(record.data), quint8(record.data[6]), u32At(record.data + 10),
                                     u32At(record.data + 14), u16At(record.data + 18)});
            break;
        case kPalette: {
            requireSize(record, 2, "PALETTE");
            const int count = std::min<int>(u16At(record.data), int((record.size - 2) / 4));
            for (int i = 0; i < count && i < Palette::kSlotCount; ++i) {
                const char* p = record.data + 2 + 4 * i;
                m_palette.setSlot(Palette::kFirstSlot + i,
                                  (Rgb(quint8(p[0])) << 16) | (Rgb(quint8(p[1])) << 8) | Rgb(quint8(p[2])));
            }
            break;
        }
        case kBoundSheet:
            requireSize(record, 8, "BOUNDSHEET");
            m_sheets.push_back(SheetEntry{shortString(record, 6), u32At(record.data), quint8(record.data[5]) == 0,
                                          QByteArray(record.data, record.size)});
            break;
        case kWindow1:
            requireSize(record, 12, "WINDOW1");
            m_activeTab = u16At(record.data + 10);
            break;
        case kSst: {
            ContinuedData data;
            data.append(record.data, record.size);
            cursor.takeContinues(&data);
            m_strings = ReadSharedStrings(data);
            break;
        }
        default:
            break; // records the model has no place for
        }
    }
}

void StreamReader::keepGlobals(qsizetype end)
{
    RecordCursor cursor(m_stream, 0);
    Record record;
    while (cursor.position() < end && cursor.next(&record))
        m_kept->globals.push_back(KeptRecord{record.id, QByteArray(record.data, record.size)});
    keepTabs(end);
}

// One past the EOF that ends the substream starting at `start`, embedded substreams included.
// gnumeric writes a chart sheet as a chart substream inside a second chart BOF with one EOF for
// both: such a chart sheet ends where the next substream begins, or, when it is the last one, at
// the EOF of its chart (what may follow that is the stream's zero padding).
qsizetype substreamEnd(const QByteArray& stream, qsizetype start, const QString& where)
{
    if (start >= stream.size())
        damaged(QStringLiteral("%1 lies beyond the end of the file").arg(where));
    RecordCursor cursor(stream, start);
    Record record;
    int depth = 0;
    bool chartSheet = false;
    qsizetype chartEnd = -1; // one past the EOF of a chart sheet's inner chart
    for (qsizetype at = start; cursor.next(&record); at = cursor.position()) {
        if (record.id == kBof) {
            requireSize(record, 4, "BOF");
            const bool chart = u16At(record.data + 2) == kBofChart;
            if (depth == 0)
                chartSheet = chart;
            // After such a chart sheet's chart, a BOF begins the next substream.
            if (depth == 1 && chartSheet && (!chart || chartEnd >= 0))
                return at;
            // Only charts are embedded in a sheet; any other BOF means the sheet lost its end.
            if (depth > 0 && !chart)
                damaged(QStringLiteral("%1 has no end-of-file record").arg(where));
        }
        if (record.id == kBof)
            ++depth;
        else if (depth == 0)
            damaged(QStringLiteral("%1 does not start with a beginning-of-file record").arg(where));
        else if (record.id == kEof && --depth == 0)
            return cursor.position();
        else if (depth == 1 && chartSheet && record.id == kEof)
            chartEnd = cursor.position();
        else if (depth == 1 && !(record.id == 0 && record.size == 0))
            chartEnd = -1; // records after the chart: not the end of the stream's last sheet
    }
    if (depth == 1 && chartEnd >= 0)
        return chartEnd;
    damaged(QStringLiteral("%1 is cut short").arg(where));
}

QString sheetWhere(const SheetEntry& entry)
{
    return QStringLiteral("sheet \"%1\"").arg(entry.name);
}

// Every sheet's substream, kept whole. Substreams never share bytes: entries pointing at the same
// data would make a small file read as a huge workbook. The entries are walked in the order of
// their data, so that such an entry is refused before any substream is walked twice or copied.
void StreamReader::keepTabs(qsizetype globalsEnd)
{
    std::vector<size_t> order(m_sheets.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return m_sheets[a].offset < m_sheets[b].offset; });
    std::vector<qsizetype> ends(m_sheets.size());
    const SheetEntry* previous = nullptr;
    qsizetype previousEnd = globalsEnd;
    for (size_t i : order) {
        const SheetEntry& entry = m_sheets[i];
        const qsizetype start = qsizetype(entry.offset);
        if (start < previousEnd && previous) {
            damaged(QStringLiteral("its sheets \"%1\" and \"%2\" share the same data")
                        .arg(previous->name, entry.name));
        }
        // An entry pointing into the globals is told by what it finds there.
        ends[i] = substreamEnd(m_stream, start, sheetWhere(entry));
        if (start < previousEnd)
            damaged(
                QStringLiteral("%1 shares the data of the workbook's own records").arg(sheetWhere(entry)));
        previous = &entry;
        previousEnd = ends[i];
    }
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        const SheetEntry& entry = m_sheets[i];
        KeptTab tab;
        tab.boundSheet = entry.boundSheet;
        tab.substream = m_stream.mid(qsizetype(entry.offset), ends[i] - qsizetype(entry.offset));
        tab.streamOffset = qsizetype(entry.offset);
        tab.worksheet = entry.worksheet;
        tab.name = entry.name;
        m_kept->tabs.push_back(std::move(tab));
    }
    m_kept->activeTab = m_activeTab;
}

void StreamReader::buildFormats()
{
    m_formats.reserve(m_rawXfs.size());
    for (const RawXf& raw : m_rawXfs) {
        CellFormat format;
        if (raw.font < m_fonts.size())
            format.font = m_fonts[raw.font];
        format.halign = horizontal(raw.alignment & 0x07);
        format.wrap = raw.alignment & 0x08;
        format.valign = vertical((raw.alignment >> 4) & 0x07);
        format.left = border(int(raw.borders & 0xF), int((raw.borders >> 16) & 0x7F), m_palette);
        format.right = border(int((raw.borders >> 4) & 0xF), int((raw.borders >> 23) & 0x7F), m_palette);
        format.top = border(int((raw.borders >> 8) & 0xF), int(raw.bordersAndPattern & 0x7F), m_palette);
        format.bottom =
            border(int((raw.borders >> 12) & 0xF), int((raw.bordersAndPattern >> 7) & 0x7F), m_palette);
        const int pattern = int((raw.bordersAndPattern >> 26) & 0x3F);
        if (pattern != 0)
            format.fill = m_palette.colorOf(raw.fillColours & 0x7F);
        m_formats.push_back(format);
    }
}

const CellFormat& StreamReader::formatOf(quint16 xf) const
{
    // A cell pointing past the XF table shows in the default format, as other readers do.
    return xf < m_formats.size() ? m_formats[xf] : m_defaultFormat;
}

Cell& StreamReader::cellAt(Sheet* sheet, quint16 row, quint16 col, quint16 xf)
{
    if (col >= kMaxColumns)
        damaged(QStringLiteral("a cell of sheet \"%1\" lies beyond column IV").arg(sheet->name));
    const CellPos pos{row, col};
    // Cells come in row-major order in practice: appending at the end is the common case.
    Cell* cell;
    if (sheet->cells.empty() || sheet->cells.rbegin()->first < pos)
        cell = &sheet->cells.emplace_hint(sheet->cells.end(), pos, Cell{})->second;
    else
        cell = &sheet->cells[pos];
    cell->format = formatOf(xf);
    return *cell;
}

void StreamReader::setNumber(Sheet* sheet, quint16 row, quint16 col, quint16 xf, double value)
{
    Cell& cell = cellAt(sheet, row, col, xf);
    cell.kind = Cell::Kind::Number;
    cell.number = value;
    cell.text = GeneralNumberText(value);
}

void StreamReader::setText(Sheet* sheet, quint16 row, quint16 col, quint16 xf, const QString& text)
{
    Cell& cell = cellAt(sheet, row, col, xf);
    cell.kind = Cell::Kind::Text;
    cell.text = text;
}

void StreamReader::readSheet(const KeptTab& tab, Sheet* sheet)
{
    SheetContext context{sheet, QStringLiteral("sheet \"%1\"").arg(tab.name), false, {}};
    RecordCursor cursor(tab.substream, 0);
    Record record;
    if (!cursor.next(&record))
        damaged(QStringLiteral("%1 is cut short").arg(context.where));
    checkBof(record, kBofWorksheet, context.where);

    int nested = 0; // embedded chart substreams inside the sheet
    while (true) {
        if (!cursor.next(&record))
            damaged(QStringLiteral("%1 is cut short").arg(context.where));
        if (nested > 0) {
            if (record.id == kBof)
                ++nested;
            else if (record.id == kEof)
                --nested;
            continue;
        }
        if (record.id == kEof)
            return;
        if (record.id == kBof) {
            // Only charts are embedded in a worksheet; any other BOF means this sheet lost its end.
            requireSize(record, 4, "BOF");
            if (u16At(record.data + 2) != kBofChart)
                damaged(QStringLiteral("%1 has no end-of-file record").arg(context.where));
            nested = 1;
            continue;
        }
        // Only a SHRFMLA, ARRAY or TABLE record may stand between a formula and its STRING.
        if (record.id != kString && record.id != kShrFmla && record.id != kArray && record.id != kTable)
            context.pendingString = false;
        readSheetRecord(record, cursor, &context);
    }
}

void StreamReader::readSheetRecord(const Record& record, RecordCursor& cursor, SheetContext* context)
{
    Sheet* sheet = context->sheet;
    switch (record.id) {
    case kLabelSst: {
        requireSize(record, 10, "LABELSST");
        const quint32 index = u32At(record.data + 6);
        if (index >= quint32(m_strings.size()))
            damaged(QStringLiteral("a text cell of %1 refers to a missing shared text").arg(context->where));
        setText(sheet, u16At(record.data), u16At(record.data + 2), u16At(record.data + 4), m_strings[index]);
        break;
    }
    case kLabel:
    case kRString: {
        requireSize(record, 9, "LABEL");
        ContinuedData data;
        data.append(record.data + 6, record.size - 6);
        cursor.takeContinues(&data);
        setText(sheet, u16At(record.data), u16At(record.data + 2), u16At(record.data + 4),
                data.unicodeString());
        break;
    }
    case kNumber:
        requireSize(record, 14, "NUMBER");
        setNumber(sheet, u16At(record.data), u16At(record.data + 2), u16At(record.data + 4),
                  doubleAt(record.data + 6));
        break;
    case kRk:
        requireSize(record, 10, "RK");
        setNumber(sheet, u16At(record.data), u16At(record.data + 2), u16At(record.data + 4),
                  decodeRk(u32At(record.data + 6)));
        break;
    case kMulRk:
        readMulRk(record, sheet);
        break;
    case kBlank:
        requireSize(record, 6, "BLANK");
        addBlank(sheet, u16At(record.data), u16At(record.data + 2), u16At(record.data + 4));
        break;
    case kMulBlank:
        readMulBlank(record, sheet);
        break;
    case kBoolErr: {
        requireSize(record, 8, "BOOLERR");
        const quint8 value = quint8(record.data[6]);
        const bool isError = record.data[7] != 0;
        setText(sheet, u16At(record.data), u16At(record.data + 2), u16At(record.data + 4),
                isError ? errorText(value) : (value ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
        break;
    }
    case kFormula:
    case kFormulaAlt:
        readFormula(record, context);
        break;
    case kString: {
        ContinuedData data;
        data.append(record.data, record.size);
        cursor.takeContinues(&data);
        const QString text = data.unicodeString();
        if (context->pendingString)
            sheet->cells[context->pendingPos].text = text;
        context->pendingString = false;
        break;
    }
    case kRow:
        readRow(record, sheet);
        break;
    case kColInfo:
        readColInfo(record, sheet);
        break;
    default:
        break; // records the model has no place for
    }
}

// The cells of a MULRK or MULBLANK, `width` bytes each. The last column the record names must be
// the one its bytes reach: a record claiming cells it has no room for is damaged (and would make a
// save split it into cells that were never there).
qsizetype cellsInRow(const Record& record, qsizetype width, const Sheet& sheet)
{
    const qsizetype cells = (record.size - 6) / width;
    const int row = u16At(record.data);
    const int first = u16At(record.data + 2);
    const int last = u16At(record.data + record.size - 2);
    if ((record.size - 6) % width != 0)
        damaged(QStringLiteral("a row of cells of sheet \"%1\" ends inside a cell").arg(sheet.name));
    if (last != first + cells - 1) {
        damaged(QStringLiteral("a row of cells of sheet \"%1\" claims the cells %2:%3 but holds %4")
                    .arg(sheet.name, CellAddress(row, first), CellAddress(row, last))
                    .arg(cells));
    }
    if (last >= kMaxColumns)
        damaged(QStringLiteral("a cell of sheet \"%1\" lies beyond column IV").arg(sheet.name));
    return cells;
}

void StreamReader::readMulRk(const Record& record, Sheet* sheet)
{
    requireSize(record, 12, "MULRK");
    const quint16 row = u16At(record.data);
    const quint16 first = u16At(record.data + 2);
    const qsizetype count = cellsInRow(record, 6, *sheet);
    for (qsizetype i = 0; i < count; ++i) {
        const char* p = record.data + 4 + 6 * i;
        setNumber(sheet, row, quint16(first + i), u16At(p), decodeRk(u32At(p + 2)));
    }
}

void StreamReader::readMulBlank(const Record& record, Sheet* sheet)
{
    requireSize(record, 8, "MULBLANK");
    const quint16 row = u16At(record.data);
    const quint16 first = u16At(record.data + 2);
    const qsizetype count = cellsInRow(record, 2, *sheet);
    for (qsizetype i = 0; i < count; ++i)
        addBlank(sheet, row, quint16(first + i), u16At(record.data + 4 + 2 * i));
}

// A blank cell holds only a look. The program uses the looks of a week's block (the template's,
// a week's own); elsewhere the look is kept by the sheet's records, which a save writes back, so a
// sheet of many formatted blank cells costs the model nothing.
void StreamReader::addBlank(Sheet* sheet, quint16 row, quint16 col, quint16 xf)
{
    if (row < kModelledBlankRows && col < kModelledBlankColumns)
        cellAt(sheet, row, col, xf);
    else if (col >= kMaxColumns)
        damaged(QStringLiteral("a cell of sheet \"%1\" lies beyond column IV").arg(sheet->name));
}

// A formula's cached result: a number, or (high word 0xFFFF) a boolean, an error, an empty text or a
// text that follows in a STRING record.
void StreamReader::readFormula(const Record& record, SheetContext* context)
{
    requireSize(record, 14, "FORMULA");
    Sheet* sheet = context->sheet;
    const quint16 row = u16At(record.data);
    const quint16 col = u16At(record.data + 2);
    const quint16 xf = u16At(record.data + 4);
    const char* result = record.data + 6;
    if (u16At(result + 6) != 0xFFFF) {
        setNumber(sheet, row, col, xf, doubleAt(result));
        return;
    }
    switch (quint8(result[0])) {
    case 0:
        setText(sheet, row, col, xf, QString());
        context->pendingString = true;
        context->pendingPos = CellPos{row, col};
        break;
    case 1:
        setText(sheet, row, col, xf, result[2] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        break;
    case 2:
        setText(sheet, row, col, xf, errorText(quint8(result[2])));
        break;
    default:
        setText(sheet, row, col, xf, QString());
        break;
    }
}

void StreamReader::readRow(const Record& record, Sheet* sheet)
{
    requireSize(record, 16, "ROW");
    const quint16 flags = u16At(record.data + 12);
    if (flags & 0x40) // height set by hand
        sheet->rowHeights[u16At(record.data)] = (u16At(record.data + 6) & 0x7FFF) / 20.0;
}

void StreamReader::readColInfo(const Record& record, Sheet* sheet)
{
    requireSize(record, 10, "COLINFO");
    const int first = u16At(record.data);
    const int declaredLast = u16At(record.data + 2);
    // Some writers end the last range at 256, one past column IV; other ranges are bogus.
    if (first > declaredLast || declaredLast > kMaxColumns)
        return;
    const int last = std::min(declaredLast, kMaxColumns - 1);
    const double width = u16At(record.data + 4) / 256.0;
    for (int c = first; c <= last; ++c)
        sheet->columnWidths[c] = width;
}

Workbook StreamReader::read()
{
    keepGlobals(readGlobals());
    const qsizetype streamBytes = m_stream.size();
    const qsizetype cellBudget = kCellAllowance + streamBytes / kFewestBytesPerCell;
    // The sheets are read from their kept substreams: the stream they were copied from can go.
    m_stream = QByteArray();
    Workbook workbook;
    qsizetype cells = 0;
    int worksheetsBeforeActive = 0;
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        const SheetEntry& entry = m_sheets[i];
        if (!entry.worksheet)
            continue; // chart and macro sheets have no cells the model can hold
        if (int(i) < m_activeTab)
            ++worksheetsBeforeActive;
        Sheet sheet;
        sheet.name = entry.name;
        sheet.keptTab = int(i);
        readSheet(m_kept->tabs[i], &sheet);
        // One sheet alone stays within its bytes and its block, so checking after each is enough.
        cells += qsizetype(sheet.cells.size());
        if (cells > cellBudget) {
            damaged(QStringLiteral("its sheets hold more cells than its %1 bytes can describe (%2 cells by "
                                   "sheet \"%3\")")
                        .arg(streamBytes)
                        .arg(cells)
                        .arg(sheet.name));
        }
        m_kept->tabs[i].digest = SheetDigest(sheet);
        workbook.sheets.append(std::move(sheet));
    }
    if (workbook.sheets.isEmpty())
        damaged(QStringLiteral("it holds no worksheet"));
    const bool activeIsWorksheet =
        m_activeTab >= 0 && size_t(m_activeTab) < m_sheets.size() && m_sheets[size_t(m_activeTab)].worksheet;
    workbook.activeSheet = activeIsWorksheet ? worksheetsBeforeActive : 0;
    workbook.kept = std::move(m_kept);
    return workbook;
}

Sheet StreamReader::readKept(const KeptFile& kept, size_t tab)
{
    readGlobals();
    const KeptTab& source = kept.tabs.at(tab);
    Sheet sheet;
    sheet.name = source.name;
    sheet.keptTab = int(tab);
    readSheet(source, &sheet);
    return sheet;
}

} // namespace

Workbook ReadWorkbookStream(const QByteArray& stream)
{
    return StreamReader(stream, KeptFile{}).read();
}

Sheet ReadKeptWorksheet(const KeptFile& kept, size_t tab)
{
    QByteArray globals;
    ByteWriter w(globals);
    for (const KeptRecord& record : kept.globals)
        w.record(record.id, record.data);
    return StreamReader(globals, KeptFile{}).readKept(kept, tab);
}

Workbook ReadCompoundFileOrStream(const QByteArray& bytes)
{
    return ole2::IsCompoundFile(bytes) ? ReadWorkbookFromMemory(bytes) : ReadWorkbookStream(bytes);
}

namespace {

// The file's bytes go once its streams are out: a large file is not held three times over.
Workbook readCompoundFile(QByteArray bytes)
{
    if (bytes.isEmpty())
        throw XlsError(QStringLiteral("The file is empty; it holds no workbook."));
    KeptFile container;
    QByteArray stream = ole2::ReadWorkbookStream(bytes, &container);
    bytes = QByteArray();
    return StreamReader(std::move(stream), std::move(container)).read();
}

} // namespace

Workbook ReadWorkbookFromMemory(const QByteArray& bytes)
{
    return readCompoundFile(bytes);
}

Workbook ReadWorkbook(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw XlsError(QStringLiteral("The file \"%1\" does not exist.").arg(path));
    if (info.isDir())
        throw XlsError(QStringLiteral("\"%1\" is a folder, not a workbook.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw XlsError(QStringLiteral("The file \"%1\" cannot be opened: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw XlsError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    return readCompoundFile(std::move(bytes));
}

} // namespace xls
