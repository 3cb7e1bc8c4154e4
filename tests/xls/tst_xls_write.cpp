// Workbooks written by the engine, read back by the engine itself and by independent readers.

#include "TestEnvironment.h"
#include "XlsTestSupport.h"
#include "storage/xls/Ole2Container.h"
#include "storage/xls/Records.h"
#include "storage/xls/WorkbookDump.h"
#include "storage/xls/XlsFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <limits>

using namespace xls;
using namespace xlstest;

// Lets a Workbook travel in a QVariant, which QTest::addColumn<Workbook> and QFETCH in the refusal
// test need.
Q_DECLARE_METATYPE(xls::Workbook)

namespace {

// A failed check here returns from this helper and marks the test failed, but the calling test
// still runs its next steps. Cells are walked from the expected side, and the cell counts are
// equal, so the read-back sheet holds exactly the expected positions, no more and no fewer.
void compareWorkbooks(const Workbook& actual, const Workbook& expected)
{
    QCOMPARE(actual.sheets.size(), expected.sheets.size());
    QCOMPARE(actual.activeSheet, expected.activeSheet);
    for (qsizetype s = 0; s < expected.sheets.size(); ++s) {
        const Sheet& a = actual.sheets[s];
        const Sheet& e = expected.sheets[s];
        QCOMPARE(a.name, e.name);
        QCOMPARE(a.cells.size(), e.cells.size());
        for (const auto& [pos, cell] : e.cells) {
            const Cell* got = a.cell(pos.row, pos.col);
            QVERIFY2(got, qPrintable(CellAddress(pos.row, pos.col)));
            QCOMPARE(got->text, cell.text);
            QCOMPARE(int(got->kind), int(cell.kind));
            QCOMPARE(got->number, cell.number);
            QVERIFY2(got->format == cell.format,
                     qPrintable(FormatDescription(got->format) + " != " + FormatDescription(cell.format)));
            QCOMPARE(got->format.font.color, cell.format.font.color);
            QCOMPARE(got->format.fill, cell.format.fill);
        }
        // Column widths and row heights are compared as whole containers, so an extra or missing
        // entry fails as well as a different value.
        QCOMPARE(a.columnWidths, e.columnWidths);
        QCOMPARE(a.rowHeights, e.rowHeights);
    }
}

// The records of a Workbook stream, in order, as (id, data size).
QList<QPair<quint16, int>> recordsOf(const QByteArray& file)
{
    const QByteArray stream = ole2::ReadWorkbookStream(file);
    QList<QPair<quint16, int>> records;
    // Each record is a four-byte header, id then data size, followed by its data; a record of 20
    // data bytes at offset 100 moves pos to 124. Only the header has to fit inside the stream for
    // a record to be listed; its data is not checked against the end.
    for (qsizetype pos = 0; pos + 4 <= stream.size();) {
        const quint16 id = biff::u16At(stream.constData() + pos);
        const quint16 size = biff::u16At(stream.constData() + pos + 2);
        if (id == 0 && size == 0)
            break; // padding after the last sheet
        records.append({id, size});
        pos += 4 + size;
    }
    return records;
}

} // namespace

// QTest runs each private slot as one test; a slot named X_data supplies rows, and the slot X then
// runs once per row.
class TestXlsWrite : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEverything();
    void independentReadersSeeTheSameWorkbook();
    void gnumericOpensOurFile();
    void gnumericKeepsOurFormats();
    void libreOfficeOpensOurFile();
    void largeSharedStringTableCrossesContinueRecords();
    void coloursBeyondThePaletteMapToNearest();
    void numbersKeepTheirValue_data();
    void numbersKeepTheirValue();
    void emptyTextIsAnEmptyCell();
    void numbersThatAreNotFiniteBecomeErrors();
    void invalidWorkbooksAreRefused_data();
    void invalidWorkbooksAreRefused();
    void failedSaveLeavesPreviousFileWhole_data();
    void failedSaveLeavesPreviousFileWhole();
    void saveReplacesExistingFile();
};

