// Tables: adding one at the insertion point, its rows and cells, shading and borders.
#include "export/doc/DocModel.h"

namespace doc {

namespace {

constexpr int kMaximumColumns = 63;
constexpr int kMaximumRows = 32767;
constexpr double kMaximumCellWidth = 1584; // 22 inches
// setLineWidth accepts only these exact values.
const int kLineWidths[] = {2, 4, 6, 8, 12, 18, 24, 36, 48};

void requireArgument(bool valid, const QString& why)
{
    if (!valid)
        throw Error(kErrBadArgument, why);
}

void requireEditable(const Document* document)
{
    // Any document opened from a file holds its bytes in opened, so every change it guards is
    // refused for it.
    if (document->model().opened)
        ThrowNotEditable();
}

// Every table of the document, top to bottom.
std::vector<TableModel*> tablesOf(DocumentModel& model)
{
    std::vector<TableModel*> tables;
    for (Block& block : model.blocks) {
        if (auto* table = std::get_if<TableModel>(&block))
            tables.push_back(table);
    }
    return tables;
}

} // namespace

Table Tables::Add(const TextRange& range, int rows, int columns)
{
    if (&range.Parent() != m_document)
        throw Error(kErrBadArgument, QStringLiteral("The range belongs to another document."));
    // The range's document is checked before editability, so a range from another document gives
    // kErrBadArgument even for an opened document.
    requireEditable(m_document);
    requireArgument(rows >= 1 && rows <= kMaximumRows,
                    QStringLiteral("The number of rows must be between 1 and %1.").arg(kMaximumRows));
    requireArgument(columns >= 1 && columns <= kMaximumColumns,
                    QStringLiteral("The number of columns must be between 1 and %1.").arg(kMaximumColumns));

    DocumentModel& model = m_document->model();
    // A table needs a paragraph of its own: one that holds text is ended first.
    if (!model.insertionParagraph().runs.empty()) {
        Paragraph next;
        next.alignment = model.insertionParagraph().alignment;
        // The new paragraph keeps the alignment and takes the typing format as its mark, so its
        // height follows the text typed next.
        next.mark = model.typing;
        model.blocks.emplace_back(std::move(next));
    }

    TableModel table;
    table.rows = rows;
    table.columns = columns;
    const PageModel& page = model.page;
    CellModel cell;
    // Letter upright gives (12240 − 1800 − 1800) / 20 = 432 pt; with 3 columns every cell is 144
    // pt. A later page change does not resize the table.
    cell.width = (page.width - page.left - page.right) / kTwipsPerPoint / columns;
    table.cells.assign(size_t(rows) * size_t(columns), cell);
    // The insertion point's paragraph stays behind the table.
    const auto added = model.blocks.insert(std::prev(model.blocks.end()), Block(std::move(table)));
    return Table(m_document, &std::get<TableModel>(*added));
}

int Tables::Count() const
{
    return int(tablesOf(m_document->model()).size());
}

Table Tables::Item(int index)
{
    // The list of tables is rebuilt on every call; index 1 is the topmost table.
    const std::vector<TableModel*> tables = tablesOf(m_document->model());
    if (index < 1 || index > int(tables.size()))
        ThrowNoMember();
    return Table(m_document, tables[size_t(index - 1)]);
}

Row Table::Rows(int index)
{
    if (index < 1 || index > m_table->rows)
        ThrowNoMember();
    return Row(m_document, m_table, index - 1);
}

int Table::RowCount() const
{
    return m_table->rows;
}

int Table::ColumnCount() const
{
    return m_table->columns;
}

Cell Table::Cell(int row, int column)
{
    if (row < 1 || row > m_table->rows || column < 1 || column > m_table->columns)
        ThrowNoMember();
    // Converts to 0-based row-major: row 2, column 3 of a 4-column table is cell 1 × 4 + 2 = 6.
    return doc::Cell(m_document, &m_table->cell(row - 1, column - 1));
}

Border Table::Borders(int index)
{
    // Only -6 to -1 are valid; -index - 1 maps them to slots 5 down to 0.
    if (index < kBorderVertical || index > kBorderTop)
        ThrowNoMember();
    return Border(&m_table->borders[-index - 1]);
}

RowCells Row::Cells()
{
    return RowCells(m_document, m_table, m_row);
}

int RowCells::Count() const
{
    return m_table->columns;
}

Cell RowCells::Item(int index)
{
    if (index < 1 || index > m_table->columns)
        ThrowNoMember();
    // m_row was already range-checked by Table::Rows, so only the column needs checking here.
    return Cell(m_document, &m_table->cell(m_row, index - 1));
}

CellRange Cell::Range()
{
    return CellRange(m_cell);
}

double Cell::Width() const
{
    return m_cell->width;
}

void Cell::setWidth(double points)
{
    requireArgument(
        points > 0 && points <= kMaximumCellWidth,
        QStringLiteral("A cell's width must be more than 0 and at most %1 points.").arg(kMaximumCellWidth));
    // Only this cell changes; the writer sums widths per row, so rows can end at different right
    // edges.
    m_cell->width = points;
}

Shading Cell::Shading()
{
    return doc::Shading(m_cell);
}

int Cell::VerticalAlignment() const
{
    return m_cell->verticalAlignment;
}

void Cell::setVerticalAlignment(int alignment)
{
    // The value 2 is rejected, because the enumeration skips it.
    requireArgument(alignment == kCellAlignVerticalTop || alignment == kCellAlignVerticalCenter ||
                        alignment == kCellAlignVerticalBottom,
                    QStringLiteral("The vertical alignment is out of range."));
    m_cell->verticalAlignment = alignment;
}

QString CellRange::Text() const
{
    return m_cell->text;
}

void CellRange::setText(const QString& text)
{
    m_cell->text = text;
}

FontFormat CellRange::Font()
{
    return FontFormat(&m_cell->format);
}

int Shading::BackgroundPatternColor() const
{
    return m_cell->shading;
}

void Shading::setBackgroundPatternColor(int color)
{
    // Accepts 0 to 0xFFFFFF or kColorAutomatic; every other negative value is rejected.
    requireArgument(color == kColorAutomatic || (color >= 0 && color <= 0xFFFFFF),
                    QStringLiteral("The colour is out of range."));
    m_cell->shading = color;
}

int Border::LineStyle() const
{
    return m_border->lineStyle;
}

void Border::setLineStyle(int style)
{
    requireArgument(style == kLineStyleNone || style == kLineStyleSingle || style == kLineStyleDot ||
                        style == kLineStyleDashSmallGap || style == kLineStyleDouble,
                    QStringLiteral("The line style is out of range."));
    m_border->lineStyle = style;
}

int Border::LineWidth() const
{
    return m_border->lineWidth;
}

void Border::setLineWidth(int width)
{
    // The width must equal one of the listed values: 5, for example, is rejected even though it
    // lies between 4 and 6.
    requireArgument(std::find(std::begin(kLineWidths), std::end(kLineWidths), width) != std::end(kLineWidths),
                    QStringLiteral("The line width is out of range."));
    m_border->lineWidth = width;
}

int Border::Color() const
{
    return m_border->color;
}

void Border::setColor(int color)
{
    requireArgument(color == kColorAutomatic || (color >= 0 && color <= 0xFFFFFF),
                    QStringLiteral("The colour is out of range."));
    m_border->color = color;
}

} // namespace doc
