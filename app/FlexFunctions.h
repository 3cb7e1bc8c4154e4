#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class FlexGrid;
class MainWindowLink;
class OtherWeekEdits;
class QLabel;
class QPlainTextEdit;

// The week grid operations: loading a week sheet into the grid and closing it again, the grid's
// layout (alignment, row heights from line counts, column widths from the longest line), the
// in-place cell editor and the block commands of the Edit menu.
namespace FlexFunctions {

// The main window's controls the operations work on. The main window hands them over; the
// operations never look them up by themselves.
struct WeekView
{
    FlexGrid& grid;          // MSFlexGrid1, the week grid
    QPlainTextEdit& editor;  // txtEdit, the editor floating over a cell
    QPlainTextEdit& measure; // txtDummy, the hidden box whose font and width line counts use
    QLabel& title;           // lbFlexTitle, the open week's name or "None"
    MainWindowLink& window;  // enables the week commands by name
    OtherWeekEdits& otherWeeks; // the open week's unsaved changes to other weeks, saved with it
};

// The caption of lbFlexTitle while no week is open.
inline constexpr const char* kNoWeek = "None";

// True while a week is open (the title label names one).
bool WeekIsOpen(const WeekView& view);

// The texts of a week sheet's rows 5 (class headers) to 10 (Friday), from column B up to the first
// empty class header (ten classes at most), as grid cell texts: rows[0] the headers, rows[1..5]
// Monday to Friday. Throws sheet::Error when the workbook or the week cannot be read.
using WeekCells = QList<QStringList>;
WeekCells ReadWeekCells(const QString& path, const QString& week);

// Loads the week sheet `week` of the workbook `file` (in the program folder) into the grid, lays
// it out and marks the week open. With fromDialog set, an open week is offered for saving first.
// The sheet is read completely before the grid changes: when it cannot be read, the failure is
// shown and the grid, including a week open before, stays as it was. Returns true when the week
// was loaded.
bool OpenFlex(const WeekView& view, const QString& week, const QString& file, bool fromDialog);

// Reads the open week's sheet into the grid again (after the class list changed). The reload
// replaces the grid, so edits not yet saved are offered for saving first. Returns true when the
// week was read again; false with no week open.
bool ReloadOpenWeek(const WeekView& view, const QString& file);

// Closes the open week: with ask set, offers to save it first ("Do you wish to save the open
// week?", Yes/No). Drops its unsaved changes to other weeks, empties every cell, re-measures the rows, takes the grid out of use, disables
// the week commands and sets the title to "None". Returns false, leaving the week open, when the
// offered save failed.
bool FlexClose(const WeekView& view, const QString& file, bool ask);

// Asked before the program quits: with a week open, offers to save it (Yes, No, Cancel). Returns
// true when quitting may go on (no week open, No, or Yes with a successful save).
bool ConfirmCloseOpenWeek(const WeekView& view, const QString& file);

// Writes the editor's text back and saves the open week, with its changes to other weeks, into the
// workbook `file`. Returns whether the save succeeded (its failure has been shown to the user).
bool SaveOpenWeek(const WeekView& view, const QString& file, bool showMessage);

// Left-top alignment for the lesson cells rows 1..days x columns 1..classes, then makes
// (returnRow, returnCol) the current cell.
void AlignGrid(FlexGrid& grid, int& returnRow, int& returnCol, int classes, int days);

// Row heights from the number of text lines in the row's lesson cells plus one spare line: every
// row with allRows set, else the selected rows. The height of one line is measured once in the
// grid's font and kept in the grid's Tag.
void AdjustFlexGridRowHeight(FlexGrid& grid, QPlainTextEdit& measure, bool allRows);

// Row heights for the rows first..last (none when last < first).
void AdjustRowHeights(FlexGrid& grid, QPlainTextEdit& measure, int first, int last);

// Column widths: what the longest line of the column needs in the grid's font, and never less
// than 75 twips per character of that line, nor less than 1125.
void AdjustWidth(FlexGrid& grid);

// The height in twips of one text line, as kept in the grid's Tag (measured when the Tag is
// empty).
double LineHeight(FlexGrid& grid, QPlainTextEdit& measure);

// Lines the text takes in the measuring box: CR LF breaks plus wraps at the box's width.
int MeasuredLineCount(const QPlainTextEdit& measure, const QString& text);

// --- The cell editor ---

// Places the editor over the current cell and opens it. A key code 0..32 loads the cell's text
// with the caret at its end; 27 (Escape) closes the editor again; any other code keeps the
// editor's text.
void GridEdit(int& keyCode, FlexGrid& grid, QPlainTextEdit& editor);

// True while the editor is open (shown).
bool EditorIsOpen(const QPlainTextEdit& editor);

// While the editor is open, writes its text into the cell it was opened on.
void CommitEdit(FlexGrid& grid, QPlainTextEdit& editor);

// Closes the editor without writing it back.
void HideEditor(FlexGrid& grid, QPlainTextEdit& editor);

// The editor's size rule: the cell's size, at least 1500 x 1000 twips.
void FitEditorToCell(FlexGrid& grid, QPlainTextEdit& editor);

// Widens the editor to (text width + 130) x 1.1 twips once the text width + 130 exceeds 1500.
void WidenEditorToText(FlexGrid& grid, QPlainTextEdit& editor);

// --- Block commands ---

// The selected block as cell block text: each cell followed by TAB (line breaks written as "^"),
// each row followed by CR LF.
QString SelectedBlockText(const FlexGrid& grid);

// Puts the selected block on the system clipboard as plain text.
void CopyCells(FlexGrid& grid);

// Copies the selected block, empties it and re-measures its rows.
void CutCells(FlexGrid& grid, QPlainTextEdit& measure);

// Empties every cell of the selected block.
void ClearCells(FlexGrid& grid);

// Empties the selected block, re-measures its rows and every column's width.
void DeleteCellContents(FlexGrid& grid, QPlainTextEdit& measure);

// Writes the cell block text on the clipboard into the grid from the selection end; cells that
// fall outside the grid are skipped.
void PasteCells(FlexGrid& grid, QPlainTextEdit& measure);

// Writes cell block text (CR LF rows) into the grid from (anchorRow, anchorCol); returns the
// number of block rows. Only complete rows (ending in CR LF) and complete fields (ending in TAB)
// are written.
int PasteBlockText(FlexGrid& grid, const QString& text, int anchorRow, int anchorCol);

// Selects every lesson cell: rows 1.. and columns 1.., never the header row or the day column.
void SelectAllCells(FlexGrid& grid);

} // namespace FlexFunctions