// Uses the engine alone: the sample goes to memory and back, and its sheets, cells, formats,
// widths and heights must come back equal.
void TestXlsWrite::roundTripKeepsEverything()
{
    const Workbook sample = SampleWorkbook();
    compareWorkbooks(ReadWorkbookFromMemory(WriteWorkbookToMemory(sample)), sample);
}

// Both outside readers must give exactly the text DumpWorkbook makes from the sample in memory, so
// the file is judged against the workbook itself and not against the engine's own reader.
void TestXlsWrite::independentReadersSeeTheSameWorkbook()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.xls"));
    const Workbook sample = SampleWorkbook();
    WriteWorkbook(sample, path);

    const ToolResult xlrd = XlrdDump(path, true);
    QVERIFY2(xlrd.exitCode == 0, qPrintable(xlrd.err));
    QCOMPARE(xlrd.out, DumpWorkbook(sample, true));

    QString error;
    // FreexlDump reports failure through the error out-parameter rather than through an exit code;
    // an empty error means it read the file.
    const QString freexl = FreexlDump(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(freexl, DumpWorkbook(sample, false));
}

void TestXlsWrite::gnumericOpensOurFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.xls"));
    WriteWorkbook(SampleWorkbook(), path);
    // Sheets are picked by name, so these checks also show the names came through; "9-17-2001" has
    // dashes because a slash is refused in a sheet name.
    const ToolResult first = SsconvertCsv(path, QStringLiteral("9-17-2001"));
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    // The expected text is a quoted CSV field holding a line break, so the multi-line cell came
    // through as a single cell.
    QVERIFY2(first.out.contains(QStringLiteral("\"Math\n8:00\"")), qPrintable(first.out));
    // Latin accents, Greek, Japanese and an emoji outside the Basic Multilingual Plane, a
    // surrogate pair in UTF-16, must each survive.
    QVERIFY(first.out.contains(QStringLiteral("Zoë Müller-Øst")));
    QVERIFY(first.out.contains(QStringLiteral("Ελληνικά")));
    QVERIFY(first.out.contains(QStringLiteral("日本語 \U0001F600")));
    const ToolResult second = SsconvertCsv(path, QStringLiteral("Numbers"));
    QVERIFY2(second.exitCode == 0, qPrintable(second.err));
    QCOMPARE(second.out.split(u'\n').first(), QStringLiteral("42"));
    // The engine's display text for this number is "123456789.1", as numbersKeepTheirValue_data
    // shows, so finding all of 123456789.125 shows the stored value kept every digit.
    QVERIFY(second.out.contains(QStringLiteral("123456789.125")));
}

void TestXlsWrite::gnumericKeepsOurFormats()
{
    // gnumeric reads our file and writes it again with its own writer: the texts, fonts, fills,
    // borders and alignments it saw come back in its file.
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.xls"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.xls"));
    const Workbook sample = SampleWorkbook();
    WriteWorkbook(sample, ours);
    const ToolResult convert = Run(QStringLiteral("ssconvert"), {ours, theirs});
    QVERIFY2(convert.exitCode == 0, qPrintable(convert.err));
    QVERIFY(ReadWholeFile(theirs) != ReadWholeFile(ours)); // gnumeric's own records, not a copy
    const Workbook back = ReadWorkbook(theirs);
    QCOMPARE(back.sheets.size(), 4);
    QStringList expected = DumpWorkbook(sample, true).split(u'\n');
    QStringList seen = DumpWorkbook(back, true).split(u'\n');
    // gnumeric gives every column a width; the cells are compared here, the widths below.
    auto withoutWidths = [](QStringList lines) {
        lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("colwidth\t")); });
        return lines;
    };
    QCOMPARE(withoutWidths(seen), withoutWidths(expected));
    // Widths are checked from the sample's side, so extra widths in the converted file pass; each
    // may drift by less than 0.1, so 12.0 read back as 12.05 passes.
    for (const auto& [col, width] : sample.sheets[0].columnWidths)
        QVERIFY2(qAbs(back.sheets[0].columnWidths.at(col) - width) < 0.1, qPrintable(QString::number(col)));
    QCOMPARE(back.sheets[0].rowHeights.at(4), 30.0);
    QCOMPARE(back.activeSheet, 1);
}

