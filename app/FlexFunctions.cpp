// Opening a week sheet into the grid and closing it again.
#include "app/FlexFunctions.h"

#include "app/FlexGrid.h"
#include "app/OtherWeekEdits.h"
#include "platform/BusyCursor.h"
#include "platform/MsgBox.h"
#include "storage/ExcelFunctions.h"
#include "storage/MainWindowLink.h"
#include "storage/sheet/SheetComponent.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <exception>

namespace FlexFunctions {

namespace {

// Sheet rows 5 (class headers) to 10 (Friday) are grid rows 0 to 5; sheet column B is grid
// column 1.
constexpr int kHeaderSheetRow = 5;
constexpr int kDays = 5;
constexpr int kMaximumClasses = 10;
constexpr int kHeaderRowHeight = 700;
const QStringList kDayNames = {QStringLiteral("Mon"), QStringLiteral("Tues"), QStringLiteral("Wed"),
                               QStringLiteral("Thurs"), QStringLiteral("Fri")};

// Every command that needs an open week.
const QStringList kWeekCommands = {
    QStringLiteral("mnuSave"),   QStringLiteral("mnuSend"),       QStringLiteral("mnuExcel"),
    QStringLiteral("mnuWord"),   QStringLiteral("mnuCut"),        QStringLiteral("mnuCopy"),
    QStringLiteral("mnuPaste"),  QStringLiteral("mnuDeleteCell"), QStringLiteral("mnuSelectAll"),
    QStringLiteral("cmdExcel"),  QStringLiteral("cmdWord"),       QStringLiteral("mnuPrint"),
    QStringLiteral("mnuSavePdf"), QStringLiteral("mnuCopyWeek")};

const QString kSaveQuestion = QStringLiteral("Do you wish to save the open week?");
const QString kNoWeekChosen = QStringLiteral("You must select a worksheet first!");

void setWeekCommands(MainWindowLink& window, bool enabled)
{
    for (const QString& command : kWeekCommands)
        window.SetCommandEnabled(command, enabled);
}

QString describe(const std::exception& failure)
{
    if (const auto* error = dynamic_cast<const sheet::Error*>(&failure))
        return error->description();
    return QString::fromLocal8Bit(failure.what());
}

// A workbook cell's text as a grid cell's: a line feed becomes the grid's CR LF line break (one
// that already follows a CR stays as it is). Nothing else changes, so a "^" that another program
// put into the cell stays a "^".
QString gridText(const QString& cell)
{
    QString text;
    text.reserve(cell.size() + 8);
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (cell[i] == u'\n' && (i == 0 || cell[i - 1] != u'\r'))
            text += u'\r';
        text += cell[i];
    }
    return text;
}

} // namespace

// Reads the week's cells directly from its sheet. The instance is quit on every way out.
WeekCells ReadWeekCells(const QString& path, const QString& week)
{
    const std::shared_ptr<sheet::Application> excel = sheet::Application::Create();
    struct QuitOnExit
    {
        sheet::Application& application;
        ~QuitOnExit() { application.Quit(); }
    } quit{*excel};

    sheet::Workbook& book = excel->Workbooks().Open(path, true, true);
    sheet::Worksheet& sheet = book.Sheets().Item(week);
    int classes = 0;
    while (classes < kMaximumClasses && !sheet.Cells(kHeaderSheetRow, classes + 2).Value().isEmpty())
        ++classes;

    WeekCells rows;
    for (int row = kHeaderSheetRow; row <= kHeaderSheetRow + kDays; ++row) {
        QStringList cells;
        for (int col = 2; col < 2 + classes; ++col)
            cells << gridText(ExcelFunctions::TrimBlanks(sheet.Cells(row, col).Value()));
        rows << cells;
    }
    book.Close(false);
    return rows;
}

