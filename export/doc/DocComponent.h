#pragma once

// The in-process document component. It keeps the object model the week-document code was written
// against (application, documents, document, selection, font, paragraph format, tables, cells,
// borders, page setup) over a small document model that is saved as Rich Text under the name it is
// given (".doc" added to a name without it): word processors open it as a formatted document.
//
// Method names follow that object model. Numbers and sizes are in points, colours are
// red + 256 × green + 65536 × blue, and the enumerations keep the object model's values (listed
// below). A failing call throws doc::Error with a number and a description.
//
// Objects handed out by reference stay valid until the document that owns them is closed (or, for
// documents, until the application quits).

#include "platform/ComponentError.h"
#include "platform/InProcessApplication.h"

#include <QString>
#include <memory>

namespace doc {

// Error numbers the component raises.
enum ErrorNumber : int
{
    kErrBadArgument = 5,     // a value out of range
    kErrCannotCreate = 429,  // no running instance to attach to
    kErrNotAvailable = 4605, // a method the document cannot carry out (editing a document opened from a file)
    kErrNoDocument = 4248,   // no document is open
    kErrNoMember = 5941,     // a cell, row, border or document that does not exist
    kErrFileNotFound = 5174, // a file to open that is not there
    kErrCannotOpen = 5175,   // a file that is not a document of this component
    kErrCommandFailed = 4198, // a file that cannot be written
};

// Values of the object model's enumerations that the component understands.
enum ParagraphAlignment : int
{
    kAlignParagraphLeft = 0,
    kAlignParagraphCenter = 1,
    kAlignParagraphRight = 2,
    kAlignParagraphJustify = 3,
};
enum Orientation : int
{
    kOrientPortrait = 0,
    kOrientLandscape = 1,
};
enum CellVerticalAlignment : int
{
    kCellAlignVerticalTop = 0,
    kCellAlignVerticalCenter = 1,
    kCellAlignVerticalBottom = 3,
};
enum BorderIndex : int
{
    kBorderTop = -1,
    kBorderLeft = -2,
    kBorderBottom = -3,
    kBorderRight = -4,
    kBorderHorizontal = -5,
    kBorderVertical = -6,
};
enum LineStyle : int
{
    kLineStyleNone = 0,
    kLineStyleSingle = 1,
    kLineStyleDot = 2,
    kLineStyleDashSmallGap = 3,
    kLineStyleDouble = 7,
};
// Line widths are eighths of a point: 2 (¼ pt), 4 (½ pt), 6 (¾ pt), 8, 12, 18, 24, 36, 48 (6 pt).
inline constexpr int kColorAutomatic = -16777216; // 0xFF000000

class Error : public platform::ComponentError
{
public:
    Error(int number, const QString& description,
          const QString& source = QStringLiteral("Plandeck Document"))
        : ComponentError(number, description, source)
    {
    }
};

class Application;
class Document;
class Table;
struct CharacterFormat;
struct DocumentModel;
struct TableModel;
struct CellModel;
struct BorderModel;

// The character format of the text typed next (a selection's) or of a cell's text.
class FontFormat
{
public:
    double Size() const;
    void setSize(double points); // 1 to 1638
    QString Name() const;
    void setName(const QString& name); // not empty
    bool Bold() const;
    void setBold(bool bold);

private:
    friend class Selection;
    friend class CellRange;
    explicit FontFormat(CharacterFormat* format) : m_format(format) {}
    CharacterFormat* m_format;
};

// The paragraph the insertion point is in.
class ParagraphFormat
{
public:
    int Alignment() const;
    void setAlignment(int alignment); // ParagraphAlignment

private:
    friend class Selection;
    explicit ParagraphFormat(Document* document) : m_document(document) {}
    Document* m_document;
};

// A place in a document: the component only hands out the insertion point, which is where a table
// goes.
class TextRange
{
public:
    Document& Parent() const { return *m_document; }

private:
    friend class Selection;
    explicit TextRange(Document* document) : m_document(document) {}
    Document* m_document;
};

// The insertion point of the active document, always at the end of its text.
class Selection
{
public:
    FontFormat Font();
    doc::ParagraphFormat ParagraphFormat();
    // Inserts text at the insertion point, which moves behind it. CR LF, a lone CR or a lone LF
    // ends the paragraph; the new paragraph keeps the alignment.
    void TypeText(const QString& text);
    TextRange Range();

private:
    friend class Application;
    explicit Selection(Document* document) : m_document(document) {}
    Document* m_document;
};

// The page of a document, in points. Letter, 1 in top and bottom, 1.25 in left and right margins;
// turning the page swaps its width and height, the margins stay.
class PageSetup
{
public:
    int Orientation() const;
    void setOrientation(int orientation); // Orientation
    double PageWidth() const;
    double PageHeight() const;
    double LeftMargin() const;
    double RightMargin() const;
    double TopMargin() const;
    double BottomMargin() const;

private:
    friend class Document;
    explicit PageSetup(Document* document) : m_document(document) {}
    Document* m_document;
};

// A cell's background.
class Shading
{
public:
    int BackgroundPatternColor() const;
    void setBackgroundPatternColor(int color); // a colour or kColorAutomatic (no shading)

private:
    friend class Cell;
    explicit Shading(CellModel* cell) : m_cell(cell) {}
    CellModel* m_cell;
};

// The text of a cell and its character format.
class CellRange
{
public:
    QString Text() const;
    // Replaces the cell's text; CR LF (or a lone CR or LF) breaks it into paragraphs.
    void setText(const QString& text);
    FontFormat Font();

private:
    friend class Cell;
    explicit CellRange(CellModel* cell) : m_cell(cell) {}
    CellModel* m_cell;
};

class Cell
{
public:
    CellRange Range();
    double Width() const;
    void setWidth(double points); // more than 0 and at most 1584 (22 in)
    doc::Shading Shading();
    int VerticalAlignment() const;
    void setVerticalAlignment(int alignment); // CellVerticalAlignment

private:
    friend class RowCells;
    friend class Table;
    Cell(Document* document, CellModel* cell) : m_document(document), m_cell(cell) {}
    Document* m_document;
    CellModel* m_cell;
};

// The cells of one table row, left to right.
class RowCells
{
public:
    int Count() const;
    Cell Item(int index); // 1-based

private:
    friend class Row;
    RowCells(Document* document, TableModel* table, int row)
        : m_document(document), m_table(table), m_row(row)
    {
    }
    Document* m_document;
    TableModel* m_table;
    int m_row; // 0-based
};

class Row
{
public:
    RowCells Cells();

private:
    friend class Table;
    Row(Document* document, TableModel* table, int row) : m_document(document), m_table(table), m_row(row) {}
    Document* m_document;
    TableModel* m_table;
    int m_row;
};

// One of the borders of a whole table (BorderIndex).
class Border
{
public:
    int LineStyle() const;
    void setLineStyle(int style); // LineStyle
    int LineWidth() const;
    void setLineWidth(int width); // eighths of a point, see above
    int Color() const;
    void setColor(int color); // a colour or kColorAutomatic

private:
    friend class Table;
    explicit Border(BorderModel* border) : m_border(border) {}
    BorderModel* m_border;
};

class Table
{
public:
    Row Rows(int index); // 1-based
    int RowCount() const;
    int ColumnCount() const;
    doc::Cell Cell(int row, int column); // 1-based
    Border Borders(int index);           // BorderIndex

private:
    friend class Tables;
    Table(Document* document, TableModel* table) : m_document(document), m_table(table) {}
    Document* m_document;
    TableModel* m_table;
};

// The tables of a document, top to bottom.
class Tables
{
public:
    // A table of rows × columns at the range, in columns of equal width that fill the page's width
    // between the margins (as the page is at that moment). An insertion point in a paragraph that
    // holds text ends that paragraph first.
    Table Add(const TextRange& range, int rows, int columns);
    int Count() const;
    Table Item(int index); // 1-based

private:
    friend class Document;
    explicit Tables(Document* document) : m_document(document) {}
    Document* m_document;
};

class Document
{
public:
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    doc::Tables Tables();
    doc::PageSetup PageSetup();
    // Writes the document to fileName, with ".doc" added unless the name already ends in ".doc"
    // (any case). The file is replaced only once it has been written completely; a failed write
    // (Error kErrCommandFailed) leaves an earlier file of that name whole. The document takes the
    // file's name.
    void SaveAs(const QString& fileName);
    // Closes the document without saving.
    void Close();