void TestXlsWrite::libreOfficeOpensOurFile()
{
    // LibreOffice is large and not among the packages the build installs; check when it is there.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.xls"));
    WriteWorkbook(SampleWorkbook(), path);
    // LibreOffice converts our file to its own .xls; xlrd must see the same texts and formats there.
    const ToolResult convert =
        Run(soffice,
            {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xls:MS Excel 97"),
             QStringLiteral("--outdir"), dir.filePath(QStringLiteral("out")), path});
    QVERIFY2(convert.exitCode == 0, qPrintable(convert.err));
    // The converter keeps the input's base name and writes into the --outdir folder, hence
    // out/sample.xls; the -env:UserInstallation argument gives it a profile inside the temporary
    // folder, so the run neither uses nor disturbs the user's own.
    const ToolResult xlrd = XlrdDump(dir.filePath(QStringLiteral("out/sample.xls")), true);
    QVERIFY2(xlrd.exitCode == 0, qPrintable(xlrd.err));
    // LibreOffice writes the widths of all columns; compare cells and the widths we set. It stores
    // the font of East Asian text as its own Asian font, so those lines are compared without it.
    const QRegularExpression eastAsian(QStringLiteral("[\\x{3000}-\\x{9FFF}]"));
    const QRegularExpression fontName(QStringLiteral("font=[^,]*,"));
    // Changes only lines holding a character from U+3000 to U+9FFF, which takes in the kana and
    // the common CJK ideographs; there "font=X," becomes "font=,", on both sides, so the font name
    // no longer counts but the rest of the line still does.
    auto comparable = [&](QStringList lines) {
        for (QString& line : lines) {
            if (line.contains(eastAsian))
                line.replace(fontName, QStringLiteral("font=,"));
        }
        return lines;
    };
    const QStringList expected = comparable(DumpWorkbook(SampleWorkbook(), true).split(u'\n'));
    const QStringList seen = comparable(xlrd.out.split(u'\n'));
    // Only lines of the expected dump are looked for, so lines the converted file adds, such as
    // widths of columns the sample left alone, do not fail the test.
    for (const QString& line : expected) {
        if (line.startsWith(QLatin1String("colwidth\t"))) {
            // LibreOffice keeps widths in its own units: equal to a hundredth of a character or two.
            const QString prefix = line.section(u'\t', 0, 1) + u'\t';
            // A width line is matched by its first two tab fields, and exactly one converted line
            // may share them; its third field may differ by at most 0.02, so 10.5 against 10.52
            // passes and against 10.53 fails.
            const QStringList there =
                seen.filter(QRegularExpression(u'^' + QRegularExpression::escape(prefix)));
            QCOMPARE(there.size(), 1);
            QVERIFY2(qAbs(there.first().section(u'\t', 2).toDouble() - line.section(u'\t', 2).toDouble()) <=
                         0.02,
                     qPrintable(line + QStringLiteral(" / ") + there.first()));
            continue;
        }
        // Every other line must appear unchanged in the converted dump; the lines sharing its
        // first field, the cell address, are gathered only to show in the failure message what the
        // converter made of that cell.
        const QString address = line.section(u'\t', 0, 0) + u'\t';
        const QStringList there = seen.filter(QRegularExpression(u'^' + QRegularExpression::escape(address)));
        QVERIFY2(seen.contains(line),
                 qPrintable(line + QStringLiteral("\nLibreOffice: ") + there.join(u'|')));
    }
}

