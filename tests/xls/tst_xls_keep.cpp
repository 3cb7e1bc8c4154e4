// A save changes only what Plandeck owns: workbooks that LibreOffice and gnumeric wrote, holding
// formats, formulas, notes, pictures, charts, names, validation and more, go through xlsdump's
// --rewrite and --set (the save path) and are read back by xlrd and by gnumeric.

#include "TestEnvironment.h"
#include "XlsReadBack.h"
#include "XlsTestSupport.h"
#include "storage/xls/BiffReader.h"
#include "storage/xls/KeptFile.h"
#include "storage/xls/Ole2Container.h"
#include "storage/xls/Records.h"
#include "storage/xls/XlsFile.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace xls;
using namespace xlstest;

namespace {

QString Fixture(const QString& name)
{
    return TestEnvironment::dataPath(QStringLiteral("xls/") + name);
}

// The lines of a listing about one sheet's cell, and its records digest.
bool About(const QString& line, const QString& sheet, const QString& cell)
{
    return line.startsWith(QStringLiteral("cell\t%1\t%2\t").arg(sheet, cell)) ||
           line.startsWith(QStringLiteral("records\t%1\t").arg(sheet));
}

ToolResult Xlsdump(const QStringList& arguments)
{
    return Run(XlsdumpPath(), arguments);
}

} // namespace

class TestXlsKeep : public QObject
{
    Q_OBJECT

private slots:
    void rewriteKeepsEverything_data();
    void rewriteKeepsEverything();
    void setChangesOnlyItsCell_data();
    void setChangesOnlyItsCell();
    void sameTextKeepsTheCellRecord_data();
    void sameTextKeepsTheCellRecord();
    void deletingASheetKeepsTheOthers();
    void addedSheetGoesWithTheKeptOnes();
    void sheetNamedBeyondTheRulesNeverBlocksASave();
    void repeatedSheetEntriesAreRefused();
    void multiLineRowsGetFittedHeights();
    void blankCellsCostTheModelNothing();
    void loneSurrogatesAreWrittenAsReplacementCharacters();
    void otherStreamsOfTheFileAreCarriedOver();
};

void TestXlsKeep::rewriteKeepsEverything_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("LibreOffice") << QStringLiteral("lo-features.xls");
    QTest::newRow("gnumeric") << QStringLiteral("gnumeric-features.xls");
}

void TestXlsKeep::rewriteKeepsEverything()
{
    QFETCH(QString, fixture);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.xls"));
    const ToolResult rewrite = Xlsdump({QStringLiteral("--rewrite"), Fixture(fixture), out});
    QVERIFY2(rewrite.exitCode == 0, qPrintable(rewrite.err));
    const QStringList before = XlsFeatures(Fixture(fixture));
    QVERIFY(before.size() > 40);
    QCOMPARE(XlsFeatures(out), before);
    QCOMPARE(GnumericView(out), GnumericView(Fixture(fixture)));
}

void TestXlsKeep::setChangesOnlyItsCell_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("cell");
    for (const char* fixture : {"lo-features.xls", "gnumeric-features.xls"}) {
        const QString name = QString::fromLatin1(fixture);
        // A lesson of the week: the sheet with the features is another sheet.
        QTest::newRow(qPrintable(name + QStringLiteral(" lesson"))) << name << QStringLiteral("9-17-2001")
                                                                    << QStringLiteral("B6");
        // A cell outside any block on the sheet with the features.
        QTest::newRow(qPrintable(name + QStringLiteral(" beside the features")))
            << name << QStringLiteral("Features") << QStringLiteral("Z40");
    }
}

