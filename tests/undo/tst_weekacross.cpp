// Commands that reach beyond the open week, on the real main window and a real lesson workbook:
// File > Copy Week To, and Bump Lessons across the end of the week into the neighbouring week. The
// workbook is read back with an independent reader (xlrd) after each save, and every cell of every
// sheet is compared, so that a cell changed by mistake anywhere shows.

#include "ShownWindow.h"
#include "TestFiles.h"
#include "TestEnvironment.h"
#include "WeekWorkbook.h"
#include "XlsReadBack.h"

#include "app/FirstStart.h"
#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"
#include "app/GridUndo.h"
#include "app/frmCopyWeek.h"
#include "app/frmMain.h"
#include "storage/sheet/SheetComponent.h"

#include <QAction>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QTest>

using platform::vbNo;
using platform::vbOK;
using platform::vbYes;

namespace {

const QString kWorkbookArgument = QStringLiteral("lessons.xls");
const QString kBefore = QStringLiteral("9-3-2001");
const QString kOpen = QStringLiteral("9-10-2001");
const QString kAfter = QStringLiteral("9-17-2001");

// Three weeks in a row. The open week's Math lesson on Friday has two lines. The week after lists
// its classes in another order, has no Drama, and already has Art's Monday lesson; the week before
// already has Art's Friday lesson.
QList<WeekSheet> threeWeeks()
{
    const QStringList classes = {QStringLiteral("Math\n8:00"), QStringLiteral("Art\n9:00"),
                                 QStringLiteral("Drama\n10:00")};
    WeekSheet before{kBefore, classes, {}};
    for (int d = 1; d <= 5; ++d)
        before.days << QStringList{d == 5 ? QString() : QStringLiteral("old m%1").arg(d),
                                   QStringLiteral("old a%1").arg(d), d == 1 ? QString() : QStringLiteral("old d%1").arg(d)};
    WeekSheet open{kOpen, classes, {}};
    for (int d = 1; d <= 5; ++d)
        open.days << QStringList{d == 5 ? QStringLiteral("Fractions\npage 12") : QStringLiteral("m%1").arg(d),
                                 QStringLiteral("a%1").arg(d), QStringLiteral("d%1").arg(d)};
    WeekSheet after{kAfter, {QStringLiteral("Art\n9:00"), QStringLiteral("Music\n11:00"), QStringLiteral("Math\n8:00")}, {}};
    for (int d = 1; d <= 5; ++d)
        after.days << QStringList{QStringLiteral("next a%1").arg(d), QStringLiteral("next u%1").arg(d),
                                  d == 1 ? QString() : QStringLiteral("next m%1").arg(d)};
    return {before, open, after};
}

// What the reader shows of a workbook, keyed "SHEET!ADDRESS" (column widths "SHEET!width LETTER").
QMap<QString, QString> cellsOf(const QStringList& dump)
{
    QMap<QString, QString> cells;
    QString sheet;
    for (const QString& line : dump) {
        const QStringList fields = line.split(u'\t');
        if (fields.first() == QStringLiteral("sheet"))
            sheet = fields.value(1);
        else if (fields.first() == QStringLiteral("colwidth"))
            cells.insert(sheet + QStringLiteral("!width ") + fields.value(1), fields.value(2));
        else
            cells.insert(sheet + u'!' + fields.first(), fields.mid(1).join(u'\t'));
    }
    return cells;
}

enum class Compare
{
    TextsAndLooks,
    Texts,
};

// The keys whose lines differ between two read-backs (with formats): added, removed or changed.
QStringList changedCells(const QStringList& before, const QStringList& after,
                         Compare compare = Compare::TextsAndLooks)
{
    QMap<QString, QString> a = cellsOf(before);
    QMap<QString, QString> b = cellsOf(after);
    if (compare == Compare::Texts) {
        for (QMap<QString, QString>* cells : {&a, &b}) {
            for (auto it = cells->begin(); it != cells->end(); ++it)
                it.value() = it.value().section(u'\t', 0, 0);
        }
    }
    QStringList changed;
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (b.value(it.key(), QStringLiteral("<absent>")) != it.value())
            changed << it.key();
    }
    for (auto it = b.begin(); it != b.end(); ++it) {
        if (!a.contains(it.key()))
            changed << it.key();
    }
    changed.sort();
    return changed;
}

