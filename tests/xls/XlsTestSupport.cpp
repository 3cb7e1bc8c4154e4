/*
 * Reads .xls files through the reader under test and through outside readers, and builds reference
 * workbooks for tests. ReadError turns the reader's XlsError into a message, and Run starts a
 * program under time limits and collects its output. XlrdDump, FreexlDump, SsconvertCsv and
 * GnumericView each render a file as text through another reader: a Python script, the freexl
 * library or ssconvert. GnumericSheet cuts one sheet out of a GnumericView result. SampleWorkbook
 * and WeekSheet build in-memory models covering text, numbers, formats and sizes.
 */
#include "XlsTestSupport.h"

#include "TestEnvironment.h"
#include "storage/xls/BiffReader.h"
#include "storage/xls/XlsFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <freexl.h>
#include <zlib.h>

namespace xlstest {

using namespace xls;

QString ReadError(const QByteArray& file)
{
    // Only XlsError is caught: an empty result means the file was read without one, and any other
    // exception reaches the caller.
    try {
        ReadWorkbookFromMemory(file);
    } catch (const XlsError& error) {
        return error.message();
    }
    return QString();
}

ToolResult Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    // Ten seconds to start and two minutes to finish; on either failure only err is filled in.
    if (!process.waitForStarted(10000)) {
        result.err = QStringLiteral("cannot start %1").arg(program);
        return result;
    }
    if (!process.waitForFinished(120000)) {
        // Killed, then waited on, so the process has ended before QProcess goes out of scope.
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("%1 did not finish").arg(program);
        return result;
    }
    // -1 marks a crash; otherwise this is the program's own exit code.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

ToolResult XlrdDump(const QString& path, bool withFormats)
{
    // The script path is Python's first argument; --formats, when asked for, comes before the file
    // path.
    QStringList args{TestEnvironment::supportPath(QStringLiteral("xlsread.py"))};
    if (withFormats)
        args << QStringLiteral("--formats");
    args << path;
    return Run(TestEnvironment::systemPython(), args);
}

QString FreexlDump(const QString& path, QString* error)
{
    const void* handle = nullptr;
    const QByteArray nativePath = QFile::encodeName(path);
    // freexl opens the file by name, so the path is encoded the way the platform's file functions
    // expect.
    int rc = freexl_open(nativePath.constData(), &handle);
    if (rc != FREEXL_OK) {
        *error = QStringLiteral("freexl_open failed with %1").arg(rc);
        freexl_close(handle);
        return QString();
    }
    QString out;
    unsigned int sheets = 0;
    // Each sheet prints a "sheet", tab, name line, then one line per nonempty cell, walking rows
    // and then columns within the sheet's dimensions.
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    for (unsigned short s = 0; s < sheets; ++s) {
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, s, &name);
        out += QStringLiteral("sheet\t%1\n").arg(QString::fromUtf8(name));
        freexl_select_active_worksheet(handle, s);
        unsigned int rows = 0;
        unsigned short columns = 0;
        freexl_worksheet_dimensions(handle, &rows, &columns);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                // Cells freexl cannot read are skipped like empty ones.
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                    continue;
                QString text;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    text = GeneralNumberText(value.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = GeneralNumberText(value.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    text = QString::fromUtf8(value.value.text_value);
                    break;
                // Any other cell type leaves text empty, so the cell is not listed.
                default:
                    break;
                }
                if (text.isEmpty())
                    continue;
                // Backslashes are doubled first so the escapes added next stay unambiguous: a
                // backslash followed by n prints as \\n, a newline as \n.
                text.replace(u'\\', QStringLiteral("\\\\"))
                    .replace(u'\n', QStringLiteral("\\n"))
                    .replace(u'\t', QStringLiteral("\\t"))
                    .replace(u'\r', QStringLiteral("\\r"));
                out += CellAddress(int(r), c) + u'\t' + text + u'\n';
            }
        }
    }
    freexl_close(handle);
    return out;
}

ToolResult SsconvertCsv(const QString& path, const QString& sheet)
{
    // The CSV is written into a temporary directory that is removed on return, so it is read
    // before then.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.csv"));
    // sheet= picks the sheet ssconvert exports; the name is passed inside double quotes.
    ToolResult result = Run(QStringLiteral("ssconvert"),
                            {QStringLiteral("--export-type=Gnumeric_stf:stf_csv"),
                             QStringLiteral("--export-options=sheet=\"%1\"").arg(sheet), path, target});
    QFile file(target);
    // If the CSV was written, its text replaces ssconvert's standard output in out; exitCode and
    // err stay those of the run.
    if (file.open(QIODevice::ReadOnly))
        result.out = QString::fromUtf8(file.readAll());
    return result;
}

