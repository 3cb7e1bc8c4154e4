// The editor floating over a grid cell: opening it on the current cell, sizing it while typing,
// writing its text back and closing it.
#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"
#include "platform/Twips.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

namespace FlexFunctions {

namespace {

// The editor is never smaller than this while it is open.
constexpr int kMinimumWidthTwips = 1500;
constexpr int kMinimumHeightTwips = 1000;
// Room added to the text's width before the editor grows, and the growth factor.
constexpr int kTextMarginTwips = 130;
constexpr double kGrowthFactor = 1.1;

// The cell an open editor writes back to: the current cell when editing began. Kept on the editor
// itself, so that a current cell moved by a command while the editor is open cannot redirect it.
const char* const kEditRow = "flexEditRow";
const char* const kEditCol = "flexEditCol";

constexpr int kEscape = 27;
constexpr int kLastLoadingKey = 32;

} // namespace

bool EditorIsOpen(const QPlainTextEdit& editor)
{
    return !editor.isHidden();
}

void FitEditorToCell(FlexGrid& grid, QPlainTextEdit& editor)
{
    const int width = std::max(grid.CellWidth(), kMinimumWidthTwips);
    const int height = std::max(grid.CellHeight(), kMinimumHeightTwips);
    editor.resize(platform::TwipsToPixels(grid, QSize(width, height)));
}

void GridEdit(int& keyCode, FlexGrid& grid, QPlainTextEdit& editor)
{
    // Over the current cell: the cell's position is relative to the grid, the editor's to its parent.
    const QPoint cellOnGrid = platform::TwipsToPixels(grid, QPoint(grid.CellLeft(), grid.CellTop()));
    QWidget* parent = editor.parentWidget();
    const QPoint globalCell = grid.mapToGlobal(cellOnGrid);
    editor.move(parent ? parent->mapFromGlobal(globalCell) : globalCell);
    editor.resize(platform::TwipsToPixels(grid, QSize(grid.CellWidth(), grid.CellHeight())));

    editor.setProperty(kEditRow, grid.Row());
    editor.setProperty(kEditCol, grid.Col());
    editor.show();
    editor.raise();
    editor.setFocus(Qt::OtherFocusReason);
    FitEditorToCell(grid, editor);

    if (keyCode == kEscape) {
        HideEditor(grid, editor);
        return;
    }
    if (keyCode >= 0 && keyCode <= kLastLoadingKey) {
        editor.setPlainText(QString(grid.Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        editor.moveCursor(QTextCursor::End);
    }
}

void CommitEdit(FlexGrid& grid, QPlainTextEdit& editor)
{
    if (!EditorIsOpen(editor))
        return;
    const QVariant row = editor.property(kEditRow);
    const QVariant col = editor.property(kEditCol);
    if (!row.isValid() || !col.isValid())
        return;
    QString text = editor.toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    grid.SetTextMatrix(row.toInt(), col.toInt(), text);
}

void HideEditor(FlexGrid& grid, QPlainTextEdit& editor)
{
    const bool hadFocus = editor.hasFocus();
    editor.hide();
    if (hadFocus)
        grid.setFocus(Qt::OtherFocusReason);
}

void WidenEditorToText(FlexGrid& grid, QPlainTextEdit& editor)
{
    const QFontMetrics metrics(editor.font());
    int widest = 0;
    for (const QString& line : editor.toPlainText().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const double needed = widest * grid.TwipsPerPixelX() + kTextMarginTwips;
    if (needed > kMinimumWidthTwips)
        editor.resize(platform::TwipsToPixelsX(grid, needed * kGrowthFactor), editor.height());
}

} // namespace FlexFunctions
