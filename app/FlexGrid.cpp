#include "app/FlexGrid.h"

#include "platform/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// The cell's text exactly as written (CR LF line breaks); the display role holds the same text
// with plain LF breaks, which is what Qt draws as a line break.
constexpr int kRawTextRole = Qt::UserRole + 1;
// The cell's alignment in the grid's own numbering.
constexpr int kAlignmentRole = Qt::UserRole + 2;

constexpr int kMinimumRows = 2;
constexpr int kMinimumCols = 2;

Qt::Alignment toQt(int alignment)
{
    switch (alignment) {
    case FlexGrid::flexAlignLeftTop:
        return Qt::AlignLeft | Qt::AlignTop;
    case FlexGrid::flexAlignLeftCenter:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case FlexGrid::flexAlignLeftBottom:
        return Qt::AlignLeft | Qt::AlignBottom;
    case FlexGrid::flexAlignCenterTop:
        return Qt::AlignHCenter | Qt::AlignTop;
    case FlexGrid::flexAlignCenterCenter:
        return Qt::AlignCenter;
    case FlexGrid::flexAlignCenterBottom:
        return Qt::AlignHCenter | Qt::AlignBottom;
    case FlexGrid::flexAlignRightTop:
        return Qt::AlignRight | Qt::AlignTop;
    case FlexGrid::flexAlignRightCenter:
        return Qt::AlignRight | Qt::AlignVCenter;
    case FlexGrid::flexAlignRightBottom:
        return Qt::AlignRight | Qt::AlignBottom;
    default:
        // General: text reads from the left, vertically centred.
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QString displayText(const QString& raw)
{
    QString shown = raw;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

} // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(kMinimumRows, kMinimumCols, parent)
{
    setObjectName(QStringLiteral("MSFlexGrid1"));
    setAccessibleName(tr("Week grid"));
    // The fixed row and column are drawn by the view's headers, which stay in place while the
    // lessons scroll; their cells (row 0, column 0) are still addressed like any other but are
    // hidden from the scrolling area, so they can never become current or selected.
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        // Row heights and column widths come from the grid's users in twips; nothing below the
        // requested size may be imposed by the header's own minimum.
        header->setMinimumSectionSize(1);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setDefaultAlignment(toQt(flexAlignGeneral));
    }
    horizontalHeader()->setFixedHeight(horizontalHeader()->defaultSectionSize() / 4 + fontMetrics().height());
    verticalHeader()->setFixedWidth(horizontalHeader()->defaultSectionSize());
    setCornerButtonEnabled(false);
    setRowHidden(0, true);
    setColumnHidden(0, true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(true);
    setTabKeyNavigation(false);
    prepareCells();
    // The first lesson cell is current; nothing is highlighted until the user selects.
    selectionModel()->setCurrentIndex(model()->index(FixedRows(), FixedCols()), QItemSelectionModel::NoUpdate);
}

int FlexGrid::Rows() const
{
    return rowCount();
}

int FlexGrid::Cols() const
{
    return columnCount();
}

void FlexGrid::SetRows(int rows)
{
    setRowCount(std::max(rows, kMinimumRows));
    prepareCells();
}

void FlexGrid::SetCols(int cols)
{
    setColumnCount(std::max(cols, kMinimumCols));
    prepareCells();
}

bool FlexGrid::contains(int row, int col) const
{
    return row >= 0 && col >= 0 && row < rowCount() && col < columnCount();
}

QTableWidgetItem* FlexGrid::cellItem(int row, int col)
{
    QTableWidgetItem* cell = item(row, col);
    if (cell)
        return cell;
    cell = new QTableWidgetItem;
    const bool fixed = row < FixedRows() || col < FixedCols();
    if (fixed) {
        cell->setFlags(Qt::ItemIsEnabled);
        cell->setBackground(palette().button());
        cell->setForeground(palette().buttonText());
    } else {
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    cell->setData(kRawTextRole, QString());
    setItem(row, col, cell);
    if (fixed)
        setFixedCellHeader(row, col, QString());
    alignCell(cell, ColAlignment(col));
    return cell;
}

void FlexGrid::alignCell(QTableWidgetItem* cell, int alignment)
{
    cell->setData(kAlignmentRole, alignment);
    cell->setTextAlignment(toQt(alignment));
}

void FlexGrid::prepareCells()
{
    for (int row = 0; row < rowCount(); ++row) {
        for (int col = 0; col < columnCount(); ++col)
            cellItem(row, col);
    }
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    if (!contains(row, col))
        return QString();
    const QTableWidgetItem* cell = item(row, col);
    return cell ? cell->data(kRawTextRole).toString() : QString();
}

void FlexGrid::SetTextMatrix(int row, int col, const QString& text)
{
    if (!contains(row, col))
        return;
    QTableWidgetItem* cell = cellItem(row, col);
    cell->setData(kRawTextRole, text);
    cell->setText(displayText(text));
    if (row < FixedRows() || col < FixedCols())
        setFixedCellHeader(row, col, displayText(text));
}

void FlexGrid::setFixedCellHeader(int row, int col, const QString& shown)
{
    // Row 0 shows in the column headers, column 0 in the row headers; the corner cell nowhere, but
    // the hidden headers of row 0 and column 0 are kept empty rather than numbered.
    if (row < FixedRows() && col < FixedCols()) {
        setHorizontalHeaderItem(col, new QTableWidgetItem);
        setVerticalHeaderItem(row, new QTableWidgetItem);
    } else if (row < FixedRows())
        setHorizontalHeaderItem(col, new QTableWidgetItem(shown));
    else if (col < FixedCols() && row >= FixedRows())
        setVerticalHeaderItem(row, new QTableWidgetItem(shown));
}

QString FlexGrid::Text() const
{
    return TextMatrix(Row(), Col());
}

void FlexGrid::SetText(const QString& text)
{
    SetTextMatrix(Row(), Col(), text);
}

int FlexGrid::Row() const
{
    return std::max(currentRow(), 0);
}

int FlexGrid::Col() const
{
    return std::max(currentColumn(), 0);
}

void FlexGrid::SetRow(int row)
{
    if (contains(row, Col()))
        selectBlock(row, Col(), row, Col());
}

void FlexGrid::SetCol(int col)
{
    if (contains(Row(), col))
        selectBlock(Row(), col, Row(), col);
}

int FlexGrid::selectionEnd(bool rows) const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    const int current = rows ? Row() : Col();
    if (ranges.isEmpty())
        return current;
    int first = rows ? ranges.first().topRow() : ranges.first().leftColumn();
    int last = rows ? ranges.first().bottomRow() : ranges.first().rightColumn();
    for (const QTableWidgetSelectionRange& range : ranges) {
        first = std::min(first, rows ? range.topRow() : range.leftColumn());
        last = std::max(last, rows ? range.bottomRow() : range.rightColumn());
    }
    // The selection end is the corner of the block away from the current cell.
    return current == first ? last : first;
}

int FlexGrid::RowSel() const
{
    return selectionEnd(true);
}

int FlexGrid::ColSel() const
{
    return selectionEnd(false);
}

void FlexGrid::SetRowSel(int row)
{
    if (contains(row, Col()))
        selectBlock(Row(), Col(), row, ColSel());
}

void FlexGrid::SetColSel(int col)
{
    if (contains(Row(), col))
        selectBlock(Row(), Col(), RowSel(), col);
}

void FlexGrid::selectBlock(int row, int col, int rowSel, int colSel)
{
    // The header row and the day column are the week's frame: never current, never selected.
    row = std::max(row, FixedRows());
    rowSel = std::max(rowSel, FixedRows());
    col = std::max(col, FixedCols());
    colSel = std::max(colSel, FixedCols());
    QItemSelectionModel* selection = selectionModel();
    const QModelIndex current = model()->index(row, col);
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    const QItemSelection block(model()->index(std::min(row, rowSel), std::min(col, colSel)),
                               model()->index(std::max(row, rowSel), std::max(col, colSel)));
    selection->select(block, QItemSelectionModel::ClearAndSelect);
}

QString FlexGrid::Clip() const
{
    const int top = std::min(Row(), RowSel());
    const int bottom = std::max(Row(), RowSel());
    const int left = std::min(Col(), ColSel());
    const int right = std::max(Col(), ColSel());
    QStringList lines;
    for (int row = top; row <= bottom; ++row) {
        QStringList fields;
        for (int col = left; col <= right; ++col)
            fields << TextMatrix(row, col);
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\r'));
}

void FlexGrid::SetClip(const QString& text)
{
    const int top = std::min(Row(), RowSel());
    const int bottom = std::max(Row(), RowSel());
    const int left = std::min(Col(), ColSel());
    const int right = std::max(Col(), ColSel());
    const QStringList lines = text.split(QLatin1Char('\r'));
    for (int i = 0; i < lines.size() && top + i <= bottom; ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        for (int j = 0; j < fields.size() && left + j <= right; ++j)
            SetTextMatrix(top + i, left + j, fields.at(j));
    }
}

int FlexGrid::ColAlignment(int col) const
{
    return m_colAlignment.value(col, flexAlignGeneral);
}

void FlexGrid::SetColAlignment(int col, int alignment)
{
    if (col < 0 || col >= columnCount())
        return;
    m_colAlignment.insert(col, alignment);
    for (int row = 0; row < rowCount(); ++row)
        alignCell(cellItem(row, col), alignment);
}

int FlexGrid::CellAlignment() const
{
    const QTableWidgetItem* cell = item(Row(), Col());
    return cell ? cell->data(kAlignmentRole).toInt() : ColAlignment(Col());
}

void FlexGrid::SetCellAlignment(int alignment)
{
    if (contains(Row(), Col()))
        alignCell(cellItem(Row(), Col()), alignment);
}

double FlexGrid::TwipsPerPixelX() const
{
    return platform::PixelsToTwipsX(*this, 1);
}

double FlexGrid::TwipsPerPixelY() const
{
    return platform::PixelsToTwipsY(*this, 1);
}

int FlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    const int pixels = row < FixedRows() ? horizontalHeader()->height() : rowHeight(row);
    return qRound(platform::PixelsToTwipsY(*this, pixels));
}

void FlexGrid::SetRowHeight(int row, int twips)
{
    if (row < 0 || row >= rowCount())
        return;
    const int pixels = std::max(1, platform::TwipsToPixelsY(*this, twips));
    if (row < FixedRows())
        horizontalHeader()->setFixedHeight(pixels);
    else
        setRowHeight(row, pixels);
}

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= columnCount())
        return 0;
    const int pixels = col < FixedCols() ? verticalHeader()->width() : columnWidth(col);
    return qRound(platform::PixelsToTwipsX(*this, pixels));
}

