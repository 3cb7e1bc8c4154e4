/*
 * Lays a week out on a paged paint device. WeekPainter draws the title and teacher lines, then the
 * grid as a table whose columns share the printable width, with each cell wrapped in a TextBlock.
 * A row that does not fit is moved to the next page or cut between text lines. Each new page
 * closes the previous page's frame and repeats the header row. PageLayoutFor picks landscape
 * Letter or A4 from the locale, and SavePdf renders into memory and writes the file only when
 * painting could begin.
 */
#include "export/WeekPrint.h"

#include "export/WeekLayout.h"
#include "platform/AtomicFile.h"
#include "storage/WeekGridAccess.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace WeekPrint {

namespace {

// The gap between a cell's text and its top and bottom edges, in points.
constexpr double kRowTextGap = 1.5;

QFont LayoutFont(double points)
{
    QFont font(WeekLayout::kFontName);
    font.setPointSizeF(points);
    return font;
}

// Grid line breaks (CR LF, or a lone CR or LF) as the line breaks of a text layout.
QString WithLineSeparators(QString text)
{
    // CR LF is replaced first; otherwise its CR and its LF would each become a break, leaving an
    // empty line between them.
    text.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    text.replace(u'\r', QChar(QChar::LineSeparator));
    text.replace(u'\n', QChar(QChar::LineSeparator));
    return text;
}

// A text wrapped to a width, its lines stacked from y = 0 in device units. Words longer than the
// width are broken anywhere rather than run over the edge.
class TextBlock
{
public:
    TextBlock(const QString& text, const QFont& font, QPaintDevice& device, double width, Qt::Alignment alignment,
              const QList<QTextLayout::FormatRange>& formats = {})
        : m_layout(WithLineSeparators(text), font, &device)
    {
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout.setTextOption(option);
        m_layout.setFormats(formats);
        m_layout.beginLayout();
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            // A cell narrower than its two text gaps gets a width of at least 1, so the layout
            // still gets a positive line width to wrap against.
            line.setLineWidth(std::max(1.0, width));
            // Each line is stacked by its own height, so every line's y is its offset from the
            // block's top and m_height ends as the total.
            line.setPosition(QPointF(0, m_height));
            m_height += line.height();
        }
        m_layout.endLayout();
    }

    double height() const { return m_height; }

    // Where a slice that should end at y has to end so that no line is cut: the top of the line
    // that y falls inside, else y.
    double breakBefore(double y) const
    {
        for (int i = 0; i < m_layout.lineCount(); ++i) {
            const QTextLine line = m_layout.lineAt(i);
            // Only a line that strictly straddles y moves the cut; a y that falls exactly on a
            // line edge is already between lines. For example, with lines at 0–12 and 12–24 and y
            // = 18, the result is 12.
            if (line.y() < y && y < line.y() + line.height())
                return line.y();
        }
        return y;
    }

    // Draws the lines lying within [from, to) with the line at height `from` placed at origin.
    void draw(QPainter& painter, QPointF origin, double from, double to) const
    {
        for (int i = 0; i < m_layout.lineCount(); ++i) {
            const QTextLine line = m_layout.lineAt(i);
            // The 0.01 tolerance absorbs rounding in the summed line heights, so a line ending
            // exactly at `to` is still drawn.
            if (line.y() >= from - 0.01 && line.y() + line.height() <= to + 0.01)
                line.draw(&painter, origin - QPointF(0, from));
        }
    }

private:
    QTextLayout m_layout;
    double m_height = 0;
};

class WeekPainter
{
public:
    // m_week refers into the caller's PrintedWeek, so that week must outlive the painter. At 1200
    // dpi, m_points is 1200 / 72 ≈ 16.67 device units per point.
    WeekPainter(QPagedPaintDevice& device, const PrintedWeek& week)
        : m_device(device), m_week(week.week), m_points(device.logicalDpiY() / 72.0)
    {
        // The paint rect excludes the margins, so y = 0 is the top margin and m_bottom is the
        // usable height.
        const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
        m_width = page.width();
        m_bottom = page.height();
        m_rowGap = kRowTextGap * m_points;
    }

