// The week grid: loading a week sheet, the grid's layout, closing a week with its save question,
// and the question asked when the program quits with a week open.

#include "WeekWorkbook.h"
#include "TestFiles.h"
#include "WorkbookWindow.h"
#include "XlsReadBack.h"

#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"
#include "app/frmMain.h"
#include "platform/BusyCursor.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>

using platform::vbCancel;
using platform::vbNo;
using platform::vbYes;

namespace {

// Test handle on the main window. title reads the week name from the title label, workbookBytes
// gives the raw file for "file untouched" checks, and lineHeight is the one-line height the grid
// keeps in its Tag, which every row-height check multiplies.
struct Program : WorkbookWindow
{
    QString title() const { return window.lbFlexTitle->text(); }
    QByteArray workbookBytes() const { return ReadWholeFile(workbookPath()); }
    int lineHeight() { return qRound(grid().Tag().toDouble()); }
};

// Each lesson is unique to its cell so a test can tell where it landed; day and class count from
// zero, so fiveDays(2, "L") gives "L d4 c1" for Friday's second class.
QList<QStringList> fiveDays(int classes, const QString& prefix)
{
    QList<QStringList> days;
    for (int d = 0; d < 5; ++d) {
        QStringList lessons;
        for (int c = 0; c < classes; ++c)
            lessons << QStringLiteral("%1 d%2 c%3").arg(prefix).arg(d).arg(c);
        days << lessons;
    }
    return days;
}

// Two-line headers: the class counts from one and the minutes are the zero-based index padded to
// two digits, so index 0 gives "Class 1\n9:00" and index 11 gives "Class 12\n9:11".
QStringList headers(int classes)
{
    QStringList names;
    for (int c = 0; c < classes; ++c)
        names << QStringLiteral("Class %1\n9:%2").arg(c + 1).arg(c, 2, 10, QLatin1Char('0'));
    return names;
}

// The prefix lets two sheets of one workbook carry different lessons.
WeekSheet week(const QString& name, int classes, const QString& prefix = QStringLiteral("lesson"))
{
    return WeekSheet{name, headers(classes), fiveDays(classes, prefix)};
}

// Every text of the grid, row by row, for "did anything change" checks.
QList<QStringList> gridTexts(const FlexGrid& grid)
{
    QList<QStringList> rows;
    for (int r = 0; r < grid.Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.Cols(); ++c)
            row << grid.TextMatrix(r, c);
        rows << row;
    }
    return rows;
}

// Only records whose text is the save question count, so other messages, such as what a save
// reports afterwards, leave the result alone.
int questionsAsked(const platform::MsgBoxSink& sink)
{
    int count = 0;
    for (const auto& record : sink.records())
        count += record.text == kSaveQuestion ? 1 : 0;
    return count;
}

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT

private slots:
    void classColumnsStopAtFirstEmptyHeader_data();
    void classColumnsStopAtFirstEmptyHeader();
    void loadedWeekFillsDaysHeadersAndCommands();
    void rowHeightCountsLinesPlusOne();
    void oddCellTextsStayInTheirCells();
    void rowHeightCountsLinesWrappedAtMeasuringBox();
    void reloadOffersToSaveFirst_data();
    void reloadOffersToSaveFirst();
    void reloadWithoutOpenWeekDoesNothing();
    void columnWidthFollowsLongestLine_data();
    void columnWidthFollowsLongestLine();
    void columnFitsItsLongestLineInTheGridFont_data();
    void columnFitsItsLongestLineInTheGridFont();
    void narrowerWeekLeavesExtraColumnsEmpty();
    void openingAnotherWeekAsksToSave_data();
    void openingAnotherWeekAsksToSave();
    void failedSaveKeepsTheOpenWeek();
    void emptyChoiceChangesNothing();
    void unreadableWeekLeavesGridAsItWas_data();
    void unreadableWeekLeavesGridAsItWas();
    void clipboardSurvivesOpeningAWeek();
    void fridaySurvivesSaveAndReopen();
    void closingEmptiesEveryCellAndDisablesWeekCommands();
    void quittingWithOpenWeek_data();
    void quittingWithOpenWeek();
    void quittingWithoutWeekAsksNothing();
};

