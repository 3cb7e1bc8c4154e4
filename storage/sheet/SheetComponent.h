#pragma once

// The in-process spreadsheet component. It keeps the object model the lesson code was written
// against (application, workbooks, workbook, sheets, worksheet, range, font) over the BIFF8 engine in
// storage/xls. Method names follow that object model. A failing call throws sheet::Error with a
// number and a description; callers show the description and test only number 1004.
//
// Objects handed out by reference stay valid until the workbook that owns them is closed (or, for a
// worksheet, deleted).

#include "platform/ComponentError.h"
#include "platform/InProcessApplication.h"
#include "storage/xls/Workbook.h"

#include <QString>
#include <memory>
#include <vector>

namespace sheet {

class Application;
class Workbook;
class Worksheet;

// Error numbers the component raises.
enum ErrorNumber : int
{
    kErrCannotCreate = 429, // no running instance to attach to / component missing
    kErrSubscript = 9,      // sheet or workbook not found
    kErrNoObject = 91,      // no active workbook
    kErrNameTaken = 1004,   // a sheet name already in use, an invalid name, a failed file operation
    kErrFile = 1004,
};

class Error : public platform::ComponentError
{
public:
    Error(int number, const QString& description, const QString& source = QStringLiteral("Plandeck Sheet"))
        : ComponentError(number, description, source)
    {
    }
};

// The font of a range (only the size is used by the program).
class CellFont
{
public:
    double Size() const;
    void setSize(double points);

private:
    friend class CellRange;
    CellFont(Worksheet* sheet, int top, int left, int bottom, int right);
    Worksheet* m_sheet;
    int m_top, m_left, m_bottom, m_right; // 0-based, inclusive
};

// One cell or a rectangular block of a worksheet.
class CellRange
{
public:
    // The top-left cell's text; a line feed in it is a line break in the cell.
    QString Value() const;
    // Puts the text into every cell of the range; a text with a line feed turns wrapping on.
    void setValue(const QString& text);

    // Copies the block, values and formats, into the application's own buffer (never the system
    // clipboard).
    void Copy();
    void Select();

    CellFont Font();
    bool WrapText() const;
    void setWrapText(bool wrap);
    // Width of the range's columns in characters of the standard font.
    double ColumnWidth() const;
    void setColumnWidth(double characters);

    QString Address() const; // "A1" or "A1:D10"
    int Row() const;         // 1-based
    int Column() const;      // 1-based
    int Rows() const;
    int Columns() const;

private:
    friend class Worksheet;
    CellRange(Worksheet* sheet, int top, int left, int bottom, int right);
    Worksheet* m_sheet;
    int m_top, m_left, m_bottom, m_right; // 0-based, inclusive
};

class Worksheet
{
public:
    QString Name() const;
    // Renames the sheet; Error 1004 when another sheet of the workbook has the name (any case) or
    // the name is not a valid sheet name.
    void setName(const QString& name);

    void Activate();
    void Select();
    // Removes the sheet from its workbook; this object is gone afterwards.
    void Delete();
    // First save of a new workbook: writes it to path and makes path the workbook's file.
    void SaveAs(const QString& path);
    // Pastes the application's buffer, values and formats, at the top-left of the selection.
    void Paste();

    CellRange Range(const QString& address); // "B5" or "A1:D10"; Error 1004 on a bad address
    CellRange Cells(int row, int column);    // 1-based

    Workbook& Parent() const { return *m_workbook; }

    // The model behind the sheet, for code that reads cells in bulk.
    const xls::Sheet& model() const;
    xls::Sheet& model();

private:
    friend class Workbook;
    friend class SheetList;
    friend class CellRange;
    friend class CellFont;
    explicit Worksheet(Workbook* workbook);
    int index() const; // 0-based position in the workbook
    Workbook* m_workbook;

    // The selection, 0-based inclusive.
    int m_selTop = 0, m_selLeft = 0, m_selBottom = 0, m_selRight = 0;
};

// The sheets of one workbook, in tab order.
class SheetList
{
public:
    int Count() const;
    Worksheet& Item(int position);        // 1-based; Error 9 when out of range
    Worksheet& Item(const QString& name); // any case; Error 9 when absent
    // A new worksheet inserted before the active sheet, named "SheetN", made active.
    Worksheet& Add();

private:
    friend class Workbook;
    explicit SheetList(Workbook* workbook);
    Workbook* m_workbook;
};

class Workbook
{
public:
    ~Workbook();
    SheetList& Sheets();
    SheetList& Worksheets();
    Worksheet& ActiveSheet();

    // Saves in place (Error 1004 for a new workbook that has no file yet, or a failed write).
    void Save();
    bool Saved() const;
    void setSaved(bool saved);
    // Writes a copy; the open workbook keeps its file and its Saved state.
    void SaveCopyAs(const QString& path);
    // Closes without saving when saveChanges is false; saves first otherwise.
    void Close(bool saveChanges = false);

    QString FullName() const; // path of the file, empty for a new workbook
    bool ReadOnly() const;
    Application& Parent() const { return *m_application; }

private:
    friend class Application;
    friend class WorkbookList;
    friend class Worksheet;
    friend class SheetList;
    friend class CellRange;
    friend class CellFont;
    Workbook(Application* application, xls::Workbook model, QString path, bool readOnly);
    void writeTo(const QString& path) const;
    void touch(); // the content changed: Saved() becomes false
    struct Impl;
    std::unique_ptr<Impl> d;
    Application* m_application;
};

// The open workbooks of one application instance.
class WorkbookList
{
public:
    // Opens a workbook file; it becomes the active workbook. Error 1004 with the engine's message
    // when the file is missing or cannot be read. A file already open in this instance is read
    // again when it has no unsaved changes (references to the old one go), and only activated
    // when it has.
    Workbook& Open(const QString& path, bool readOnly = false, bool ignoreReadOnlyRecommended = false);
    // A new workbook with SheetsInNewWorkbook sheets "Sheet1", ...
    Workbook& Add();
    // Closes every workbook of the instance without saving.
    void Close();
    int Count() const;
    Workbook& Item(int position); // 1-based, in the order they were opened; Error 9 when out of range

private:
    friend class Application;
    explicit WorkbookList(Application* application);
    Application* m_application;
};

class Application;
// Create, GetObject (Error 429 when none runs), Visible, setVisible (hands the instance's open
// workbooks, and those opened later, to the desktop's spreadsheet program; Error kErrFile when no
// program takes one) and Running.
using ApplicationBase = platform::InProcessApplication<Application, Error, kErrCannotCreate, kErrFile>;

class Application : public ApplicationBase
{
public:
    ~Application();

    bool DisplayAlerts() const;
    void setDisplayAlerts(bool alerts);
    // How many sheets a new workbook gets; one unless set.
    int SheetsInNewWorkbook() const;
    void setSheetsInNewWorkbook(int count);

    WorkbookList& Workbooks();
    Workbook& ActiveWorkbook(); // Error 91 when no workbook is open
    Worksheet& ActiveSheet();

    // False empties the copy buffer (the "marching ants" go away); true changes nothing.
    bool CutCopyMode() const;
    void setCutCopyMode(bool mode);

    // Ends the instance: closes its workbooks without saving and removes it from the running ones.
    // An instance released without Quit ends the same way when its last reference goes.
    void Quit();

private:
    Application();
    friend ApplicationBase;
    QStringList FileNames() const;
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class WorkbookList;
    friend class Workbook;
    friend class Worksheet;
    friend class CellRange;
};

} // namespace sheet
