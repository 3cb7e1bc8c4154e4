/*
 * Takes snapshots of every grid text with Texts, compares a snapshot with the grid with
 * ChangedCells, and replays the differences in CellsCommand. OtherWeekCommand instead hands a
 * change to another week's cell to OtherWeekEdits. A caller takes a snapshot, changes the grid,
 * then builds a CellsCommand from ChangedCells. The first redo of that command writes nothing,
 * because the grid already holds the new texts.
 */
#include "app/GridUndo.h"

#include "app/FlexGrid.h"
#include "app/OtherWeekEdits.h"

#include <utility>

namespace GridUndo {

GridTexts Texts(const FlexGrid& grid)
{
    GridTexts texts;
    for (int row = 0; row < grid.Rows(); ++row) {
        QStringList line;
        for (int col = 0; col < grid.Cols(); ++col)
            line << grid.TextMatrix(row, col);
        texts << line;
    }
    return texts;
}

QList<CellChange> ChangedCells(const GridTexts& before, const FlexGrid& grid)
{
    QList<CellChange> changes;
    // Both bounds are checked, so rows or columns added or removed since the snapshot are never
    // indexed. Only cells present in both are compared.
    for (int row = 0; row < grid.Rows() && row < before.size(); ++row) {
        for (int col = 0; col < grid.Cols() && col < before[row].size(); ++col) {
            const QString now = grid.TextMatrix(row, col);
            if (now != before[row][col])
                changes << CellChange{row, col, before[row][col], now};
        }
    }
    return changes;
}

CellsCommand::CellsCommand(const FlexFunctions::WeekView& view, QList<CellChange> changes, const QString& text,
                           QUndoCommand* parent)
    : QUndoCommand(text, parent), m_view(view), m_changes(std::move(changes))
{
}

void CellsCommand::undo()
{
    write(false);
}

void CellsCommand::redo()
{
    // Kept steps must not move the current cell: the user may just have moved it elsewhere.
    if (std::exchange(m_onGrid, false))
        return;
    write(true);
}

void CellsCommand::write(bool after)
{
    FlexGrid& grid = m_view.grid;
    for (const CellChange& change : std::as_const(m_changes))
        grid.SetTextMatrix(change.row, change.col, after ? change.after : change.before);
    // Row heights and column widths are measured again, because the written texts may be longer or
    // shorter than the ones they replace.
    FlexFunctions::AdjustFlexGridRowHeight(grid, m_view.measure, true);
    FlexFunctions::AdjustWidth(grid);
    // An empty change list writes nothing and leaves the current cell where it is.
    if (!m_changes.isEmpty()) {
        grid.SetRow(m_changes.first().row);
        grid.SetCol(m_changes.first().col);
    }
}

OtherWeekCommand::OtherWeekCommand(OtherWeekEdits& edits, OtherWeekCell change, QUndoCommand* parent)
    : QUndoCommand(parent), m_edits(edits), m_change(std::move(change))
{
}

void OtherWeekCommand::redo()
{
    m_edits.Set(m_change);
}

void OtherWeekCommand::undo()
{
    OtherWeekCell back = m_change;
    // After the swap, text holds the cell's text before the step, so Set writes the earlier text
    // back.
    std::swap(back.saved, back.text);
    m_edits.Set(back);
}

} // namespace GridUndo
