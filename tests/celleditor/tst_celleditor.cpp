// The cell editor floating over the week grid and the Edit menu's block commands, on the real main
// window with its real grid, editor and system clipboard.

#include "OpenWeekWindow.h"

#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"
#include "app/frmMain.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

namespace {

// The main window with a small week (rows 0..5, columns 0..4) whose row heights and column widths
// have been fitted to the texts.
struct Program : OpenWeekWindow
{
    // Fits row heights and column widths once at start, so that later measurements in the tests
    // are compared against a fitted grid rather than the defaults.
    Program()
        : OpenWeekWindow(6, 5)
    {
        FlexFunctions::AdjustFlexGridRowHeight(grid(), measure(), true);
        FlexFunctions::AdjustWidth(grid());
    }

    // The hidden text box that AdjustFlexGridRowHeight is given to measure cell texts.
    QPlainTextEdit& measure() { return *window.txtDummy; }
    // One text line's height in twips, read from the grid's Tag. In these tests a row's height is
    // one more line than its text has: a cell of one line gives 2 lines, two lines give 3, three
    // lines give 4.
    int lineHeight() { return qRound(grid().Tag().toDouble()); }

    // Converts twips to on-screen pixels by dividing by the grid's twips per pixel; for example,
    // at 15 twips per pixel 1500 twips is 100 pixels.
    int pixelsX(int twips) { return qRound(twips / grid().TwipsPerPixelX()); }
    int pixelsY(int twips) { return qRound(twips / grid().TwipsPerPixelY()); }
};

// Raw text/plain bytes, so TAB, CR LF and "^" are compared exactly; it gives an empty array when
// the clipboard holds no data.
QByteArray clipboardBytes()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(QStringLiteral("text/plain")) : QByteArray();
}

} // namespace

// Every test builds its own Program, so grid text and sizes never carry over between tests, but
// the system clipboard is shared by all of them.
class TestCellEditor : public QObject
{
    Q_OBJECT

private slots:
    void doubleClickOpensEditorOverTheCell();
    void doubleClickOnHeaderOpensNothing();
    void keyboardOpensEditor_data();
    void keyboardOpensEditor();
    void caretNeverGetsIn();
    void escapeLeavesTextBeforeTheLastKey();
    void leavingTheCellWritesTheWholeText();
    void scrollingWritesBackAndFocusesGrid();
    void editorWidensWithLongLine();
    void tabMovesOnInsteadOfTyping();
    void tabWritesBackAndGoesToTheNextLessonCell_data();
    void tabWritesBackAndGoesToTheNextLessonCell();
    void commandWritesOpenEditorBackFirst();
    void copyPutsCellBlockText_data();
    void copyPutsCellBlockText();
    void pasteFillsBlockWithLineBreaks();
    void pasteEdgeCases_data();
    void pasteEdgeCases();
    void cutCopiesEmptiesAndRemeasures();
    void selectAllLeavesHeaderAndDayColumn();
    void deleteContentsEmptiesAndRemeasures();
};

void TestCellEditor::doubleClickOpensEditorOverTheCell()
{
    Program program;
    // The cell stores CR LF while the editor shows plain LF, with the caret at the end of the
    // text.
    program.grid().SetTextMatrix(2, 3, QStringLiteral("x\r\ny"));
    program.doubleClick(2, 3);

    QPlainTextEdit& editor = program.editor();
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.toPlainText(), QStringLiteral("x\ny"));
    QVERIFY(editor.textCursor().atEnd());
    // The editor is at least 1500 by 1000 twips; the pixel allowance absorbs rounding in pixelsX
    // and pixelsY.
    QVERIFY(editor.width() >= program.pixelsX(1500) - 1);
    QVERIFY(editor.height() >= program.pixelsY(1000) - 1);
    const QRect cell = program.grid().visualRect(program.grid().model()->index(2, 3));
    const QPoint cellTopLeft = program.grid().viewport()->mapToGlobal(cell.topLeft());
    const QPoint editorTopLeft = editor.mapToGlobal(QPoint(0, 0));
    // A two-pixel allowance covers frame and border offsets between the editor's corner and the
    // cell's corner.
    QVERIFY2((cellTopLeft - editorTopLeft).manhattanLength() <= 2,
             qPrintable(QStringLiteral("cell at %1,%2, editor at %3,%4")
                            .arg(cellTopLeft.x()).arg(cellTopLeft.y()).arg(editorTopLeft.x()).arg(editorTopLeft.y())));
}