QString GnumericView(const QString& path)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("view.gnumeric"));
    // The .gnumeric extension makes ssconvert write its native format, gzip-compressed XML.
    const ToolResult result = Run(QStringLiteral("ssconvert"), {path, out});
    if (result.exitCode != 0)
        return QStringLiteral("ssconvert failed: ") + result.err;
    // gzread also passes uncompressed data through; if the file cannot be opened the loop never
    // runs and the view is empty.
    gzFile file = gzopen(out.toLocal8Bit().constData(), "rb");
    QByteArray xml;
    char buffer[65536];
    for (int n; file && (n = gzread(file, buffer, sizeof buffer)) > 0;)
        xml.append(buffer, n);
    if (file)
        gzclose(file);
    QStringList lines = QString::fromUtf8(xml).split(u'\n');
    // Lines naming meta: or dc: elements hold document metadata and are dropped from the view.
    lines.removeIf([](const QString& line) {
        return line.contains(QStringLiteral("meta:")) || line.contains(QStringLiteral("<dc:"));
    });
    return lines.join(u'\n');
}

QString GnumericSheet(const QString& view, const QString& sheet)
{
    // The name is HTML-escaped to match its form in the XML, e.g. an ampersand as &amp;.
    const qsizetype name = view.indexOf(QStringLiteral("<gnm:Name>%1</gnm:Name>").arg(sheet.toHtmlEscaped()));
    if (name < 0)
        return {};
    // The sheet is the nearest <gnm:Sheet before the first matching name and ends just before the
    // next </gnm:Sheet> after it. A missing name or tag gives an empty string.
    const qsizetype start = view.lastIndexOf(QStringLiteral("<gnm:Sheet "), name);
    const qsizetype end = view.indexOf(QStringLiteral("</gnm:Sheet>"), name);
    return start < 0 || end < 0 ? QString() : view.mid(start, end - start);
}

QString XlsdumpPath()
{
    return TestEnvironment::builtProgramFolder() + QStringLiteral("/xlsdump");
}