struct Program
{
    TestEnvironment env;
    frmMain window;
    QString workbook;

    Program()
    {
        env.installShipped({QStringLiteral("template.xls"), QStringLiteral("Classes.mdb"),
                            QStringLiteral("libdatewell.so")});
        RegisterShippedComponents();
        PrepareForSaving();
        workbook = env.path(QStringLiteral("Lessons.xls"));
        WriteWeekWorkbook(workbook, threeWeeks());
        window.show();
    }

    FlexGrid& grid() { return *window.MSFlexGrid1; }

    bool open(const QString& week)
    {
        if (!FlexFunctions::OpenFlex(window.WeekView(), week, kWorkbookArgument, true))
            return false;
        window.WeekOpened(week);
        return true;
    }

    // Saves the open week and reads the workbook back, formats included.
    QStringList save()
    {
        env.messages().clear();
        window.mnuSave->trigger();
        if (env.messages().records().size() != 1 ||
            env.messages().records().first().text != QStringLiteral("Your lesson has been saved"))
            return {QStringLiteral("error: the save did not report success")};
        env.messages().clear();
        return XlsReadBack(workbook, true);
    }

    GridUndo::GridTexts texts() { return GridUndo::Texts(grid()); }

    QStringList column(int col)
    {
        QStringList days;
        for (int r = 1; r <= 5; ++r)
            days << grid().TextMatrix(r, col);
        return days;
    }

    QByteArray fileBytes() { return ReadWholeFile(workbook); }

    void bump(const QString& command, int col)
    {
        grid().SetRow(3);
        grid().SetCol(col);
        window.findChild<QAction*>(command)->trigger();
    }

    // File > Copy Week To, a date picked on the calendar, the button pressed. The dialog, when it
    // stays open.
    frmCopyWeek* copyTo(const QDate& date)
    {
        window.mnuCopyWeek->trigger();
        frmCopyWeek* dialog = ShownWindow<frmCopyWeek>();
        if (!dialog || !dialog->Calendar1)
            return nullptr;
        dialog->Calendar1->setProperty("Value", date);
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        return ShownWindow<frmCopyWeek>();
    }
};

const QString kTwoLines = QStringLiteral("Fractions\r\npage 12");

} // namespace

class TestWeekAcross : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void bumpGoesIntoTheNeighbouringWeek_data();
    void bumpGoesIntoTheNeighbouringWeek();
    void bumpThatCannotLeaveTheWeekIsRefused_data();
    void bumpThatCannotLeaveTheWeekIsRefused();
    void neighbourChangedSinceTheBumpIsNotWrittenOver();
    void saveQuestionCoversTheNeighbourChange_data();
    void saveQuestionCoversTheNeighbourChange();

    void copyWeekToANewDate();
    void copyWeekToAnExistingWeekIsRefused();
    void copyAfterTheWeekWasClosedIsRefused();
};

void TestWeekAcross::bumpGoesIntoTheNeighbouringWeek_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("math");      // the open week's Math lessons after the bump
    QTest::addColumn<QString>("neighbourCell"); // SHEET!ADDRESS the leaving lesson goes to
    QTest::addColumn<QString>("neighbourText"); // as the reader shows it

    // The week after lists Math third: the lesson goes to column D, not B.
    QTest::newRow("forward into the next week")
        << QStringLiteral("mnuBumpForward")
        << QStringList{QString(), QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3"), QStringLiteral("m4")}
        << kAfter + QStringLiteral("!D6") << QStringLiteral("Fractions\\npage 12");
    QTest::newRow("back into the previous week")
        << QStringLiteral("mnuBumpBack")
        << QStringList{QStringLiteral("m2"), QStringLiteral("m3"), QStringLiteral("m4"), kTwoLines, QString()}
        << kBefore + QStringLiteral("!B10") << QStringLiteral("m1");
}