// Row 0 is the header and column 0 the day column; neither opens the editor.
void TestCellEditor::doubleClickOnHeaderOpensNothing()
{
    Program program;
    program.doubleClick(0, 2);
    QVERIFY(program.editor().isHidden());
    program.doubleClick(3, 0);
    QVERIFY(program.editor().isHidden());
}

void TestCellEditor::keyboardOpensEditor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opens");
    QTest::newRow("F2") << int(Qt::Key_F2) << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("a letter") << int(Qt::Key_A) << false;
}

void TestCellEditor::keyboardOpensEditor()
{
    QFETCH(int, key);
    QFETCH(bool, opens);
    Program program;
    program.select(4, 3, 4, 3);
    program.grid().setFocus();
    QTest::keyClick(&program.grid(), Qt::Key(key));

    QCOMPARE(!program.editor().isHidden(), opens);
    // The cell's text is unchanged whichever key was pressed, so a letter neither opens the editor
    // nor overwrites the cell.
    QCOMPARE(program.grid().TextMatrix(4, 3), QStringLiteral("r4c3"));
    if (opens) {
        QCOMPARE(program.editor().toPlainText(), QStringLiteral("r4c3"));
        // Typing, then Tab away: the whole text is in the cell.
        QTest::keyClicks(&program.editor(), QStringLiteral("!?"));
        // Giving the grid the focus with TabFocusReason is what makes the editor close and write
        // its text back.
        program.grid().setFocus(Qt::TabFocusReason);
        QVERIFY(program.editor().isHidden());
        QCOMPARE(program.grid().TextMatrix(4, 3), QStringLiteral("r4c3!?"));
    }
}

// "^" is the in-cell line-break marker on the clipboard (copy turns "x\r\ny" into "x^y"), so it is
// removed from typed and inserted text alike.
void TestCellEditor::caretNeverGetsIn()
{
    Program program;
    program.grid().SetTextMatrix(1, 1, QString());
    program.doubleClick(1, 1);
    QTest::keyClicks(&program.editor(), QStringLiteral("a^b"));
    QCOMPARE(program.editor().toPlainText(), QStringLiteral("ab"));
    // Text that arrives without typing (a paste into the editor) loses its "^" too.
    program.editor().insertPlainText(QStringLiteral("c^^d\ne^"));
    QCOMPARE(program.editor().toPlainText(), QStringLiteral("abcd\ne"));

    program.click(4, 4);
    // Leaving the cell writes the editor's LF line breaks back as CR LF.
    QCOMPARE(program.grid().TextMatrix(1, 1), QStringLiteral("abcd\r\ne"));
}

void TestCellEditor::escapeLeavesTextBeforeTheLastKey()
{
    Program program;
    program.grid().SetTextMatrix(3, 2, QString());
    program.doubleClick(3, 2);
    QTest::keyClicks(&program.editor(), QStringLiteral("abc"));
    // The cell is updated on each key down with the text before that key, so after "abc" and
    // Escape it holds "ab". Escape hides the editor without writing the last character and gives
    // the focus back to the grid.
    QTest::keyClick(&program.editor(), Qt::Key_Escape);

    QVERIFY(program.editor().isHidden());
    QCOMPARE(program.grid().TextMatrix(3, 2), QStringLiteral("ab"));
    QVERIFY(program.grid().hasFocus());
}

