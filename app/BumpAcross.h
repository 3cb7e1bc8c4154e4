#pragma once

#include "storage/OtherWeekCell.h"

#include <optional>

class FlexGrid;
class OtherWeekEdits;

// Where a lesson bumped off the open week goes: forward from the last day to the first day of the
// week seven days later, back from the first day to the last day of the week seven days earlier. A
// week's date is its name, so the neighbour is found by name in the lesson workbook, and its class
// column by the class header. That cell must be empty, in the workbook and in the changes not
// saved yet (a lesson is never written over).
namespace BumpAcross {

// The neighbouring week's cell for the lesson of grid column `col` of the open week `openWeek`
// (step +1 forward, -1 back). When there is none (no such week, no such class there, the cell holds
// a lesson, the workbook cannot be read) the user is told why and nothing is returned. The cell
// comes with its class header and its current text (empty) filled in, and `lesson` as its text.
std::optional<OtherWeekCell> TargetCell(const FlexGrid& grid, const QString& openWeek, int col, int step,
                                        const QString& lesson, const OtherWeekEdits& pending,
                                        const QString& file);

} // namespace BumpAcross
