// The week grid's layout: lesson cell alignment, row heights from line counts, column widths from
// the longest line.
#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace FlexFunctions {

namespace {

// Columns are 75 twips per character of their longest line, and never narrower than 15 characters.
constexpr int kTwipsPerCharacter = 75;
constexpr int kMinimumCharacters = 15;

// The text the line height is measured on.
const QString kMeasuredSample = QStringLiteral("GENERIC TEXT");

// The width, in pixels, at which the measuring box wraps its lines; 0 when it does not wrap.
int wrapWidth(const QPlainTextEdit& measure)
{
    if (measure.lineWrapMode() == QPlainTextEdit::NoWrap)
        return 0;
    const int margins = 2 * measure.frameWidth() + 2 * qRound(measure.document()->documentMargin());
    return std::max(1, measure.width() - margins);
}

int longestLine(const QString& text)
{
    int longest = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        longest = std::max(longest, int(line.size()));
    return longest;
}

int widestLinePixels(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// What a cell or a header section needs around its text: the style's margins on both sides and the
// grid line.
int textPadding(const FlexGrid& grid)
{
    const QStyle* style = grid.style();
    const int cellMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const int headerMargin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &grid);
    return 2 * std::max(cellMargin, headerMargin) + 1;
}

} // namespace

void AlignGrid(FlexGrid& grid, int& returnRow, int& returnCol, int classes, int days)
{
    // Updates stay off while the current cell walks the block, so the grid is drawn once.
    grid.setUpdatesEnabled(false);
    for (int row = 1; row <= days; ++row) {
        for (int col = 1; col <= classes; ++col) {
            grid.SetRow(row);
            grid.SetCol(col);
            grid.SetCellAlignment(FlexGrid::flexAlignLeftTop);
        }
    }
    grid.SetRow(returnRow);
    grid.SetCol(returnCol);
    grid.setUpdatesEnabled(true);
}

double LineHeight(FlexGrid& grid, QPlainTextEdit& measure)
{
    if (grid.Tag().trimmed().isEmpty()) {
        measure.setFont(grid.font());
        // The height of a line of text, as the sample sets it in the grid's font.
        const QFontMetrics metrics(grid.font());
        const double twips = metrics.size(Qt::TextSingleLine, kMeasuredSample).height() * grid.TwipsPerPixelY();
        grid.SetTag(QString::number(float(twips)));
    }
    return grid.Tag().trimmed().toDouble();
}

int MeasuredLineCount(const QPlainTextEdit& measure, const QString& text)
{
    const int width = wrapWidth(measure);
    QTextOption option;
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    int lines = 0;
    const QString lf = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& paragraph : lf.split(u'\n')) {
        QTextLayout layout(paragraph, measure.font());
        layout.setTextOption(option);
        layout.beginLayout();
        int paragraphLines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            if (width > 0)
                line.setLineWidth(width);
            ++paragraphLines;
        }
        layout.endLayout();
        lines += std::max(1, paragraphLines);
    }
    return lines;
}

void AdjustFlexGridRowHeight(FlexGrid& grid, QPlainTextEdit& measure, bool allRows)
{
    if (allRows)
        AdjustRowHeights(grid, measure, 0, grid.Rows() - 1);
    else
        AdjustRowHeights(grid, measure, std::min(grid.Row(), grid.RowSel()), std::max(grid.Row(), grid.RowSel()));
}

void AdjustRowHeights(FlexGrid& grid, QPlainTextEdit& measure, int first, int last)
{
    const double lineHeight = LineHeight(grid, measure);
    for (int row = first; row <= last; ++row) {
        // The day column does not count: only the lesson cells decide a row's height.
        if (grid.Cols() < 2)
            continue;
        int lines = 0;
        for (int col = 1; col < grid.Cols(); ++col)
            lines = std::max(lines, MeasuredLineCount(measure, grid.TextMatrix(row, col)));
        // One spare line, so that an empty row is two lines high.
        grid.SetRowHeight(row, int(std::lround(lineHeight * (lines + 1))));
    }
}

void AdjustWidth(FlexGrid& grid)
{
    // The character rule is the least a column gets; the grid's font decides what its longest
    // line really needs, so no lesson is cut off in a font wider than 75 twips a character.
    const QFontMetrics metrics(grid.font());
    const int padding = textPadding(grid);
    for (int col = 1; col < grid.Cols(); ++col) {
        int characters = kMinimumCharacters;
        int pixels = 0;
        for (int row = 0; row < grid.Rows(); ++row) {
            const QString text = grid.TextMatrix(row, col);
            characters = std::max(characters, longestLine(text));
            pixels = std::max(pixels, widestLinePixels(metrics, text));
        }
        const int fitted = int(std::ceil((pixels + padding) * grid.TwipsPerPixelX()));
        grid.SetColWidth(col, std::max(characters * kTwipsPerCharacter, fitted));
    }
}

} // namespace FlexFunctions
