// Saving the open week from the grid, for the Save command and the save questions.
#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"
#include "app/OtherWeekEdits.h"
#include "storage/ExcelFunctions.h"

namespace FlexFunctions {

bool SaveOpenWeek(const WeekView& view, const QString& file, bool showMessage)
{
    CommitEdit(view.grid, view.editor);
    // The save reports its own failures; whether it wrote the week tells the caller if the week
    // is safe to close.
    if (!ExcelFunctions::SaveExcel(view.grid, file, showMessage, view.window, view.otherWeeks.Cells()))
        return false;
    view.otherWeeks.Clear();
    return true;
}

} // namespace FlexFunctions