void TestWeekAcross::bumpGoesIntoTheNeighbouringWeek()
{
    QFETCH(QString, command);
    QFETCH(QStringList, math);
    QFETCH(QString, neighbourCell);
    QFETCH(QString, neighbourText);
    Program program;
    QVERIFY(program.open(kOpen));
    // A first save gives the open week its saved look, so that what follows compares like with like.
    const QStringList saved = program.save();
    QVERIFY2(!saved.first().startsWith(QStringLiteral("error")), qPrintable(saved.first()));
    const QList<QStringList> before = program.texts();

    program.bump(command, 1);
    QVERIFY2(program.env.messages().records().isEmpty(),
             qPrintable(program.env.messages().records().value(0).text));
    QCOMPARE(program.column(1), math);
    const QList<QStringList> after = program.texts();
    // Undo and redo: one step, on both weeks (checked in the file below).
    program.window.mnuUndo->trigger();
    QCOMPARE(program.texts(), before);
    program.window.mnuRedo->trigger();
    QCOMPARE(program.texts(), after);

    const QStringList bumped = program.save();
    QCOMPARE(cellsOf(bumped).value(neighbourCell).section(u'\t', 0, 0), neighbourText);
    QStringList expected{neighbourCell};
    for (int row = 6; row <= 10; ++row)
        expected << kOpen + QStringLiteral("!B%1").arg(row);
    expected.sort();
    QCOMPARE(changedCells(saved, bumped), expected);

    // Undone after the save: the next save takes the lesson back out of the other week too, and
    // the workbook is as it was before the bump.
    program.window.mnuUndo->trigger();
    QCOMPARE(program.texts(), before);
    // (The cells written twice keep the look a changed cell gets; their texts are as before.)
    const QStringList undone = program.save();
    QCOMPARE(changedCells(saved, undone, Compare::Texts), QStringList());
    for (const QString& key : changedCells(saved, undone))
        QVERIFY2(expected.contains(key), qPrintable(key + QStringLiteral(" changed, though no command touched it")));
    // Redone after that save: written again.
    program.window.mnuRedo->trigger();
    QCOMPARE(changedCells(bumped, program.save()), QStringList());
}

void TestWeekAcross::bumpThatCannotLeaveTheWeekIsRefused_data()
{
    QTest::addColumn<QString>("week");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("bumpsFirst"); // bumps of the same column that go through first
    QTest::addColumn<QString>("reason");

    QTest::newRow("no next week") << kAfter << QStringLiteral("mnuBumpForward") << 1 << 0
                                  << QStringLiteral("Monday of the week 9-24-2001, which is not in the workbook");
    QTest::newRow("no previous week") << kBefore << QStringLiteral("mnuBumpBack") << 2 << 0
                                      << QStringLiteral("Friday of the week 8-27-2001, which is not in the workbook");
    QTest::newRow("class not in the next week") << kOpen << QStringLiteral("mnuBumpForward") << 3 << 0
                                                << QStringLiteral("The week 9-17-2001 has no class \"Drama\"");
    QTest::newRow("next week's Monday has a lesson") << kOpen << QStringLiteral("mnuBumpForward") << 2 << 0
                                                     << QStringLiteral("Monday of the week 9-17-2001 already has a lesson for Art");
    QTest::newRow("previous week's Friday has a lesson") << kOpen << QStringLiteral("mnuBumpBack") << 2 << 0
                                                         << QStringLiteral("Friday of the week 9-3-2001 already has a lesson for Art");
    // The first bump put Friday's lesson into next Monday, not saved yet: that cell is taken now.
    QTest::newRow("next Monday taken by an unsaved bump") << kOpen << QStringLiteral("mnuBumpForward") << 1 << 1
                                                         << QStringLiteral("Monday of the week 9-17-2001 already has a lesson for Math");
}

