/*
 * Implements worksheets, cell ranges and range fonts over the workbook's xls model. A Worksheet
 * holds only its workbook pointer and its selection, and each read or write looks up its model
 * sheet by position, so it stays correct as sheets are added or removed around it. CellRange and
 * CellFont hold the sheet pointer and 0-based inclusive corners and act on the model cells in that
 * rectangle. Their reads use the top-left cell only, while their writes cover the whole rectangle
 * and mark the workbook unsaved. Copy fills the process-wide buffer, and Paste writes it at the
 * selection that Select set.
 */
#include "storage/sheet/SheetInternals.h"

#include <QRegularExpression>
#include <algorithm>

namespace sheet {

QString sheetNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("A sheet name cannot be empty.");
    if (name.size() > 31)
        return QStringLiteral("A sheet name can have at most 31 characters.");
    static const QRegularExpression forbidden(QStringLiteral("[:\\\\/?*\\[\\]]"));
    if (name.contains(forbidden))
        return QStringLiteral("A sheet name cannot contain any of these characters: : \\ / ? * [ ]");
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("A sheet name cannot begin or end with an apostrophe.");
    return QString();
}

Worksheet::Worksheet(Workbook* workbook) : m_workbook(workbook) {}

int Worksheet::index() const
{
    const auto& sheets = m_workbook->d->sheets;
    // A linear search for this object; the result is also its index into model.sheets because the
    // two containers are kept parallel.
    const auto it =
        std::find_if(sheets.begin(), sheets.end(), [this](const auto& s) { return s.get() == this; });
    return int(it - sheets.begin());
}

const xls::Sheet& Worksheet::model() const
{
    return m_workbook->d->model.sheets[index()];
}

xls::Sheet& Worksheet::model()
{
    return m_workbook->d->model.sheets[index()];
}

QString Worksheet::Name() const
{
    return model().name;
}

void Worksheet::setName(const QString& name)
{
    const QString problem = sheetNameProblem(name);
    if (!problem.isEmpty())
        throw Error(kErrNameTaken, problem);
    const int holder = m_workbook->d->model.indexOf(name);
    // A holder equal to this sheet's own position is allowed, so a sheet can be given the name it
    // already has.
    if (holder >= 0 && holder != index())
        throw Error(kErrNameTaken, QStringLiteral("That name is already taken. Try a different one."));
    model().name = name;
    // Even an unchanged name marks the workbook unsaved.
    m_workbook->touch();
}

void Worksheet::Activate()
{
    // Activation is not a content change, so Saved() is left as it is.
    m_workbook->d->model.activeSheet = index();
}

void Worksheet::Select()
{
    // Selecting a sheet only activates it; the cell selection is kept.
    Activate();
}

void Worksheet::Delete()
{
    Workbook::Impl& book = *m_workbook->d;
    // The last remaining sheet cannot be deleted.
    if (book.sheets.size() == 1)
        throw Error(kErrFile, QStringLiteral("A workbook must contain at least one visible worksheet."));
    const int position = index();
    book.model.sheets.removeAt(position);
    // Keeps the active index on the same sheet when an earlier one goes, and moves it onto the new
    // last sheet when the active last one goes. With A, B, C and C active, deleting A makes it 1
    // (still C), and deleting C itself makes it 1 (B).
    if (book.model.activeSheet > position || book.model.activeSheet == book.model.sheets.size())
        --book.model.activeSheet;
    m_workbook->touch();
    // Ownership leaves the list first; this object ends with the statement below.
    std::unique_ptr<Worksheet> self = std::move(book.sheets[size_t(position)]);
    // self destroys this object at the end of the function, so no member may be used after the
    // erase.
    book.sheets.erase(book.sheets.begin() + position);
}

void Worksheet::SaveAs(const QString& path)
{
    Workbook::Impl& book = *m_workbook->d;
    m_workbook->writeTo(path);
    // The workbook now belongs to path, writable and saved; a failed write throws before any of
    // this changes.
    book.path = path;
    book.readOnly = false;
    book.saved = true;
}

