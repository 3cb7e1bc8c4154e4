/*
 * Exercises the sheet automation component through sheet::Application: finding running instances,
 * the workbook and sheet collections, the rules for sheet names, range addressing, copy and paste
 * between instances, and saving, opening and showing workbooks. Every test ends each instance it
 * creates, by Quit or by releasing it, because cleanup checks afterwards that GetObject finds
 * nothing still running. Failures are checked by the number of the thrown sheet::Error, through
 * ErrorNumberOf. Saved files are read back by the Python reader of XlsReadBack rather than by the
 * component itself. A shell-open handler installed by a test records or refuses the files handed
 * to the desktop.
 */
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "XlsReadBack.h"
#include "platform/ShellOpen.h"
#include "storage/sheet/SheetComponent.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTest>
#include <QUrl>

using sheet::Application;
using sheet::Error;

namespace {

// Sheets are numbered from 1 up to Count; Item(0) fails with a subscript error, as
// missingSheetsAreErrors shows.
QStringList SheetNames(sheet::Workbook& book)
{
    QStringList names;
    for (int i = 1; i <= book.Sheets().Count(); ++i)
        names << book.Sheets().Item(i).Name();
    return names;
}

// Runs call and returns the number of the sheet::Error it throws, or 0 when it throws none.
template <typename Call> int ErrorNumberOf(Call call)
{
    try {
        call();
    } catch (const Error& error) {
        return error.number();
    }
    // Only sheet::Error is caught, so any other exception leaves the call and fails the test.
    return 0;
}

// Builds the format that the paste test compares whole: a bold font of the given size, the given
// fill and wrap, and a thin Border with 0 as its second value on all four sides. Distinct fill,
// size and wrap per cell keep A1's and B2's looks from being confused.
xls::CellFormat Framed(xls::Rgb fill, double size, bool wrap)
{
    xls::CellFormat format;
    format.fill = fill;
    format.font.size = size;
    format.font.bold = true;
    format.wrap = wrap;
    format.left = format.right = format.top = format.bottom = xls::Border{xls::BorderStyle::Thin, 0};
    return format;
}

// A saved workbook with one sheet "Data" holding "first" in A1.
QString SavedWorkbook(const TestEnvironment& env, const QString& name)
{
    // Uses its own instance and quits it before returning, so the caller's later instances do not
    // already have this workbook open.
    auto excel = Application::Create();
    sheet::Workbook& book = excel->Workbooks().Add();
    book.Sheets().Item(1).setName(QStringLiteral("Data"));
    book.Sheets().Item(1).Range(QStringLiteral("A1")).setValue(QStringLiteral("first"));
    book.Sheets().Item(1).SaveAs(env.path(name));
    excel->Quit();
    return env.path(name);
}

} // namespace

class SheetComponentTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls cleanup after every test function, so the handler reset and the check for
    // leftover instances apply to each test in turn.
    void cleanup()
    {
        // An empty handler drops whatever callback a test installed. The one in
        // visibleHandsWorkbooksToTheDesktop captures a local list by reference, and that list ends
        // with the test.
        platform::SetShellOpenHandler({});
        // No test leaves an instance running for the next one to attach to.
        QCOMPARE(ErrorNumberOf([] { Application::GetObject(); }), int(sheet::kErrCannotCreate));
    }

    void getObjectAttachesOnlyToRunningInstances()
    {
        // 429 is the number GetObject throws when no instance is running.
        QCOMPARE(ErrorNumberOf([] { Application::GetObject(); }), 429);
        auto first = Application::Create();
        auto second = Application::Create();
        // With two instances running, GetObject returns the one created last.
        QCOMPARE(Application::GetObject().get(), second.get());
        second->Quit();
        QVERIFY(!second->Running());
        // Once the newer instance quits, GetObject falls back to the older one that is still
        // running.
        QCOMPARE(Application::GetObject().get(), first.get());
        first.reset(); // released without Quit: that instance has ended too
        QCOMPARE(ErrorNumberOf([] { Application::GetObject(); }), 429);
    }

    void newInstanceIsInvisibleWithOneSheetPerNewWorkbook()
    {
        auto excel = Application::Create();
        QVERIFY(!excel->Visible());
        // A workbook added with default settings has exactly one sheet, named Sheet1.
        QCOMPARE(SheetNames(excel->Workbooks().Add()), QStringList{QStringLiteral("Sheet1")});
        excel->setSheetsInNewWorkbook(3);
        sheet::Workbook& book = excel->Workbooks().Add();
        QCOMPARE(SheetNames(book),
                 (QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2"), QStringLiteral("Sheet3")}));
        // The workbook just added becomes the active workbook.
        QCOMPARE(&excel->ActiveWorkbook(), &book);
        QCOMPARE(excel->Workbooks().Count(), 2);
        // Close without arguments closes both workbooks. With none left, ActiveWorkbook throws
        // kErrNoObject instead of returning a reference.
        excel->Workbooks().Close();
        QCOMPARE(excel->Workbooks().Count(), 0);
        QCOMPARE(ErrorNumberOf([&] { excel->ActiveWorkbook(); }), int(sheet::kErrNoObject));
        excel->Quit();
    }

    // Each row gives the sheet made active before Add and the order that results. The new Sheet4
    // lands directly before the active sheet; with Sheet2 active, the order becomes Sheet1,
    // Sheet4, Sheet2, Sheet3.
    void sheetsAddInsertsBeforeActiveSheet_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first active") << 1 << QStringList{"Sheet4", "Sheet1", "Sheet2", "Sheet3"};
        QTest::newRow("middle active") << 2 << QStringList{"Sheet1", "Sheet4", "Sheet2", "Sheet3"};
        QTest::newRow("last active") << 3 << QStringList{"Sheet1", "Sheet2", "Sheet4", "Sheet3"};
    }

    void sheetsAddInsertsBeforeActiveSheet()
    {
        QFETCH(int, active);
        QFETCH(QStringList, order);
        auto excel = Application::Create();
        excel->setSheetsInNewWorkbook(3);
        sheet::Workbook& book = excel->Workbooks().Add();
        book.Sheets().Item(active).Activate();
        sheet::Worksheet& added = book.Sheets().Add();
        QCOMPARE(added.Name(), QStringLiteral("Sheet4"));
        QCOMPARE(SheetNames(book), order);
        // Add also makes the new sheet the active one.
        QCOMPARE(&book.ActiveSheet(), &added);
        // Lookup by name ignores case, so "sheet4" finds Sheet4.
        QCOMPARE(&book.Sheets().Item(QStringLiteral("sheet4")), &added);
        excel->Quit();
    }

    void missingSheetsAreErrors()
    {
        auto excel = Application::Create();
        sheet::Workbook& book = excel->Workbooks().Add();
        // An unknown name, index 0 and an index past Count all give the same subscript error, for
        // sheets and for workbooks alike.
        QCOMPARE(ErrorNumberOf([&] { book.Sheets().Item(QStringLiteral("Sheet2")); }),
                 int(sheet::kErrSubscript));
        QCOMPARE(ErrorNumberOf([&] { book.Sheets().Item(0); }), int(sheet::kErrSubscript));
        QCOMPARE(ErrorNumberOf([&] { book.Sheets().Item(2); }), int(sheet::kErrSubscript));
        QCOMPARE(&excel->Workbooks().Item(1), &book);
        QCOMPARE(ErrorNumberOf([&] { excel->Workbooks().Item(0); }), int(sheet::kErrSubscript));
        QCOMPARE(ErrorNumberOf([&] { excel->Workbooks().Item(2); }), int(sheet::kErrSubscript));
        // A workbook keeps at least one sheet.
        QCOMPARE(ErrorNumberOf([&] { book.Sheets().Item(1).Delete(); }), 1004);
        QCOMPARE(book.Sheets().Count(), 1);
        excel->Quit();
    }

    void deleteRemovesSheetAndMovesActive()
    {
        auto excel = Application::Create();
        excel->setSheetsInNewWorkbook(3);
        sheet::Workbook& book = excel->Workbooks().Add();
        // Select makes Sheet3 active, so the application's ActiveSheet then refers to it.
        book.Sheets().Item(QStringLiteral("Sheet3")).Select();
        excel->ActiveSheet().Delete();
        QCOMPARE(SheetNames(book), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2")}));
        // Deleting the active sheet, here the last one, makes its left neighbour Sheet2 active.
        QCOMPARE(book.ActiveSheet().Name(), QStringLiteral("Sheet2"));
        // Deleting a sheet that is not active leaves the active sheet unchanged.
        book.Sheets().Item(1).Delete();
        QCOMPARE(SheetNames(book), QStringList{QStringLiteral("Sheet2")});
        QCOMPARE(book.ActiveSheet().Name(), QStringLiteral("Sheet2"));
        excel->Quit();
    }

    void nameRefusesTakenAndInvalidNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("taken") << QStringLiteral("Sheet2");
        QTest::newRow("taken in another case") << QStringLiteral("SHEET2");
        QTest::newRow("empty") << QString();
        QTest::newRow("32 characters") << QString(32, u'w');
        QTest::newRow("colon") << QStringLiteral("9:24");
        QTest::newRow("backslash") << QStringLiteral("9\\24");
        QTest::newRow("slash") << QStringLiteral("9/24/2001");
        QTest::newRow("question mark") << QStringLiteral("week?");
        QTest::newRow("asterisk") << QStringLiteral("week*");
        QTest::newRow("open bracket") << QStringLiteral("[week");
        QTest::newRow("close bracket") << QStringLiteral("week]");
        QTest::newRow("leading apostrophe") << QStringLiteral("'week");
    }

    void nameRefusesTakenAndInvalidNames()
    {
        QFETCH(QString, name);
        auto excel = Application::Create();
        excel->setSheetsInNewWorkbook(2);
        sheet::Workbook& book = excel->Workbooks().Add();
        // Marking the book saved first shows that a refused rename changes neither the name nor
        // the saved state.
        book.setSaved(true);
        QCOMPARE(ErrorNumberOf([&] { book.Sheets().Item(1).setName(name); }), 1004);
        QCOMPARE(book.Sheets().Item(1).Name(), QStringLiteral("Sheet1"));
        QVERIFY(book.Saved());
        excel->Quit();
    }

    void nameAcceptsValidNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("week name") << QStringLiteral("9-24-2001");
        QTest::newRow("dotted date") << QStringLiteral("24.09.2001");
        // Taking one's own name in another case is accepted, while SHEET2 on Sheet1 was refused.
        // Likewise 31 characters is the longest accepted length, against 32 refused.
        QTest::newRow("own name in another case") << QStringLiteral("SHEET1");
        QTest::newRow("31 characters") << QString(31, u'w');
        QTest::newRow("non-ASCII") << QStringLiteral("Woche 24.09. – Grüße");
    }

    void nameAcceptsValidNames()
    {
        QFETCH(QString, name);
        auto excel = Application::Create();
        excel->setSheetsInNewWorkbook(2);
        sheet::Workbook& book = excel->Workbooks().Add();
        book.setSaved(true);
        book.Sheets().Item(1).setName(name);
        QCOMPARE(book.Sheets().Item(1).Name(), name);
        // A rename that succeeds marks the workbook as changed.
        QVERIFY(!book.Saved());
        excel->Quit();
    }

    void rangesAddressCellsAndBlocks()
    {
        auto excel = Application::Create();
        sheet::Worksheet& sheet = excel->Workbooks().Add().Sheets().Item(1);
        QCOMPARE(sheet.Range(QStringLiteral("B5")).Address(), QStringLiteral("B5"));
        // A block given by its corners in either order is normalised to top-left:bottom-right:
        // D10:A1 becomes A1:D10, which is 10 rows by 4 columns.
        const sheet::CellRange block = sheet.Range(QStringLiteral("D10:A1"));
        QCOMPARE(block.Address(), QStringLiteral("A1:D10"));
        QCOMPARE(block.Rows(), 10);
        QCOMPARE(block.Columns(), 4);
        // Cells takes the row first, then the column, both 1-based, so (5, 2) is B5.
        QCOMPARE(sheet.Cells(5, 2).Address(), QStringLiteral("B5"));
        sheet.Cells(5, 2).setValue(QStringLiteral("Math\n9:00"));
        // Addresses ignore case, and the line break inside the value is kept.
        QCOMPARE(sheet.Range(QStringLiteral("b5")).Value(), QStringLiteral("Math\n9:00"));
        // Rejected addresses: an empty one, the row written before the column, row 0, three parts,
        // column IW and row 65537. The last two lie just past the sheet's edge, since IV is the
        // last column, as pasteThatWouldLeaveTheSheetFails relies on.
        for (const QString& bad :
             {QStringLiteral(""), QStringLiteral("5B"), QStringLiteral("A0"), QStringLiteral("A1:B2:C3"),
              QStringLiteral("IW1"), QStringLiteral("A65537")})
            QCOMPARE(ErrorNumberOf([&] { sheet.Range(bad); }), 1004);
        QCOMPARE(ErrorNumberOf([&] { sheet.Cells(0, 1); }), 1004);
        excel->Quit();
    }

    void clearingValueKeepsTheCellsLook()
    {
        auto excel = Application::Create();
        sheet::Worksheet& sheet = excel->Workbooks().Add().Sheets().Item(1);
        sheet::CellRange cell = sheet.Range(QStringLiteral("C3"));
        cell.setValue(QStringLiteral("old"));
        cell.Font().setSize(14);
        // An empty string clears the value but keeps the font size. The model still holds C3, now
        // as an Empty cell.
        cell.setValue(QString());
        QCOMPARE(cell.Value(), QString());
        QCOMPARE(cell.Font().Size(), 14.0);
        // model().cell takes a 0-based row and column, so (2, 2) is C3.
        QCOMPARE(sheet.model().cell(2, 2)->kind, xls::Cell::Kind::Empty);
        excel->Quit();
    }

    void copyPasteCarriesValuesAndFormatsNotTheClipboard()
    {
        // The user's own text goes onto the system clipboard first, so the end of the test can
        // prove that Copy and Paste never replaced it.
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
        auto source = Application::Create();
        sheet::Worksheet& from = source->Workbooks().Add().Sheets().Item(1);
        from.Range(QStringLiteral("A1")).setValue(QStringLiteral("Teacher:"));
        // Formats are set directly on the model, with 0-based indexes: (0, 0) is A1 and (1, 1) is
        // B2.
        from.model().cellAt(0, 0).format = Framed(0xCCFFFF, 12, false);
        from.model().cellAt(1, 1).format = Framed(0xFFFFCC, 8, true); // B2: formatted, no value
        // B1 and A2 are absent in the source block.

        auto target = Application::Create(); // another instance, as the save uses
        sheet::Worksheet& to = target->Workbooks().Add().Sheets().Item(1);
        // C3:D4 gets old values at size 20, so the paste can be seen to replace or remove every
        // cell of the target block. E5 lies outside that block.
        to.Range(QStringLiteral("C3:D4")).setValue(QStringLiteral("old"));
        to.Range(QStringLiteral("C3:D4")).Font().setSize(20);
        to.Range(QStringLiteral("E5")).setValue(QStringLiteral("outside"));

        from.Range(QStringLiteral("A1:B2")).Copy();
        // Copy puts the source instance into cut-copy mode.
        QVERIFY(source->CutCopyMode());
        // The paste lands at the selected cell, so C3 is selected first.
        to.Range(QStringLiteral("C3")).Select();
        to.Paste();

        const xls::Sheet& pasted = to.model();
        // The 2x2 source A1:B2 maps onto C3:D4: A1 goes to C3, at model (2, 2), and B2 goes to D4,
        // at (3, 3).
        QVERIFY(pasted.cell(2, 2));
        QCOMPARE(pasted.cell(2, 2)->text, QStringLiteral("Teacher:"));
        QCOMPARE(pasted.cell(2, 2)->format, Framed(0xCCFFFF, 12, false));
        QVERIFY(pasted.cell(3, 3));
        QCOMPARE(pasted.cell(3, 3)->kind, xls::Cell::Kind::Empty);
        QCOMPARE(pasted.cell(3, 3)->format, Framed(0xFFFFCC, 8, true));
        QVERIFY(!pasted.cell(2, 3)); // D3: absent in the source, so no value and no old look
        // C4, taken from the absent A2, is removed as well.
        QVERIFY(!pasted.cell(3, 2));
        QCOMPARE(to.Range(QStringLiteral("E5")).Value(), QStringLiteral("outside"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own text"));

        // Turning cut-copy mode off in the target instance also clears it in the source. A later
        // Paste then has nothing to paste and fails with 1004.
        target->setCutCopyMode(false);
        QVERIFY(!source->CutCopyMode());
        QCOMPARE(ErrorNumberOf([&] { to.Paste(); }), 1004);
        source->Quit();
        target->Quit();
    }

    void pasteThatWouldLeaveTheSheetFails()
    {
        auto excel = Application::Create();
        sheet::Worksheet& sheet = excel->Workbooks().Add().Sheets().Item(1);
        sheet.Range(QStringLiteral("A1:C1")).Copy();
        // The three columns A1:C1 pasted at IU would need IU, IV and IW. IW is past the last
        // column, so Paste fails.
        sheet.Range(QStringLiteral("IU1")).Select();
        QCOMPARE(ErrorNumberOf([&] { sheet.Paste(); }), 1004);
        excel->setCutCopyMode(false);
        excel->Quit();
    }

    void formatsAndValuesReachTheFile()
    {
        TestEnvironment env;
        auto excel = Application::Create();
        sheet::Workbook& book = excel->Workbooks().Add();
        sheet::Worksheet& week = book.Sheets().Item(1);
        week.setName(QStringLiteral("9-24-2001"));
        week.Range(QStringLiteral("B5")).setValue(QStringLiteral("Math\n9:00"));
        week.Range(QStringLiteral("B5")).Font().setSize(9);
        week.Range(QStringLiteral("B6:C6")).setValue(QStringLiteral("Fractions"));
        week.Range(QStringLiteral("B6:C6")).setWrapText(true);
        // Width belongs to the whole column: setting it through B1 shows on B7, while column A
        // keeps the default of 8.43.
        week.Range(QStringLiteral("B1")).setColumnWidth(28);
        QCOMPARE(week.Range(QStringLiteral("B7")).ColumnWidth(), 28.0);
        QCOMPARE(week.Range(QStringLiteral("A1")).ColumnWidth(), 8.43);
        week.SaveAs(env.path(QStringLiteral("Lessons.xls")));
        // SaveAs marks the workbook saved and makes the new path its FullName.
        QVERIFY(book.Saved());
        QCOMPARE(book.FullName(), env.path(QStringLiteral("Lessons.xls")));
        excel->Quit();

        // Reading back with formats makes each cell line carry its font and wrap attributes.
        const QStringList dump = XlsReadBack(env.path(QStringLiteral("Lessons.xls")), true);
        QCOMPARE(XlsSheetNames(dump), QStringList{QStringLiteral("9-24-2001")});
        const QString header = XlsCellLine(dump, QStringLiteral("9-24-2001"), QStringLiteral("B5"));
        // The reader writes the line break as a literal backslash and n, hence "Math\\n9:00"; the
        // font reads back as Arial at size 9.
        QVERIFY2(header.startsWith(QStringLiteral("B5\tMath\\n9:00\tfont=Arial,9")), qPrintable(header));
        // B5 never got setWrapText, yet it must read back wrap=1; the value with a line break is
        // what brings wrapping into the file.
        QVERIFY2(header.contains(QStringLiteral("wrap=1")), qPrintable(header));
        for (const QString& address : {QStringLiteral("B6"), QStringLiteral("C6")}) {
            const QString lesson = XlsCellLine(dump, QStringLiteral("9-24-2001"), address);
            // The tabs around Fractions make sure it matches the whole text field and not part of
            // a longer text.
            QVERIFY2(lesson.contains(QStringLiteral("\tFractions\t")) &&
                         lesson.contains(QStringLiteral("wrap=1")),
                     qPrintable(lesson));
        }
        // The width of 28 set above reads back for column B as the text 28.00.
        QCOMPARE(XlsColumnWidths(dump, QStringLiteral("9-24-2001")).value(QStringLiteral("B")),
                 QStringLiteral("28.00"));
    }

    void openReadsTheFileAndFailsClearlyOnBadOnes()
    {
        TestEnvironment env;
        const QString path = SavedWorkbook(env, QStringLiteral("book.xls"));
        auto excel = Application::Create();
        // This workbook opens read-only, as the ReadOnly check confirms.
        sheet::Workbook& book = excel->Workbooks().Open(path, true, true);
        QVERIFY(book.ReadOnly());
        // The sheet was saved as "Data" and is found here as "data", since name lookup ignores
        // case.
        QCOMPARE(book.Sheets().Item(QStringLiteral("data")).Range(QStringLiteral("A1")).Value(),
                 QStringLiteral("first"));
        // Saving in place is refused for a workbook opened read-only.
        QCOMPARE(ErrorNumberOf([&] { book.Save(); }), 1004);

        QFile garbage(env.path(QStringLiteral("garbage.xls")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // 3000 bytes of the letter x give a file that is not a workbook.
        garbage.write(QByteArray(3000, 'x'));
        garbage.close();
        for (const QString& bad :
             {env.path(QStringLiteral("missing.xls")), env.path(QStringLiteral("garbage.xls"))}) {
            // Each bad path must throw sheet::Error 1004 with a description; reaching QFAIL means
            // Open returned normally.
            try {
                excel->Workbooks().Open(bad);
                QFAIL("opening a bad file succeeded");
            } catch (const Error& error) {
                QCOMPARE(error.number(), 1004);
                QVERIFY(!error.description().isEmpty());
            }
        }
        // The failed opens add nothing, so only the read-only book stays open.
        QCOMPARE(excel->Workbooks().Count(), 1);
        excel->Quit();
    }

    void saveOfANewWorkbookNeedsSaveAs()
    {
        auto excel = Application::Create();
        sheet::Workbook& book = excel->Workbooks().Add();
        // Save fails with 1004 on a workbook that was only added and never saved as a file.
        QCOMPARE(ErrorNumberOf([&] { book.Save(); }), 1004);
        excel->Quit();
    }

    void saveCopyAsLeavesTheOpenWorkbookAlone()
    {
        TestEnvironment env;
        const QString path = SavedWorkbook(env, QStringLiteral("Lessons.xls"));
        // The file's bytes before the edit, used to show that neither SaveCopyAs nor Close(false)
        // rewrites the file.
        const QByteArray before = ReadWholeFile(path);
        auto excel = Application::Create();
        sheet::Workbook& book = excel->Workbooks().Open(path);
        book.Sheets().Item(1).Range(QStringLiteral("A2")).setValue(QStringLiteral("unsaved"));
        QVERIFY(!book.Saved());

        // The copy gets the unsaved A2, yet the workbook keeps its own path and stays unsaved.
        book.SaveCopyAs(env.path(QStringLiteral("copy.xls")));
        QCOMPARE(book.FullName(), path);
        QVERIFY(!book.Saved());
        QCOMPARE(ReadWholeFile(path), before);
        const QStringList copy = XlsReadBack(env.path(QStringLiteral("copy.xls")));
        QCOMPARE(XlsCellLine(copy, QStringLiteral("Data"), QStringLiteral("A2")),
                 QStringLiteral("A2\tunsaved"));

        // Closing without saving writes nothing either.
        book.Close(false);
        QCOMPARE(ReadWholeFile(path), before);
        excel->Quit();
    }

    void closeWithSaveChangesWritesInPlace()
    {
        TestEnvironment env;
        const QString path = SavedWorkbook(env, QStringLiteral("Lessons.xls"));
        auto excel = Application::Create();
        sheet::Workbook& book = excel->Workbooks().Open(path);
        book.Sheets().Item(1).Range(QStringLiteral("A1")).setValue(QStringLiteral("second"));
        // Close(true) writes the edit to the opened path before closing, leaving no workbook open.
        book.Close(true);
        QCOMPARE(excel->Workbooks().Count(), 0);
        excel->Quit();
        QCOMPARE(XlsCellLine(XlsReadBack(path), QStringLiteral("Data"), QStringLiteral("A1")),
                 QStringLiteral("A1\tsecond"));
    }

    void reopeningReadsTheFileAgainUnlessThereAreUnsavedChanges()
    {
        TestEnvironment env;
        const QString path = SavedWorkbook(env, QStringLiteral("Lessons.xls"));
        auto excel = Application::Create();
        excel->Workbooks().Open(path);
        {
            // A second instance edits and saves the same file while the first instance still has
            // it open.
            auto writer = Application::Create();
            sheet::Workbook& other = writer->Workbooks().Open(path);
            other.Sheets().Item(1).Range(QStringLiteral("A1")).setValue(QStringLiteral("changed on disk"));
            other.Save();
            writer->Quit();
        }
        // Opening a file that is already open and unchanged rereads it instead of adding a
        // workbook: Count stays 1, and A1 shows the other instance's value.
        sheet::Workbook& reread = excel->Workbooks().Open(path);
        QCOMPARE(excel->Workbooks().Count(), 1);
        QCOMPARE(reread.Sheets().Item(1).Range(QStringLiteral("A1")).Value(),
                 QStringLiteral("changed on disk"));

        reread.Sheets().Item(1).Range(QStringLiteral("A1")).setValue(QStringLiteral("edited here"));
        // With an unsaved edit, Open returns the same workbook object untouched, so "edited here"
        // survives.
        sheet::Workbook& kept = excel->Workbooks().Open(path);
        QCOMPARE(&kept, &reread);
        QCOMPARE(kept.Sheets().Item(1).Range(QStringLiteral("A1")).Value(), QStringLiteral("edited here"));
        excel->Quit();
    }

    void visibleHandsWorkbooksToTheDesktop()
    {
        TestEnvironment env;
        const QString first = SavedWorkbook(env, QStringLiteral("Lessons.xls"));
        const QString second = SavedWorkbook(env, QStringLiteral("Other.xls"));
        QList<QUrl> opened;
        // The handler records each URL handed to the desktop and reports it as taken.
        platform::SetShellOpenHandler([&](const QUrl& url) {
            opened << url;
            return true;
        });
        auto excel = Application::Create();
        excel->Workbooks().Open(first);
        excel->Workbooks().Add(); // never saved: nothing to hand over
        QVERIFY(opened.isEmpty());
        // Becoming visible hands over the saved workbook that is already open. After that, each
        // Open hands its file over at once.
        excel->setVisible(true);
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(first)});
        excel->Workbooks().Open(second);
        QCOMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
        excel->Quit();
    }

    void visibleFailsWhenNothingTakesTheWorkbook()
    {
        TestEnvironment env;
        const QString path = SavedWorkbook(env, QStringLiteral("Lessons.xls"));
        // This handler refuses every URL.
        platform::SetShellOpenHandler([](const QUrl&) { return false; });
        auto excel = Application::Create();
        excel->setVisible(true);
        // Once the instance is visible, an Open whose file nothing takes fails with 1004 and
        // leaves no workbook open.
        QCOMPARE(ErrorNumberOf([&] { excel->Workbooks().Open(path); }), 1004);
        QCOMPARE(excel->Workbooks().Count(), 0);
        excel->Quit();
    }
};

// QTEST_MAIN creates the application object that the clipboard test needs and runs each private
// slot as a test, with its _data rows.
QTEST_MAIN(SheetComponentTest)
#include "tst_sheet.moc"
