// The Edit menu's block commands on the week grid: copy, cut, paste, delete and select all. Blocks
// travel on the system clipboard as cell block text with CR LF rows.
#include "app/CellBlockText.h"
#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <algorithm>

namespace FlexFunctions {

namespace {

const QString kClipboardRowBreak = QStringLiteral("\r\n");

// The selected block, whichever corner the selection was started from.
struct Block
{
    int top, left, bottom, right;
};

Block selectedBlock(const FlexGrid& grid)
{
    return Block{std::min(grid.Row(), grid.RowSel()), std::min(grid.Col(), grid.ColSel()),
                 std::max(grid.Row(), grid.RowSel()), std::max(grid.Col(), grid.ColSel())};
}

} // namespace

QString SelectedBlockText(const FlexGrid& grid)
{
    const Block block = selectedBlock(grid);
    QString text;
    for (int row = block.top; row <= block.bottom; ++row) {
        for (int col = block.left; col <= block.right; ++col)
            text += CellBlockText::EncodeCell(grid.TextMatrix(row, col)) + CellBlockText::kFieldEnd;
        text += kClipboardRowBreak;
    }
    return text;
}

void CopyCells(FlexGrid& grid)
{
    QGuiApplication::clipboard()->setText(SelectedBlockText(grid));
}

void ClearCells(FlexGrid& grid)
{
    // An empty field for every selected cell, written through the grid's block text.
    const Block block = selectedBlock(grid);
    const QString line = QString(block.right - block.left + 1, CellBlockText::kFieldEnd) + u'\r';
    grid.SetClip(line.repeated(block.bottom - block.top + 1));
}

void CutCells(FlexGrid& grid, QPlainTextEdit& measure)
{
    CopyCells(grid);
    ClearCells(grid);
    AdjustFlexGridRowHeight(grid, measure, false);
}

void DeleteCellContents(FlexGrid& grid, QPlainTextEdit& measure)
{
    ClearCells(grid);
    AdjustFlexGridRowHeight(grid, measure, false);
    AdjustWidth(grid);
}

int PasteBlockText(FlexGrid& grid, const QString& text, int anchorRow, int anchorCol)
{
    const QList<QStringList> rows = CellBlockText::Split(text, kClipboardRowBreak);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (qsizetype j = 0; j < rows[i].size(); ++j) {
            const int row = anchorRow + int(i);
            const int col = anchorCol + int(j);
            // A block reaching past the grid's edges is cut off there.
            if (row < grid.Rows() && col < grid.Cols())
                grid.SetTextMatrix(row, col, CellBlockText::DecodeCell(rows[i][j]));
        }
    }
    return int(rows.size());
}

void PasteCells(FlexGrid& grid, QPlainTextEdit& measure)
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    const int anchorRow = grid.RowSel();
    const int rows = PasteBlockText(grid, text, anchorRow, grid.ColSel());
    // Every row the block reached is re-measured, not only the anchor's.
    AdjustRowHeights(grid, measure, anchorRow, std::min(anchorRow + rows, grid.Rows()) - 1);
}

void SelectAllCells(FlexGrid& grid)
{
    grid.setUpdatesEnabled(false);
    grid.SetRow(1);
    grid.SetCol(1);
    grid.SetRowSel(grid.Rows() - 1);
    grid.SetColSel(grid.Cols() - 1);
    // Scrolled right up to the first day (the header row stays in place).
    grid.SetTopRow(grid.FixedRows());
    grid.setUpdatesEnabled(true);
}

} // namespace FlexFunctions