    int paint(const PrintedWeek& week)
    {
        // When painting cannot begin, 0 pages are reported, and SavePdf treats that as a failure.
        if (!m_painter.begin(&m_device))
            return 0;
        m_painter.setPen(Qt::black);
        paintHeading(week);
        // paintTable indexes m_cells[0] and m_x, so it needs at least one row and one column; an
        // empty grid gets only the heading.
        if (m_week.rows > 0 && m_week.cols > 0)
            paintTable();
        m_painter.end();
        return m_pages;
    }

private:
    void paintHeading(const PrintedWeek& week)
    {
        const QFont title = LayoutFont(WeekLayout::kTitlePoints);
        paintBlock(TextBlock(WeekLayout::Title(week.weekName), title, m_device, m_width, Qt::AlignHCenter));
        // After the title, one line height of the title font adds the empty line that follows it.
        m_y += QFontMetricsF(title, &m_device).height();

        const QList<WeekLayout::TeacherLine> lines =
            WeekLayout::TeacherLines(week.teacher ? &*week.teacher : nullptr);
        if (lines.isEmpty())
            return;
        const QFont teacher = LayoutFont(WeekLayout::kTeacherPoints);
        for (const WeekLayout::TeacherLine& line : lines) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            const QList<QTextLayout::FormatRange> label{{0, int(line.label.size()), bold}};
            paintBlock(TextBlock(line.label + line.value, teacher, m_device, m_width, Qt::AlignLeft, label));
        }
        m_y += QFontMetricsF(teacher, &m_device).height();
    }

    void paintBlock(const TextBlock& block)
    {
        block.draw(m_painter, QPointF(0, m_y), 0, block.height());
        m_y += block.height();
    }

    void paintTable()
    {
        layOutColumns();
        layOutCells();
        // The header row must fit together with its two text gaps; when it does not fit below the
        // heading, newPage(false) starts a page without closing a frame, because no frame has
        // begun.
        const double firstRow = m_cells[0].height + 2 * m_rowGap;
        if (m_y + firstRow > m_bottom)
            newPage(false);
        else
            paintHeaderRow();
        for (int row = 1; row < m_week.rows; ++row)
            paintRow(row);
        closeFrame();
    }

    void layOutColumns()
    {
        // Widths are worked out in whole points and then turned back into device units. Five
        // columns of 648 pt are 129.6 each. The rounded running sum goes 130, 260, 390, 520, 650,
        // so each column is scaled by 648/650 to about 129.2.
        const double printable = std::nearbyint(m_width / m_points);
        const QList<double> created(m_week.cols, printable / m_week.cols);
        const QList<double> widths = WeekLayout::StretchedWidths(created, printable);
        // m_x holds cols + 1 edges in device units, starting at the left edge of the paint rect.
        m_x = {0};
        for (const double width : widths)
            m_x << m_x.back() + width * m_points;
    }

    void layOutCells()
    {
        const QFont font = LayoutFont(WeekLayout::kCellPoints);
        const double gap = WeekLayout::kCellTextGap * m_points;
        for (int row = 0; row < m_week.rows; ++row) {
            RowBlocks blocks;
            for (int col = 0; col < m_week.cols; ++col) {
                // Text wraps to the column width minus the text gap on both sides.
                const double width = m_x[col + 1] - m_x[col] - 2 * gap;
                blocks.cells.push_back(std::make_unique<TextBlock>(m_week.cells[row][col], font, m_device, width,
                                                                   Qt::AlignLeft));
                // The row's height is that of its tallest cell.
                blocks.height = std::max(blocks.height, blocks.cells.back()->height());
            }
            m_cells.push_back(std::move(blocks));
        }
    }

    // A row goes whole on this page when it fits, whole on the next when it fits there, and
    // otherwise in slices cut between lines, continued on the following pages.
    void paintRow(int row)
    {
        const double content = m_cells[size_t(row)].height;
        // This is the room below a repeated header row; a remainder taller than that can never go
        // whole and is sliced at once.
        const double onFreshPage = m_bottom - m_headerBottom - 2 * m_rowGap;
        double from = 0;
        for (;;) {
            // room leaves space for the gaps above and below the slice's text.
            const double room = m_bottom - m_y - 2 * m_rowGap;
            if (content - from <= room) {
                paintSlice(row, from, content);
                return;
            }
            // m_freshPage prevents an endless loop: on a page that holds only the header, moving
            // on would not gain any room.
            if (!m_freshPage && content - from <= onFreshPage) {
                newPage(true);
                continue;
            }
            double to = from + room;
            // The cut moves to the highest straddled line top across all cells, so no cell's line
            // is split. If room ends at 100 and two cells have lines spanning 90–102 and 95–107,
            // then `to` is 90.
            for (const std::unique_ptr<TextBlock>& cell : m_cells[size_t(row)].cells)
                to = std::min(to, cell->breakBefore(from + room));
            // `to` not beyond `from` means that some cell's line starting at `from` does not fit
            // in the room.
            if (to <= from) {
                if (!m_freshPage) {
                    newPage(true);
                    continue;
                }
                // A line taller than a page's room: it runs over the bottom margin rather than
                // being cut, and the row ends here.
                to = room > 0 ? from + room : content;
            }
            paintSlice(row, from, to);
            from = to;
            // After each slice, the rest of the row continues on a new page below the repeated
            // header.
            newPage(true);
        }
    }

    void paintHeaderRow()
    {
        // m_tableTop is reset on every page, so the frame and the top-rule test apply to that page
        // only.
        m_tableTop = m_y;
        paintSlice(0, 0, m_cells[0].height);
        m_headerBottom = m_y;
        // A page that holds only the header counts as fresh; paintSlice clears the flag once a
        // body row is drawn.
        m_freshPage = true;
    }

    // The part [from, to) of a row's lines, the whole row's lines centred in their cells.
    void paintSlice(int row, double from, double to)
    {
        const RowBlocks& blocks = m_cells[size_t(row)];
        // Only a whole row is centred; slices align their cells at the top so that the same
        // from/to cut lines up across cells.
        const bool whole = from == 0 && to >= blocks.height;
        const double height = to - from + 2 * m_rowGap;
        const double gap = WeekLayout::kCellTextGap * m_points;
        if (const std::optional<int> shading = WeekLayout::RowShading(row))
            m_painter.fillRect(QRectF(m_x.front(), m_y, m_x.back() - m_x.front(), height),
                               WeekLayout::ShadingColor(*shading));
        for (int col = 0; col < m_week.cols; ++col) {
            const TextBlock& cell = *blocks.cells[size_t(col)];
            // A row 36 units tall with a cell 12 tall offsets that cell by 12.
            const double centring = whole ? (blocks.height - cell.height()) / 2 : 0;
            cell.draw(m_painter, QPointF(m_x[col] + gap, m_y + m_rowGap + centring), from, to);
        }
        m_painter.setPen(borderPen(WeekLayout::kInsideBorderEighths));
        for (int col = 1; col < m_week.cols; ++col)
            m_painter.drawLine(QPointF(m_x[col], m_y), QPointF(m_x[col], m_y + height));
        // No rule is drawn at the table's top edge on a page, because the outer frame draws that
        // line.
        if (m_y > m_tableTop)
            m_painter.drawLine(QPointF(m_x.front(), m_y), QPointF(m_x.back(), m_y));
        m_painter.setPen(Qt::black);
        m_y += height;
        // The header row leaves m_freshPage as paintHeaderRow set it.
        if (row > 0)
            m_freshPage = false;
    }

    void closeFrame()
    {
        m_painter.setPen(borderPen(WeekLayout::kOuterBorderEighths));
        // The frame spans from this page's table top to the current y, so it must be drawn before
        // newPage resets m_y.
        m_painter.drawRect(QRectF(m_x.front(), m_tableTop, m_x.back() - m_x.front(), m_y - m_tableTop));
        m_painter.setPen(Qt::black);
    }

    void newPage(bool tableStarted)
    {
        if (tableStarted)
            closeFrame();
        // The page that begin() opened counts as the first, so m_pages starts at 1 and grows with
        // each new page.
        m_device.newPage();
        ++m_pages;
        m_y = 0;
        paintHeaderRow();
    }

    QPen borderPen(int eighths) const { return QPen(Qt::black, eighths / 8.0 * m_points); }

    struct RowBlocks
    {
        std::vector<std::unique_ptr<TextBlock>> cells;
        double height = 0;
    };

    QPagedPaintDevice& m_device;
    const WordFunctions::WeekTable& m_week;
    QPainter m_painter;
    const double m_points; // device units per point
    double m_width = 0;
    double m_bottom = 0;
    double m_rowGap = 0;
    QList<double> m_x; // column edges
    std::vector<RowBlocks> m_cells;
    double m_y = 0;
    double m_tableTop = 0;
    double m_headerBottom = 0;
    bool m_freshPage = false;
    int m_pages = 1;
};

} // namespace