void Worksheet::Paste()
{
    const CopyBuffer& buffer = copyBuffer();
    if (buffer.empty())
        throw Error(kErrFile, QStringLiteral("Paste method of Worksheet class failed: nothing was copied."));
    // A block of 10 rows pasted with the selection at row index 65530 would end at 65539, past the
    // last row 65535, so nothing is pasted.
    if (m_selTop + buffer.rows - 1 > kLastRow || m_selLeft + buffer.columns - 1 > kLastColumn)
        throw Error(kErrFile, QStringLiteral("The copied block does not fit on the sheet at the selection."));
    xls::Sheet& target = model();
    for (int r = 0; r < buffer.rows; ++r) {
        for (int c = 0; c < buffer.columns; ++c) {
            const auto& source = buffer.cells[size_t(r * buffer.columns + c)];
            const xls::CellPos pos{m_selTop + r, m_selLeft + c};
            // A cell absent from the copy removes the target cell, so the pasted area matches the
            // copied block exactly, formats included.
            if (source)
                target.cells[pos] = *source;
            else
                target.cells.erase(pos);
        }
    }
    // The selection keeps its top-left corner and takes the pasted block's size.
    m_selBottom = m_selTop + buffer.rows - 1;
    m_selRight = m_selLeft + buffer.columns - 1;
    m_workbook->touch();
}

CellRange Worksheet::Range(const QString& address)
{
    // One part gives a single cell (first and last are the same part), two give a block, and more
    // are refused.
    const QStringList corners = address.trimmed().split(u':');
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool parsed = corners.size() <= 2 && xls::ParseCellAddress(corners.first(), &top, &left) &&
                        xls::ParseCellAddress(corners.last(), &bottom, &right);
    if (!parsed || std::max(top, bottom) > kLastRow || std::max(left, right) > kLastColumn)
        throw Error(kErrFile,
                    QStringLiteral("Method 'Range' of object '_Worksheet' failed: '%1' is not a cell "
                                   "address.")
                        .arg(address));
    // The corners are ordered, so "D10:A1" gives the same range as "A1:D10".
    return CellRange(this, std::min(top, bottom), std::min(left, right), std::max(top, bottom),
                     std::max(left, right));
}

CellRange Worksheet::Cells(int row, int column)
{
    // Accepts rows 1 to 65536 and columns 1 to 256, the 1-based form of the last cell.
    if (row < 1 || row > kLastRow + 1 || column < 1 || column > kLastColumn + 1)
        throw Error(kErrFile, QStringLiteral("Application-defined or object-defined error"));
    return CellRange(this, row - 1, column - 1, row - 1, column - 1);
}

CellRange::CellRange(Worksheet* sheet, int top, int left, int bottom, int right)
    : m_sheet(sheet), m_top(top), m_left(left), m_bottom(bottom), m_right(right)
{
}

QString CellRange::Value() const
{
    const xls::Cell* cell = m_sheet->model().cell(m_top, m_left);
    // An absent cell reads as empty text.
    return cell ? cell->text : QString();
}

void CellRange::setValue(const QString& text)
{
    xls::Sheet& model = m_sheet->model();
    for (int r = m_top; r <= m_bottom; ++r) {
        for (int c = m_left; c <= m_right; ++c) {
            // Empty text only alters cells already in the map, so clearing never adds cells.
            if (text.isEmpty()) {
                // Clearing keeps the cell's look, as clearing contents does.
                const auto it = model.cells.find(xls::CellPos{r, c});
                if (it != model.cells.end()) {
                    it->second.kind = xls::Cell::Kind::Empty;
                    it->second.text.clear();
                    it->second.number = 0;
                }
                continue;
            }
            xls::Cell& cell = model.cellAt(r, c);
            cell.kind = xls::Cell::Kind::Text;
            cell.text = text;
            cell.number = 0;
            // A spreadsheet shows a line break only in a cell that wraps; entering one turns
            // wrapping on, as typing it does.
            if (text.contains(u'\n'))
                cell.format.wrap = true;
        }
    }
    // The workbook is marked unsaved even when clearing found no cells.
    m_sheet->m_workbook->touch();
}

