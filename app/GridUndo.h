#pragma once

#include "app/FlexFunctions.h"
#include "storage/OtherWeekCell.h"

#include <QList>
#include <QStringList>
#include <QUndoCommand>

class FlexGrid;
class OtherWeekEdits;

// Undo steps of the week grid: a command remembers the texts of the cells it changed, before and
// after, and writes one or the other back.
namespace GridUndo {

// One cell a command changed.
struct CellChange
{
    int row;
    int col;
    QString before;
    QString after;
};

// Every cell text of the grid, row by row, fixed row and column included.
using GridTexts = QList<QStringList>;
GridTexts Texts(const FlexGrid& grid);

// The cells whose text differs between `before` and the grid now.
QList<CellChange> ChangedCells(const GridTexts& before, const FlexGrid& grid);

// An undo step over cells of the open week. Undo and redo write the texts, measure the rows and
// columns again and make the first changed cell the current one, so the user sees what changed.
class CellsCommand : public QUndoCommand
{
public:
    CellsCommand(const FlexFunctions::WeekView& view, QList<CellChange> changes, const QString& text,
                 QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    void write(bool after);

    FlexFunctions::WeekView m_view;
    QList<CellChange> m_changes;
    // The change is already on the grid when the step is kept; redo writes only from the second time.
    bool m_onGrid = true;
};

// The part of an undo step that changed a cell of another week (a lesson bumped across the end of
// the open week): the change waits beside the open week until it is saved, so undo and redo set
// the waiting text. change.saved is the cell's text before the step, change.text after it.
class OtherWeekCommand : public QUndoCommand
{
public:
    OtherWeekCommand(OtherWeekEdits& edits, OtherWeekCell change, QUndoCommand* parent);
    void undo() override;
    void redo() override;

private:
    OtherWeekEdits& m_edits;
    OtherWeekCell m_change;
};

} // namespace GridUndo