void TestCellEditor::leavingTheCellWritesTheWholeText()
{
    Program program;
    program.grid().SetTextMatrix(2, 2, QString());
    program.doubleClick(2, 2);
    QTest::keyClicks(&program.editor(), QStringLiteral("abcdefghij"));
    QTest::keyClick(&program.editor(), Qt::Key_Return);
    QTest::keyClicks(&program.editor(), QStringLiteral("klmnopqrstuvwxyz1234")); // 20 characters
    // While the editor is open, the cell lags one character behind, because the last key down saw
    // the text before the "4".
    QCOMPARE(program.grid().TextMatrix(2, 2), QStringLiteral("abcdefghij\r\nklmnopqrstuvwxyz123"));

    program.click(5, 4);
    QVERIFY(program.editor().isHidden());
    QCOMPARE(program.grid().TextMatrix(2, 2), QStringLiteral("abcdefghij\r\nklmnopqrstuvwxyz1234"));
    QCOMPARE(program.grid().TextMatrix(5, 4), QStringLiteral("r5c4"));
    // The editor lost the focus: rows and columns are measured again.
    QCOMPARE(program.grid().RowHeight(2), 3 * program.lineHeight());
    // At least 75 twips a character, and wide enough for the line in the grid's font.
    QVERIFY(program.grid().ColWidth(2) >= 1500);
    QVERIFY(program.grid().columnWidth(2) >
            program.grid().fontMetrics().horizontalAdvance(QStringLiteral("klmnopqrstuvwxyz1234")));
}

// Sixty rows give the vertical scroll bar a range. Moving it closes the editor, writes "new" into
// the cell and focuses the grid.
void TestCellEditor::scrollingWritesBackAndFocusesGrid()
{
    Program program;
    program.grid().SetRows(60);
    program.doubleClick(1, 1);
    QTest::keyClicks(&program.editor(), QStringLiteral("new"));
    QScrollBar* bar = program.grid().verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());

    QVERIFY(program.editor().isHidden());
    QCOMPARE(program.grid().TextMatrix(1, 1), QStringLiteral("r1c1new"));
    QVERIFY(program.grid().hasFocus());
}

void TestCellEditor::editorWidensWithLongLine()
{
    Program program;
    program.grid().SetTextMatrix(1, 1, QString());
    program.doubleClick(1, 1);
    const int startWidth = program.editor().width();
    const QString line = QStringLiteral("a line much wider than the editor it is typed into");
    QTest::keyClicks(&program.editor(), line);

    // The last key down measured the text before the last character.
    const QFontMetrics metrics(program.editor().font());
    // The last key down measured the text before the final character, plus 130 twips. The editor
    // width is that measurement times 1.1, so 2000 measured twips set 2200 twips, converted to
    // pixels.
    const double measured = metrics.horizontalAdvance(line.chopped(1)) * program.grid().TwipsPerPixelX() + 130;
    // The text must exceed the 1500-twip minimum, or else the minimum, not the measurement, would
    // decide the width.
    QVERIFY(measured > 1500);
    QCOMPARE(program.editor().width(), program.pixelsX(int(measured * 1.1)));
    QVERIFY(program.editor().width() > startWidth);
}

// Tab is taken as navigation, so no TAB character reaches either the editor or the cell.
void TestCellEditor::tabMovesOnInsteadOfTyping()
{
    Program program;
    program.doubleClick(2, 1);
    QTest::keyClick(&program.editor(), Qt::Key_Tab);
    QVERIFY(!program.editor().toPlainText().contains(u'\t'));
    QVERIFY(!program.grid().TextMatrix(2, 1).contains(u'\t'));
}

void TestCellEditor::tabWritesBackAndGoesToTheNextLessonCell_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextCol");
    // Lesson cells are rows 1 to 5 (days) and columns 1 to 4 (classes). Tab past column 4 wraps to
    // column 1 of the next day, and Shift+Tab before column 1 wraps to column 4 of the day before.
    // The first and last lesson cells stay where they are.
    QTest::newRow("next class") << 2 << 1 << false << 2 << 2;
    QTest::newRow("end of a day wraps to the next day") << 2 << 4 << false << 3 << 1;
    QTest::newRow("Friday's last class stays") << 5 << 4 << false << 5 << 4;
    QTest::newRow("Shift+Tab, previous class") << 2 << 3 << true << 2 << 2;
    QTest::newRow("Shift+Tab wraps to the day before") << 3 << 1 << true << 2 << 4;
    QTest::newRow("Shift+Tab on Monday's first class stays") << 1 << 1 << true << 1 << 1;
}