void TestXlsWrite::largeSharedStringTableCrossesContinueRecords()
{
    // Many distinct long strings, narrow and wide, of lengths that do not divide a record evenly,
    // so strings are split inside their characters at many different points.
    Workbook workbook;
    Sheet sheet;
    sheet.name = QStringLiteral("Big");
    for (int i = 0; i < 3000; ++i) {
        const QString piece =
            (i % 3 == 0) ? QStringLiteral("Ωmega %1 ").arg(i) : QStringLiteral("line %1\n").arg(i);
        Cell& cell = sheet.cellAt(i / 10, i % 10);
        cell.kind = Cell::Kind::Text;
        cell.text = piece.repeated(1 + (i * 7) % 37);
    }
    workbook.sheets.append(sheet);
    const QByteArray bytes = WriteWorkbookToMemory(workbook);

    const auto records = recordsOf(bytes);
    int sst = -1;
    // The last SST record in the stream is taken; the CONTINUE records right after it carry the
    // rest of the table.
    for (int i = 0; i < records.size(); ++i) {
        if (records[i].first == biff::kSst)
            sst = i;
    }
    QVERIFY(sst >= 0);
    int continues = 0;
    for (int i = sst + 1; i < records.size() && records[i].first == biff::kContinue; ++i)
        ++continues;
    // At least ten continuations show the table really was split many times; the SST and each
    // continuation must fit biff::kMaxRecordData, and EXTSST must follow the last one directly.
    QVERIFY2(continues >= 10, qPrintable(QString::number(continues)));
    for (int i = sst; i <= sst + continues; ++i)
        QVERIFY(records[i].second <= biff::kMaxRecordData);
    QCOMPARE(records[sst + continues + 1].first, quint16(biff::kExtSst));

    // The split table is read by the engine, xlrd, freexl and ssconvert, so a string cut at a
    // wrong point would show as a wrong text in one of them.
    compareWorkbooks(ReadWorkbookFromMemory(bytes), workbook);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    QVERIFY(WriteWholeFile(path, bytes));
    const ToolResult xlrd = XlrdDump(path, false);
    QVERIFY2(xlrd.exitCode == 0, qPrintable(xlrd.err));
    QCOMPARE(xlrd.out, DumpWorkbook(workbook, false));
    QString error;
    QCOMPARE(FreexlDump(path, &error), DumpWorkbook(workbook, false));

    // gnumeric's reader, a third one, sees the same texts.
    const ToolResult csv = SsconvertCsv(path, QStringLiteral("Big"));
    QVERIFY2(csv.exitCode == 0, qPrintable(csv.err));
    // Spot checks at the first cells, one in the middle and the last; i maps to row i / 10 and
    // column i % 10, so 1234 is row 123, column 4.
    for (const int i : {0, 1, 1234, 2999}) {
        const QString text = workbook.sheets[0].cell(i / 10, i % 10)->text;
        QVERIFY2(csv.out.contains(text), qPrintable(QString::number(i)));
    }
}