void TestGrid::classColumnsStopAtFirstEmptyHeader_data()
{
    QTest::addColumn<QStringList>("sheetHeaders");
    QTest::addColumn<int>("expectedClasses");

    QStringList five = headers(5); // B5:F5, G5 empty
    QTest::newRow("five headers, G5 empty") << five << 5;
    // The limit of ten holds even though the eleventh and twelfth headers are filled.
    QTest::newRow("twelve headers load ten") << headers(12) << 10;
    QStringList gap = headers(6);
    gap[2].clear(); // D5 empty: E5 and F5 are beyond the scan
    QTest::newRow("gap stops the scan") << gap << 2;
    // With no header at all no class column loads and the grid keeps its start-up width.
    QTest::newRow("no headers") << QStringList() << 0;
}

void TestGrid::classColumnsStopAtFirstEmptyHeader()
{
    QFETCH(QStringList, sheetHeaders);
    QFETCH(int, expectedClasses);
    Program program;
    // The sheet gets one lesson column per header, cleared ones included, so the gap and twelve
    // cases have lessons lying beyond the scan.
    const int written = int(sheetHeaders.size());
    WriteWeekWorkbook(program.workbookPath(),
                      {WeekSheet{QStringLiteral("9-10-2001"), sheetHeaders, fiveDays(written, QStringLiteral("L"))}});

    QVERIFY(program.open(QStringLiteral("9-10-2001")));
    FlexGrid& grid = program.grid();
    // The start-up grid is 2 x 2; it grows to the week's classes and five days.
    QCOMPARE(grid.Cols(), std::max(2, 1 + expectedClasses));
    QCOMPARE(grid.Rows(), 6);
    for (int c = 1; c <= expectedClasses; ++c) {
        // Sheet line breaks arrive in the grid as CR LF; row 5 is Friday, whose lessons carry d4.
        QCOMPARE(grid.TextMatrix(0, c), QString(sheetHeaders[c - 1]).replace(u'\n', QStringLiteral("\r\n")));
        QCOMPARE(grid.TextMatrix(5, c), QStringLiteral("L d4 c%1").arg(c - 1));
    }
    // Nothing from a column beyond the scan reaches the grid.
    const QList<QStringList> texts = gridTexts(grid);
    // For the gap case this searches every grid row for "L d0 c2" to "L d0 c5", the Monday lessons
    // written under D5 to G5.
    for (int c = expectedClasses; c < written; ++c)
        for (const QStringList& row : texts)
            QVERIFY(!row.contains(QStringLiteral("L d0 c%1").arg(c)));
    QVERIFY(program.env.messages().records().isEmpty());
}

void TestGrid::loadedWeekFillsDaysHeadersAndCommands()
{
    Program program;
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("9-17-2001"), 3)});
    program.window.WeekClosed();

    QVERIFY(program.open(QStringLiteral("9-17-2001")));
    FlexGrid& grid = program.grid();
    QCOMPARE(program.title(), QStringLiteral("9-17-2001"));
    const QStringList days = {QStringLiteral("Mon"), QStringLiteral("Tues"), QStringLiteral("Wed"),
                              QStringLiteral("Thurs"), QStringLiteral("Fri")};
    // The day names in column 0 come from the program: the sheet has nothing in column A.
    for (int d = 0; d < 5; ++d)
        QCOMPARE(grid.TextMatrix(d + 1, 0), days[d]);
    QCOMPARE(grid.TextMatrix(0, 0), QString());
    QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Class 1\r\n9:00"));
    // Lesson cells are aligned left-top; the current cell is back at (1, 1).
    for (int d = 1; d <= 5; ++d) {
        for (int c = 1; c <= 3; ++c) {
            // Moving the current cell makes CellAlignment report that cell, so each lesson cell is
            // visited in turn.
            grid.SetRow(d);
            grid.SetCol(c);
            QCOMPARE(grid.CellAlignment(), int(FlexGrid::flexAlignLeftTop));
        }
    }
    QVERIFY(grid.isEnabled());
    // Every week command must be enabled; QVERIFY2 names the one that fails.
    for (const char* command : {"mnuSave", "mnuSend", "mnuExcel", "mnuWord", "mnuCut", "mnuCopy", "mnuPaste",
                                "mnuDeleteCell", "mnuSelectAll", "cmdExcel", "cmdWord"})
        QVERIFY2(program.window.CommandEnabled(QString::fromLatin1(command)), command);
    QVERIFY(!platform::BusyCursor::isActive());
}