    QString FullName() const; // the file's path, empty for a new document
    Application& Parent() const { return *m_application; }

    // The Rich Text the document saves as.
    QByteArray RichText() const;

    // The model behind the document, for the component's own code.
    DocumentModel& model() { return *m_model; }
    const DocumentModel& model() const { return *m_model; }

private:
    friend class Documents;
    Document(Application* application, std::unique_ptr<DocumentModel> model);
    Application* m_application;
    std::unique_ptr<DocumentModel> m_model;
};

// The open documents of one application instance; the last one added or opened is the active one.
class Documents
{
public:
    // A new, blank document: an empty paragraph in Times New Roman 12 pt, a Letter page upright.
    Document& Add();
    // Opens a document this component saved. Error kErrFileNotFound when the file is missing,
    // kErrCannotOpen when it holds no Rich Text. The opened document can be shown, have its page
    // read and be saved under another name (byte for byte); changing its text, tables or page
    // fails with kErrNotAvailable, as this component does not rebuild documents from files.
    Document& Open(const QString& fileName, bool readOnly = false);
    int Count() const;
    Document& Item(int index); // 1-based

private:
    friend class Application;
    explicit Documents(Application* application) : m_application(application) {}
    Application* m_application;
};

class Application;
// Create, GetObject (Error kErrCannotCreate when none runs), Visible, setVisible (hands the
// documents that have a file, and those opened later, to the desktop's word processor; Error
// kErrCommandFailed when no program takes one) and Running.
using ApplicationBase =
    platform::InProcessApplication<Application, Error, kErrCannotCreate, kErrCommandFailed>;

class Application : public ApplicationBase
{
public:
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    doc::Documents& Documents();
    Document& ActiveDocument(); // Error kErrNoDocument when none is open
    doc::Selection Selection(); // the active document's insertion point

    // Ends the instance: closes its documents without saving and removes it from the running ones.
    // An instance released without Quit ends the same way when its last reference goes.
    void Quit();

private:
    Application();
    friend ApplicationBase;
    QStringList FileNames() const;
    friend class doc::Documents;
    friend class Document;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace doc