void TestXlsWrite::coloursBeyondThePaletteMapToNearest()
{
    // 70 fill colours none of which is in the built-in palette: 56 slots can be redefined, the
    // other 14 cells get the nearest colour the file has.
    Workbook workbook;
    Sheet sheet;
    sheet.name = QStringLiteral("Colours");
    for (int i = 0; i < 70; ++i) {
        Cell& cell = sheet.cellAt(i, 0);
        cell.kind = Cell::Kind::Text;
        cell.text = QString::number(i);
        // The three colour bytes grow by 3, 2 and 1 per cell from 0x01, 0x02 and 0x03 and never
        // carry into each other, as even cell 69 reaches only 208, 140 and 72; every colour
        // differs and the low byte is 3 + i.
        cell.format.fill = Rgb(0x010203 + i * 0x030201);
    }
    workbook.sheets.append(sheet);
    const QByteArray bytes = WriteWorkbookToMemory(workbook);
    const Workbook back = ReadWorkbookFromMemory(bytes);
    int exact = 0;
    for (int i = 0; i < 70; ++i) {
        const std::optional<Rgb> fill = back.sheets[0].cell(i, 0)->format.fill;
        QVERIFY(fill.has_value());
        const Rgb wanted = *sheet.cell(i, 0)->format.fill;
        if (*fill == wanted) {
            ++exact;
            continue;
        }
        // The nearest of the colours written is one of the first ones, a few steps away.
        const int distance = qAbs(int(*fill & 0xFF) - int(wanted & 0xFF));
        QVERIFY2(distance <= 14 * 3, qPrintable(QString::number(*fill, 16)));
    }
    QCOMPARE(exact, 56);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("colours.xls"));
    QVERIFY(WriteWholeFile(path, bytes));
    const ToolResult xlrd = XlrdDump(path, true);
    QVERIFY2(xlrd.exitCode == 0, qPrintable(xlrd.err));
    // xlrd is compared with the engine's reading of the file, not with the sample, because 14
    // fills changed on the way.
    QCOMPARE(xlrd.out, DumpWorkbook(back, true));
}

void TestXlsWrite::numbersKeepTheirValue_data()
{
    // The rows sit on both sides of 2^29: 536870911 is 2^29 − 1, 536870912 is 2^29 and −536870912
    // is −2^29. "0.333333333" and "123456789.1" are both eleven characters long, and 1e15 and
    // 1.5e-10 take the exponent form.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << 42.0 << "42";
    QTest::newRow("half") << 3.5 << "3.5";
    QTest::newRow("negative fraction") << -0.25 << "-0.25";
    QTest::newRow("largest 30-bit integer") << 536870911.0 << "536870911";
    QTest::newRow("beyond 30 bits") << 536870912.0 << "536870912";
    QTest::newRow("negative integer") << -536870912.0 << "-536870912";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("third") << 1.0 / 3 << "0.333333333";
    QTest::newRow("eleven digits") << 123456789.125 << "123456789.1";
    QTest::newRow("large") << 1e15 << "1E+15";
    QTest::newRow("small") << 1.5e-10 << "1.5E-10";
    // The text drops the sign of negative zero while the stored value must keep it.
    QTest::newRow("negative zero") << -0.0 << "0";
}

void TestXlsWrite::numbersKeepTheirValue()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    Workbook workbook;
    Sheet sheet;
    sheet.name = QStringLiteral("N");
    Cell& cell = sheet.cellAt(2, 3);
    cell.kind = Cell::Kind::Number;
    cell.number = value;
    cell.text = GeneralNumberText(value);
    workbook.sheets.append(sheet);
    QCOMPARE(cell.text, text);

    // The cell sits at row 2, column 3 rather than at the origin, so a swapped or lost row or
    // column would show.
    const Workbook back = ReadWorkbookFromMemory(WriteWorkbookToMemory(workbook));
    const Cell* read = back.sheets[0].cell(2, 3);
    QVERIFY(read);
    QCOMPARE(int(read->kind), int(Cell::Kind::Number));
    QVERIFY(std::memcmp(&read->number, &value, sizeof value) == 0); // the same bits, sign of zero included
    QCOMPARE(read->text, text);
}

void TestXlsWrite::emptyTextIsAnEmptyCell()
{
    Workbook workbook;
    Sheet sheet;
    sheet.name = QStringLiteral("S");
    Cell& cell = sheet.cellAt(0, 0);
    cell.kind = Cell::Kind::Text;
    // Wrap gives the cell a format worth keeping while its text stays empty; it must read back as
    // kind Empty with wrap still set, so the writer neither drops the formatted cell nor turns it
    // into a Text cell.
    cell.format.wrap = true;
    workbook.sheets.append(sheet);
    const Workbook back = ReadWorkbookFromMemory(WriteWorkbookToMemory(workbook));
    const Cell* read = back.sheets[0].cell(0, 0);
    QVERIFY(read);
    QCOMPARE(int(read->kind), int(Cell::Kind::Empty));
    QVERIFY(read->format.wrap);
}