void TestGrid::rowHeightCountsLinesPlusOne()
{
    Program program;
    WeekSheet sheet = week(QStringLiteral("w"), 3);
    sheet.days[1][2] = QStringLiteral("first\nsecond\nthird"); // Tuesday, two line breaks
    sheet.days[2][0] = QStringLiteral("  padded  ");            // Wednesday: blanks are trimmed
    WriteWeekWorkbook(program.workbookPath(), {sheet});

    QVERIFY(program.open(QStringLiteral("w")));
    FlexGrid& grid = program.grid();
    // Every row height below is a whole multiple of this one-line height.
    const int line = program.lineHeight();
    QVERIFY(line > 0);
    QCOMPARE(grid.TextMatrix(2, 3), QStringLiteral("first\r\nsecond\r\nthird"));
    QCOMPARE(grid.TextMatrix(3, 1), QStringLiteral("padded"));
    // Row height is the line count plus one spare line: Tuesday's cell has three lines, so its row
    // is 4 × line.
    QCOMPARE(grid.RowHeight(2), 4 * line);
    QCOMPARE(grid.RowHeight(1), 2 * line); // one line plus the spare one
    QCOMPARE(grid.RowHeight(0), 3 * line); // class name and time
}

void TestGrid::oddCellTextsStayInTheirCells()
{
    // Texts written by other programs come into their cells as they are: a TAB stays in its cell
    // without pushing the lessons after it one column on, a CR LF line break is one line break, and
    // a "^" is a caret, not a line break.
    Program program;
    WeekSheet sheet = week(QStringLiteral("w"), 3);
    sheet.days[0][0] = QStringLiteral("before\tafter");
    sheet.days[1][0] = QStringLiteral("one\r\ntwo");
    sheet.days[2][0] = QStringLiteral("x^2 + y^2");
    sheet.days[3][0] = QStringLiteral("^\n^");
    WriteWeekWorkbook(program.workbookPath(), {sheet});

    QVERIFY(program.open(QStringLiteral("w")));
    FlexGrid& grid = program.grid();
    const int line = program.lineHeight();
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("before\tafter"));
    QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("lesson d0 c1"));
    QCOMPARE(grid.TextMatrix(2, 1), QStringLiteral("one\r\ntwo"));
    // The CR LF pair counts as one break: two lines plus the spare give 3 × line.
    QCOMPARE(grid.RowHeight(2), 3 * line);
    QCOMPARE(grid.TextMatrix(3, 1), QStringLiteral("x^2 + y^2"));
    // A caret adds no line: one line plus the spare.
    QCOMPARE(grid.RowHeight(3), 2 * line);
    QCOMPARE(grid.TextMatrix(4, 1), QStringLiteral("^\r\n^"));
    // Two carets around a real break make two lines, and the break is stored as CR LF.
    QCOMPARE(grid.RowHeight(4), 3 * line);
}

void TestGrid::rowHeightCountsLinesWrappedAtMeasuringBox()
{
    Program program;
    // The wrap is judged against this box's width in the grid's font, not against the grid column.
    const QPlainTextEdit& measure = *program.window.txtDummy;
    // One line of words about one and a half times as wide as the measuring box: it wraps once.
    QString line;
    const QFontMetrics metrics(program.grid().font());
    // Words are added until the line reaches one and a half box widths: for a 200 px box the loop
    // stops at the first length of 300 px or more, which wraps onto two lines.
    while (metrics.horizontalAdvance(line) < measure.width() * 3 / 2)
        line += QStringLiteral("lesson ");
    WeekSheet sheet = week(QStringLiteral("w"), 2);
    // Trimming drops the blank the loop left at the end; the text goes to Monday's second class.
    sheet.days[0][1] = line.trimmed();
    WriteWeekWorkbook(program.workbookPath(), {sheet});

    QVERIFY(program.open(QStringLiteral("w")));
    // Two wrapped lines plus the spare give Monday 3 × line; Tuesday's one-line lessons keep 2 ×
    // line.
    QCOMPARE(program.grid().RowHeight(1), 3 * program.lineHeight());
    QCOMPARE(program.grid().RowHeight(2), 2 * program.lineHeight());
}