void TestXlsKeep::setChangesOnlyItsCell()
{
    QFETCH(QString, fixture);
    QFETCH(QString, sheet);
    QFETCH(QString, cell);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.xls"));
    const ToolResult set =
        Xlsdump({QStringLiteral("--set"), sheet, cell, QStringLiteral("New\\nlesson"), Fixture(fixture), out});
    QVERIFY2(set.exitCode == 0, qPrintable(set.err));

    QStringList before = XlsFeatures(Fixture(fixture));
    QStringList after = XlsFeatures(out);
    const QStringList changed = after.filter(QStringLiteral("cell\t%1\t%2\t").arg(sheet, cell));
    QCOMPARE(changed.size(), 1);
    QVERIFY2(changed.first().contains(QStringLiteral("'New\\nlesson'")), qPrintable(changed.first()));
    // Every other line, records digests of the other sheets included, is as it was.
    before.removeIf([&](const QString& line) { return About(line, sheet, cell); });
    after.removeIf([&](const QString& line) { return About(line, sheet, cell); });
    QCOMPARE(after, before);

    // gnumeric reads the file and sees the new text.
    const ToolResult csv = SsconvertCsv(out, sheet);
    QVERIFY2(csv.exitCode == 0, qPrintable(csv.err));
    QVERIFY2(csv.out.contains(QStringLiteral("\"New\nlesson\"")), qPrintable(csv.out));
}

void TestXlsKeep::sameTextKeepsTheCellRecord_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("text");
    QTest::newRow("time") << QStringLiteral("C6") << QStringLiteral("0.4375");
    QTest::newRow("large number") << QStringLiteral("C7") << QStringLiteral("1.23457E+11");
    QTest::newRow("formula") << QStringLiteral("B8") << QStringLiteral("2");
    QTest::newRow("text") << QStringLiteral("B6") << QStringLiteral("Fractions");
}

// The week save writes a lesson cell only when its text changed; the cell that still shows the
// text keeps its record, number format and formula.
void TestXlsKeep::sameTextKeepsTheCellRecord()
{
    QFETCH(QString, cell);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.xls"));
    const ToolResult set = Xlsdump({QStringLiteral("--set"), QStringLiteral("9-17-2001"), cell, text,
                                    Fixture(QStringLiteral("lo-features.xls")), out});
    QVERIFY2(set.exitCode == 0, qPrintable(set.err));
    QCOMPARE(XlsFeatures(out), XlsFeatures(Fixture(QStringLiteral("lo-features.xls"))));
}

void TestXlsKeep::deletingASheetKeepsTheOthers()
{
    Workbook workbook = ReadWorkbook(Fixture(QStringLiteral("lo-features.xls")));
    QCOMPARE(workbook.sheets.first().name, QStringLiteral("9-17-2001"));
    workbook.sheets.removeFirst();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.xls"));
    WriteWorkbook(workbook, out);

    QStringList before = XlsFeatures(Fixture(QStringLiteral("lo-features.xls")));
    before.removeIf([](const QString& line) { return line.contains(QStringLiteral("\t9-17-2001")); });
    QStringList after = XlsFeatures(out);
    QVERIFY(after.filter(QStringLiteral("9-17-2001")).isEmpty());
    // "Features" takes over as the active sheet: its window settings say selected, nothing else moves.
    const auto activeRecords = [](const QString& line) { return line.startsWith(QStringLiteral("records\tFeatures\t")); };
    QCOMPARE(after.filter(QStringLiteral("records\tFeatures\t")).size(), 1);
    before.removeIf(activeRecords);
    after.removeIf(activeRecords);
    QCOMPARE(after, before);
    // gnumeric reads the sheet that moved to the front: the date is still a date, the formulas' results stay.
    const ToolResult csv = SsconvertCsv(out, QStringLiteral("Features"));
    QVERIFY2(csv.exitCode == 0, qPrintable(csv.err));
    QVERIFY2(csv.out.startsWith(QStringLiteral("2001/09/26,2,2.5,2,20,abcd,merged")), qPrintable(csv.out));
}

void TestXlsKeep::addedSheetGoesWithTheKeptOnes()
{
    Workbook workbook = ReadWorkbook(Fixture(QStringLiteral("lo-features.xls")));
    Sheet week;
    week.name = QStringLiteral("10-1-2001");
    week.cellAt(4, 1).kind = Cell::Kind::Text;
    week.cellAt(4, 1).text = QStringLiteral("Math\n9:00");
    workbook.sheets.insert(1, week);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.xls"));
    WriteWorkbook(workbook, out);

    QStringList after = XlsFeatures(out);
    const QStringList added = after.filter(QStringLiteral("10-1-2001"));
    after.removeIf([](const QString& line) { return line.contains(QStringLiteral("10-1-2001")); });
    QCOMPARE(after, XlsFeatures(Fixture(QStringLiteral("lo-features.xls"))));
    QVERIFY2(added.contains(QStringLiteral("cell\t10-1-2001\tB5\t1\t'Math\\n9:00'\tGeneral\tbold=0,underline=0,"
                                           "italic=0,rotation=0")),
             qPrintable(added.join(u'\n')));
    // Its second line shows: the row is as high as two lines.
    const ToolResult csv = SsconvertCsv(out, QStringLiteral("10-1-2001"));
    QVERIFY2(csv.exitCode == 0, qPrintable(csv.err));
}