void TestXlsWrite::numbersThatAreNotFiniteBecomeErrors()
{
    Workbook workbook;
    Sheet sheet;
    sheet.name = QStringLiteral("S");
    // Plus and minus infinity and a NaN are not finite numbers; each must come back as #NUM! in
    // both the engine's dump and xlrd's, and rows A1 to A3 show none was dropped.
    const double values[] = {std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 3; ++i) {
        Cell& cell = sheet.cellAt(i, 0);
        cell.kind = Cell::Kind::Number;
        cell.number = values[i];
        cell.text = GeneralNumberText(values[i]);
    }
    workbook.sheets.append(sheet);
    const QByteArray bytes = WriteWorkbookToMemory(workbook);
    const QString expected = QStringLiteral("sheet\tS\nA1\t#NUM!\nA2\t#NUM!\nA3\t#NUM!\n");
    QCOMPARE(DumpWorkbook(ReadWorkbookFromMemory(bytes), false), expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("errors.xls"));
    QVERIFY(WriteWholeFile(path, bytes));
    const ToolResult xlrd = XlrdDump(path, false);
    QVERIFY2(xlrd.exitCode == 0, qPrintable(xlrd.err));
    QCOMPARE(xlrd.out, expected);
}

void TestXlsWrite::invalidWorkbooksAreRefused_data()
{
    QTest::addColumn<Workbook>("workbook");
    QTest::addColumn<QString>("message");
    auto withSheets = [](const QStringList& names) {
        Workbook workbook;
        for (const QString& name : names) {
            Sheet sheet;
            sheet.name = name;
            workbook.sheets.append(sheet);
        }
        return workbook;
    };
    QTest::newRow("no sheet") << Workbook{} << "at least one sheet";
    QStringList manyNames;
    // Names "0" to "4112" make 4113 sheets, one more than the limit in the message.
    for (int i = 0; i <= 4112; ++i)
        manyNames << QString::number(i);
    QTest::newRow("more sheets than TABID lists") << withSheets(manyNames) << "at most 4112 sheets";
    // "WEEK" differs from "Week" only in case and must still count as the same name; 32 characters
    // is one over the 31 allowed.
    QTest::newRow("same name, other case") << withSheets({"Week", "WEEK"}) << "two sheets named";
    QTest::newRow("empty name") << withSheets({""}) << "1 to 31 characters";
    QTest::newRow("32 characters") << withSheets({QString(32, u'x')}) << "1 to 31 characters";
    QTest::newRow("slash") << withSheets({"9/17/2001"}) << "cannot hold";
    QTest::newRow("line feed") << withSheets({"a\nb"}) << "cannot hold";
    Workbook farCell = withSheets({"S"});
    // Column 256 is the first past IV, the last of the columns numbered 0 to 255; even an Empty
    // cell there is refused.
    farCell.sheets[0].cellAt(0, 256).kind = Cell::Kind::Empty;
    QTest::newRow("column beyond IV") << farCell << "256 columns";
    Workbook longText = withSheets({"S"});
    // 32768 characters, one more than 32767.
    longText.sheets[0].cellAt(0, 0) = Cell{Cell::Kind::Text, QString(32768, u'a'), 0, {}};
    QTest::newRow("text too long") << longText << "32767";
    Workbook manyFormats = withSheets({"S"});
    // Sizes 6, 6.05, 6.10 and so on up to 210.95 make 4100 distinct formats, 100 over the 4000
    // limit.
    for (int i = 0; i < 4100; ++i)
        manyFormats.sheets[0].cellAt(i, 0).format.font.size = 6 + i * 0.05;
    QTest::newRow("too many formats") << manyFormats << "more than 4000 different cell formats";
    Workbook manyFonts = withSheets({"S"});
    // 600 distinct font names, beyond the 507 limit.
    for (int i = 0; i < 600; ++i)
        manyFonts.sheets[0].cellAt(i, 0).format.font.name = QStringLiteral("Font %1").arg(i);
    QTest::newRow("too many fonts") << manyFonts << "more than 507 different fonts";
}