void TestGrid::reloadOffersToSaveFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("mondayAfter");
    QTest::newRow("Yes keeps the edit") << int(vbYes) << QStringLiteral("edit made before the reload");
    QTest::newRow("No reads the sheet as it was") << int(vbNo) << QStringLiteral("lesson d0 c0");
}

void TestGrid::reloadOffersToSaveFirst()
{
    QFETCH(int, answer);
    QFETCH(QString, mondayAfter);
    Program program;
    // A Yes can only save with the template, the settings database and the teacher record
    // PrepareForSaving adds.
    program.env.installShipped({QStringLiteral("template.xls"), QStringLiteral("Classes.mdb")});
    PrepareForSaving();
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("w"), 2)});
    QVERIFY(program.open(QStringLiteral("w")));
    program.grid().SetTextMatrix(1, 1, QStringLiteral("edit made before the reload"));

    // The class list changed and the open week is read again: its unsaved edit is not dropped unasked.
    program.env.messages().script({answer});
    program.window.ReloadOpenWeek();
    QCOMPARE(questionsAsked(program.env.messages()), 1);
    QCOMPARE(program.title(), QStringLiteral("w"));
    // Yes saves the edit before the sheet is read again, so it comes back; No rereads the sheet as
    // written, giving "lesson d0 c0".
    QCOMPARE(program.grid().TextMatrix(1, 1), mondayAfter);
    QCOMPARE(program.grid().TextMatrix(1, 2), QStringLiteral("lesson d0 c1"));
}

void TestGrid::reloadWithoutOpenWeekDoesNothing()
{
    Program program;
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("None"), 2)});
    // With no week loaded, reloading returns false and asks nothing, even though the workbook
    // holds a sheet named like the "None" title shown when no week is open.
    QVERIFY(!FlexFunctions::ReloadOpenWeek(program.window.WeekView(), kWorkbook));
    QVERIFY(program.env.messages().records().isEmpty());
    QCOMPARE(program.title(), QStringLiteral("None"));
    QCOMPARE(program.grid().TextMatrix(1, 1), QString());
}

void TestGrid::columnWidthFollowsLongestLine_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<int>("width");

    // Widths are in ColWidth units: 75 per character of the longest line, never less than 1125,
    // which is 15 characters; "Art", "9:00" and "paint" are all shorter.
    QTest::newRow("short texts") << QStringLiteral("Art\n9:00") << QStringLiteral("paint") << 1125;
    QTest::newRow("empty lesson") << QStringLiteral("Art\n9:00") << QString() << 1125;
    // Narrow letters: the character rule, not the font, decides these widths.
    QTest::newRow("lesson of 20 characters") << QStringLiteral("Art\n9:00") << QStringLiteral("iiiiiiiiiiiiiiiiiiii")
                                             << 1500;
    // The longest line counts, not the whole text.
    QTest::newRow("20 characters on the second line")
        << QStringLiteral("Art\n9:00") << QStringLiteral("short\niiiiiiiiiiiiiiiiiiii") << 1500;
    // 16 × 75 = 1200; the header's first line counts like a lesson line.
    QTest::newRow("header of 16 characters") << QStringLiteral("iiiiiiiiiiiiiiii\n9:00") << QString() << 1200;
}

void TestGrid::columnFitsItsLongestLineInTheGridFont_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<QString>("longest");

    // Twenty wide letters: the column has to fit them in pixels as well as by the 75-per-character
    // rule.
    const QString wide = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    QTest::newRow("wide lesson") << QStringLiteral("Art\n9:00") << wide << wide;
    QTest::newRow("wide second line") << QStringLiteral("Art\n9:00") << QStringLiteral("short\n") + wide << wide;
    // A class name alone can set the width; only its first line is the longest.
    QTest::newRow("wide class name") << QStringLiteral("Physical Education and Health\n9:00") << QString()
                                     << QStringLiteral("Physical Education and Health");
}

