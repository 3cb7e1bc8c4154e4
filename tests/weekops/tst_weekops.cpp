/*
 * Exercises the week operations of ExcelFunctions and the frmDelete dialog against a temporary
 * program folder: adding week sheets, saving a grid over the template block, opening, copying and
 * deleting weeks. Each test builds a TestEnvironment and calls Prepare to install the shipped
 * template and settings, register the spreadsheet component and write the class and teacher rows.
 * It then drives one operation and checks two things: the message boxes recorded by
 * env.messages(), and the workbook read back through XlsReadBack or XlsFeatures. Answers scripted
 * into env.messages() are set before the operation that asks. cleanup runs after every test and
 * fails if a spreadsheet instance or the busy pointer outlives it, so tests that start their own
 * instance quit it before returning. Failure cases compare the file's bytes before and after to
 * show that nothing was written.
 */
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "WeekFixtures.h"
#include "XlsReadBack.h"
#include "platform/BusyCursor.h"
#include "platform/MsgBox.h"
#include "platform/Registry.h"
#include "platform/ShellOpen.h"
#include "storage/ExcelFunctions.h"
#include "storage/frmDelete.h"
#include "storage/sheet/SheetComponent.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <sqlite3.h>

using namespace platform;

namespace {

// The week most tests add first; its sheet gets exactly this text as its name, as the read-backs
// check.
const QString kWeek = QStringLiteral("9-24-2001");
// Added after kWeek in most tests, so it lands before kWeek in the workbook's sheet order and is
// listed first by the read-backs and the delete dialog.
const QString kOtherWeek = QStringLiteral("10-1-2001");

// Every message shown, as "title|style|text".
QStringList Boxes(TestEnvironment& env)
{
    QStringList boxes;
    // Records come back in the order the boxes were shown, so a test can compare the whole
    // sequence and not just a count.
    for (const MsgBoxSink::Record& record : env.messages().records())
        boxes << QStringLiteral("%1|%2|%3").arg(record.title).arg(record.style).arg(record.text);
    return boxes;
}

// Builds one entry in the same title|style|text form as Boxes, so an expected list compares
// directly against the recorded one.
QString Box(const QString& title, int style, const QString& text)
{
    return QStringLiteral("%1|%2|%3").arg(title).arg(style).arg(text);
}

// Asks for a running spreadsheet instance; GetObject throwing sheet::Error is read as none
// running, and any other exception is left to propagate.
bool AnyInstanceRunning()
{
    try {
        sheet::Application::GetObject();
        return true;
    } catch (const sheet::Error&) {
        return false;
    }
}

// Math, Science and Reading shown; Art, between them, hidden.
void FourClassesThreeShown()
{
    // The hidden Art row sits between shown rows, and the read-backs expect headers only in B5, C5
    // and D5, so adds and saves must skip it without leaving an empty column.
    WriteClasses({{QStringLiteral("Math"), QStringLiteral("9:00"), true},
                  {QStringLiteral("Art"), QStringLiteral("10:00"), false},
                  {QStringLiteral("Science"), QStringLiteral("11:00"), true},
                  {QStringLiteral("Reading"), QStringLiteral("1:00"), true}});
}

// A program folder with the shipped template and settings, the spreadsheet component registered.
void Prepare(TestEnvironment& env)
{
    // Only the template and settings are installed; no Lessons.xls exists until the first AddWeek,
    // as firstWeekCreatesTheWorkbookWithOneSheet checks.
    env.installShipped({QStringLiteral("template.xls"), QStringLiteral("Classes.mdb")});
    RegisterSpreadsheet();
    FourClassesThreeShown();
    WriteTeacher(QStringLiteral("Ann Smith"), QStringLiteral("Hill School"), QStringLiteral("Grade 3"));
}

// Adds weeks and forgets their messages.
void AddWeeks(TestEnvironment& env, const QStringList& weeks)
{
    // Every add here must succeed: each shows exactly one Created box, so any refusal or error
    // changes the count and fails the compare below.
    for (const QString& week : weeks)
        ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), week);
    QCOMPARE(env.messages().records().size(), weeks.size());
    // Cleared so the calling test sees only the messages of the operation it is checking.
    env.messages().clear();
}

// The grid of a three-class week; the Reading column's longest line has 40 characters.
TableGrid ThreeClassWeek()
{
    // Row 0 holds the class headers and rows 1 to 5 the days, landing on sheet rows 5 to 10 in
    // columns A to D; for example Friday's Reading text ends up in D10. Line breaks are written as
    // \r\n here.
    return TableGrid({
        {QString(), QStringLiteral("Math\r\n9:00"), QStringLiteral("Science\r\n11:00"),
         QStringLiteral("Reading\r\n1:00")},
        {QStringLiteral("Mon"), QStringLiteral("Fractions\r\nPage 12"), QString(), QString(40, u'r')},
        {QStringLiteral("Tues"), QStringLiteral("Decimals"), QStringLiteral("Plants"), QString()},
        {QStringLiteral("Wed"), QString(), QStringLiteral("Roots and leaves"), QString()},
        {QStringLiteral("Thurs"), QString(), QString(), QStringLiteral("Chapter 3")},
        {QStringLiteral("Fri"), QStringLiteral("Quiz"), QString(), QStringLiteral("Book report")},
    });
}

