#pragma once

#include "storage/OtherWeekCell.h"

#include <optional>

// The open week's changes to other weeks' cells (a lesson bumped across the end of the week), kept
// beside the open week until it is saved: the save writes them with the week, in one write of the
// workbook; closing the week without saving discards them with its other unsaved edits.
class OtherWeekEdits
{
public:
    // Sets the cell (week, row, column) to cell.text; cell.saved is what the cell holds now (the
    // workbook's text, or an earlier unsaved change of it). A cell set back to what the workbook
    // holds is no longer a change.
    void Set(const OtherWeekCell& cell);

    // The unsaved text of a cell, when there is one.
    std::optional<QString> Text(const QString& week, int row, int column) const;

    const OtherWeekCells& Cells() const { return m_cells; }
    bool IsEmpty() const { return m_cells.isEmpty(); }
    // After a save the workbook holds every change; after closing the week unsaved, none counts.
    void Clear() { m_cells.clear(); }

private:
    qsizetype find(const QString& week, int row, int column) const;

    OtherWeekCells m_cells;
};