void TestWeekAcross::bumpThatCannotLeaveTheWeekIsRefused()
{
    QFETCH(QString, week);
    QFETCH(QString, command);
    QFETCH(int, col);
    QFETCH(int, bumpsFirst);
    QFETCH(QString, reason);
    Program program;
    QVERIFY(program.open(week));
    for (int i = 0; i < bumpsFirst; ++i)
        program.bump(command, col);
    QVERIFY(program.env.messages().records().isEmpty());
    const QList<QStringList> before = program.texts();
    const bool couldUndo = program.window.CommandEnabled(QStringLiteral("mnuUndo"));
    const QByteArray file = program.fileBytes();

    program.bump(command, col);
    QCOMPARE(program.env.messages().records().size(), 1);
    const auto shown = program.env.messages().records().first();
    QVERIFY2(shown.text.contains(reason), qPrintable(shown.text));
    QVERIFY(shown.text.endsWith(QStringLiteral("Nothing was moved.")));
    QCOMPARE(shown.title, QStringLiteral("Bump Lessons"));
    QCOMPARE(program.texts(), before);
    QCOMPARE(program.window.CommandEnabled(QStringLiteral("mnuUndo")), couldUndo);
    QCOMPARE(program.fileBytes(), file);

    // The refused command left no step: one undo per earlier bump takes the week back to as read.
    for (int i = 0; i < bumpsFirst; ++i)
        program.window.mnuUndo->trigger();
    QVERIFY(!program.window.CommandEnabled(QStringLiteral("mnuUndo")));
}

void TestWeekAcross::neighbourChangedSinceTheBumpIsNotWrittenOver()
{
    Program program;
    QVERIFY(program.open(kOpen));
    program.bump(QStringLiteral("mnuBumpForward"), 1);
    QVERIFY(program.env.messages().records().isEmpty());

    // Meanwhile another program writes a lesson into the cell the bump is to fill.
    {
        auto excel = sheet::Application::Create();
        sheet::Workbook& book = excel->Workbooks().Open(program.workbook, false);
        book.Sheets().Item(kAfter).Cells(6, 4).setValue(QStringLiteral("written elsewhere"));
        book.Save();
        excel->Quit();
    }
    const QByteArray file = program.fileBytes();

    program.window.mnuSave->trigger();
    QCOMPARE(program.env.messages().records().size(), 1);
    const auto shown = program.env.messages().records().first();
    QVERIFY2(shown.text.contains(QStringLiteral("The week \"9-17-2001\" in Lessons.xls has changed")),
             qPrintable(shown.text));
    QCOMPARE(shown.title, QStringLiteral("ExelFunctions.SaveExcel"));
    // Nothing of the save was written: neither the open week nor the other week.
    QCOMPARE(program.fileBytes(), file);

    // Undoing the bump leaves nothing for the other week: the open week saves again.
    program.env.messages().clear();
    program.window.mnuUndo->trigger();
    const QStringList saved = program.save();
    QCOMPARE(cellsOf(saved).value(kAfter + QStringLiteral("!D6")).section(u'\t', 0, 0),
             QStringLiteral("written elsewhere"));
    QCOMPARE(cellsOf(saved).value(kOpen + QStringLiteral("!B10")).section(u'\t', 0, 0),
             QStringLiteral("Fractions\\npage 12"));
}

void TestWeekAcross::saveQuestionCoversTheNeighbourChange_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("nextMonday"); // the next week's Math on Monday afterwards
    QTest::newRow("yes saves both weeks") << int(vbYes) << QStringLiteral("Fractions\\npage 12");
    QTest::newRow("no discards both") << int(vbNo) << QString();
}

void TestWeekAcross::saveQuestionCoversTheNeighbourChange()
{
    QFETCH(int, answer);
    QFETCH(QString, nextMonday);
    Program program;
    QVERIFY(program.open(kOpen));
    program.bump(QStringLiteral("mnuBumpForward"), 1);

    // Opening the next week asks about the open one first.
    program.env.messages().script({answer, vbOK});
    QVERIFY(program.open(kAfter));
    QCOMPARE(program.env.messages().records().first().text, QStringLiteral("Do you wish to save the open week?"));
    QCOMPARE(program.grid().TextMatrix(1, 3), QString(nextMonday).replace(QStringLiteral("\\n"), QStringLiteral("\r\n")));
    const QMap<QString, QString> cells = cellsOf(XlsReadBack(program.workbook));
    QCOMPARE(cells.value(kAfter + QStringLiteral("!D6")), nextMonday);
    QCOMPARE(cells.value(kOpen + QStringLiteral("!B6")), answer == vbYes ? QString() : QStringLiteral("m1"));

    // What No discarded does not come back with a later save of another week.
    program.env.messages().clear();
    QCOMPARE(cellsOf(program.save()).value(kAfter + QStringLiteral("!D6")).section(u'\t', 0, 0), nextMonday);
}