QString LessonsPath(const TestEnvironment& env)
{
    // The file on disk is named in mixed case, while every operation is passed lessons.xls; the
    // tests rely on the operations finding it whatever its case.
    return env.path(QStringLiteral("Lessons.xls"));
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the test of the same
// name, read back with QFETCH.
class WeekOperationsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Runs after each test, pass or fail; clearing the shell-open handler drops any lambda
        // that captured a finished test's locals.
        SetShellOpenHandler({});
        QVERIFY2(!AnyInstanceRunning(), "an operation left a spreadsheet instance running");
        QVERIFY2(!BusyCursor::isActive(), "an operation left the busy pointer on");
    }

    // ---- AddWeek

    void firstWeekCreatesTheWorkbookWithOneSheet()
    {
        TestEnvironment env;
        Prepare(env);
        // No workbook yet, so this AddWeek must create one.
        QVERIFY(!QFile::exists(LessonsPath(env)));
        ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), kWeek);

        // Exactly one box: the OK-only notice naming the created week.
        QCOMPARE(Boxes(env),
                 QStringList{Box(QStringLiteral("Plandeck"), vbOKOnly, kWeek + QStringLiteral(" Created."))});
        QVERIFY(QFile::exists(LessonsPath(env))); // created as Lessons.xls
        // One sheet named for the week, holding only the three shown class headers in row 5; the
        // dump writes each line break as \n.
        QCOMPARE(XlsReadBack(LessonsPath(env)),
                 (QStringList{QStringLiteral("sheet\t") + kWeek, QStringLiteral("B5\tMath\\n9:00"),
                              QStringLiteral("C5\tScience\\n11:00"), QStringLiteral("D5\tReading\\n1:00")}));
    }

    void laterWeeksGoBeforeTheActiveSheet()
    {
        TestEnvironment env;
        Prepare(env);
        // Each new week is inserted before the sheet that was active, so three adds end up newest
        // first.
        AddWeeks(env, {kWeek, kOtherWeek, QStringLiteral("10-8-2001")});
        QCOMPARE(XlsSheetNames(XlsReadBack(LessonsPath(env))),
                 (QStringList{QStringLiteral("10-8-2001"), kOtherWeek, kWeek}));
    }

    void workbookFileIsFoundWhateverItsCase()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        // Renamed to all capitals; the next add must write into that file instead of creating a
        // second Lessons.xls beside it.
        QVERIFY(QFile::rename(LessonsPath(env), env.path(QStringLiteral("LESSONS.XLS"))));
        AddWeeks(env, {kOtherWeek});
        QVERIFY(!QFile::exists(LessonsPath(env)));
        QCOMPARE(XlsSheetNames(XlsReadBack(env.path(QStringLiteral("LESSONS.XLS")))),
                 (QStringList{kOtherWeek, kWeek}));
    }

    void existingWeekIsRefusedAndTheFileKept_data()
    {
        QTest::addColumn<QString>("again");
        QTest::newRow("same name") << kWeek;
        QTest::newRow("other case") << QStringLiteral("9-24-2001").toUpper();
        // kOtherWeek was added last and so is the workbook's first sheet, so this row refuses a
        // match on a sheet other than kWeek's.
        QTest::newRow("first of two") << kOtherWeek;
    }

    void existingWeekIsRefusedAndTheFileKept()
    {
        QFETCH(QString, again);
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek, kOtherWeek});
        // Byte copy taken before the refused add; equality afterwards shows the file was not
        // rewritten at all, not merely left with the same sheets.
        const QByteArray before = ReadWholeFile(LessonsPath(env));
        ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), again);
        QCOMPARE(Boxes(env), QStringList{Box(QStringLiteral("Add Week"), vbInformation,
                                             QStringLiteral("This week already exists"))});
        QCOMPARE(ReadWholeFile(LessonsPath(env)), before);
    }

    void noShownClassReportsNoCurrentRecord()
    {
        TestEnvironment env;
        Prepare(env);
        // No shown classes: AddWeek gets as far as creating the workbook, then fails reading the
        // class records.
        WriteClasses({});
        ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), kWeek);
        QCOMPARE(Boxes(env), QStringList{Box(QStringLiteral("ExcelFunctions.AddWeek"), vbCritical,
                                             QStringLiteral("No current record."))});
        // The workbook made on the way keeps its unnamed first sheet; no week sheet exists.
        QCOMPARE(XlsReadBack(LessonsPath(env)), QStringList{QStringLiteral("sheet\tSheet1")});

        // The next add names that sheet.
        env.messages().clear();
        FourClassesThreeShown();
        AddWeeks(env, {kWeek});
        QCOMPARE(XlsSheetNames(XlsReadBack(LessonsPath(env))), QStringList{kWeek});
    }

    void noShownClassLeavesAnExistingWorkbookAlone()
    {
        TestEnvironment env;
        Prepare(env);
        // Here the workbook already exists, so the same failure must neither add a stray Sheet1
        // nor change a single byte.
        AddWeeks(env, {kWeek});
        const QByteArray before = ReadWholeFile(LessonsPath(env));
        WriteClasses({});
        ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), kOtherWeek);
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records().first().title, QStringLiteral("ExcelFunctions.AddWeek"));
        QCOMPARE(ReadWholeFile(LessonsPath(env)), before);
    }

    void unsafeWeekNamesAreRefusedBeforeAnythingIsWritten_data()
    {
        // Every row is refused; the test asks only for one non-empty exclamation box titled Add
        // Week, so the wording of each refusal is left to the code under test.
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << QStringLiteral("../9-24-2001");
        QTest::newRow("dots alone") << QStringLiteral("..");
        QTest::newRow("slash") << QStringLiteral("9/24/2001");
        QTest::newRow("backslash") << QStringLiteral("9\\24");
        QTest::newRow("tab") << QStringLiteral("9-24\t2001");
        QTest::newRow("line feed") << QStringLiteral("9-24\n2001");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral("  ");
        // 32 characters of a plain digit, refused for its length alone.
        QTest::newRow("too long") << QString(32, u'9');
        QTest::newRow("bracket") << QStringLiteral("[9-24-2001]");
    }

    void unsafeWeekNamesAreRefusedBeforeAnythingIsWritten()
    {
        QFETCH(QString, name);
        TestEnvironment env;
        Prepare(env);
        ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), name);
        QCOMPARE(env.messages().records().size(), 1);
        const MsgBoxSink::Record refusal = env.messages().records().first();
        QCOMPARE(refusal.title, QStringLiteral("Add Week"));
        QCOMPARE(refusal.style, int(vbExclamation));
        QVERIFY(!refusal.text.isEmpty());
        // The name is rejected before any file work, so the workbook is not even created.
        QVERIFY(!QFile::exists(LessonsPath(env)));
    }

    void weekNamesFromDatesAreSafe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("dashes") << kWeek;
        QTest::newRow("dots") << QStringLiteral("24.09.2001");
        QTest::newRow("spaces") << QStringLiteral("24 Sept 2001");
    }

    void weekNamesFromDatesAreSafe()
    {
        QFETCH(QString, name);
        // An empty string from WeekNameProblem means the name is acceptable; dashes, dots and
        // spaces, as date formats produce, must all pass.
        QCOMPARE(ExcelFunctions::WeekNameProblem(name), QString());
    }

    void missingSpreadsheetComponentStopsEveryOperation()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        const QByteArray before = ReadWholeFile(LessonsPath(env));
        // With this class key gone ExcelInstalled reports false, and each of the three operations
        // below must stop at that point.
        QVERIFY(RegDeleteKey(RegRoot::ClassesRoot, QStringLiteral("Excel.Sheet")));
        QVERIFY(!ExcelFunctions::ExcelInstalled());

        RecordingMainWindow main(kWeek);
        RecordingCopyDialog dialog;
        ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), kOtherWeek);
        // SaveExcel returns false when it stops without writing.
        QVERIFY(!ExcelFunctions::SaveExcel(ThreeClassWeek(), QStringLiteral("lessons.xls"), true, main));
        ExcelFunctions::CopyAs(env.folder(), QStringLiteral("MyLessons.xls"), QStringLiteral("lessons.xls"),
                               dialog);
        const QString notFound = Box(QStringLiteral("Excel Not Found!"), vbCritical,
                                     QStringLiteral("Microsoft Excel is not installed on your computer"));
        // One identical critical box per operation, three in all; the existing workbook keeps its
        // bytes and no copy appears.
        QCOMPARE(Boxes(env), (QStringList{notFound, notFound, notFound}));
        QCOMPARE(ReadWholeFile(LessonsPath(env)), before);
        QVERIFY(!QFile::exists(env.path(QStringLiteral("MyLessons.xls"))));
        // CopyAs leaves its dialog open when it stops on this check.
        QCOMPARE(dialog.closed, 0);
    }

    void damagedWorkbookIsReportedAndLeftAsItIs_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("title");
        QTest::newRow("add") << QStringLiteral("add") << QStringLiteral("ExcelFunctions.AddWeek");
        QTest::newRow("save") << QStringLiteral("save") << QStringLiteral("ExelFunctions.SaveExcel");
        QTest::newRow("delete") << QStringLiteral("delete") << QStringLiteral("ExcelFunctions.DeleteSheet");
        QTest::newRow("copy") << QStringLiteral("copy") << QStringLiteral("ExcelFunctions.CopyAs");
    }

    void damagedWorkbookIsReportedAndLeftAsItIs()
    {
        QFETCH(QString, operation);
        QFETCH(QString, title);
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek, kOtherWeek});
        QFile workbook(LessonsPath(env));
        // Cut to half its size so it no longer reads as a workbook; every operation must then
        // report once and leave these exact bytes.
        QVERIFY(workbook.resize(workbook.size() / 2));
        const QByteArray damaged = ReadWholeFile(LessonsPath(env));

        RecordingMainWindow main(kWeek);
        RecordingCopyDialog dialog;
        // The copy targets a separate temporary folder, so any partial copy would show up as
        // MyLessons.xls there.
        QTemporaryDir target;
        // Only the operation named by the row runs; for save, SaveExcel must also return false.
        if (operation == QStringLiteral("add"))
            ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), QStringLiteral("10-8-2001"));
        else if (operation == QStringLiteral("save"))
            QVERIFY(!ExcelFunctions::SaveExcel(ThreeClassWeek(), QStringLiteral("lessons.xls"), true, main));
        else if (operation == QStringLiteral("delete"))
            ExcelFunctions::DeleteSheet(kWeek, QStringLiteral("lessons.xls"));
        else
            ExcelFunctions::CopyAs(target.path(), QStringLiteral("MyLessons.xls"),
                                   QStringLiteral("lessons.xls"), dialog);

        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records().first().title, title);
        QCOMPARE(env.messages().records().first().style, int(vbCritical));
        QVERIFY(!env.messages().records().first().text.isEmpty());
        QCOMPARE(ReadWholeFile(LessonsPath(env)), damaged);
        QVERIFY(!QFile::exists(target.filePath(QStringLiteral("MyLessons.xls"))));
    }

    // ---- SaveExcel

    void saveWritesTheWeekOverTheTemplateBlock()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        // Text placed on the clipboard first; after the save it must still be there unchanged, so
        // the save leaves no data of its own on the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
        RecordingMainWindow main(QStringLiteral("9/24/2001")); // the label's slashes name the same sheet
        // The label gives the week with slashes; the save still finds the sheet named with dashes.
        QVERIFY(ExcelFunctions::SaveExcel(ThreeClassWeek(), QStringLiteral("lessons.xls"), true, main));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own text"));
        QCOMPARE(Boxes(env), QStringList{Box(QStringLiteral("File Save"), vbInformation,
                                             QStringLiteral("Your lesson has been saved"))});

        // Passing true makes the read-back list formatting as well (font, fill, border, wrap),
        // which the cell checks below rely on.
        const QStringList dump = XlsReadBack(LessonsPath(env), true);
        // XlsCellLine gives an empty string for a cell the dump does not list, which the checks
        // for column E use.
        const auto cell = [&](const QString& address) { return XlsCellLine(dump, kWeek, address); };
        // Template labels and looks came along with the block.
        QVERIFY2(cell("A1").startsWith(QStringLiteral("A1\tTeacher:\tfont=Arial,10,bold")),
                 qPrintable(cell("A1")));
        // C5's fill and D10's border come from the template's formatting, not from the grid.
        QVERIFY2(cell("C5").contains(QStringLiteral("fill=CCFFFF")), qPrintable(cell("C5")));
        QVERIFY2(cell("D10").contains(QStringLiteral("border=thin,thin,thin,thin")), qPrintable(cell("D10")));
        QVERIFY2(cell("A6").startsWith(QStringLiteral("A6\tMon\t")) &&
                     cell("A6").contains(QStringLiteral("fill=FFFFCC")),
                 qPrintable(cell("A6")));
        // Teacher details, font size 8.
        QVERIFY2(cell("B1").startsWith(QStringLiteral("B1\tAnn Smith\tfont=Arial,8")),
                 qPrintable(cell("B1")));
        QVERIFY2(cell("B2").startsWith(QStringLiteral("B2\tHill School\tfont=Arial,8")),
                 qPrintable(cell("B2")));
        QVERIFY2(cell("B3").startsWith(QStringLiteral("B3\tGrade 3\tfont=Arial,8")), qPrintable(cell("B3")));
        // Headers at 9 points, lessons at 8 with wrap, line breaks as single line feeds.
        QVERIFY2(cell("C5").startsWith(QStringLiteral("C5\tScience\\n11:00\tfont=Arial,9,bold")),
                 qPrintable(cell("C5")));
        // The \r\n in the grid comes out as a single line feed, shown as \n in the dump.
        QVERIFY2(cell("B6").startsWith(QStringLiteral("B6\tFractions\\nPage 12\tfont=Arial,8")),
                 qPrintable(cell("B6")));
        QVERIFY2(cell("B6").contains(QStringLiteral("wrap=1")), qPrintable(cell("B6")));
        QVERIFY2(cell("D10").startsWith(QStringLiteral("D10\tBook report\tfont=Arial,8")),
                 qPrintable(cell("D10")));
        QVERIFY2(cell("D9").startsWith(QStringLiteral("D9\tChapter 3\t")), qPrintable(cell("D9")));
        // An empty lesson may be written as a formatted blank cell or not at all; either passes.
        QVERIFY2(cell("C6").startsWith(QStringLiteral("C6\t\tfont=Arial,8")) || cell("C6").isEmpty(),
                 qPrintable(cell("C6")));
        // Nothing right of the week's last class column.
        for (const QString& address :
             {QStringLiteral("E1"), QStringLiteral("E5"), QStringLiteral("E6"), QStringLiteral("E10")})
            QCOMPARE(cell(address), QString());
        // Widths: 0.7 x max(longest line, 20); a carriage return kept before a line feed counts.
        const QMap<QString, QString> widths = XlsColumnWidths(dump, kWeek);
        // Column B's longest line is Fractions plus its kept \r, 10 characters, raised to the
        // floor of 20, so 0.7 x 20 = 14.00; column C's longest is Roots and leaves, 16, also
        // 14.00; column D's 40 characters give 0.7 x 40 = 28.00.
        QCOMPARE(widths.value(QStringLiteral("B")), QStringLiteral("14.00"));
        QCOMPARE(widths.value(QStringLiteral("C")), QStringLiteral("14.00"));
        QCOMPARE(widths.value(QStringLiteral("D")), QStringLiteral("28.00"));
        // No width is listed for the day column or for columns past the last class.
        QVERIFY(!widths.contains(QStringLiteral("A")));
        QVERIFY(!widths.contains(QStringLiteral("E")));
    }

    void columnWidthCountsTheLongestLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("width");
        // With the 20-character floor, 10 and 20 characters both give 14.00, while 21 gives 0.7 x
        // 21 = 14.70.
        QTest::newRow("ten characters") << QString(10, u'x') << QStringLiteral("14.00");
        QTest::newRow("twenty") << QString(20, u'x') << QStringLiteral("14.00");
        QTest::newRow("twenty-one") << QString(21, u'x') << QStringLiteral("14.70");
        QTest::newRow("forty") << QString(40, u'x') << QStringLiteral("28.00");
        // The first line is 20 x's plus the kept \r, 21 characters, so the width is 14.70 and not
        // 28.00 for the whole text.
        QTest::newRow("forty over two lines")
            << QString(20, u'x') + QStringLiteral("\r\n") + QString(20, u'x') << QStringLiteral("14.70");
        // The first line ab\r has 3 characters and the second 30, so 0.7 x 30 = 21.00.
        QTest::newRow("second line longest")
            << QStringLiteral("ab\r\n") + QString(30, u'x') << QStringLiteral("21.00");
        // 0.7 x 364 = 254.80 still fits, 0.7 x 365 = 255.50 is over the limit and clamped to
        // 255.00, and so is anything longer.
        QTest::newRow("364, the widest that fits") << QString(364, u'x') << QStringLiteral("254.80");
        QTest::newRow("365, clamped") << QString(365, u'x') << QStringLiteral("255.00");
        QTest::newRow("thousands, clamped") << QString(5000, u'x') << QStringLiteral("255.00");
    }

    void columnWidthCountsTheLongestLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, width);
        TestEnvironment env;
        Prepare(env);
        // A single shown class, so only column B takes a width and the grid is two columns wide.
        WriteClasses({{QStringLiteral("Math"), QStringLiteral("9:00"), true}});
        AddWeeks(env, {kWeek});
        RecordingMainWindow main(kWeek);
        const TableGrid grid({{QString(), QStringLiteral("Math\r\n9:00")},
                              {QStringLiteral("Mon"), text},
                              {QStringLiteral("Tues"), QString()},
                              {QStringLiteral("Wed"), QString()},
                              {QStringLiteral("Thurs"), QString()},
                              {QStringLiteral("Fri"), QString()}});
        // Passing false turns off the saved box, which the empty message list confirms; the return
        // value is not needed here.
        ExcelFunctions::SaveExcel(grid, QStringLiteral("lessons.xls"), false, main);
        QCOMPARE(Boxes(env), QStringList());
        QCOMPARE(XlsColumnWidths(XlsReadBack(LessonsPath(env), true), kWeek).value(QStringLiteral("B")),
                 width);
    }

    // The teacher details land in B1 to B3 by field name, whatever the order of the table's columns.
    void teacherDetailsAreTakenByName()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        sqlite3* db = nullptr;
        // Classes.mdb is opened as an SQLite database and its Teacher table rebuilt with the
        // columns in another order and extra unrelated columns.
        QCOMPARE(sqlite3_open(env.path(QStringLiteral("Classes.mdb")).toUtf8().constData(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(
            db,
            "DROP TABLE Teacher;"
            "CREATE TABLE Teacher (grade TEXT, smtp_host TEXT, school_name TEXT, teacher_email TEXT, "
            "teacher_name TEXT);"
            "INSERT INTO Teacher VALUES ('Grade 3', 'mail.example', 'Hill School', 'ann@example', 'Ann "
            "Smith');",
            nullptr, nullptr, nullptr);
        // Closed before rc is checked, so a failed statement still releases the handle.
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);

        RecordingMainWindow main(kWeek);
        QVERIFY(ExcelFunctions::SaveExcel(ThreeClassWeek(), QStringLiteral("lessons.xls"), false, main));
        const QStringList dump = XlsReadBack(LessonsPath(env));
        QCOMPARE(XlsCellLine(dump, kWeek, QStringLiteral("B1")), QStringLiteral("B1\tAnn Smith"));
        QCOMPARE(XlsCellLine(dump, kWeek, QStringLiteral("B2")), QStringLiteral("B2\tHill School"));
        QCOMPARE(XlsCellLine(dump, kWeek, QStringLiteral("B3")), QStringLiteral("B3\tGrade 3"));
    }

    void saveKeepsTheOtherWeeks()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek, kOtherWeek});
        RecordingMainWindow main(kWeek);
        ExcelFunctions::SaveExcel(ThreeClassWeek(), QStringLiteral("lessons.xls"), false, main);
        const QStringList dump = XlsReadBack(LessonsPath(env));
        // Only the open week's sheet is written: the other week keeps its place first and its
        // untouched template block, a header in B5 and nothing in B6.
        QCOMPARE(XlsSheetNames(dump), (QStringList{kOtherWeek, kWeek}));
        QCOMPARE(XlsCellLine(dump, kOtherWeek, QStringLiteral("B5")), QStringLiteral("B5\tMath\\n9:00"));
        QCOMPARE(XlsCellLine(dump, kOtherWeek, QStringLiteral("B6")), QString());
        QCOMPARE(XlsCellLine(dump, kWeek, QStringLiteral("B9")), QString()); // Thursday's Math is empty
        QCOMPARE(XlsCellLine(dump, kWeek, QStringLiteral("B10")), QStringLiteral("B10\tQuiz"));
    }

    // A workbook LibreOffice wrote, with a week among sheets of the teacher's own: the save changes
    // only the week's cells whose text changed and fills in the template where the week had no cell.
    void saveIntoAnotherProgramsWorkbookChangesOnlyTheWeek()
    {
        TestEnvironment env;
        Prepare(env);
        // The fixture is copied in as Lessons.xls, and the original file stays as the before-state
        // for the comparison.
        const QString fixture = TestEnvironment::dataPath(QStringLiteral("xls/lo-features.xls"));
        QVERIFY(QFile::copy(fixture, env.path(QStringLiteral("Lessons.xls"))));
        const QString week = QStringLiteral("9-17-2001");
        // The week as the grid loads it: the time, the large number and the formula show the texts
        // the workbook gives them; only Thursday's Math lesson is new.
        const TableGrid grid({
            {QString(), QStringLiteral("Math\r\n9:00"), QStringLiteral("Science\r\n11:00")},
            {QStringLiteral("Mon"), QStringLiteral("Fractions"), QStringLiteral("0.4375")},
            {QStringLiteral("Tues"), QStringLiteral("Decimals\r\npage 4"), QStringLiteral("1.23457E+11")},
            {QStringLiteral("Wed"), QStringLiteral("2"), QString()},
            {QStringLiteral("Thurs"), QStringLiteral("Poems"), QString()},
            {QStringLiteral("Fri"), QString(), QString()},
        });
        RecordingMainWindow main(week);
        QVERIFY(ExcelFunctions::SaveExcel(grid, QStringLiteral("lessons.xls"), false, main));

        // XlsFeatures lists the workbook line by line; the week's records lines are dropped from
        // both sides, because they change whenever that sheet is written, and the week's cell
        // lines are compared instead.
        QStringList before = XlsFeatures(fixture);
        QStringList after = XlsFeatures(LessonsPath(env));
        const auto weekRecords = [&](const QString& line) {
            return line.startsWith(QStringLiteral("records\t") + week + u'\t');
        };
        before.removeIf(weekRecords);
        after.removeIf(weekRecords);
        // Every line of the workbook as it was is still there: other sheets record for record, the
        // week's unchanged cells with their number formats and formula.
        for (const QString& line : before)
            QVERIFY2(after.contains(line), qPrintable(line));
        // Exact lines for the new lesson and the school name: text cells with General format and
        // plain styling.
        QVERIFY(after.contains(QStringLiteral("cell\t9-17-2001\tB9\t1\t'Poems'\tGeneral\tbold=0,underline=0,"
                                              "italic=0,rotation=0")));
        QVERIFY(after.contains(QStringLiteral("cell\t9-17-2001\tB2\t1\t'Hill School'\tGeneral\tbold=0,underline=0,"
                                              "italic=0,rotation=0")));
        // What was added is the new lesson, the teacher details and the template's labels and days.
        QStringList added;
        // section(0, 2) keeps only kind, sheet and address, so each new or changed cell counts
        // once whatever its value or format.
        for (const QString& line : after) {
            if (!before.contains(line))
                added << line.section(u'\t', 0, 2);
        }
        added.sort();
        // Besides the new lesson in B9 and the teacher details in B2 and B3, the template fills in
        // labels A2 and A3 and the days in A8 to A10; every other cell, B1 included, was already
        // there with the same line.
        QCOMPARE(added, (QStringList{QStringLiteral("cell\t9-17-2001\tA10"), QStringLiteral("cell\t9-17-2001\tA2"),
                                     QStringLiteral("cell\t9-17-2001\tA3"), QStringLiteral("cell\t9-17-2001\tA8"),
                                     QStringLiteral("cell\t9-17-2001\tA9"), QStringLiteral("cell\t9-17-2001\tB2"),
                                     QStringLiteral("cell\t9-17-2001\tB3"), QStringLiteral("cell\t9-17-2001\tB9")}));
    }

    void failedSavesLeaveTheFileWhole_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("description");
        QTest::newRow("no week open")
            << QStringLiteral("none") << QStringLiteral("The week \"None\" is not in Lessons.xls.");
        QTest::newRow("empty teacher table")
            << QStringLiteral("teacher") << QStringLiteral("No current record.");
        // Rows with an empty description only require some non-empty text in the critical box.
        QTest::newRow("missing template") << QStringLiteral("template") << QString();
        QTest::newRow("damaged template") << QStringLiteral("damaged") << QString();
        QTest::newRow("template without Sheet1")
            << QStringLiteral("sheet1") << QStringLiteral("template.xls has no sheet \"Sheet1\".");
        QTest::newRow("eleven classes")
            << QStringLiteral("columns") << QStringLiteral("A week can have at most ten classes.");
        QTest::newRow("missing settings") << QStringLiteral("settings") << QString();
    }

    void failedSavesLeaveTheFileWhole()
    {
        QFETCH(QString, failure);
        QFETCH(QString, description);
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        // None names no sheet in the workbook; SaveExcel reports that name in quotes.
        RecordingMainWindow main(failure == QStringLiteral("none") ? QStringLiteral("None") : kWeek);
        TableGrid grid = ThreeClassWeek();
        if (failure == QStringLiteral("teacher")) {
            // The shipped settings file replaces the prepared one, dropping the teacher written by
            // Prepare, so the save finds no teacher record.
            QFile::remove(env.path(QStringLiteral("Classes.mdb")));
            env.installShipped({QStringLiteral("Classes.mdb")});
        } else if (failure == QStringLiteral("template")) {
            QVERIFY(QFile::remove(env.path(QStringLiteral("template.xls"))));
        } else if (failure == QStringLiteral("damaged")) {
            QFile damaged(env.path(QStringLiteral("template.xls")));
            // Truncated so the template no longer reads as a workbook.
            QVERIFY(damaged.resize(700));
        } else if (failure == QStringLiteral("sheet1")) {
            // Renames the template's first sheet through an instance of the test's own and quits
            // it, so cleanup finds nothing running.
            auto excel = sheet::Application::Create();
            sheet::Workbook& book = excel->Workbooks().Open(env.path(QStringLiteral("template.xls")));
            book.Sheets().Item(1).setName(QStringLiteral("Week"));
            book.Save();
            excel->Quit();
        } else if (failure == QStringLiteral("columns")) {
            // Six rows of twelve cells: a day column plus eleven classes, one more than the ten
            // the save accepts.
            QList<QStringList> rows(6, QStringList(12, QStringLiteral("x")));
            grid = TableGrid(rows);
        } else if (failure == QStringLiteral("settings")) {
            QVERIFY(QFile::remove(env.path(QStringLiteral("Classes.mdb"))));
        }
        // Taken after the failure is set up, so only the save's own effect is compared.
        const QByteArray before = ReadWholeFile(LessonsPath(env));

        ExcelFunctions::SaveExcel(grid, QStringLiteral("lessons.xls"), true, main);
        QCOMPARE(env.messages().records().size(), 1);
        const MsgBoxSink::Record shown = env.messages().records().first();
        QCOMPARE(shown.title, QStringLiteral("ExelFunctions.SaveExcel"));
        QCOMPARE(shown.style, int(vbCritical));
        if (description.isEmpty())
            QVERIFY(!shown.text.isEmpty());
        else
            QCOMPARE(shown.text, description);
        QCOMPARE(ReadWholeFile(LessonsPath(env)), before);
    }

    void saveLeavesAnInstanceItAttachedToRunning()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        // The user's window: an instance already running with a workbook of its own open.
        QVERIFY(QFile::copy(env.path(QStringLiteral("template.xls")), env.path(QStringLiteral("mine.xls"))));
        // An instance started before the save, holding an unsaved edit in a workbook of its own.
        auto users = sheet::Application::Create();
        sheet::Workbook& mine = users->Workbooks().Open(env.path(QStringLiteral("mine.xls")));
        mine.Sheets().Item(1).Range(QStringLiteral("C2")).setValue(QStringLiteral("typing"));

        RecordingMainWindow main(kWeek);
        ExcelFunctions::SaveExcel(ThreeClassWeek(), QStringLiteral("lessons.xls"), true, main);
        QCOMPARE(Boxes(env), QStringList{Box(QStringLiteral("File Save"), vbInformation,
                                             QStringLiteral("Your lesson has been saved"))});
        // After the save this instance must still run with alerts on, the same single workbook
        // active and the unsaved edit intact, while Lessons.xls holds the new week.
        QVERIFY(users->Running());
        QVERIFY(users->DisplayAlerts());
        QCOMPARE(users->Workbooks().Count(), 1);
        QCOMPARE(&users->ActiveWorkbook(), &mine);
        QCOMPARE(mine.Sheets().Item(1).Range(QStringLiteral("C2")).Value(), QStringLiteral("typing"));
        QCOMPARE(XlsCellLine(XlsReadBack(LessonsPath(env)), kWeek, QStringLiteral("B10")),
                 QStringLiteral("B10\tQuiz"));
        // Quit here because cleanup fails if any instance is still running.
        users->Quit();
    }

    void saveThroughAnInstanceHoldingAnOlderCopyKeepsNewerWeeks()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        auto users = sheet::Application::Create();
        // The instance reads the file while it still has only kWeek.
        users->Workbooks().Open(LessonsPath(env));
        AddWeeks(env, {kOtherWeek}); // written after that instance read the file

        RecordingMainWindow main(kWeek);
        ExcelFunctions::SaveExcel(ThreeClassWeek(), QStringLiteral("lessons.xls"), false, main);
        // No boxes: the save was quiet and nothing failed.
        QCOMPARE(Boxes(env), QStringList());
        const QStringList dump = XlsReadBack(LessonsPath(env));
        QCOMPARE(XlsSheetNames(dump), (QStringList{kOtherWeek, kWeek}));
        QCOMPARE(XlsCellLine(dump, kWeek, QStringLiteral("B10")), QStringLiteral("B10\tQuiz"));
        // The workbook was open there before the save, so it stays open there.
        QVERIFY(users->Running());
        QCOMPARE(users->Workbooks().Count(), 1);
        // Two sheets in the instance's workbook show it ends up holding the saved file with the
        // later week, not its one-sheet copy.
        QCOMPARE(users->ActiveWorkbook().Sheets().Count(), 2);
        users->Quit();
    }

    void saveAsksWhenAnotherProgramHasTheWorkbookOpen_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("no") << int(vbNo) << false;
        QTest::newRow("yes") << int(vbYes) << true;
    }

    void saveAsksWhenAnotherProgramHasTheWorkbookOpen()
    {
        QFETCH(int, answer);
        QFETCH(bool, written);
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        // An empty file with another program's lock-file name beside Lessons.xls makes the save
        // ask first.
        QFile lock(env.path(QStringLiteral(".~lock.Lessons.xls#")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        const QByteArray before = ReadWholeFile(LessonsPath(env));

        // The scripted answer goes to the yes/no question the lock file raises.
        env.messages().script({answer});
        RecordingMainWindow main(kWeek);
        ExcelFunctions::SaveExcel(ThreeClassWeek(), QStringLiteral("lessons.xls"), true, main);
        QVERIFY(!env.messages().records().isEmpty());
        const MsgBoxSink::Record question = env.messages().records().first();
        // Only the low four bits, which carry the button set, are compared, so any icon added to
        // the style does not matter.
        QCOMPARE(question.style & 0x0F, int(vbYesNo));
        QVERIFY2(question.text.contains(QStringLiteral("Lessons.xls is open in another program")),
                 qPrintable(question.text));
        // Yes adds the saved box after the question; No ends with the question alone.
        QCOMPARE(env.messages().records().size(), written ? 2 : 1);
        QCOMPARE(ReadWholeFile(LessonsPath(env)) != before, written);
    }

    // Another spreadsheet program's lock file beside the workbook makes every change ask first.
    void everyChangeAsksWhenAnotherProgramHasTheWorkbookOpen_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("changed");
        // Each operation appears once with No and once with Yes, and the change is expected
        // exactly when the answer is Yes.
        for (const int answer : {int(vbNo), int(vbYes)}) {
            const bool yes = answer == vbYes;
            QTest::addRow("add, %s", yes ? "yes" : "no")
                << QStringLiteral("add") << QStringLiteral("Add Week")
                << QStringLiteral("Add the week \"10-8-2001\" anyway?") << answer << yes;
            QTest::addRow("delete, %s", yes ? "yes" : "no")
                << QStringLiteral("delete") << QStringLiteral("Delete Week")
                << QStringLiteral("Delete the week \"%1\" anyway?").arg(kWeek) << answer << yes;
            QTest::addRow("copy, %s", yes ? "yes" : "no")
                << QStringLiteral("copy") << QStringLiteral("Plandeck") << QStringLiteral("Copy it anyway?")
                << answer << yes;
        }
    }

    void everyChangeAsksWhenAnotherProgramHasTheWorkbookOpen()
    {
        QFETCH(QString, operation);
        QFETCH(QString, title);
        QFETCH(QString, question);
        QFETCH(int, answer);
        QFETCH(bool, changed);
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek, kOtherWeek});
        QFile lock(env.path(QStringLiteral(".~lock.Lessons.xls#")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        const QByteArray before = ReadWholeFile(LessonsPath(env));
        QTemporaryDir target;
        const QString copy = target.filePath(QStringLiteral("MyLessons.xls"));

        env.messages().script({answer});
        RecordingCopyDialog dialog;
        if (operation == QStringLiteral("add"))
            ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), QStringLiteral("10-8-2001"));
        else if (operation == QStringLiteral("delete"))
            ExcelFunctions::DeleteSheet(kWeek, QStringLiteral("lessons.xls"));
        else
            ExcelFunctions::CopyAs(target.path(), QStringLiteral("MyLessons.xls"),
                                   QStringLiteral("lessons.xls"), dialog);

        QVERIFY(!env.messages().records().isEmpty());
        const MsgBoxSink::Record asked = env.messages().records().first();
        QCOMPARE(asked.title, title);
        QCOMPARE(asked.style, int(vbYesNo | vbExclamation));
        QVERIFY2(asked.text.startsWith(QStringLiteral("Lessons.xls is open in another program.")) &&
                     asked.text.endsWith(question),
                 qPrintable(asked.text));
        QCOMPARE(env.messages().records().size(), changed ? 2 : 1);
        // A copy leaves Lessons.xls alone and is judged by the target file appearing; add and
        // delete are judged by the bytes changing.
        if (operation == QStringLiteral("copy"))
            QCOMPARE(QFile::exists(copy), changed);
        else
            QCOMPARE(ReadWholeFile(LessonsPath(env)) != before, changed);
    }

    // ---- OpenExcel

    void openExcelSavesThenHandsTheWorkbookOver()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        QList<QUrl> opened;
        // Replaces the shell open, so the test records each URL and reports success without
        // launching anything.
        SetShellOpenHandler([&](const QUrl& url) {
            opened << url;
            return true;
        });
        RecordingMainWindow main(kWeek);
        ExcelFunctions::OpenExcel(ThreeClassWeek(), QStringLiteral("lessons.xls"), main);
        QCOMPARE(Boxes(env), QStringList()); // saved without a message
        // Opened exactly once, with a file URL for the mixed-case Lessons.xls.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(LessonsPath(env))});
        // The week was saved before the hand-over, so B10 holds Friday's Math quiz.
        QCOMPARE(XlsCellLine(XlsReadBack(LessonsPath(env)), kWeek, QStringLiteral("B10")),
                 QStringLiteral("B10\tQuiz"));
    }

    void openExcelReportsAWorkbookNobodyTakes()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        // Every open attempt fails, which OpenExcel must report as one critical box.
        SetShellOpenHandler([](const QUrl&) { return false; });
        RecordingMainWindow main(kWeek);
        ExcelFunctions::OpenExcel(ThreeClassWeek(), QStringLiteral("lessons.xls"), main);
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records().first().title, QStringLiteral("ExcelFunctions.OpenExcel"));
        QCOMPARE(env.messages().records().first().style, int(vbCritical));
    }

    // ---- IsLastWorksheet, DeleteSheet and the Delete Week dialog

    void isLastWorksheet_data()
    {
        QTest::addColumn<QStringList>("weeks");
        QTest::addColumn<bool>("last");
        // A single sheet is the last one, so deleting it would remove the file; with two it is
        // not.
        QTest::newRow("one week") << QStringList{kWeek} << true;
        QTest::newRow("two weeks") << QStringList{kWeek, kOtherWeek} << false;
    }

    void isLastWorksheet()
    {
        QFETCH(QStringList, weeks);
        QFETCH(bool, last);
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, weeks);
        QCOMPARE(ExcelFunctions::IsLastWorksheet(QStringLiteral("lessons.xls")), last);
        QCOMPARE(Boxes(env), QStringList());
    }

    void isLastWorksheetOfAMissingWorkbookSaysSo()
    {
        TestEnvironment env;
        Prepare(env);
        // With no workbook the answer is false, and exactly one critical box titled for
        // IsLastWorksheet is shown.
        QVERIFY(!ExcelFunctions::IsLastWorksheet(QStringLiteral("lessons.xls")));
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records().first().title, QStringLiteral("ExcelFunctions.IsLastWorksheet"));
        QCOMPARE(env.messages().records().first().style, int(vbCritical));
    }

    void deleteSheetOfAMissingWeekChangesNothing()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek, kOtherWeek});
        const QByteArray before = ReadWholeFile(LessonsPath(env));
        // WeekMissing tells the caller nothing was deleted; it comes with an exclamation box, not
        // a critical one.
        QCOMPARE(ExcelFunctions::DeleteSheet(QStringLiteral("1-1-1999"), QStringLiteral("lessons.xls")),
                 ExcelFunctions::DeleteOutcome::WeekMissing);
        QCOMPARE(Boxes(env),
                 QStringList{Box(QStringLiteral("Delete Week"), vbExclamation,
                                 QStringLiteral("The week \"1-1-1999\" is no longer in Lessons.xls."))});
        QCOMPARE(ReadWholeFile(LessonsPath(env)), before);
    }

    // The dialog's list was made before the workbook changed (in another dialog or another
    // Plandeck): only a week that is there is deleted, and the file only with its last week.
    void staleDeleteListDeletesOnlyWhatIsThere_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("changeElsewhere");
        QTest::addColumn<QStringList>("remaining"); // empty: the file is gone
        QTest::addColumn<QStringList>("listAfter"); // empty: the dialog closed
        // kWeek is deleted elsewhere first; the click then finds it gone, and the dialog stays
        // with a list rebuilt from the workbook.
        QTest::newRow("picked week already deleted, one other left")
            << QStringList{kWeek, kOtherWeek} << QStringLiteral("delete") << QStringList{kOtherWeek}
            << QStringList{kOtherWeek};
        // A week added elsewhere means kWeek is no longer the last, so its delete keeps the file
        // and closes the dialog.
        QTest::newRow("a week added since the list was made")
            << QStringList{kWeek} << QStringLiteral("add") << QStringList{kOtherWeek} << QStringList();
        // Nothing changed elsewhere: the only week is deleted and the file goes with it.
        QTest::newRow("nothing changed, the last week goes with the file")
            << QStringList{kWeek} << QString() << QStringList() << QStringList();
    }

    void staleDeleteListDeletesOnlyWhatIsThere()
    {
        QFETCH(QStringList, listed);
        QFETCH(QString, changeElsewhere);
        QFETCH(QStringList, remaining);
        QFETCH(QStringList, listAfter);
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, listed);
        RecordingMainWindow main;
        // The QPointer goes null when the dialog deletes itself on close, which the isNull checks
        // below depend on.
        QPointer<frmDelete> dialog = new frmDelete(main);
        QCOMPARE(dialog->cmbWeeks->count(), listed.size());
        if (changeElsewhere == QStringLiteral("delete"))
            QCOMPARE(ExcelFunctions::DeleteSheet(kWeek, QStringLiteral("lessons.xls")),
                     ExcelFunctions::DeleteOutcome::SheetDeleted);
        else if (changeElsewhere == QStringLiteral("add"))
            ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), kOtherWeek);
        env.messages().clear();

        dialog->cmbWeeks->setCurrentText(kWeek);
        env.messages().script({vbOK});
        QTest::mouseClick(dialog->cmdDelete, Qt::LeftButton);
        // Runs the deferred deletion queued when a WA_DeleteOnClose dialog closes, so the QPointer
        // is cleared before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(QFile::exists(LessonsPath(env)), !remaining.isEmpty());
        if (!remaining.isEmpty())
            QCOMPARE(XlsSheetNames(XlsReadBack(LessonsPath(env))), remaining);
        const bool missing = !listAfter.isEmpty();
        QCOMPARE(Boxes(env).last(),
                 missing ? Box(QStringLiteral("Delete Week"), vbExclamation,
                               QStringLiteral("The week \"%1\" is no longer in Lessons.xls.").arg(kWeek))
                         : Box(QStringLiteral("Plandeck"), vbOKOnly, kWeek + QStringLiteral(" deleted.")));
        // The commands that need the workbook go dark only with the file.
        QCOMPARE(main.commands.isEmpty(), !remaining.isEmpty());
        // The dialog closes only after a real delete; when the week was missing it stays for
        // another pick.
        QCOMPARE(dialog.isNull(), !missing);
        if (missing) {
            QStringList shown;
            for (int i = 0; i < dialog->cmbWeeks->count(); ++i)
                shown << dialog->cmbWeeks->itemText(i);
            QCOMPARE(shown, listAfter);
            // Still open, so the test deletes it itself.
            delete dialog;
        }
    }

    void deleteDialogListsWeeksInWorkbookOrder()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek, kOtherWeek});
        RecordingMainWindow main;
        auto* dialog = new frmDelete(main);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Delete Week"));
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("cmdDelete"))->text(),
                 QStringLiteral("Delete Week"));
        auto* weeks = dialog->findChild<QComboBox*>(QStringLiteral("cmbWeeks"));
        QVERIFY(weeks);
        QCOMPARE(weeks->count(), 2);
        // The combo follows the workbook's sheet order, newest week first.
        QCOMPARE(weeks->itemText(0), kOtherWeek);
        QCOMPARE(weeks->itemText(1), kWeek);
        // It deletes itself on close and is modeless; never shown or closed here, so deleted by
        // hand.
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!dialog->isModal());
        delete dialog;
    }

    void deletingTheOnlyWeekDeletesTheWorkbook()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        RecordingMainWindow main(kWeek);
        QPointer<frmDelete> dialog = new frmDelete(main);
        // Shown, so the click acts on a visible dialog, which then closes and deletes itself.
        dialog->show();
        env.messages().script({vbOK});
        QTest::mouseClick(dialog->cmdDelete, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(!QFile::exists(LessonsPath(env)));
        QCOMPARE(main.closes, 1); // the open week was closed without a save question
        // With the file gone, the six commands that need the workbook are turned off, in this
        // order.
        QCOMPARE(main.commands, (QList<QPair<QString, bool>>{{QStringLiteral("mnuSave"), false},
                                                             {QStringLiteral("mnuDelete"), false},
                                                             {QStringLiteral("mnuOpen"), false},
                                                             {QStringLiteral("mnuSend"), false},
                                                             {QStringLiteral("mnuCopy"), false},
                                                             {QStringLiteral("mnuSaveCopy"), false}}));
        // The OK/Cancel confirmation comes first, then the notice of the deleted week.
        QCOMPARE(
            Boxes(env),
            (QStringList{Box(QStringLiteral("Plandeck"), vbOKCancel,
                             QStringLiteral("Are you sure you want to delete the week of ") + kWeek),
                         Box(QStringLiteral("Plandeck"), vbOKOnly, kWeek + QStringLiteral(" deleted."))}));
        QVERIFY(dialog.isNull());
    }

    void deletingOneOfTwoWeeksKeepsTheOther()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek, kOtherWeek});
        RecordingMainWindow main(kOtherWeek); // another week is open
        QPointer<frmDelete> dialog = new frmDelete(main);
        dialog->cmbWeeks->setCurrentText(kWeek);
        env.messages().script({vbOK});
        QTest::mouseClick(dialog->cmdDelete, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(XlsSheetNames(XlsReadBack(LessonsPath(env))), QStringList{kOtherWeek});
        // A different week is open, so the main window is neither closed nor told to change its
        // commands.
        QCOMPARE(main.closes, 0);
        QCOMPARE(main.commands.size(), 0);
        QCOMPARE(Boxes(env).last(),
                 Box(QStringLiteral("Plandeck"), vbOKOnly, kWeek + QStringLiteral(" deleted.")));
        QVERIFY(dialog.isNull());
    }

    void cancellingTheDeleteQuestionChangesNothing()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        const QByteArray before = ReadWholeFile(LessonsPath(env));
        RecordingMainWindow main(kWeek);
        QPointer<frmDelete> dialog = new frmDelete(main);
        // Cancel at the confirmation, so nothing after the question runs.
        env.messages().script({vbCancel});
        QTest::mouseClick(dialog->cmdDelete, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The dialog stays open after Cancel, and the question was the only box shown.
        QVERIFY(!dialog.isNull());
        QCOMPARE(ReadWholeFile(LessonsPath(env)), before);
        QCOMPARE(main.closes, 0);
        QCOMPARE(env.messages().records().size(), 1);
        delete dialog;
    }

    void deleteDialogWithoutAWorkbookSaysSoAndOffersNothing()
    {
        TestEnvironment env;
        Prepare(env);
        RecordingMainWindow main;
        auto* dialog = new frmDelete(main);
        // Without a workbook the list is empty and Delete is disabled, after a single critical
        // box.
        QCOMPARE(dialog->cmbWeeks->count(), 0);
        QVERIFY(!dialog->cmdDelete->isEnabled());
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records().first().style, int(vbCritical));
        delete dialog;
    }

    void deleteDialogKeyboardAndNames()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        RecordingMainWindow main;
        auto* dialog = new frmDelete(main);
        QCOMPARE(dialog->lblPick->text(), QStringLiteral("Pick a week to delete:"));
        // The label is the combo's buddy, so its mnemonic moves focus to the list; the tab order
        // runs from the list to the button, which also carries an accessible name.
        QCOMPARE(dialog->lblPick->buddy(), dialog->cmbWeeks);
        QCOMPARE(dialog->cmbWeeks->nextInFocusChain(), dialog->cmdDelete);
        QVERIFY(!dialog->cmdDelete->accessibleName().isEmpty());
        delete dialog;
    }

    // ---- CopyAs

    void copyRefusesBadFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << QStringLiteral("You must enter a file name");
        // The extension check is case-sensitive: .XLS is refused like any other extension.
        QTest::newRow("upper-case extension")
            << QStringLiteral("backup.XLS") << QStringLiteral("The file name must end in .xls");
        QTest::newRow("other extension")
            << QStringLiteral("backup.xlsx") << QStringLiteral("The file name must end in .xls");
        QTest::newRow("no extension")
            << QStringLiteral("backup") << QStringLiteral("The file name must end in .xls");
    }

    void copyRefusesBadFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        RecordingCopyDialog dialog;
        ExcelFunctions::CopyAs(env.folder(), name, QStringLiteral("lessons.xls"), dialog);
        QCOMPARE(Boxes(env), QStringList{Box(QStringLiteral("Plandeck"), vbOKOnly, message)});
        // After a refusal the dialog is focused once and stays open, and no file with backup in
        // its name is written.
        QCOMPARE(dialog.focused, 1);
        QCOMPARE(dialog.closed, 0);
        QCOMPARE(QDir(env.folder()).entryList(QDir::Files).filter(QStringLiteral("backup")), QStringList());
    }

    void copyWritesTheWorkbook()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek, kOtherWeek});
        QTemporaryDir target;
        RecordingCopyDialog dialog;
        ExcelFunctions::CopyAs(target.path(), QStringLiteral("MyLessons.xls"), QStringLiteral("lessons.xls"),
                               dialog);
        QCOMPARE(Boxes(env), QStringList{Box(QStringLiteral("Plandeck"), vbInformation,
                                             QStringLiteral("Lesson plans copied!"))});
        QCOMPARE(dialog.closed, 1);
        // The copy reads back exactly like the source, every sheet and cell.
        QCOMPARE(XlsReadBack(target.filePath(QStringLiteral("MyLessons.xls"))),
                 XlsReadBack(LessonsPath(env)));
    }

    void copyOverAnExistingFileAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("cancel") << int(vbCancel) << false;
        QTest::newRow("ok") << int(vbOK) << true;
    }

    void copyOverAnExistingFileAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, written);
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        QTemporaryDir target;
        QFile existing(target.filePath(QStringLiteral("MyLessons.xls")));
        // A prior file of plain text; whether these bytes survive shows whether the copy overwrote
        // it.
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("an older copy");
        existing.close();

        env.messages().script({answer});
        RecordingCopyDialog dialog;
        ExcelFunctions::CopyAs(target.path(), QStringLiteral("MyLessons.xls"), QStringLiteral("lessons.xls"),
                               dialog);
        QStringList expected{Box(
            QStringLiteral("File Exists"), vbOKCancel,
            QStringLiteral("A file named MyLessons.xls already exists. Is it okay to overwrite this file?"))};
        if (written)
            expected << Box(QStringLiteral("Plandeck"), vbInformation,
                            QStringLiteral("Lesson plans copied!"));
        QCOMPARE(Boxes(env), expected);
        QCOMPARE(dialog.closed, 1); // closed after a copy and after Cancel alike
        // On Cancel the old bytes survive; on OK they are replaced by the workbook.
        QCOMPARE(ReadWholeFile(target.filePath(QStringLiteral("MyLessons.xls"))) == QByteArray("an older copy"),
                 !written);
    }

    void copyFailureIsReportedAndTheDialogStays()
    {
        TestEnvironment env;
        Prepare(env);
        AddWeeks(env, {kWeek});
        RecordingCopyDialog dialog;
        // The target folder does not exist, so the copy fails with one critical box and the dialog
        // is not closed.
        ExcelFunctions::CopyAs(env.path(QStringLiteral("no such folder")), QStringLiteral("MyLessons.xls"),
                               QStringLiteral("lessons.xls"), dialog);
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records().first().title, QStringLiteral("ExcelFunctions.CopyAs"));
        QCOMPARE(env.messages().records().first().style, int(vbCritical));
        QCOMPARE(dialog.closed, 0);
    }
};

// Creates the application object the widgets and the clipboard need, then runs every private slot
// of the test class in turn.
QTEST_MAIN(WeekOperationsTest)
#include "tst_weekops.moc"