Workbook SampleWorkbook()
{
    // Four sheets: a formatted plan, a column of numbers, an empty sheet and one with a name
    // beyond Latin-1; the numbers sheet, index 1, is made active.
    Workbook workbook;

    Sheet plan;
    plan.name = QStringLiteral("9-17-2001");
    CellFormat header;
    header.font = Font{QStringLiteral("Times New Roman"), 12, true, false, 0x000000};
    header.fill = 0xFFFF99; // in the built-in palette
    header.left = header.right = header.top = header.bottom = Border{BorderStyle::Thin, 0x000000};
    header.halign = HAlign::Center;
    header.valign = VAlign::Center;
    header.wrap = true;
    CellFormat lesson;
    lesson.font.size = 8;
    lesson.wrap = true;
    lesson.valign = VAlign::Top;
    lesson.bottom = Border{BorderStyle::Double, 0x123456}; // a colour the palette must gain
    lesson.right = Border{BorderStyle::MediumDashDot, 0x000080};
    CellFormat custom;
    custom.font = Font{QStringLiteral("DejaVu Sans"), 8.5, false, true, 0xC00000};
    custom.fill = 0x3A7BD5; // not in the built-in palette
    custom.halign = HAlign::Right;
    custom.top = Border{BorderStyle::Hair, 0x000000};
    custom.left = Border{BorderStyle::DashDotDot, 0x00FF00};

    // Each call overwrites the cell at row, col with a text value and a whole format.
    auto text = [&](int row, int col, const QString& value, const CellFormat& format) {
        Cell& cell = plan.cellAt(row, col);
        cell.kind = Cell::Kind::Text;
        cell.text = value;
        cell.format = format;
    };
    text(0, 0, QStringLiteral("Teacher"), CellFormat{});
    text(0, 1, QStringLiteral("Zoë Müller-Øst"), custom);
    text(4, 1, QStringLiteral("Math\n8:00"), header);
    text(4, 2, QStringLiteral("Ελληνικά\n9:15"), header);
    // \U0001F600 lies beyond the Basic Multilingual Plane, so in UTF-16 it takes a surrogate pair.
    text(4, 3, QStringLiteral("日本語 \U0001F600"), header);
    text(5, 1, QStringLiteral("Fractions\nPage 12\n\nHomework: 1-10"), lesson);
    // Tab and backslash are the characters FreexlDump escapes; the quotes are ones a CSV export
    // has to quote.
    text(5, 2, QStringLiteral("tab\there, back\\slash, \"quotes\""), lesson);
    text(6, 1, QStringLiteral("Fractions\nPage 12\n\nHomework: 1-10"), lesson); // shared text
    // A cell with a format but no value; its kind stays as constructed.
    plan.cellAt(7, 1).format = lesson;                                          // formatted, empty
    // Column 10 and row 40 hold no cells, so their sizes are set where no cell exists.
    plan.columnWidths = {{1, 20}, {2, 14}, {3, 14}, {10, 28.5}};
    plan.rowHeights = {{4, 30}, {5, 60.75}, {40, 12.75}};
    workbook.sheets.append(plan);

    Sheet numbers;
    numbers.name = QStringLiteral("Numbers");
    // 536870912 is 2^29: shifted left two bits like MulRkRecord's integer RK, it reaches bit 31,
    // while 536870911 does not. 0.1 and 1/3 have no exact binary form.
    const double values[] = {42, 3.5, -0.25, 1e15, 123456789.125, 0.1, -7, 536870911, 536870912, 1.0 / 3};
    int row = 0;
    for (double value : values) {
        Cell& cell = numbers.cellAt(row++, 0);
        cell.kind = Cell::Kind::Number;
        cell.number = value;
        // text holds GeneralNumberText of the value, the same function FreexlDump uses for numeric
        // cells.
        cell.text = GeneralNumberText(value);
    }
    workbook.sheets.append(numbers);

    Sheet empty;
    empty.name = QStringLiteral("Leer ä");
    workbook.sheets.append(empty);

    // A name beyond Latin-1 is stored in UTF-16, the one above in single bytes.
    Sheet wideName;
    wideName.name = QStringLiteral("Ώρες 時間");
    wideName.cellAt(0, 0).kind = Cell::Kind::Text;
    wideName.cellAt(0, 0).text = QStringLiteral("x");
    workbook.sheets.append(wideName);

    workbook.activeSheet = 1;
    return workbook;
}

// Fills rows 0 to 9 and columns 0 to 10, the A1:K10 shape of BlankBlockSheetsFile's sheets, with
// seed varying the lesson text.
Sheet WeekSheet(const QString& name, int seed)
{
    Sheet sheet;
    sheet.name = name;
    CellFormat small;
    small.font.size = 8;
    small.wrap = true;
    small.valign = VAlign::Top;
    small.left = small.right = small.top = small.bottom = Border{BorderStyle::Thin, 0x000000};
    CellFormat header = small;
    header.font.size = 9;
    header.font.bold = true;
    header.fill = 0xCCFFCC;
    header.halign = HAlign::Center;
    static const char* const kDays[] = {"Mon", "Tues", "Wed", "Thurs", "Fri"};
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 11; ++col) {
            Cell& cell = sheet.cellAt(row, col);
            cell.kind = Cell::Kind::Text;
            // Row 4 is the header: filled, bold 9-point and centred; every other cell uses the
            // bordered 8-point format.
            cell.format = row == 4 ? header : small;
            // Rows 5 to 9 of column 0 take the day names, so row - 5 stays within kDays' five
            // entries.
            if (row >= 5 && col == 0)
                cell.text = QString::fromLatin1(kDays[row - 5]);
            else if (row == 4)
                cell.text = QStringLiteral("Class %1\n%2:00").arg(col).arg(8 + col);
            else
                cell.text = QStringLiteral("Week %1, lesson %2/%3\nRead pages %4-%5\nExercises %6")
                                .arg(seed)
                                .arg(row)
                                .arg(col)
                                .arg(seed + row)
                                .arg(seed + row + 10)
                                .arg(col * 3);
        }
    }
    // Column 0 keeps its default width; columns 1 to 10 get 20 to 22, e.g. column 1 is 21 and
    // column 3 is 20.
    for (int col = 1; col < 11; ++col)
        sheet.columnWidths[col] = 20 + col % 3;
    sheet.rowHeights[4] = 25.5;
    return sheet;
}

} // namespace xlstest