void TestCellEditor::tabWritesBackAndGoesToTheNextLessonCell()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(bool, backwards);
    QFETCH(int, nextRow);
    QFETCH(int, nextCol);
    Program program;
    program.doubleClick(row, col);
    QTest::keyClicks(&program.editor(), QStringLiteral("!"));
    QTest::keyClick(&program.editor(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                    backwards ? Qt::ShiftModifier : Qt::NoModifier);

    QVERIFY(program.editor().isHidden());
    QCOMPARE(program.grid().TextMatrix(row, col), QStringLiteral("r%1c%2!").arg(row).arg(col));
    QCOMPARE(program.grid().Row(), nextRow);
    QCOMPARE(program.grid().Col(), nextCol);
    QVERIFY(program.grid().hasFocus());
    // The keyboard goes on editing there.
    QTest::keyClick(&program.grid(), Qt::Key_F2);
    QVERIFY(program.editor().isVisible());
    // F2 opens the cell reached; when the cursor stayed put, that cell already holds the "!" just
    // written.
    QCOMPARE(program.editor().toPlainText(), QStringLiteral("r%1c%2").arg(nextRow).arg(nextCol) +
                                                 (nextRow == row && nextCol == col ? QStringLiteral("!") : QString()));
}

void TestCellEditor::commandWritesOpenEditorBackFirst()
{
    Program program;
    program.doubleClick(1, 1);
    QTest::keyClicks(&program.editor(), QStringLiteral("XYZ"));
    // Select All moves the current cell while the editor is open: the text still lands in (1, 1).
    program.window.mnuSelectAll->trigger();
    QVERIFY(program.editor().isHidden());
    QCOMPARE(program.grid().TextMatrix(1, 1), QStringLiteral("r1c1XYZ"));
    // (1, 2) is untouched, showing that the text was written before Select All moved the current
    // cell.
    QCOMPARE(program.grid().TextMatrix(1, 2), QStringLiteral("r1c2"));
}

void TestCellEditor::copyPutsCellBlockText_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    // Both directions of dragging must give the same normalised block.
    QTest::newRow("selected from the top-left") << QPoint(1, 1) << QPoint(2, 2);
    QTest::newRow("selected from the bottom-right") << QPoint(2, 2) << QPoint(1, 1);
}

void TestCellEditor::copyPutsCellBlockText()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    Program program;
    FlexGrid& grid = program.grid();
    grid.SetTextMatrix(1, 1, QStringLiteral("x\r\ny"));
    grid.SetTextMatrix(1, 2, QStringLiteral("B"));
    grid.SetTextMatrix(2, 1, QStringLiteral("C"));
    grid.SetTextMatrix(2, 2, QStringLiteral("D"));
    program.select(start.y(), start.x(), end.y(), end.x());

    program.window.mnuCopy->trigger();
    // Each cell is followed by TAB and each row ends in CR LF, with CR LF inside a cell turned
    // into "^"; copying leaves the grid text unchanged.
    QCOMPARE(clipboardBytes(), QByteArray("x^y\tB\t\r\nC\tD\t\r\n"));
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("x\r\ny"));
}

