// Saving the document model as Rich Text: one font table and one colour table for everything the
// document uses, the page in the document and section words, paragraphs with explicit character
// formats, and tables row by row with every cell's borders, shading and right edge.
#include "export/doc/DocModel.h"

#include <QRegularExpression>
#include <cmath>

namespace doc {

namespace {

// Font and colour tables: entries in the order the document first uses them.
class FormatTables
{
public:
    // Registering the default font first makes it font 0, the font that \deff0 in WriteRichText
    // names.
    FormatTables() { font(CharacterFormat().name); }

    int font(const QString& name)
    {
        // A name is found by linear search, so a font used again keeps the index of its first use.
        const qsizetype at = m_fonts.indexOf(name);
        if (at >= 0)
            return int(at);
        m_fonts << name;
        return int(m_fonts.size() - 1);
    }

    // Index 0 is the automatic colour, so the first real colour is 1.
    int color(int rgb)
    {
        // The colour table is written with an empty first entry, so automatic maps to 0; the first
        // distinct colour gets 1, the next 2, and a repeat of the first gets 1 again.
        if (rgb == kColorAutomatic)
            return 0;
        const auto at = std::find(m_colors.begin(), m_colors.end(), rgb);
        if (at != m_colors.end())
            return int(at - m_colors.begin()) + 1;
        m_colors.push_back(rgb);
        return int(m_colors.size());
    }

    QByteArray header() const;

private:
    QStringList m_fonts;
    std::vector<int> m_colors;
};

QByteArray escapeText(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += '\\';
            out += char(unit);
        } else if (unit == u'\t') {
            out += "\\tab ";
        } else if (unit < 0x20) {
            // Other control characters have no place in a document's text.
        } else if (unit < 0x80) {
            out += char(unit);
        } else {
            // A UTF-16 unit as a signed 16-bit number, with "?" for readers that know no Unicode.
            out += "\\u" + QByteArray::number(int(int16_t(unit))) + '?';
        }
    }
    return out;
}

QByteArray FormatTables::header() const
{
    QByteArray out = "{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        const QString& name = m_fonts[i];
        // Only these two names get a family word; every other font is written as \fnil.
        const char* family = name == QLatin1String("Times New Roman") ? "\\froman"
                             : name == QLatin1String("Arial")         ? "\\fswiss"
                                                                      : "\\fnil";
        // The loop index i is the same number font() returned when the body was written.
        out += "{\\f" + QByteArray::number(i) + family + "\\fcharset0 " + escapeText(name) + ";}";
    }
    out += "}\n{\\colortbl;";
    for (const int rgb : m_colors) {
        // Unpacks red + 256 × green + 65536 × blue: 0x336699 gives red 153, green 102, blue 51.
        out += "\\red" + QByteArray::number(rgb & 0xFF) + "\\green" + QByteArray::number((rgb >> 8) & 0xFF) +
               "\\blue" + QByteArray::number((rgb >> 16) & 0xFF) + ';';
    }
    out += "}\n";
    return out;
}

QByteArray characterWords(FormatTables& tables, const CharacterFormat& format)
{
    // \fs counts half-points: 12 pt gives 24, and 10.5 pt gives 21.
    QByteArray out = "\\f" + QByteArray::number(tables.font(format.name)) + "\\fs" +
                     QByteArray::number(qRound(format.size * 2));
    // Writing \b0 explicitly keeps a run from taking boldness from its surroundings.
    out += format.bold ? "\\b" : "\\b0";
    return out;
}

const char* alignmentWord(int alignment)
{
    // Any value outside the three listed cases, including kAlignParagraphLeft, is written as
    // left-aligned.
    switch (alignment) {
    case kAlignParagraphCenter:
        return "\\qc";
    case kAlignParagraphRight:
        return "\\qr";
    case kAlignParagraphJustify:
        return "\\qj";
    default:
        return "\\ql";
    }
}