void CellRange::Copy()
{
    const xls::Sheet& model = m_sheet->model();
    CopyBuffer buffer;
    // B2:C3 gives 2 rows and 2 columns, and C3 lands at index 1*2+1 = 3.
    buffer.rows = m_bottom - m_top + 1;
    buffer.columns = m_right - m_left + 1;
    buffer.cells.reserve(size_t(buffer.rows) * size_t(buffer.columns));
    for (int r = m_top; r <= m_bottom; ++r) {
        for (int c = m_left; c <= m_right; ++c) {
            const xls::Cell* cell = model.cell(r, c);
            buffer.cells.push_back(cell ? std::optional<xls::Cell>(*cell) : std::nullopt);
        }
    }
    // Replaces any earlier copy; the workbook is not marked changed.
    copyBuffer() = std::move(buffer);
}

void CellRange::Select()
{
    // Activates the sheet and makes the range its selection, whose top-left is where Paste writes.
    m_sheet->Activate();
    m_sheet->m_selTop = m_top;
    m_sheet->m_selLeft = m_left;
    m_sheet->m_selBottom = m_bottom;
    m_sheet->m_selRight = m_right;
}

CellFont CellRange::Font()
{
    return CellFont(m_sheet, m_top, m_left, m_bottom, m_right);
}

bool CellRange::WrapText() const
{
    const xls::Cell* cell = m_sheet->model().cell(m_top, m_left);
    // With no cell, the wrap of a default CellFormat is returned.
    return cell ? cell->format.wrap : xls::CellFormat().wrap;
}

void CellRange::setWrapText(bool wrap)
{
    xls::Sheet& model = m_sheet->model();
    for (int r = m_top; r <= m_bottom; ++r) {
        for (int c = m_left; c <= m_right; ++c)
            model.cellAt(r, c).format.wrap = wrap;
    }
    m_sheet->m_workbook->touch();
}

double CellRange::ColumnWidth() const
{
    // A column without a width of its own has the standard width of a new sheet.
    constexpr double kStandardWidth = 8.43;
    const auto& widths = m_sheet->model().columnWidths;
    // Only the range's leftmost column is read.
    const auto it = widths.find(m_left);
    return it == widths.end() ? kStandardWidth : it->second;
}

void CellRange::setColumnWidth(double characters)
{
    // The negated test also rejects NaN, which fails both comparisons.
    if (!(characters >= 0 && characters <= 255))
        throw Error(kErrFile, QStringLiteral("Unable to set the ColumnWidth property of the Range class: the "
                                             "width must be between 0 and 255 characters."));
    auto& widths = m_sheet->model().columnWidths;
    // Every column of the range gets the width; the rows play no part.
    for (int c = m_left; c <= m_right; ++c)
        widths[c] = characters;
    m_sheet->m_workbook->touch();
}

QString CellRange::Address() const
{
    // A one-cell range gives "B5", a block "A1:D10".
    const QString first = xls::CellAddress(m_top, m_left);
    if (m_top == m_bottom && m_left == m_right)
        return first;
    return first + u':' + xls::CellAddress(m_bottom, m_right);
}

int CellRange::Row() const
{
    // m_top 4 gives row 5.
    return m_top + 1;
}

int CellRange::Column() const
{
    return m_left + 1;
}

int CellRange::Rows() const
{
    return m_bottom - m_top + 1;
}

int CellRange::Columns() const
{
    return m_right - m_left + 1;
}

CellFont::CellFont(Worksheet* sheet, int top, int left, int bottom, int right)
    : m_sheet(sheet), m_top(top), m_left(left), m_bottom(bottom), m_right(right)
{
}

double CellFont::Size() const
{
    const xls::Cell* cell = m_sheet->model().cell(m_top, m_left);
    // A cell not in the model reports the size of a default font.
    return cell ? cell->format.font.size : xls::Font().size;
}

void CellFont::setSize(double points)
{
    // Accepts 1 to 409 points; NaN fails the test and throws.
    if (!(points >= 1 && points <= 409))
        throw Error(kErrFile,
                    QStringLiteral("Unable to set the Size property of the Font class: the size must "
                                   "be between 1 and 409 points."));
    // Every cell of the range gets the size, and the workbook is marked unsaved.
    xls::Sheet& model = m_sheet->model();
    for (int r = m_top; r <= m_bottom; ++r) {
        for (int c = m_left; c <= m_right; ++c)
            model.cellAt(r, c).format.font.size = points;
    }
    m_sheet->m_workbook->touch();
}

} // namespace sheet