void TestCellEditor::pasteFillsBlockWithLineBreaks()
{
    Program program;
    // The clipboard text is the format that copy produces, pasted with its top-left at (2, 3).
    QGuiApplication::clipboard()->setText(QStringLiteral("x^y\tB\t\r\nC\tD\t\r\n"));
    program.select(2, 3, 2, 3);

    program.window.mnuPaste->trigger();
    FlexGrid& grid = program.grid();
    QCOMPARE(grid.TextMatrix(2, 3), QStringLiteral("x\r\ny"));
    QCOMPARE(grid.TextMatrix(2, 4), QStringLiteral("B"));
    QCOMPARE(grid.TextMatrix(3, 3), QStringLiteral("C"));
    QCOMPARE(grid.TextMatrix(3, 4), QStringLiteral("D"));
    // Cells outside the two-by-two block keep their texts.
    QCOMPARE(grid.TextMatrix(2, 2), QStringLiteral("r2c2"));
    QCOMPARE(grid.TextMatrix(4, 3), QStringLiteral("r4c3"));
    // "x^y" became two lines, so row 2 is measured again at 3 line heights, and no message is
    // recorded.
    QCOMPARE(grid.RowHeight(2), 3 * program.lineHeight());
    QVERIFY(program.env.messages().records().isEmpty());
}

void TestCellEditor::pasteEdgeCases_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QPoint>("anchor"); // (column, row)
    QTest::addColumn<QStringList>("changes"); // "row,col=text" for every cell that changes

    // Text without both a TAB and a CR LF is not taken as a block and changes nothing.
    QTest::newRow("word without TAB and CR LF") << QStringLiteral("word") << QPoint(2, 2) << QStringList();
    QTest::newRow("word with TAB, no CR LF") << QStringLiteral("word\t") << QPoint(2, 2) << QStringList();
    QTest::newRow("word with CR LF, no TAB") << QStringLiteral("word\r\n") << QPoint(2, 2) << QStringList();
    QTest::newRow("word with TAB and CR LF") << QStringLiteral("word\t\r\n") << QPoint(2, 2)
                                             << QStringList{QStringLiteral("2,2=word")};
    // Anchored at the last column, only the first field of each line fits; "b" and "d" are
    // dropped.
    QTest::newRow("block at the last column")
        << QStringLiteral("a\tb\t\r\nc\td\t\r\n") << QPoint(4, 1)
        << QStringList{QStringLiteral("1,4=a"), QStringLiteral("2,4=c")};
    // Anchored at the last row, only the first clipboard line fits; "c" and "d" are dropped.
    QTest::newRow("block at the last row")
        << QStringLiteral("a\tb\t\r\nc\td\t\r\n") << QPoint(1, 5)
        << QStringList{QStringLiteral("5,1=a"), QStringLiteral("5,2=b")};
    QTest::newRow("empty field empties its cell")
        << QStringLiteral("\tkeep\t\r\n") << QPoint(1, 3)
        << QStringList{QStringLiteral("3,1="), QStringLiteral("3,2=keep")};
}

void TestCellEditor::pasteEdgeCases()
{
    QFETCH(QString, clipboard);
    QFETCH(QPoint, anchor);
    QFETCH(QStringList, changes);
    Program program;
    FlexGrid& grid = program.grid();
    QGuiApplication::clipboard()->setText(clipboard);
    program.select(anchor.y(), anchor.x(), anchor.y(), anchor.x());

    program.window.mnuPaste->trigger();
    // Pasting never adds rows or columns, however far the block reaches past the grid.
    QCOMPARE(grid.Rows(), 6);
    QCOMPARE(grid.Cols(), 5);
    for (int r = 1; r < 6; ++r) {
        for (int c = 1; c < 5; ++c) {
            QString expected = QStringLiteral("r%1c%2").arg(r).arg(c);
            for (const QString& change : changes) {
                // The "row,col=" prefix picks the expected text; what follows "=" replaces the
                // default "r<row>c<col>".
                if (change.startsWith(QStringLiteral("%1,%2=").arg(r).arg(c)))
                    expected = change.section(u'=', 1);
            }
            QCOMPARE(grid.TextMatrix(r, c), expected);
        }
    }
    QVERIFY(program.env.messages().records().isEmpty());
}

