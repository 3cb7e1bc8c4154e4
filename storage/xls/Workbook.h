#pragma once

#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <optional>

namespace xls {

struct KeptFile;

// An RGB colour, 0xRRGGBB.
using Rgb = quint32;

// One byte each: with them a cell's map entry fits a smaller allocation, and a sheet can hold
// every cell a file's bytes can describe within the memory an open may take.
enum class HAlign : quint8
{
    General,
    Left,
    Center,
    Right,
};

enum class VAlign : quint8
{
    Top,
    Center,
    Bottom,
};

// Line styles as BIFF8 numbers them (0 none ... 13 slanted dash-dot).
enum class BorderStyle : int
{
    None = 0,
    Thin = 1,
    Medium = 2,
    Dashed = 3,
    Dotted = 4,
    Thick = 5,
    Double = 6,
    Hair = 7,
    MediumDashed = 8,
    DashDot = 9,
    MediumDashDot = 10,
    DashDotDot = 11,
    MediumDashDotDot = 12,
    SlantedDashDot = 13,
};

struct Border
{
    BorderStyle style = BorderStyle::None;
    Rgb color = 0x000000;
    bool operator==(const Border&) const = default;
};

struct Font
{
    QString name = QStringLiteral("Arial");
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    Rgb color = 0x000000;
    bool operator==(const Font&) const = default;
};

// Everything that decides how one cell looks.
struct CellFormat
{
    Font font;
    std::optional<Rgb> fill; // none: no fill pattern
    Border left, right, top, bottom;
    HAlign halign = HAlign::General;
    VAlign valign = VAlign::Bottom;
    bool wrap = false;
    bool operator==(const CellFormat&) const = default;
};

// One cell. A number keeps its value; its text is what a spreadsheet shows for it in General format.
struct Cell
{
    enum class Kind
    {
        Empty, // formatted but without a value
        Text,
        Number,
    };
    Kind kind = Kind::Empty;
    QString text;      // the text, or the General-format rendering of the number
    double number = 0; // valid when kind == Number
    CellFormat format;
    bool operator==(const Cell&) const = default;
};

// Rows and columns are 0-based inside the model (row 0 / column 0 is A1).
struct CellPos
{
    int row = 0;
    int col = 0;
    auto operator<=>(const CellPos&) const = default;
};

struct Sheet
{
    QString name;
    std::map<CellPos, Cell> cells;         // row-major order
    std::map<int, double> columnWidths;    // column -> width in characters of the standard font
    std::map<int, double> rowHeights;      // row -> height in points
    // The sheet's position among the BOUNDSHEET entries of the file it was read from; -1 for a new
    // sheet. A save writes a sheet whose model still equals what was read back as it was read.
    int keptTab = -1;

    const Cell* cell(int row, int col) const;
    Cell& cellAt(int row, int col); // creates an empty cell when absent
};

struct Workbook
{
    QList<Sheet> sheets; // in tab order
    int activeSheet = 0;
    // The file this workbook was read from, records and streams; empty for a new workbook.
    std::shared_ptr<const KeptFile> kept;

    int indexOf(const QString& name) const; // -1 when absent; names compare without regard to case
};

// Writes a lesson's text into a cell the way a week save does: a cell that already shows the text
// is left as it is (a number, date or formula stays what it was); otherwise the cell holds the text,
// in the lesson look (font size 8, wrapped). An empty text leaves an empty cell that keeps its look.
void SetLessonText(Sheet& sheet, int row, int col, const QString& text);

// "A1"-style name of a 0-based position, and back. Column letters run A..Z, AA..IV.
QString CellAddress(int row, int col);
bool ParseCellAddress(const QString& address, int* row, int* col);

// The text a spreadsheet shows for a number in General format (42, 3.5, 1E+15).
QString GeneralNumberText(double value);

} // namespace xls