void TestGrid::columnFitsItsLongestLineInTheGridFont()
{
    QFETCH(QString, header);
    QFETCH(QString, lesson);
    QFETCH(QString, longest);
    Program program;
    // One class whose Thursday lesson carries the case's text; every other lesson is short.
    QList<QStringList> days = fiveDays(1, QStringLiteral("x"));
    days[3][0] = lesson;
    WriteWeekWorkbook(program.workbookPath(), {WeekSheet{QStringLiteral("w"), {header}, days}});

    QVERIFY(program.open(QStringLiteral("w")));
    FlexGrid& grid = program.grid();
    // The item views draw a cell's text inside a margin on either side and elide what does not fit.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    // The pixel width the longest line needs: its advance in the grid's own font plus the margin
    // on both sides.
    const int needed = grid.fontMetrics().horizontalAdvance(longest) + 2 * margin;
    QVERIFY2(grid.columnWidth(1) >= needed, qPrintable(QStringLiteral("%1 px for %2 px of text")
                                                         .arg(grid.columnWidth(1))
                                                         .arg(needed)));
    // The ColWidth units must still meet the character rule: 20 characters need at least 1500.
    QVERIFY(grid.ColWidth(1) >= int(longest.size()) * 75);
}

void TestGrid::columnWidthFollowsLongestLine()
{
    QFETCH(QString, header);
    QFETCH(QString, lesson);
    QFETCH(int, width);
    Program program;
    QList<QStringList> days = fiveDays(1, QStringLiteral("x"));
    days[3][0] = lesson;
    WriteWeekWorkbook(program.workbookPath(), {WeekSheet{QStringLiteral("w"), {header}, days}});

    QVERIFY(program.open(QStringLiteral("w")));
    // ColWidth reads the width in the rule's own units, so the expected numbers compare exactly.
    QCOMPARE(program.grid().ColWidth(1), width);
}

void TestGrid::narrowerWeekLeavesExtraColumnsEmpty()
{
    Program program;
    WeekSheet wide = week(QStringLiteral("wide"), 5);
    // Forty characters in the fifth class widen column 5 to 40 × 75 = 3000, well over 1125.
    wide.days[0][4] = QStringLiteral("a rather long lesson text of forty chars");
    WriteWeekWorkbook(program.workbookPath(), {wide, week(QStringLiteral("narrow"), 2, QStringLiteral("n"))});

    QVERIFY(program.open(QStringLiteral("wide")));
    QVERIFY(program.grid().ColWidth(5) > 1125);
    // Opening the second week brings the save question; No moves on without saving.
    program.env.messages().script({vbNo});
    QVERIFY(program.open(QStringLiteral("narrow")));

    FlexGrid& grid = program.grid();
    // The column count does not shrink: the day column plus the wide week's five classes stays 6.
    QCOMPARE(grid.Cols(), 6);
    QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("n d0 c1"));
    // Columns 3 to 5, beyond the narrow week's two classes, are emptied in every row and go back
    // to the 1125 floor.
    for (int c = 3; c <= 5; ++c) {
        for (int r = 0; r < grid.Rows(); ++r)
            QCOMPARE(grid.TextMatrix(r, c), QString());
        QCOMPARE(grid.ColWidth(c), 1125);
    }
}

void TestGrid::openingAnotherWeekAsksToSave_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Yes saves") << int(vbYes) << true;
    QTest::newRow("No discards") << int(vbNo) << false;
}

