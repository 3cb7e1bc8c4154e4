// maketemplate OUTPUT: writes template.xls, the look of a week's block. Its sheet "Sheet1" covers
// A1:K10: labels for the teacher details in A1:A3 beside the values the save writes into B1:B3, a
// filled header row 5 for the class headers, the day names in A6:A10, and a bordered week block
// A5:K10 whose lesson cells wrap and start at the top. The save copies A1 to the week's last class
// column of row 10 onto the week's sheet, values and formats.

#include "storage/xls/XlsFile.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

constexpr int kLastColumn = 10; // K
constexpr xls::Rgb kHeaderFill = 0xCCFFFF;
constexpr xls::Rgb kDayFill = 0xFFFFCC;

xls::Border thin()
{
    return xls::Border{xls::BorderStyle::Thin, 0x000000};
}

xls::CellFormat boxed(xls::CellFormat format)
{
    format.left = format.right = format.top = format.bottom = thin();
    return format;
}

void put(xls::Sheet& sheet, int row, int col, const QString& text, const xls::CellFormat& format)
{
    xls::Cell& cell = sheet.cellAt(row, col);
    cell.kind = text.isEmpty() ? xls::Cell::Kind::Empty : xls::Cell::Kind::Text;
    cell.text = text;
    cell.format = format;
}

xls::Sheet weekBlock()
{
    xls::Sheet sheet;
    sheet.name = QStringLiteral("Sheet1");

    xls::CellFormat label;
    label.font.bold = true;
    label.halign = xls::HAlign::Right;
    xls::CellFormat detail;
    detail.font.size = 8;
    detail.bottom = thin();
    const QStringList labels = {QStringLiteral("Teacher:"), QStringLiteral("School:"),
                                QStringLiteral("Grade:")};
    for (int row = 0; row < labels.size(); ++row) {
        put(sheet, row, 0, labels[row], label);
        put(sheet, row, 1, QString(), detail);
    }

    xls::CellFormat header;
    header.font.bold = true;
    header.font.size = 9;
    header.fill = kHeaderFill;
    header.halign = xls::HAlign::Center;
    header.valign = xls::VAlign::Center;
    header.wrap = true;
    header = boxed(header);
    for (int col = 0; col <= kLastColumn; ++col)
        put(sheet, 4, col, QString(), header);

    xls::CellFormat day;
    day.font.bold = true;
    day.fill = kDayFill;
    day.valign = xls::VAlign::Top;
    day = boxed(day);
    xls::CellFormat lesson;
    lesson.font.size = 8;
    lesson.valign = xls::VAlign::Top;
    lesson.wrap = true;
    lesson = boxed(lesson);
    const QStringList days = {QStringLiteral("Mon"), QStringLiteral("Tues"), QStringLiteral("Wed"),
                              QStringLiteral("Thurs"), QStringLiteral("Fri")};
    for (int i = 0; i < days.size(); ++i) {
        put(sheet, 5 + i, 0, days[i], day);
        for (int col = 1; col <= kLastColumn; ++col)
            put(sheet, 5 + i, col, QString(), lesson);
    }

    sheet.columnWidths[0] = 10;
    for (int col = 1; col <= kLastColumn; ++col)
        sheet.columnWidths[col] = 14;
    sheet.rowHeights[4] = 25.5;
    return sheet;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        err << "usage: maketemplate OUTPUT\n";
        return 2;
    }
    xls::Workbook workbook;
    workbook.sheets.append(weekBlock());
    try {
        xls::WriteWorkbook(workbook, args[1]);
    } catch (const xls::XlsError& error) {
        err << "maketemplate: " << error.message() << '\n';
        return 1;
    }
    return 0;
}