QByteArray pageWords(const PageModel& page)
{
    const auto n = [](int value) { return QByteArray::number(value); };
    // The page goes out twice, as document words here and as section words after \sectd, all in
    // twips exactly as the model keeps them.
    QByteArray out = "\\paperw" + n(page.width) + "\\paperh" + n(page.height) + "\\margl" + n(page.left) +
                     "\\margr" + n(page.right) + "\\margt" + n(page.top) + "\\margb" + n(page.bottom);
    if (page.landscape)
        out += "\\landscape";
    out += "\n\\sectd";
    if (page.landscape)
        out += "\\lndscpsxn";
    out += "\\pgwsxn" + n(page.width) + "\\pghsxn" + n(page.height) + "\\marglsxn" + n(page.left) +
           "\\margrsxn" + n(page.right) + "\\margtsxn" + n(page.top) + "\\margbsxn" + n(page.bottom) + '\n';
    return out;
}

// Text split into paragraphs at CR LF, a lone CR or a lone LF.
QStringList paragraphsOf(const QString& text)
{
    // Static, so the expression is built only once; \r\n comes first, so CR LF makes one break
    // instead of two. "a\r\nb" gives "a" and "b", "a\r\n" gives "a" and "", and empty text gives
    // one empty paragraph.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineEnd);
}

void writeParagraph(QByteArray& out, FormatTables& tables, const Paragraph& paragraph)
{
    // \pard\plain resets paragraph and character formats so nothing carries over from the block
    // before.
    out += "\\pard\\plain";
    out += alignmentWord(paragraph.alignment);
    for (const Run& run : paragraph.runs)
        out += '{' + characterWords(tables, run.format) + ' ' + escapeText(run.text) + '}';
    // The mark's format comes just before \par, so a paragraph without runs still gets its height
    // from it.
    out += characterWords(tables, paragraph.mark) + "\\par\n";
}

QByteArray borderWords(FormatTables& tables, const BorderModel& border)
{
    // A missing border needs neither width nor colour, so it returns early.
    if (border.lineStyle == kLineStyleNone)
        return "\\brdrnone";
    QByteArray out;
    switch (border.lineStyle) {
    case kLineStyleDot:
        out = "\\brdrdot";
        break;
    case kLineStyleDashSmallGap:
        out = "\\brdrdash";
        break;
    case kLineStyleDouble:
        out = "\\brdrdb";
        break;
    default:
        out = "\\brdrs";
        break;
    }
    // Eighths of a point to twips; the format allows at most 75.
    out += "\\brdrw" + QByteArray::number(std::min(75, qRound(border.lineWidth * 2.5)));
    const int color = tables.color(border.color);
    // The automatic colour leaves \brdrcf out altogether.
    if (color != 0)
        out += "\\brdrcf" + QByteArray::number(color);
    return out;
}

const BorderModel& border(const TableModel& table, BorderIndex index)
{
    // Maps kBorderTop (-1) to slot 0 through kBorderVertical (-6) to slot 5.
    return table.borders[-index - 1];
}

