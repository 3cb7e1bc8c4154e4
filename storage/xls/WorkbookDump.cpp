/*
 * Renders a workbook as the line-oriented text described in its header, for tests to compare.
 * DumpWorkbook walks the sheets in tab order and the cells in map order, escaping text so that
 * each entry stays on one line. With formats, it appends FormatDescription to each cell line and
 * lists the sheet's explicit column widths. Font sizes and widths go through GeneralNumberText and
 * hundredths, so their text depends only on the value.
 */
#include "storage/xls/WorkbookDump.h"

#include <cmath>

namespace xls {

namespace {

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        // Backslash is escaped too, so a literal backslash followed by n in the text stays
        // distinct from an escaped line feed.
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString columnLetters(int col)
{
    // Row 0 always renders as a trailing 1, so dropping the last character leaves just the
    // letters.
    const QString address = CellAddress(0, col);
    return address.left(address.size() - 1);
}

QString halignName(HAlign align)
{
    switch (align) {
    case HAlign::General:
        return QStringLiteral("general");
    case HAlign::Left:
        return QStringLiteral("left");
    case HAlign::Center:
        return QStringLiteral("center");
    case HAlign::Right:
        return QStringLiteral("right");
    }
    return QString();
}

QString valignName(VAlign align)
{
    switch (align) {
    case VAlign::Top:
        return QStringLiteral("top");
    case VAlign::Center:
        return QStringLiteral("center");
    case VAlign::Bottom:
        return QStringLiteral("bottom");
    }
    return QString();
}

// Two decimals, halves rounded up, the same way on every platform (xlsread.py does the same).
QString hundredths(double value)
{
    // floor(x * 100 + 0.5) rounds halves up: 8.125 gives 813, printed as 8.13, and 12.5 gives
    // 1250, printed as 12.50 with the hundredths padded to two digits.
    const long long scaled = std::llround(std::floor(value * 100 + 0.5));
    return QStringLiteral("%1.%2").arg(scaled / 100).arg(scaled % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

QString BorderStyleName(BorderStyle style)
{
    static const char* const kNames[] = {
        "none",
        "thin",
        "medium",
        "dashed",
        "dotted",
        "thick",
        "double",
        "hair",
        "mediumDashed",
        "dashDot",
        "mediumDashDot",
        "dashDotDot",
        "mediumDashDotDot",
        "slantedDashDot",
    };
    const int index = int(style);
    // Values outside the table print as none.
    return index >= 0 && index < int(std::size(kNames)) ? QString::fromLatin1(kNames[index])
                                                        : QStringLiteral("none");
}

QString FormatDescription(const CellFormat& format)
{
    // The size goes through GeneralNumberText, so 10 prints as 10 and 8.5 as 8.5.
    QString font = QStringLiteral("font=%1,%2").arg(format.font.name, GeneralNumberText(format.font.size));
    if (format.font.bold)
        font += QStringLiteral(",bold");
    if (format.font.italic)
        font += QStringLiteral(",italic");
    // The fill is printed as six uppercase hex digits, for example 0xffcc00 as FFCC00.
    const QString fill = format.fill
                             ? QStringLiteral("%1").arg(*format.fill, 6, 16, QLatin1Char('0')).toUpper()
                             : QStringLiteral("none");
    // The font colour and the border colours are not part of the description.
    return QStringLiteral("%1 fill=%2 wrap=%3 halign=%4 valign=%5 border=%6,%7,%8,%9")
        .arg(font, fill, format.wrap ? QStringLiteral("1") : QStringLiteral("0"), halignName(format.halign),
             valignName(format.valign), BorderStyleName(format.left.style),
             BorderStyleName(format.right.style), BorderStyleName(format.top.style),
             BorderStyleName(format.bottom.style));
}

QString DumpWorkbook(const Workbook& workbook, bool withFormats)
{
    QString out;
    for (const Sheet& sheet : workbook.sheets) {
        out += QStringLiteral("sheet\t") + escaped(sheet.name) + u'\n';
        for (const auto& [pos, cell] : sheet.cells) {
            // Cells that hold only a format, or an empty text, produce no line.
            if (cell.kind == Cell::Kind::Empty || cell.text.isEmpty())
                continue;
            out += CellAddress(pos.row, pos.col) + u'\t' + escaped(cell.text);
            if (withFormats)
                out += u'\t' + FormatDescription(cell.format);
            out += u'\n';
        }
        // Row heights are never listed.
        if (withFormats) {
            for (const auto& [col, width] : sheet.columnWidths)
                out += QStringLiteral("colwidth\t%1\t%2\n").arg(columnLetters(col), hundredths(width));
        }
    }
    return out;
}

} // namespace xls