void TestGrid::openingAnotherWeekAsksToSave()
{
    QFETCH(int, answer);
    QFETCH(bool, saved);
    Program program;
    program.env.installShipped({QStringLiteral("template.xls"), QStringLiteral("Classes.mdb")});
    PrepareForSaving();
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("9-10-2001"), 2), week(QStringLiteral("9-17-2001"), 2)});

    QVERIFY(program.open(QStringLiteral("9-10-2001")));
    // Nothing was edited: the question comes all the same.
    program.env.messages().script({answer});
    QVERIFY(program.open(QStringLiteral("9-17-2001")));
    QCOMPARE(questionsAsked(program.env.messages()), 1);
    const auto& question = program.env.messages().records().first();
    // The low four bits of the style hold the button choice, so icon flags do not disturb the
    // compare.
    QCOMPARE(question.style & 0x0F, int(platform::vbYesNo));
    QCOMPARE(question.title, QStringLiteral("Plandeck"));
    QCOMPARE(program.title(), QStringLiteral("9-17-2001"));

    // An edit, then the question again: Yes writes it into the workbook, No leaves the file as it was.
    program.grid().SetTextMatrix(3, 2, QStringLiteral("edited\r\nWednesday"));
    // Taken after the first switch, so a No must leave exactly these bytes.
    const QByteArray before = program.workbookBytes();
    // Cleared so the counts below cover only this second switch.
    program.env.messages().clear();
    program.env.messages().script({answer});
    QVERIFY(program.open(QStringLiteral("9-10-2001")));
    QCOMPARE(questionsAsked(program.env.messages()), 1);
    const QStringList dump = XlsReadBack(program.workbookPath());
    if (saved) {
        QCOMPARE(XlsCellLine(dump, QStringLiteral("9-17-2001"), QStringLiteral("C8")),
                 QStringLiteral("C8\tedited\\nWednesday"));
        QVERIFY(program.env.messages().records().size() >= 2); // the save says it saved
    } else {
        QCOMPARE(program.workbookBytes(), before);
        QCOMPARE(program.env.messages().records().size(), 1);
    }
    QCOMPARE(program.title(), QStringLiteral("9-10-2001"));
}

void TestGrid::failedSaveKeepsTheOpenWeek()
{
    // No template: the save fails, so the open week and its edit must not be thrown away.
    Program program;
    program.env.installShipped({QStringLiteral("Classes.mdb")});
    PrepareForSaving();
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("a"), 2), week(QStringLiteral("b"), 2)});
    QVERIFY(program.open(QStringLiteral("a")));
    program.grid().SetTextMatrix(1, 1, QStringLiteral("unsaved edit"));

    // Yes leads into a save that fails for want of the template.
    program.env.messages().script({vbYes});
    // open reports failure, and the week, its title and the edit stay as they were.
    QVERIFY(!program.open(QStringLiteral("b")));
    QCOMPARE(program.title(), QStringLiteral("a"));
    QCOMPARE(program.grid().TextMatrix(1, 1), QStringLiteral("unsaved edit"));
    bool failureShown = false;
    for (const auto& record : program.env.messages().records())
        failureShown |= (record.style & platform::vbCritical) != 0;
    QVERIFY(failureShown);
}

void TestGrid::emptyChoiceChangesNothing()
{
    Program program;
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("a"), 2)});
    QVERIFY(program.open(QStringLiteral("a")));
    program.grid().SetTextMatrix(2, 2, QStringLiteral("kept"));
    const QList<QStringList> before = gridTexts(program.grid());

    // An empty sheet name is refused with one message and no save question, and the edit "kept"
    // survives.
    QVERIFY(!program.open(QString()));
    QCOMPARE(program.env.messages().records().size(), 1);
    QCOMPARE(program.env.messages().records().first().text, QStringLiteral("You must select a worksheet first!"));
    QCOMPARE(program.env.messages().records().first().title, QStringLiteral("Plandeck"));
    QCOMPARE(program.title(), QStringLiteral("a"));
    QCOMPARE(gridTexts(program.grid()), before);
}

void TestGrid::unreadableWeekLeavesGridAsItWas_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("weekOpenBefore");
    // Each problem runs once with no week open and once with an edited week open, giving six rows.
    for (const bool open : {false, true}) {
        const char* suffix = open ? ", a week open" : ", no week open";
        QTest::addRow("missing sheet%s", suffix) << QStringLiteral("sheet") << open;
        QTest::addRow("missing workbook%s", suffix) << QStringLiteral("file") << open;
        QTest::addRow("damaged workbook%s", suffix) << QStringLiteral("damaged") << open;
    }
}