void writeTable(QByteArray& out, FormatTables& tables, const TableModel& table)
{
    const BorderModel& top = border(table, kBorderTop);
    const BorderModel& left = border(table, kBorderLeft);
    const BorderModel& bottom = border(table, kBorderBottom);
    const BorderModel& right = border(table, kBorderRight);
    const BorderModel& insideH = border(table, kBorderHorizontal);
    const BorderModel& insideV = border(table, kBorderVertical);

    for (int r = 0; r < table.rows; ++r) {
        // Every row repeats its full definition, including the table-wide borders.
        out += "\\trowd\\trgaph108";
        out += "\\trbrdrt" + borderWords(tables, top) + "\\trbrdrl" + borderWords(tables, left) +
               "\\trbrdrb" + borderWords(tables, bottom) + "\\trbrdrr" + borderWords(tables, right) +
               "\\trbrdrh" + borderWords(tables, insideH) + "\\trbrdrv" + borderWords(tables, insideV) + '\n';
        // Right edges come from the running sum of the widths, so rounding never adds up.
        double edge = 0;
        for (int c = 0; c < table.columns; ++c) {
            const CellModel& cell = table.cell(r, c);
            switch (cell.verticalAlignment) {
            case kCellAlignVerticalCenter:
                out += "\\clvertalc";
                break;
            case kCellAlignVerticalBottom:
                out += "\\clvertalb";
                break;
            default:
                out += "\\clvertalt";
                break;
            }
            // Outer edges take the table's outer borders and inner edges the inside ones; in a
            // one-row table both the top and the bottom of each cell are outer.
            out += "\\clbrdrt" + borderWords(tables, r == 0 ? top : insideH);
            out += "\\clbrdrl" + borderWords(tables, c == 0 ? left : insideV);
            out += "\\clbrdrb" + borderWords(tables, r == table.rows - 1 ? bottom : insideH);
            out += "\\clbrdrr" + borderWords(tables, c == table.columns - 1 ? right : insideV);
            // Shading shares the colour table, so the automatic colour leaves out \clcbpat.
            const int shading = tables.color(cell.shading);
            if (shading != 0)
                out += "\\clcbpat" + QByteArray::number(shading);
            edge += cell.width;
            // For three cells of 10.03 pt (200.6 twips each), rounding each cell gives edges 201,
            // 402, 603, while the running sum gives 201, 401, 602.
            out += "\\cellx" + QByteArray::number(qRound(edge * kTwipsPerPoint)) + '\n';
        }
        // Contents follow in the same left-to-right order as the \cellx definitions above them.
        for (int c = 0; c < table.columns; ++c) {
            const CellModel& cell = table.cell(r, c);
            // A cell's text is always left-aligned and takes one character format for the whole
            // cell.
            out += "\\pard\\plain\\intbl\\ql" + characterWords(tables, cell.format) + ' ';
            const QStringList paragraphs = paragraphsOf(cell.text);
            for (qsizetype i = 0; i < paragraphs.size(); ++i) {
                // \par only goes between paragraphs; the last one ends with \cell.
                if (i > 0)
                    out += "\\par ";
                out += escapeText(paragraphs[i]);
            }
            out += "\\cell\n";
        }
        out += "\\row\n";
    }
}

} // namespace

QByteArray WriteRichText(const DocumentModel& document)
{
    // The body is written first because writing it is what fills the font and colour tables that
    // the header lists.
    FormatTables tables;
    QByteArray body;
    body.reserve(16 * 1024);
    for (const Block& block : document.blocks) {
        if (const auto* paragraph = std::get_if<Paragraph>(&block))
            writeParagraph(body, tables, *paragraph);
        else
            writeTable(body, tables, std::get<TableModel>(block));
    }
    // The tables are complete only once the body has named every font and colour.
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n" + tables.header() + pageWords(document.page) + body +
           "}\n";
}

std::optional<PageModel> ReadRichTextPage(const QByteArray& rtf)
{
    // Only the opening bytes are checked; anything that starts this way counts as Rich Text.
    if (!rtf.startsWith("{\\rtf"))
        return std::nullopt;
    PageModel page;
    // Only the document words before the first paragraph describe the page.
    const qsizetype end = rtf.indexOf("\\pard");
    // With no \pard at all, the whole input is searched.
    const QByteArray head = end < 0 ? rtf : rtf.left(end);
    const auto word = [&head](const char* name, int fallback) {
        const QRegularExpression pattern(QStringLiteral("\\\\%1(-?\\d+)(?![a-z])").arg(QLatin1String(name)));
        const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(head));
        return match.hasMatch() ? match.captured(1).toInt() : fallback;
    };
    // Each word keeps its default when missing: text holding only \paperw15840 gives a width of
    // 15840 and a height of 15840 from the default.
    page.width = word("paperw", page.width);
    page.height = word("paperh", page.height);
    page.left = word("margl", page.left);
    page.right = word("margr", page.right);
    page.top = word("margt", page.top);
    page.bottom = word("margb", page.bottom);
    // Landscape is read only as a flag; width and height are taken as written, not swapped.
    page.landscape = QRegularExpression(QStringLiteral("\\\\landscape(?![a-z])"))
                         .match(QString::fromLatin1(head))
                         .hasMatch();
    return page;
}

} // namespace doc