void TestXlsWrite::invalidWorkbooksAreRefused()
{
    QFETCH(Workbook, workbook);
    QFETCH(QString, message);
    // Passes only when writing throws an XlsError whose message contains the row's text; any other
    // exception escapes this slot and QTest fails the test.
    try {
        WriteWorkbookToMemory(workbook);
        QFAIL("the workbook was written");
    } catch (const XlsError& error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
}

void TestXlsWrite::failedSaveLeavesPreviousFileWhole_data()
{
    QTest::addColumn<QString>("target"); // relative to a fresh folder holding "good.xls"
    QTest::addColumn<bool>("lockFolder");
    QTest::addColumn<bool>("invalidWorkbook");
    QTest::addColumn<QString>("message");
    // Four ways a save can fail: the target is the existing folder "sub", a path treating good.xls
    // as a folder, a folder the user cannot write to, and a workbook the writer refuses. In each,
    // good.xls must survive byte for byte.
    QTest::newRow("target is a folder") << "sub" << false << false << "folder";
    QTest::newRow("folder below a file") << "good.xls/inner.xls" << false << false << "cannot be saved";
    QTest::newRow("folder not writable") << "good.xls" << true << false << "cannot be saved";
    QTest::newRow("workbook cannot be written") << "good.xls" << false << true << "two sheets named";
}

void TestXlsWrite::failedSaveLeavesPreviousFileWhole()
{
    QFETCH(QString, target);
    QFETCH(bool, lockFolder);
    QFETCH(bool, invalidWorkbook);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.xls"));
    WriteWorkbook(SampleWorkbook(), good);
    const QByteArray before = ReadWholeFile(good);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    if (lockFolder) {
        // Owner read and execute only, so no new file can be made in the folder; an account that
        // can write there anyway makes the case impossible, and permissions are restored before
        // skipping.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (QFileInfo(dir.path()).isWritable()) {
            QFile::setPermissions(dir.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("this user may write to any folder");
        }
    }
    Workbook workbook = SampleWorkbook();
    if (invalidWorkbook)
        workbook.sheets[1].name = workbook.sheets[0].name.toUpper();
    QString caught;
    try {
        WriteWorkbook(workbook, dir.filePath(target));
    } catch (const XlsError& error) {
        caught = error.message();
    }
    // Write permission comes back before any check, because a failing QVERIFY returns at once and
    // would leave the folder unwritable for QTemporaryDir's cleanup.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY2(caught.contains(message), qPrintable(caught));
    // Compared byte for byte with the copy read before the attempt, so even a truncated or partly
    // overwritten file fails.
    QCOMPARE(ReadWholeFile(good), before);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("sub"))).isDir());
    // Nothing half-written stays behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("good.xls")});
}

// A larger workbook is saved first and a one-sheet workbook over it; reading back exactly the
// smaller one shows nothing of the old file remains, and the listing shows no temporary file was
// left beside it.
void TestXlsWrite::saveReplacesExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Lessons.xls"));
    WriteWorkbook(SampleWorkbook(), path);
    Workbook smaller;
    Sheet sheet;
    sheet.name = QStringLiteral("Only");
    smaller.sheets.append(sheet);
    WriteWorkbook(smaller, path);
    compareWorkbooks(ReadWorkbook(path), smaller);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Lessons.xls")});
}

// Runs the tests with a QCoreApplication and no GUI; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestXlsWrite)
#include "tst_xls_write.moc"