void TestGrid::unreadableWeekLeavesGridAsItWas()
{
    QFETCH(QString, problem);
    QFETCH(bool, weekOpenBefore);
    Program program;
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("a"), 3)});
    if (weekOpenBefore) {
        QVERIFY(program.open(QStringLiteral("a")));
        program.grid().SetTextMatrix(1, 1, QStringLiteral("unsaved edit"));
    }
    const QList<QStringList> before = gridTexts(program.grid());
    const QString titleBefore = program.title();

    // The "sheet" case keeps the workbook and asks for the absent sheet "b"; "file" deletes the
    // workbook; "damaged" replaces its bytes with plain text.
    if (problem == QLatin1String("file")) {
        QVERIFY(QFile::remove(program.workbookPath()));
    } else if (problem == QLatin1String("damaged")) {
        QFile file(program.workbookPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("this is not a workbook");
    }
    program.env.messages().clear();
    // A No is ready for any save question the open, edited week raises, so no save touches the
    // files.
    program.env.messages().script({vbNo});
    QVERIFY(!program.open(problem == QLatin1String("sheet") ? QStringLiteral("b") : QStringLiteral("a")));

    const auto& records = program.env.messages().records();
    QVERIFY(!records.isEmpty());
    // The failure comes last, after any save question.
    const auto& failure = records.last();
    QCOMPARE(failure.title, QStringLiteral("FlexFunctions.OpenFlex"));
    // 0x70 masks the icon group of the style, which must be vbCritical.
    QCOMPARE(failure.style & 0x70, int(platform::vbCritical));
    QVERIFY(!failure.text.isEmpty());
    QCOMPARE(program.title(), titleBefore);
    QCOMPARE(gridTexts(program.grid()), before);
    QVERIFY(!platform::BusyCursor::isActive());
}

void TestGrid::clipboardSurvivesOpeningAWeek()
{
    Program program;
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("a"), 4)});
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Text placed on the clipboard beforehand must be unchanged after both opening and closing a
    // week.
    clipboard->setText(QStringLiteral("the teacher's own text"));

    QVERIFY(program.open(QStringLiteral("a")));
    QCOMPARE(clipboard->text(), QStringLiteral("the teacher's own text"));
    FlexFunctions::FlexClose(program.window.WeekView(), kWorkbook, false);
    QCOMPARE(clipboard->text(), QStringLiteral("the teacher's own text"));
}

void TestGrid::fridaySurvivesSaveAndReopen()
{
    Program program;
    program.env.installShipped({QStringLiteral("template.xls"), QStringLiteral("Classes.mdb")});
    PrepareForSaving();
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("9-24-2001"), 3)});
    QVERIFY(program.open(QStringLiteral("9-24-2001")));
    // Grid row 5 is Friday and column 3 the third class, so the text lands in sheet cell D10.
    program.grid().SetTextMatrix(5, 3, QStringLiteral("Friday test\r\nbring pencils"));

    // Saving through the menu writes the open week back into its sheet.
    program.window.mnuSave->trigger();
    const QStringList dump = XlsReadBack(program.workbookPath());
    QCOMPARE(XlsCellLine(dump, QStringLiteral("9-24-2001"), QStringLiteral("D10")),
             QStringLiteral("D10\tFriday test\\nbring pencils"));
    // The day names are written as well: Friday's label goes to A10.
    QCOMPARE(XlsCellLine(dump, QStringLiteral("9-24-2001"), QStringLiteral("A10")), QStringLiteral("A10\tFri"));
    QVERIFY(!platform::BusyCursor::isActive());

    // A No is ready in case closing asks to save, so the file keeps exactly what the menu save
    // wrote.
    program.env.messages().script({vbNo});
    QVERIFY(FlexFunctions::FlexClose(program.window.WeekView(), kWorkbook, false));
    QVERIFY(program.open(QStringLiteral("9-24-2001")));
    // Reopening reads the two-line Friday text back with its CR LF, and the untouched cells with
    // their original lessons.
    QCOMPARE(program.grid().TextMatrix(5, 3), QStringLiteral("Friday test\r\nbring pencils"));
    QCOMPARE(program.grid().TextMatrix(5, 1), QStringLiteral("lesson d4 c0"));
    QCOMPARE(program.grid().TextMatrix(5, 0), QStringLiteral("Fri"));
}

