// Undo and redo of lesson edits on the real main window: a cell's edit session, cut, paste and
// delete contents are one step each, and the steps belong to the week that is open.

#include "OpenWeekWindow.h"

#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"
#include "app/frmMain.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using Texts = QList<QStringList>;

// The main window with a small week (rows 0..4, columns 0..3).
struct Program : OpenWeekWindow
{
    // Five rows and four columns: rows 1..4 and columns 1..3 hold lessons "r<row>c<col>", and row
    // 0 and column 0 stay empty.
    Program()
        : OpenWeekWindow(5, 4)
    {
    }

    // Takes every cell, including row 0 and column 0, so a change anywhere in the grid makes a
    // comparison fail.
    Texts texts()
    {
        Texts all;
        for (int r = 0; r < grid().Rows(); ++r) {
            QStringList row;
            for (int c = 0; c < grid().Cols(); ++c)
                row << grid().TextMatrix(r, c);
            all << row;
        }
        return all;
    }
    // Undo and Redo from the keyboard, on the grid.
    void undoKey() { QTest::keyClick(&grid(), Qt::Key_Z, Qt::ControlModifier); }
    // The keys go to the grid widget itself, so these checks test the menu shortcuts as the grid
    // receives them, not direct calls to the actions.
    void redoKey() { QTest::keyClick(&grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
};

// The four ways a cell's edit session can end; each must commit the typed text as a single undo
// step.
enum class SessionEnd
{
    ClickElsewhere,
    Escape,
    Tab,
    MoveCurrentCell,
};

} // namespace
// Registering the enum lets QTest::addColumn and QFETCH carry it as test data.
Q_DECLARE_METATYPE(SessionEnd)

class TestGridUndo : public QObject
{
    Q_OBJECT

private slots:
    void nothingToUndoAtFirst();
    void editSessionIsOneStep_data();
    void editSessionIsOneStep();
    void sessionThatChangedNothingLeavesNoStep();
    void blockCommandIsOneStep_data();
    void blockCommandIsOneStep();
    void newEditDropsTheRedoStep();
    void openingAnotherWeekClearsTheSteps();
    void bumpMovesOneClassColumn_data();
    void bumpMovesOneClassColumn();
    void bumpOutOfTheWeekIsRefused_data();
    void bumpOutOfTheWeekIsRefused();
};

// With no week open, both Undo and Redo are disabled, and their shortcuts are checked here.
void TestGridUndo::nothingToUndoAtFirst()
{
    TestEnvironment env;
    frmMain window;
    QVERIFY(!window.CommandEnabled(QStringLiteral("mnuUndo")));
    QVERIFY(!window.CommandEnabled(QStringLiteral("mnuRedo")));
    QCOMPARE(window.mnuUndo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(window.mnuRedo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
}

void TestGridUndo::editSessionIsOneStep_data()
{
    QTest::addColumn<SessionEnd>("end");
    QTest::addColumn<QString>("typed");
    // Escape drops the key typed last: the cell lags one key behind the editor.
    QTest::newRow("click elsewhere") << SessionEnd::ClickElsewhere << QStringLiteral("r2c2xyz");
    QTest::newRow("escape") << SessionEnd::Escape << QStringLiteral("r2c2xy");
    QTest::newRow("tab") << SessionEnd::Tab << QStringLiteral("r2c2xyz");
    QTest::newRow("current cell moved") << SessionEnd::MoveCurrentCell << QStringLiteral("r2c2xyz");
}

// The session starts on cell (2,2), which holds "r2c2", and "xyz" is typed, so a committed session
// leaves "r2c2xyz".
void TestGridUndo::editSessionIsOneStep()
{
    QFETCH(SessionEnd, end);
    QFETCH(QString, typed);
    Program program;
    const Texts before = program.texts();

    program.doubleClick(2, 2);
    QVERIFY(program.editor().isVisible());
    QTest::keyClicks(&program.editor(), QStringLiteral("xyz"));
    switch (end) {
    case SessionEnd::ClickElsewhere:
        // Cell (4,3) lies inside the 5 x 4 grid, so the click lands on another cell and ends the
        // session.
        program.click(4, 3);
        break;
    case SessionEnd::Escape:
        QTest::keyClick(&program.editor(), Qt::Key_Escape);
        break;
    case SessionEnd::Tab:
        QTest::keyClick(&program.editor(), Qt::Key_Tab);
        break;
    case SessionEnd::MoveCurrentCell:
        // The current cell is moved in code rather than with the mouse, so the session has to end
        // without any input event.
        program.grid().SetRow(4);
        // Keeping the step leaves the current cell where it was moved to.
        QCOMPARE(program.grid().Row(), 4);
        break;
    }
    QVERIFY(!program.editor().isVisible());
    QCOMPARE(program.grid().TextMatrix(2, 2), typed);
    const Texts after = program.texts();
    QVERIFY(program.window.CommandEnabled(QStringLiteral("mnuUndo")));

    // Three keys, one step: a single undo takes the whole session back.
    program.undoKey();
    QCOMPARE(program.texts(), before);
    // After one undo nothing is left to undo, which shows that the three keys made exactly one
    // step.
    QVERIFY(!program.window.CommandEnabled(QStringLiteral("mnuUndo")));
    QVERIFY(program.window.CommandEnabled(QStringLiteral("mnuRedo")));
    program.redoKey();
    QCOMPARE(program.texts(), after);
}

// Typing a key and then erasing it gives back the original text, so ending the session must record
// no step.
void TestGridUndo::sessionThatChangedNothingLeavesNoStep()
{
    Program program;
    program.doubleClick(3, 1);
    QTest::keyClicks(&program.editor(), QStringLiteral("q"));
    QTest::keyClick(&program.editor(), Qt::Key_Backspace);
    program.click(1, 1);
    QCOMPARE(program.grid().TextMatrix(3, 1), QStringLiteral("r3c1"));
    QVERIFY(!program.window.CommandEnabled(QStringLiteral("mnuUndo")));
}

void TestGridUndo::blockCommandIsOneStep_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<Texts>("expected");

    // Builds the expected 5 x 4 grid: row 0 and column 0 empty, every other cell "r<row>c<col>",
    // and then the given cells set to the given texts.
    const auto week = [](std::initializer_list<std::pair<std::pair<int, int>, QString>> cells) {
        Texts texts{{QString(), QString(), QString(), QString()}};
        for (int r = 1; r < 5; ++r) {
            QStringList row{QString()};
            for (int c = 1; c < 4; ++c)
                row << QStringLiteral("r%1c%2").arg(r).arg(c);
            texts << row;
        }
        for (const auto& [cell, text] : cells)
            texts[cell.first][cell.second] = text;
        return texts;
    };
    // The block is rows 2..3 x columns 1..2 (for paste: its top-left cell).
    QTest::newRow("cut") << QStringLiteral("mnuCut") << QString()
                         << week({{{2, 1}, {}}, {{2, 2}, {}}, {{3, 1}, {}}, {{3, 2}, {}}});
    QTest::newRow("delete contents") << QStringLiteral("mnuDeleteCell") << QString()
                                     << week({{{2, 1}, {}}, {{2, 2}, {}}, {{3, 1}, {}}, {{3, 2}, {}}});
    // In the clipboard text a tab separates cells, CR LF ends a row, and a ^ inside a cell comes
    // out as a CR LF line break, as the expected "b\r\nc" shows.
    QTest::newRow("paste two rows, one with a line break")
        << QStringLiteral("mnuPaste") << QStringLiteral("a\tb^c\t\r\nd\t\r\n")
        << week({{{3, 2}, QStringLiteral("a")}, {{3, 3}, QStringLiteral("b\r\nc")}, {{4, 2}, QStringLiteral("d")}});
}

void TestGridUndo::blockCommandIsOneStep()
{
    QFETCH(QString, command);
    QFETCH(QString, clipboard);
    QFETCH(Texts, expected);
    Program program;
    const Texts before = program.texts();
    // An empty clipboard column means the command does not read the clipboard, so whatever the
    // clipboard holds is left as it is.
    if (!clipboard.isEmpty())
        QGuiApplication::clipboard()->setText(clipboard);
    // The current cell is (2,1) and the block reaches to (3,2).
    program.select(2, 1, 3, 2);

    // The command column holds an action's object name, so each row triggers a different Edit menu
    // action.
    program.window.findChild<QAction*>(command)->trigger();
    QCOMPARE(program.texts(), expected);

    // Undo, redo and a second undo show that the step can be taken back, applied again and taken
    // back again.
    program.window.mnuUndo->trigger();
    QCOMPARE(program.texts(), before);
    program.window.mnuRedo->trigger();
    QCOMPARE(program.texts(), expected);
    program.window.mnuUndo->trigger();
    QCOMPARE(program.texts(), before);
}

// After an undo, Redo is available; a new delete must discard that redo step.
void TestGridUndo::newEditDropsTheRedoStep()
{
    Program program;
    program.select(1, 1, 1, 1);
    program.window.mnuDeleteCell->trigger();
    program.window.mnuUndo->trigger();
    QVERIFY(program.window.CommandEnabled(QStringLiteral("mnuRedo")));
    program.select(4, 3, 4, 3);
    program.window.mnuDeleteCell->trigger();
    QVERIFY(!program.window.CommandEnabled(QStringLiteral("mnuRedo")));
    // The first delete stays undone, and the second one, on cell (4,3), stands.
    QCOMPARE(program.grid().TextMatrix(1, 1), QStringLiteral("r1c1"));
    QCOMPARE(program.grid().TextMatrix(4, 3), QString());
}

// Announcing another week clears all steps. Both the key and the menu action then do nothing, so
// cell (1,1), emptied before the switch, stays empty.
void TestGridUndo::openingAnotherWeekClearsTheSteps()
{
    Program program;
    program.select(1, 1, 1, 1);
    program.window.mnuDeleteCell->trigger();
    program.window.WeekOpened(QStringLiteral("9-17-2001"));
    QVERIFY(!program.window.CommandEnabled(QStringLiteral("mnuUndo")));
    program.undoKey();
    program.window.mnuUndo->trigger();
    QCOMPARE(program.grid().TextMatrix(1, 1), QString());
}

// Each row gives class column 2 for days 1..4 before the bump, and the same column after it.
void TestGridUndo::bumpMovesOneClassColumn_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("column"); // class column 2, days 1..4, before
    QTest::addColumn<QStringList>("moved");  // the same column after the bump

    const QString twoLines = QStringLiteral("Fractions\r\npage 12");
    // Forward: every lesson moves one day later. The last day is empty, so no lesson leaves the
    // week, and the two-line lesson moves as a single cell.
    QTest::newRow("forward, a two-line lesson moves whole")
        << QStringLiteral("mnuBumpForward") << QStringList{twoLines, QStringLiteral("b"), QString(), QString()}
        << QStringList{QString(), twoLines, QStringLiteral("b"), QString()};
    // Back: every lesson moves one day earlier. Day 1 is empty, so nothing leaves the week, and
    // the gap on day 3 moves to day 2.
    QTest::newRow("back, a gap moves along")
        << QStringLiteral("mnuBumpBack") << QStringList{QString(), QStringLiteral("b"), QString(), QStringLiteral("d")}
        << QStringList{QStringLiteral("b"), QString(), QStringLiteral("d"), QString()};
}

void TestGridUndo::bumpMovesOneClassColumn()
{
    QFETCH(QString, command);
    QFETCH(QStringList, column);
    QFETCH(QStringList, moved);
    Program program;
    for (int day = 0; day < 4; ++day)
        program.grid().SetTextMatrix(day + 1, 2, column[day]);
    const Texts before = program.texts();
    // The expected grid is the one before the bump with only column 2 replaced.
    Texts expected = before;
    for (int day = 0; day < 4; ++day)
        expected[day + 1][2] = moved[day];
    // The current cell chooses the class column. The data show that the whole column moves,
    // including day 1, even though the current row is 3.
    program.grid().SetRow(3);
    program.grid().SetCol(2);

    program.window.findChild<QAction*>(command)->trigger();
    QCOMPARE(program.texts(), expected); // the other classes stay where they are
    program.undoKey();
    QCOMPARE(program.texts(), before);
    program.redoKey();
    QCOMPARE(program.texts(), expected);
}

// Ctrl+] and Ctrl+[ are sent to the grid. leavingDay is the day whose lesson would be pushed out
// of the week: day 4 going forward, day 1 going back.
void TestGridUndo::bumpOutOfTheWeekIsRefused_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("leavingDay");
    QTest::newRow("forward past the last day") << int(Qt::Key_BracketRight) << 4;
    QTest::newRow("back before the first day") << int(Qt::Key_BracketLeft) << 1;
}

void TestGridUndo::bumpOutOfTheWeekIsRefused()
{
    QFETCH(int, key);
    QFETCH(int, leavingDay);
    Program program;
    program.grid().SetRow(2);
    program.grid().SetCol(1);
    const Texts before = program.texts();
    // Column 1 of a fresh Program holds a lesson on every day, so the bump really would push a
    // lesson out of the week.
    QVERIFY(!before[leavingDay][1].isEmpty());

    QTest::keyClick(&program.grid(), Qt::Key(key), Qt::ControlModifier);
    // The message sink records what the program shows. Exactly one message, and no change to the
    // grid, shows the bump was refused as a whole.
    QCOMPARE(program.env.messages().records().size(), 1);
    QVERIFY(program.env.messages().records().first().text.contains(QStringLiteral("Nothing was moved")));
    QCOMPARE(program.texts(), before);
    // A refused bump must leave no undo step.
    QVERIFY(!program.window.CommandEnabled(QStringLiteral("mnuUndo")));
}

QTEST_MAIN(TestGridUndo)
#include "tst_gridundo.moc"