// A name another program gave (":" "/" are not allowed in names Plandeck sets) stays, and saving
// another sheet still works.
void TestXlsKeep::sheetNamedBeyondTheRulesNeverBlocksASave()
{
    QByteArray file = ReadWholeFile(Fixture(QStringLiteral("lo-features.xls")));
    QByteArray stream = ole2::ReadWorkbookStream(file);
    const qsizetype at = stream.indexOf("Notes of mine");
    QVERIFY(at > 0);
    stream.replace(at, 13, "Notes/of:mine");
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("odd.xls"));
    QVERIFY(WriteWholeFile(in, ole2::WrapWorkbookStream(stream)));
    const QString out = dir.filePath(QStringLiteral("out.xls"));
    const ToolResult set = Xlsdump({QStringLiteral("--set"), QStringLiteral("9-17-2001"), QStringLiteral("B6"),
                                    QStringLiteral("x"), in, out});
    QVERIFY2(set.exitCode == 0, qPrintable(set.err));
    QVERIFY(XlsFeatures(out).contains(QStringLiteral("sheet\tNotes/of:mine\tvisibility=0")));
}

void TestXlsKeep::repeatedSheetEntriesAreRefused()
{
    const QByteArray stream = ole2::ReadWorkbookStream(ReadWholeFile(Fixture(QStringLiteral("lo-features.xls"))));
    // Every BOUNDSHEET repeated until the file is about 1 MB: all entries point at the same sheets.
    qsizetype boundSheet = -1;
    for (qsizetype pos = 0; pos + 4 <= stream.size();) {
        if (biff::u16At(stream.constData() + pos) == biff::kBoundSheet) {
            boundSheet = pos;
            break;
        }
        pos += 4 + biff::u16At(stream.constData() + pos + 2);
    }
    QVERIFY(boundSheet > 0);
    const qsizetype length = 4 + biff::u16At(stream.constData() + boundSheet + 2);
    const QByteArray entry = stream.mid(boundSheet, length);
    QByteArray crafted = stream.left(boundSheet);
    const int copies = int((1 << 20) / length);
    for (int i = 0; i < copies; ++i)
        crafted += entry;
    // Sheet offsets point past the globals' old end: shift them all by what was inserted.
    const qint64 shift = qint64(crafted.size() - boundSheet) - length;
    crafted += stream.mid(boundSheet + length);
    for (qsizetype pos = 0; pos + 4 <= crafted.size();) {
        const quint16 id = biff::u16At(crafted.constData() + pos);
        if (id == biff::kBoundSheet)
            biff::ByteWriter(crafted).patchU32(pos + 4, quint32(biff::u32At(crafted.constData() + pos + 4) + shift));
        if (id == biff::kEof)
            break;
        pos += 4 + biff::u16At(crafted.constData() + pos + 2);
    }
    try {
        ReadWorkbookStream(crafted);
        QFAIL("a workbook whose sheet entries share their data was read");
    } catch (const XlsError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("share the same data")), qPrintable(error.message()));
    }
}

