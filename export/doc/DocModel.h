#pragma once

// The document behind the component's objects, shared by its source files only, and the Rich Text
// writer that saves it.

#include "export/doc/DocComponent.h"

#include <QByteArray>
#include <QString>
#include <list>
#include <optional>
#include <variant>
#include <vector>

namespace doc {

struct CharacterFormat
{
    QString name = QStringLiteral("Times New Roman");
    double size = 12;
    bool bold = false;
};

struct Run
{
    QString text;
    CharacterFormat format;
};

struct Paragraph
{
    int alignment = kAlignParagraphLeft;
    std::vector<Run> runs;
    // The paragraph mark's format: it sets the height of an empty paragraph.
    CharacterFormat mark;
};

struct CellModel
{
    QString text; // paragraphs separated by CR LF
    CharacterFormat format;
    double width = 0; // points
    int shading = kColorAutomatic;
    int verticalAlignment = kCellAlignVerticalTop;
};

struct BorderModel
{
    int lineStyle = kLineStyleSingle;
    int lineWidth = 4;
    int color = kColorAutomatic;
};

struct TableModel
{
    int rows = 0;
    int columns = 0;
    std::vector<CellModel> cells; // row-major
    // Indexed by -BorderIndex - 1: top, left, bottom, right, inside horizontal, inside vertical.
    BorderModel borders[6];

    CellModel& cell(int row, int column) { return cells[size_t(row * columns + column)]; }
    const CellModel& cell(int row, int column) const { return cells[size_t(row * columns + column)]; }
};

struct PageModel
{
    // Twips, as the file keeps them: Letter upright, 1 in top and bottom, 1.25 in left and right.
    int width = 12240;
    int height = 15840;
    int left = 1800;
    int right = 1800;
    int top = 1440;
    int bottom = 1440;
    bool landscape = false;
};

using Block = std::variant<Paragraph, TableModel>;

struct DocumentModel
{
    // Always ends with a paragraph: the one holding the insertion point. A list, so that tables
    // and paragraphs handed out stay where they are while the document grows.
    std::list<Block> blocks{Paragraph()};
    CharacterFormat typing; // the format of the text typed next
    PageModel page;
    QString path;
    // A document opened from a file keeps the file's bytes; it is saved as they are.
    std::optional<QByteArray> opened;

    Paragraph& insertionParagraph() { return std::get<Paragraph>(blocks.back()); }
};

// The document as Rich Text (ANSI code page 1252 header, other characters as \u escapes).
QByteArray WriteRichText(const DocumentModel& document);

// Reads the page size, margins and orientation from Rich Text, as WriteRichText writes them; the
// defaults stand for words that are missing. Nullopt when the bytes are not Rich Text.
std::optional<PageModel> ReadRichTextPage(const QByteArray& rtf);

// Raised when a document opened from a file is asked to change.
[[noreturn]] void ThrowNotEditable();

// 1-based positions outside a collection.
[[noreturn]] void ThrowNoMember();

inline constexpr double kTwipsPerPoint = 20.0;

} // namespace doc