PrintedWeek PrintedWeek::FromGrid(const QString& weekName, const WeekGridAccess& grid)
{
    return {weekName, WordFunctions::WeekTable::FromGrid(grid), WordFunctions::ReadTeacher()};
}

QPageLayout PageLayoutFor(const QLocale& locale)
{
    // Only the US imperial system gets Letter; every other locale, including UK imperial, gets A4.
    const QPageSize::PageSizeId paper =
        locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
    return QPageLayout(QPageSize(paper), QPageLayout::Landscape,
                       QMarginsF(WeekLayout::kSideMargin, WeekLayout::kTopBottomMargin, WeekLayout::kSideMargin,
                                 WeekLayout::kTopBottomMargin),
                       QPageLayout::Point);
}

int Paint(QPagedPaintDevice& device, const PrintedWeek& week)
{
    return WeekPainter(device, week).paint(week);
}

bool SavePdf(const QString& path, const PrintedWeek& week, const QLocale& locale, QString* failure)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(PageLayoutFor(locale));
        writer.setTitle(WeekLayout::Title(week.weekName));
        writer.setCreator(QStringLiteral("Plandeck"));
        pages = Paint(writer, week);
    }
    if (pages == 0) {
        if (failure)
            *failure = QStringLiteral("The week %1 could not be laid out as a PDF.").arg(week.weekName);
        return false;
    }
    // The file at path is touched only after the whole PDF is in memory.
    return platform::WriteFileAtomically(path, buffer.data(), failure);
}

} // namespace WeekPrint
