#pragma once

// The lesson workbook operations: the presence check of the spreadsheet component, adding,
// saving, deleting and copying weeks, and handing the workbook to the user. Each operation starts
// its own spreadsheet instances, reports its outcome in message boxes and throws nothing.
//
// The file name argument is the lesson workbook's name in the program folder ("lessons.xls" in
// every caller); it is found whatever the case of the name on disk, and a workbook made by AddWeek
// is called "Lessons.xls".

#include "storage/OtherWeekCell.h"

#include <QString>

class MainWindowLink;
class WeekGridAccess;

namespace ExcelFunctions {

// What CopyAs may do to the Copy Files dialog that called it.
class CopyDialogLink
{
public:
    virtual ~CopyDialogLink() = default;
    // Puts the keyboard focus into the workbook file-name box (after a refused name).
    virtual void FocusFileNameBox() = 0;
    // Closes the dialog (after a copy, or a Cancel at the overwrite question).
    virtual void CloseDialog() = 0;
};

// True when the spreadsheet component is registered (HKEY_CLASSES_ROOT\Excel.Sheet\CurVer has a
// default value).
bool ExcelInstalled();

// The path of the lesson workbook for a file name argument such as "lessons.xls" or "\lessons.xls".
QString LessonWorkbookPath(const QString& fileName);

// The lock file beside a workbook that every Plandeck holds while it reads, changes and replaces
// the workbook, so that changes made by two of them at once never overwrite each other.
QString WorkbookLockPath(const QString& workbookPath);

// Why a text cannot name a week, in words for the teacher; empty when it can. A week name becomes
// a sheet name and part of file names, so besides the sheet-name rules it may hold no path
// separator, no "..", and no control character.
QString WeekNameProblem(const QString& weekName);

// A cell's text without the blanks at either end, as a week is loaded; a line break at either end
// belongs to the lesson and stays.
QString TrimBlanks(const QString& text);

// True when the lesson workbook holds exactly one worksheet; false, after a message, when it
// cannot be read.
bool IsLastWorksheet(const QString& fileName);

// Saves the open week (and its changes to other weeks) without a message, then hands the lesson
// workbook to the desktop's spreadsheet program. Returns whether the week was saved.
bool OpenExcel(const WeekGridAccess& grid, const QString& fileName, const MainWindowLink& mainWindow,
               const OtherWeekCells& otherWeeks = {});

// Adds the week's sheet, creating the workbook on first use, with one header per shown class in
// row 5.
void AddWeek(const QString& fileName, const QString& weekName);

// Saves the grid into the sheet of the main window's open week over the template block, with the
// teacher details (teacher_name, school_name and grade, by name). "Your lesson has been saved" is shown when
// showMessage is true and the file was written. The file is replaced atomically; a failure leaves the
// previous file whole. Returns whether the week was written (a failure or a refusal has been shown to the
// user).
//
// otherWeeks are lessons the open week's commands put into other weeks; they are written in the same
// save. When another week no longer holds what it held when such a change was made (it was changed or
// deleted since), nothing is written and the user is told.
bool SaveExcel(const WeekGridAccess& grid, const QString& fileName, bool showMessage,
               const MainWindowLink& mainWindow, const OtherWeekCells& otherWeeks = {});

// Adds a week named weekName holding the grid's headers and lessons, laid out as a saved week (the
// template block and the teacher details). A week of that name that is already in the workbook is
// refused with "This week already exists" and nothing is written. Returns whether the week was added.
bool CopyWeek(const WeekGridAccess& grid, const QString& fileName, const QString& weekName);

enum class DeleteOutcome
{
    SheetDeleted,    // the week's sheet is gone, the other weeks stay
    WorkbookDeleted, // the week was the workbook's only sheet: the file is gone
    WeekMissing,     // the workbook no longer has the week; nothing was changed
    NotDeleted,      // refused, busy or failed; nothing was changed
};

// Deletes the week's sheet from the workbook, or the workbook file when that sheet is its only
// one. The week is looked up in the workbook as it is now, so a stale list never deletes another
// week or the file. Every outcome but NotDeleted after a Cancel has been shown to the user.
DeleteOutcome DeleteSheet(const QString& weekName, const QString& fileName);

// Writes a copy of the lesson workbook as targetFolder/targetFileName, asking before it overwrites
// a file. Refused names leave the dialog open with the focus in its file-name box; a copy or a
// Cancel at the overwrite question closes it.
void CopyAs(const QString& targetFolder, const QString& targetFileName, const QString& workbookFileName,
            CopyDialogLink& dialog);

} // namespace ExcelFunctions