void FlexGrid::SetColWidth(int col, int twips)
{
    if (col < 0 || col >= columnCount())
        return;
    const int pixels = std::max(1, platform::TwipsToPixelsX(*this, twips));
    if (col < FixedCols())
        verticalHeader()->setFixedWidth(pixels);
    else
        setColumnWidth(col, pixels);
}

int FlexGrid::TopRow() const
{
    const int row = rowAt(0);
    return row < FixedRows() ? FixedRows() : row;
}

void FlexGrid::SetTopRow(int row)
{
    if (contains(row, LeftCol()))
        scrollTo(model()->index(row, LeftCol()), QAbstractItemView::PositionAtTop);
}

int FlexGrid::LeftCol() const
{
    const int col = columnAt(0);
    return col < FixedCols() ? FixedCols() : col;
}

void FlexGrid::SetLeftCol(int col)
{
    if (!contains(TopRow(), col))
        return;
    // Scrolling a column to the left edge: the horizontal bar counts pixels or items depending
    // on the scroll mode (per item, the hidden fixed column does not count), so go through the
    // view's own position logic.
    horizontalScrollBar()->setValue(horizontalScrollMode() == QAbstractItemView::ScrollPerItem
                                        ? col - FixedCols()
                                        : columnViewportPosition(col) + horizontalOffset());
}

QRect FlexGrid::currentCellRect() const
{
    // The whole cell, its grid line included, as the grid's own row height and column width
    // describe it.
    const QRect cell(columnViewportPosition(Col()), rowViewportPosition(Row()), columnWidth(Col()), rowHeight(Row()));
    return cell.translated(viewport()->geometry().topLeft());
}

int FlexGrid::CellLeft() const
{
    return qRound(platform::PixelsToTwipsX(*this, currentCellRect().left()));
}

int FlexGrid::CellTop() const
{
    return qRound(platform::PixelsToTwipsY(*this, currentCellRect().top()));
}

int FlexGrid::CellWidth() const
{
    return qRound(platform::PixelsToTwipsX(*this, currentCellRect().width()));
}

int FlexGrid::CellHeight() const
{
    return qRound(platform::PixelsToTwipsY(*this, currentCellRect().height()));
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (printable) {
        emit KeyPress(text);
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}