void TestWeekAcross::copyWeekToANewDate()
{
    Program program;
    QVERIFY(program.open(kOpen));
    const QStringList before = XlsReadBack(program.workbook);
    // An edit not saved yet goes into the copy.
    program.grid().SetRow(2);
    program.grid().SetCol(1);
    program.window.mnuDeleteCell->trigger();
    const QList<QStringList> shown = program.texts();

    program.env.messages().script({vbOK, vbNo});
    QVERIFY(!program.copyTo(QDate(2001, 9, 24)));
    QCOMPARE(program.env.messages().records().size(), 2);
    QCOMPARE(program.env.messages().records().at(0).text, QStringLiteral("9-24-2001 Created."));
    QCOMPARE(program.env.messages().records().at(1).text, QStringLiteral("Do you wish to save the open week?"));

    // The copy is open now, as the grid showed the week; it has nothing to undo.
    QCOMPARE(program.window.OpenWeekName(), QStringLiteral("9-24-2001"));
    QCOMPARE(program.texts(), shown);
    QVERIFY(!program.window.CommandEnabled(QStringLiteral("mnuUndo")));

    // In the file: a new sheet holding the week as shown; every cell of the other sheets as before
    // (the open week's edit was not saved: No).
    const QStringList after = XlsReadBack(program.workbook);
    QCOMPARE(XlsSheetNames(after).size(), 4);
    QVERIFY(XlsSheetNames(after).contains(QStringLiteral("9-24-2001")));
    const QMap<QString, QString> cells = cellsOf(after);
    for (int r = 0; r < shown.size(); ++r) {
        for (int c = 0; c < shown[r].size(); ++c) {
            const QString address = QStringLiteral("9-24-2001!%1%2").arg(QChar(u'A' + c)).arg(r + 5);
            QCOMPARE(cells.value(address), QString(shown[r][c]).replace(QStringLiteral("\r\n"), QStringLiteral("\\n")));
        }
    }
    QCOMPARE(cells.value(QStringLiteral("9-24-2001!B1")), QStringLiteral("Ms Rivers"));
    QStringList others;
    for (const QString& key : changedCells(before, after)) {
        if (!key.startsWith(QStringLiteral("9-24-2001!")))
            others << key;
    }
    QCOMPARE(others, QStringList());
}

void TestWeekAcross::copyWeekToAnExistingWeekIsRefused()
{
    Program program;
    QVERIFY(program.open(kOpen));
    const QByteArray file = program.fileBytes();
    const QList<QStringList> shown = program.texts();

    frmCopyWeek* dialog = program.copyTo(QDate(2001, 9, 17));
    QCOMPARE(program.env.messages().records().size(), 1);
    QCOMPARE(program.env.messages().records().first().text, QStringLiteral("This week already exists"));
    QCOMPARE(program.env.messages().records().first().title, QStringLiteral("Copy Week To"));
    QCOMPARE(program.fileBytes(), file);
    QCOMPARE(program.window.OpenWeekName(), kOpen);
    QCOMPARE(program.texts(), shown);
    // The dialog stays, for another date.
    QVERIFY(dialog);
    QVERIFY(dialog->Command1->isEnabled());
}

void TestWeekAcross::copyAfterTheWeekWasClosedIsRefused()
{
    Program program;
    QVERIFY(program.open(kOpen));
    program.window.mnuCopyWeek->trigger();
    frmCopyWeek* dialog = ShownWindow<frmCopyWeek>();
    QVERIFY(dialog && dialog->Calendar1);
    // The dialog stays open while the week is closed (deleted in Delete Week, say).
    program.window.CloseOpenWeek();
    program.window.WeekClosed();
    QVERIFY(!program.window.CommandEnabled(QStringLiteral("mnuCopyWeek")));
    const QByteArray file = program.fileBytes();

    dialog->Calendar1->setProperty("Value", QDate(2001, 9, 24));
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    QCOMPARE(program.env.messages().records().size(), 1);
    QCOMPARE(program.env.messages().records().first().text,
             QStringLiteral("No week is open, so there is nothing to copy."));
    QCOMPARE(program.fileBytes(), file);
}

QTEST_MAIN(TestWeekAcross)
#include "tst_weekacross.moc"
