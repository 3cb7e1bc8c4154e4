/*
 * Works out where in the neighbouring week a lesson bumped off the open week's Friday (step > 0)
 * or Monday lands. The neighbour's name comes from the open week's date moved seven days per step,
 * and its cells are read from the lesson workbook. The class column is matched by the full header
 * text. The target cell is checked for emptiness first in the unsaved edits and then in the
 * workbook. Every failure is reported to the user and yields no cell.
 */
#include "app/BumpAcross.h"

#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"
#include "app/OtherWeekEdits.h"
#include "app/WeekName.h"
#include "platform/BusyCursor.h"
#include "platform/FileExists.h"
#include "platform/MsgBox.h"
#include "storage/ExcelFunctions.h"
#include "storage/sheet/SheetComponent.h"

#include <QCoreApplication>

namespace BumpAcross {

namespace {

// Grid rows of the week read from a sheet: the headers, then Monday to Friday.
constexpr int kMonday = 1;
constexpr int kFriday = 5;
// Sheet row of the header row; grid row r is sheet row r + 5.
constexpr int kHeaderSheetRow = 5;

QString tr(const char* text)
{
    return QCoreApplication::translate("BumpAcross", text);
}

void refuse(const QString& why)
{
    // Every refusal ends with the same closing sentence and carries the "Bump Lessons" title.
    platform::MsgBox(why + u' ' + tr("Nothing was moved."), platform::vbExclamation, tr("Bump Lessons"));
}

// The class's name: the first line of its header.
QString className(const QString& header)
{
    // A header with no CR LF is returned whole, and an empty header stays empty.
    return header.section(QStringLiteral("\r\n"), 0, 0);
}

} // namespace

std::optional<OtherWeekCell> TargetCell(const FlexGrid& grid, const QString& openWeek, int col, int step,
                                        const QString& lesson, const OtherWeekEdits& pending,
                                        const QString& file)
{
    const bool forward = step > 0;
    const QString fromDay = forward ? tr("Friday") : tr("Monday");
    const QString toDay = forward ? tr("Monday") : tr("Friday");
    const QDate date = DateFromWeekName(openWeek);
    if (!date.isValid()) {
        refuse(tr("The lesson on %1 would leave the week, and the week \"%2\" is not named after a date, so the "
                  "week %3 it cannot be found.")
                   .arg(fromDay, openWeek, forward ? tr("after") : tr("before")));
        return std::nullopt;
    }
    // With step +1 the date moves 7 days forward, and with step -1 it moves 7 days back.
    const QString neighbour = WeekNameFromDate(date.addDays(7 * step));
    const QString missing = tr("The lesson on %1 would go to %2 of the week %3, which is not in the workbook.")
                                .arg(fromDay, toDay, neighbour);
    const QString path = ExcelFunctions::LessonWorkbookPath(file);
    // A missing workbook file is reported with the same text as a missing week.
    if (!platform::FileExists(path)) {
        refuse(missing);
        return std::nullopt;
    }

    FlexFunctions::WeekCells cells;
    try {
        platform::BusyCursor busy;
        cells = FlexFunctions::ReadWeekCells(path, neighbour);
    } catch (const sheet::Error& error) {
        // A subscript error is reported as the missing week, and any other sheet error is shown as
        // a critical message.
        if (error.number() == sheet::kErrSubscript)
            refuse(missing);
        else
            platform::MsgBox(error.description(), platform::vbCritical, tr("Bump Lessons"));
        return std::nullopt;
    }

    // The neighbour may list its classes in another order: the lesson goes to the column of the
    // same class.
    const QString header = grid.TextMatrix(0, col);
    // The whole header (every line) must match an entry of the neighbour's header row, so a class
    // renamed there is not found.
    const qsizetype classColumn = header.isEmpty() || cells.isEmpty() ? -1 : cells.first().indexOf(header);
    if (classColumn < 0) {
        refuse(tr("The week %1 has no class \"%2\" for the lesson on %3.")
                   .arg(neighbour, className(header).isEmpty() ? tr("(no name)") : className(header), fromDay));
        return std::nullopt;
    }

    const int row = forward ? kMonday : kFriday;
    // Forward lands on grid row 1, which is sheet row 6; back lands on grid row 5, which is sheet
    // row 10.
    const int sheetRow = row + kHeaderSheetRow;
    // Column B is sheet column 2, so class index 0 maps to column 2.
    const int sheetColumn = int(classColumn) + 2;
    const QString current =
        pending.Text(neighbour, sheetRow, sheetColumn).value_or(row < cells.size() ? cells[row][classColumn] : QString());
    if (!current.isEmpty()) {
        refuse(tr("%1 of the week %2 already has a lesson for %3, and a lesson is never written over.")
                   .arg(toDay, neighbour, className(header)));
        return std::nullopt;
    }
    return OtherWeekCell{neighbour, sheetRow, sheetColumn, header, current, lesson};
}

} // namespace BumpAcross