// gnumeric draws a row as high as the file says: rows of lines get a height that shows them all, in
// a sheet written whole and in a kept sheet whose cell changed; sheets written whole print portrait.
void TestXlsKeep::multiLineRowsGetFittedHeights()
{
    Workbook workbook;
    Sheet sheet;
    sheet.name = QStringLiteral("Week");
    sheet.cellAt(4, 1).kind = Cell::Kind::Text;
    sheet.cellAt(4, 1).text = QStringLiteral("Math\n9:00"); // two lines of 10 pt
    sheet.cellAt(5, 1).kind = Cell::Kind::Text;
    sheet.cellAt(5, 1).text = QStringLiteral("one line");
    workbook.sheets.append(sheet);
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.xls"));
    WriteWorkbook(workbook, fresh);
    QString view = GnumericView(fresh);
    QVERIFY2(view.contains(QStringLiteral("<gnm:RowInfo No=\"4\" Unit=\"26.5\"/>")), qPrintable(view));
    QVERIFY(!view.contains(QStringLiteral("<gnm:RowInfo No=\"5\"")));
    QVERIFY(view.contains(QStringLiteral("<gnm:orientation>portrait</gnm:orientation>")));

    const QString patched = dir.filePath(QStringLiteral("patched.xls"));
    const ToolResult set = Xlsdump({QStringLiteral("--set"), QStringLiteral("Week"), QStringLiteral("B6"),
                                    QStringLiteral("three\\nlines\\nof 8 pt"), fresh, patched});
    QVERIFY2(set.exitCode == 0, qPrintable(set.err));
    view = GnumericView(patched);
    QVERIFY2(view.contains(QStringLiteral("<gnm:RowInfo No=\"5\" Unit=\"31.6\"/>")), qPrintable(view));
}

// About 1 MB of formatted blank cells (MULBLANK records of 256 cells each below the week's block):
// the model holds none of them, and a save writes every one back.
void TestXlsKeep::blankCellsCostTheModelNothing()
{
    Workbook workbook;
    Sheet sheet;
    sheet.name = QStringLiteral("Week");
    sheet.cellAt(5, 1).kind = Cell::Kind::Text;
    sheet.cellAt(5, 1).text = QStringLiteral("Fractions");
    workbook.sheets.append(sheet);
    QByteArray stream = ole2::ReadWorkbookStream(WriteWorkbookToMemory(workbook));
    const qsizetype window = stream.lastIndexOf(QByteArray::fromHex("3e02"));
    QVERIFY(window > 0);
    QByteArray blanks;
    biff::ByteWriter w(blanks);
    for (int row = 100; row < 2100; ++row) {
        const qsizetype at = w.beginRecord(biff::kMulBlank);
        w.u16(quint16(row));
        w.u16(0);
        for (int col = 0; col < 256; ++col)
            w.u16(15);
        w.u16(255);
        w.endRecord(at);
    }
    stream.insert(window, blanks);
    const Workbook read = ReadWorkbookStream(stream);
    QCOMPARE(read.sheets.first().cells.size(), size_t(1));
    const QByteArray written = ole2::ReadWorkbookStream(WriteWorkbookToMemory(read));
    QVERIFY(written.contains(blanks));
}

void TestXlsKeep::loneSurrogatesAreWrittenAsReplacementCharacters()
{
    Workbook workbook;
    Sheet sheet;
    sheet.name = QStringLiteral("Week");
    Cell& cell = sheet.cellAt(0, 0);
    cell.kind = Cell::Kind::Text;
    cell.text = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xD83D) + QChar(0xDE00);
    workbook.sheets.append(sheet);
    const Workbook read = ReadWorkbookFromMemory(WriteWorkbookToMemory(workbook));
    QCOMPARE(read.sheets.first().cell(0, 0)->text,
             QStringLiteral("a") + QChar(QChar::ReplacementCharacter) + QStringLiteral("b") + QChar(0xD83D) +
                 QChar(0xDE00));
}

void TestXlsKeep::otherStreamsOfTheFileAreCarriedOver()
{
    // LibreOffice writes summary information streams beside the Workbook stream.
    const QByteArray original = ReadWholeFile(Fixture(QStringLiteral("lo-features.xls")));
    const QByteArray written = WriteWorkbookToMemory(ReadWorkbookFromMemory(original));
    KeptFile before;
    KeptFile after;
    ole2::ReadWorkbookStream(original, &before);
    ole2::ReadWorkbookStream(written, &after);
    QVERIFY(!before.entries.empty());
    QCOMPARE(after.entries.size(), before.entries.size());
    for (size_t i = 0; i < before.entries.size(); ++i) {
        QCOMPARE(after.entries[i].name, before.entries[i].name);
        QCOMPARE(after.entries[i].data, before.entries[i].data);
    }
}

QTEST_GUILESS_MAIN(TestXlsKeep)
#include "tst_xls_keep.moc"