void TestCellEditor::cutCopiesEmptiesAndRemeasures()
{
    Program program;
    FlexGrid& grid = program.grid();
    grid.SetTextMatrix(3, 2, QStringLiteral("one\r\ntwo\r\nthree"));
    FlexFunctions::AdjustFlexGridRowHeight(grid, program.measure(), true);
    // Three lines make row 3 four line heights tall before the cut.
    QCOMPARE(grid.RowHeight(3), 4 * program.lineHeight());
    program.select(3, 2, 4, 3);

    program.window.mnuCut->trigger();
    // Cut puts the same text on the clipboard that copy would, including "^" for the line breaks.
    QCOMPARE(clipboardBytes(), QByteArray("one^two^three\tr3c3\t\r\nr4c2\tr4c3\t\r\n"));
    for (int r = 3; r <= 4; ++r)
        for (int c = 2; c <= 3; ++c)
            QCOMPARE(grid.TextMatrix(r, c), QString());
    QCOMPARE(grid.TextMatrix(3, 1), QStringLiteral("r3c1"));
    QCOMPARE(grid.TextMatrix(5, 2), QStringLiteral("r5c2"));
    // After emptying the block, row 3 is measured again and shrinks back to 2 line heights.
    QCOMPARE(grid.RowHeight(3), 2 * program.lineHeight());
}

void TestCellEditor::selectAllLeavesHeaderAndDayColumn()
{
    Program program;
    FlexGrid& grid = program.grid();
    grid.SetRows(40);
    program.select(30, 2, 30, 2);
    // The view must be scrolled down first, so the test can show that Select All scrolls it back.
    QVERIFY(grid.TopRow() > 0);

    program.window.mnuSelectAll->trigger();
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(grid.Col(), 1);
    QCOMPARE(grid.RowSel(), 39);
    // Select All covers rows 1 to Rows - 1 and columns 1 to Cols - 1, here 1 to 39 and 1 to 4,
    // leaving row 0 and column 0 unselected.
    QCOMPARE(grid.ColSel(), 4);
    QCOMPARE(grid.TopRow(), 1); // scrolled back up to Monday; the header row never scrolls
    const QItemSelectionModel* selection = grid.selectionModel();
    for (int r = 0; r < grid.Rows(); ++r) {
        for (int c = 0; c < grid.Cols(); ++c) {
            const bool lesson = r >= 1 && c >= 1;
            QCOMPARE(selection->isSelected(grid.model()->index(r, c)), lesson);
        }
    }
}

void TestCellEditor::deleteContentsEmptiesAndRemeasures()
{
    Program program;
    FlexGrid& grid = program.grid();
    grid.SetTextMatrix(2, 1, QStringLiteral("a lesson line of thirty chars"));
    grid.SetTextMatrix(2, 2, QStringLiteral("two\r\nlines"));
    grid.SetTextMatrix(5, 3, QStringLiteral("stays\r\nhere\r\ntoo"));
    FlexFunctions::AdjustFlexGridRowHeight(grid, program.measure(), true);
    FlexFunctions::AdjustWidth(grid);
    // The 29-character text at 75 twips a character needs at least 2175 twips.
    QVERIFY(grid.ColWidth(1) >= 29 * 75);
    program.select(2, 1, 3, 2);

    program.window.mnuDeleteCell->trigger();
    for (int r = 2; r <= 3; ++r)
        for (int c = 1; c <= 2; ++c)
            QCOMPARE(grid.TextMatrix(r, c), QString());
    QCOMPARE(grid.TextMatrix(4, 1), QStringLiteral("r4c1"));
    QCOMPARE(grid.TextMatrix(2, 3), QStringLiteral("r2c3"));
    // Delete empties the block and measures again: row 2 falls back to 2 line heights and column 1
    // to 1125 twips. Row 5, outside the block, keeps the 4 line heights of its three-line text.
    QCOMPARE(grid.RowHeight(2), 2 * program.lineHeight());
    QCOMPARE(grid.RowHeight(5), 4 * program.lineHeight());
    QCOMPARE(grid.ColWidth(1), 1125);
}

QTEST_MAIN(TestCellEditor)
#include "tst_celleditor.moc"