namespace {

// Writes the week's cells into the emptied grid: headers into row 0, days into rows 1 to 5.
// Returns the number of class columns.
int fillGrid(FlexGrid& grid, const WeekCells& rows)
{
    const int classes = rows.isEmpty() ? 0 : int(rows.first().size());
    // The grid grows to the week and never shrinks: columns of a wider week opened before stay,
    // empty.
    if (grid.Rows() < 1 + kDays)
        grid.SetRows(1 + kDays);
    if (grid.Cols() < 1 + classes)
        grid.SetCols(1 + classes);
    for (int day = 0; day < kDays; ++day)
        grid.SetTextMatrix(day + 1, 0, kDayNames[day]);
    for (qsizetype row = 0; row < rows.size(); ++row)
        for (qsizetype col = 0; col < rows[row].size(); ++col)
            grid.SetTextMatrix(int(row), int(col) + 1, rows[row][col]);
    grid.SetRowHeight(0, kHeaderRowHeight);
    AdjustWidth(grid);
    return classes;
}

// Empties every cell, fixed ones included, and takes the grid out of use.
void emptyGrid(const WeekView& view)
{
    HideEditor(view.grid, view.editor);
    view.otherWeeks.Clear();
    for (int row = 0; row < view.grid.Rows(); ++row)
        for (int col = 0; col < view.grid.Cols(); ++col)
            view.grid.SetTextMatrix(row, col, QString());
    AdjustFlexGridRowHeight(view.grid, view.measure, true);
    view.grid.setEnabled(false);
}

} // namespace

bool WeekIsOpen(const WeekView& view)
{
    return view.title.text() != QLatin1String(kNoWeek);
}

bool OpenFlex(const WeekView& view, const QString& week, const QString& file, bool fromDialog)
{
    // An empty choice changes nothing: the open week stays open, unasked.
    if (fromDialog && week.isEmpty()) {
        platform::MsgBox(kNoWeekChosen, platform::vbOKOnly);
        return false;
    }
    if (fromDialog && WeekIsOpen(view)) {
        CommitEdit(view.grid, view.editor);
        if (platform::MsgBox(kSaveQuestion, platform::vbYesNo | platform::vbQuestion) == platform::vbYes &&
            !SaveOpenWeek(view, file, true))
            return false;
    }

    // The sheet is read before the grid changes, so a failed read leaves the grid as it was.
    WeekCells cells;
    try {
        platform::BusyCursor busy;
        cells = ReadWeekCells(ExcelFunctions::LessonWorkbookPath(file), week);
    } catch (const std::exception& failure) {
        platform::MsgBox(describe(failure), platform::vbCritical, QStringLiteral("FlexFunctions.OpenFlex"));
        return false;
    }

    emptyGrid(view);
    view.grid.setEnabled(true);
    const int classes = fillGrid(view.grid, cells);
    AdjustFlexGridRowHeight(view.grid, view.measure, true);
    int returnRow = 1, returnCol = 1;
    AlignGrid(view.grid, returnRow, returnCol, classes, kDays);

    setWeekCommands(view.window, true);
    view.title.setText(week);
    return true;
}

bool ReloadOpenWeek(const WeekView& view, const QString& file)
{
    if (!WeekIsOpen(view))
        return false;
    return OpenFlex(view, view.title.text(), file, true);
}

bool FlexClose(const WeekView& view, const QString& file, bool ask)
{
    if (ask) {
        CommitEdit(view.grid, view.editor);
        if (platform::MsgBox(kSaveQuestion, platform::vbYesNo | platform::vbQuestion) == platform::vbYes &&
            !SaveOpenWeek(view, file, true))
            return false;
    }
    emptyGrid(view);
    setWeekCommands(view.window, false);
    view.title.setText(QString::fromLatin1(kNoWeek));
    return true;
}

bool ConfirmCloseOpenWeek(const WeekView& view, const QString& file)
{
    if (!WeekIsOpen(view))
        return true;
    CommitEdit(view.grid, view.editor);
    switch (platform::MsgBox(kSaveQuestion, platform::vbYesNoCancel | platform::vbQuestion)) {
    case platform::vbYes:
        return SaveOpenWeek(view, file, true);
    case platform::vbNo:
        return true;
    default:
        return false;
    }
}

} // namespace FlexFunctions