void TestGrid::closingEmptiesEveryCellAndDisablesWeekCommands()
{
    Program program;
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("a"), 3)});
    QVERIFY(program.open(QStringLiteral("a")));

    QVERIFY(FlexFunctions::FlexClose(program.window.WeekView(), kWorkbook, false));
    FlexGrid& grid = program.grid();
    // Closing keeps the last week's shape, 6 rows by 4 columns for three classes, and clears every
    // cell, day names and headers included.
    QCOMPARE(grid.Rows(), 6);
    QCOMPARE(grid.Cols(), 4);
    for (const QStringList& row : gridTexts(grid))
        for (const QString& text : row)
            QCOMPARE(text, QString());
    // Every row, the header row too, drops back to one line plus the spare.
    for (int r = 0; r < grid.Rows(); ++r)
        QCOMPARE(grid.RowHeight(r), 2 * program.lineHeight());
    QCOMPARE(program.title(), QStringLiteral("None"));
    QVERIFY(!grid.isEnabled());
    for (const char* command : {"mnuSave", "mnuSend", "mnuExcel", "mnuWord", "mnuCut", "mnuCopy", "mnuPaste",
                                "mnuDeleteCell", "mnuSelectAll", "cmdExcel", "cmdWord"})
        QVERIFY2(!program.window.CommandEnabled(QString::fromLatin1(command)), command);
    QVERIFY(program.env.messages().records().isEmpty());
}

void TestGrid::quittingWithOpenWeek_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("withTemplate");
    // closes is what close() returns and whether the window hides; saves tells whether the
    // workbook must hold the edit; withTemplate decides whether a save can succeed.
    QTest::newRow("Yes saves and quits") << int(vbYes) << true << true << true;
    QTest::newRow("No quits without saving") << int(vbNo) << true << false << true;
    QTest::newRow("Cancel stays open") << int(vbCancel) << false << false << true;
    // Quitting after a failed save would lose the week: the window stays.
    QTest::newRow("Yes with a failing save stays open") << int(vbYes) << false << false << false;
}

void TestGrid::quittingWithOpenWeek()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saves);
    QFETCH(bool, withTemplate);
    Program program;
    // The settings database is always installed; the template only when the case's save is meant
    // to work.
    program.env.installShipped({QStringLiteral("Classes.mdb")});
    if (withTemplate)
        program.env.installShipped({QStringLiteral("template.xls")});
    PrepareForSaving();
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("9-10-2001"), 2)});
    // Shown first so that isVisible afterwards tells whether close() really closed the window.
    program.window.show();
    QVERIFY(program.open(QStringLiteral("9-10-2001")));
    // Grid row 4, column 1 is Thursday's first class, sheet cell B9.
    program.grid().SetTextMatrix(4, 1, QStringLiteral("typed before quitting"));
    const QByteArray before = program.workbookBytes();

    program.env.messages().script({answer});
    // Yes with a working save and No close the window; Cancel and Yes with a failing save do not.
    QCOMPARE(program.window.close(), closes);
    QCOMPARE(program.window.isVisible(), !closes);
    // The first message is the save question, with Yes, No and Cancel as its buttons.
    const auto& question = program.env.messages().records().first();
    QCOMPARE(question.text, kSaveQuestion);
    QCOMPARE(question.style & 0x0F, int(platform::vbYesNoCancel));
    const QString thursday = XlsCellLine(XlsReadBack(program.workbookPath()), QStringLiteral("9-10-2001"),
                                         QStringLiteral("B9"));
    if (saves) {
        QCOMPARE(thursday, QStringLiteral("B9\ttyped before quitting"));
    } else {
        // Without a save the file bytes are unchanged, and the edit stays in the grid even when
        // the window has closed.
        QCOMPARE(program.workbookBytes(), before);
        QCOMPARE(program.grid().TextMatrix(4, 1), QStringLiteral("typed before quitting"));
    }
}

void TestGrid::quittingWithoutWeekAsksNothing()
{
    Program program;
    program.window.show();
    // With no week open the window closes at once and no question appears.
    QVERIFY(program.window.close());
    QVERIFY(program.env.messages().records().isEmpty());
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
