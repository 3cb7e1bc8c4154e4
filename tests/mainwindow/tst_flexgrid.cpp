/*
 * Unit tests for FlexGrid, checking its grid-style properties against the table widget calls it
 * also answers, such as item, selectedItems, rowHeight and visualRect. Each slot builds a fresh
 * grid, so no state carries over between tests. The checks cover shape limits, cell text, the
 * current cell and selection end, tab- and CR-separated block text, alignment codes, twip-to-pixel
 * sizes, cell rectangles, scrolling and the KeyPress signal.
 */
#include "app/FlexGrid.h"

#include <QApplication>
#include <QTest>

// The grid control's vocabulary: shape, cell texts, current cell and selection end, block text,
// alignment, and sizes in twips converted at the widget's resolution.
class FlexGridTest : public QObject
{
    Q_OBJECT

private slots:
    void startsWithOneFixedRowAndColumn()
    {
        FlexGrid grid;
        // The default 2 by 2 grid with one fixed row and column leaves (1,1) as the only non-fixed
        // cell, which is the current one.
        QCOMPARE(grid.Rows(), 2);
        QCOMPARE(grid.Cols(), 2);
        QCOMPARE(grid.FixedRows(), 1);
        QCOMPARE(grid.FixedCols(), 1);
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.objectName(), QStringLiteral("MSFlexGrid1"));
        QVERIFY(!grid.accessibleName().isEmpty());
    }

    void shapeNeverDropsBelowTheFixedCells()
    {
        FlexGrid grid;
        grid.SetRows(6);
        grid.SetCols(11);
        QCOMPARE(grid.Rows(), 6);
        QCOMPARE(grid.Cols(), 11);
        // Zero and negative counts are clamped to 2, one more than the fixed row or column.
        grid.SetRows(0);
        grid.SetCols(-3);
        QCOMPARE(grid.Rows(), 2);
        QCOMPARE(grid.Cols(), 2);
    }

    void cellTextsKeepTheirLineBreaks()
    {
        FlexGrid grid;
        grid.SetRows(3);
        grid.SetCols(3);
        grid.SetTextMatrix(2, 1, QStringLiteral("Math\r\n8:30"));
        QCOMPARE(grid.TextMatrix(2, 1), QStringLiteral("Math\r\n8:30"));
        // What is drawn breaks the line without showing a CR.
        QCOMPARE(grid.item(2, 1)->text(), QStringLiteral("Math\n8:30"));
        // Outside the grid: reads are empty, writes are ignored.
        grid.SetTextMatrix(3, 0, QStringLiteral("lost"));
        // Row 3 lies outside a three-row grid, whose rows run from 0 to 2, so the earlier write to
        // (3,0) left nothing behind.
        QCOMPARE(grid.TextMatrix(3, 0), QString());
        QCOMPARE(grid.TextMatrix(-1, 1), QString());
        // Fixed cells are written and read like the others, and cannot be selected.
        grid.SetTextMatrix(0, 2, QStringLiteral("Art"));
        QCOMPARE(grid.TextMatrix(0, 2), QStringLiteral("Art"));
        QVERIFY(!(grid.item(0, 2)->flags() & Qt::ItemIsSelectable));
        QVERIFY(grid.item(1, 1)->flags() & Qt::ItemIsSelectable);
    }

    void currentCellAndSelectionEnd()
    {
        FlexGrid grid;
        grid.SetRows(6);
        grid.SetCols(5);
        grid.SetRow(2);
        grid.SetCol(3);
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.Col(), 3);
        QCOMPARE(grid.RowSel(), 2);
        QCOMPARE(grid.ColSel(), 3);
        grid.SetRowSel(4);
        grid.SetColSel(1);
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.Col(), 3);
        QCOMPARE(grid.RowSel(), 4);
        QCOMPARE(grid.ColSel(), 1);
        // The selection spans rows 2 to 4 and columns 1 to 3 whichever corner is current, which
        // gives 3 by 3 = 9 items.
        QCOMPARE(grid.selectedItems().size(), 3 * 3);
        // Moving the current cell collapses the selection onto it.
        grid.SetRow(5);
        QCOMPARE(grid.RowSel(), 5);
        QCOMPARE(grid.ColSel(), 3);
        QCOMPARE(grid.selectedItems().size(), 1);
        // SetText writes the current cell, now (5,3).
        grid.SetText(QStringLiteral("Fri"));
        QCOMPARE(grid.TextMatrix(5, 3), QStringLiteral("Fri"));
        QCOMPARE(grid.Text(), QStringLiteral("Fri"));
    }

    void clipReadsAndWritesTheSelectedBlock()
    {
        FlexGrid grid;
        grid.SetRows(4);
        grid.SetCols(4);
        grid.SetRow(1);
        grid.SetCol(1);
        grid.SetRowSel(2);
        grid.SetColSel(2);
        // Fields are separated by tabs and rows by CRs. The third field and the third row fall
        // outside the 2 by 2 selection and are dropped.
        grid.SetClip(QStringLiteral("a\tb\tdropped\rc\td\rdropped row"));
        QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("a"));
        QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("b"));
        QCOMPARE(grid.TextMatrix(2, 1), QStringLiteral("c"));
        QCOMPARE(grid.TextMatrix(2, 2), QStringLiteral("d"));
        QCOMPARE(grid.TextMatrix(1, 3), QString());
        QCOMPARE(grid.TextMatrix(3, 1), QString());
        // Reading back covers only the selected block, with no trailing separator.
        QCOMPARE(grid.Clip(), QStringLiteral("a\tb\rc\td"));
        // A selection made upwards reads the same block.
        grid.SetRow(2);
        grid.SetCol(2);
        grid.SetRowSel(1);
        grid.SetColSel(1);
        QCOMPARE(grid.Clip(), QStringLiteral("a\tb\rc\td"));
        // Empty fields empty the cells they cover.
        grid.SetClip(QStringLiteral("\t\r\t"));
        // Two rows of two empty fields clear all four cells, and reading back gives the same
        // separators.
        QCOMPARE(grid.Clip(), QStringLiteral("\t\r\t"));
    }

    void alignmentOfColumnsAndCells()
    {
        FlexGrid grid;
        grid.SetRows(3);
        grid.SetCols(3);
        QCOMPARE(grid.ColAlignment(1), int(FlexGrid::flexAlignGeneral));
        grid.SetColAlignment(2, FlexGrid::flexAlignCenterCenter);
        // The centre-centre code appears on the item as Qt::AlignCenter.
        QCOMPARE(grid.item(1, 2)->textAlignment(), int(Qt::AlignCenter));
        // Cells added later take their column's alignment.
        grid.SetRows(5);
        QCOMPARE(grid.item(4, 2)->textAlignment(), int(Qt::AlignCenter));
        grid.SetRow(1);
        grid.SetCol(1);
        grid.SetCellAlignment(FlexGrid::flexAlignLeftTop);
        QCOMPARE(grid.CellAlignment(), int(FlexGrid::flexAlignLeftTop));
        QCOMPARE(grid.item(1, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignTop));
        // The cell alignment affects only the current cell; (2,1) keeps column 1's general
        // alignment, which shows as left and vertically centred.
        QCOMPARE(grid.item(2, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    }

    void sizesAreTwipsAtTheScreenResolution_data()
    {
        QTest::addColumn<int>("twips");
        QTest::newRow("one line") << 240;
        QTest::newRow("header row") << 700;
        QTest::newRow("narrowest column") << 1125;
        QTest::newRow("wide column") << 3000;
        QTest::newRow("one pixel") << 1;
    }

    void sizesAreTwipsAtTheScreenResolution()
    {
        QFETCH(int, twips);
        FlexGrid grid;
        // There are 1440 twips to an inch, so at 96 dpi a pixel is 15 twips: 240 twips become 16
        // px, and 1125 twips become 75 px.
        const double perPixelX = 1440.0 / grid.logicalDpiX();
        const double perPixelY = 1440.0 / grid.logicalDpiY();
        QCOMPARE(grid.TwipsPerPixelX(), perPixelX);
        grid.SetRowHeight(1, twips);
        grid.SetColWidth(1, twips);
        const int rowPixels = std::max(1, qRound(twips / perPixelY));
        // One twip rounds to 0 px and is raised to 1 px, so it reads back as 15 twips at 96 dpi.
        const int colPixels = std::max(1, qRound(twips / perPixelX));
        QCOMPARE(grid.rowHeight(1), rowPixels);
        QCOMPARE(grid.columnWidth(1), colPixels);
        QCOMPARE(grid.RowHeight(1), qRound(rowPixels * perPixelY));
        QCOMPARE(grid.ColWidth(1), qRound(colPixels * perPixelX));
        // Sizes are kept to the pixel: reading back is within half a pixel of what was asked, and
        // no row or column shrinks to nothing.
        if (twips >= perPixelY)
            QVERIFY(qAbs(grid.RowHeight(1) - twips) <= perPixelY / 2 + 1);
        // This holds for every row, the one-twip row included.
        QVERIFY(grid.rowHeight(1) >= 1);
    }

    void cellRectangleIsRelativeToTheGrid()
    {
        FlexGrid grid;
        grid.SetRows(6);
        grid.SetCols(4);
        grid.resize(600, 400);
        grid.SetColWidth(0, 900);
        grid.SetColWidth(1, 1500);
        grid.SetRowHeight(0, 700);
        grid.SetRow(2);
        grid.SetCol(2);
        const QRect cell = grid.visualRect(grid.model()->index(2, 2));
        const QPoint origin = grid.viewport()->geometry().topLeft();
        // visualRect is relative to the viewport, so the viewport's offset inside the grid is
        // added to measure from the grid's own corner.
        QCOMPARE(grid.CellLeft(), qRound((cell.left() + origin.x()) * grid.TwipsPerPixelX()));
        QCOMPARE(grid.CellTop(), qRound((cell.top() + origin.y()) * grid.TwipsPerPixelY()));
        QCOMPARE(grid.CellWidth(), grid.ColWidth(2));
        QCOMPARE(grid.CellHeight(), grid.RowHeight(2));
        // The cell starts after the two columns to its left.
        QVERIFY(qAbs(grid.CellLeft() - (grid.ColWidth(0) + grid.ColWidth(1))) <= 2 * grid.TwipsPerPixelX());
    }

    void scrollingRowsAndColumns()
    {
        FlexGrid grid;
        grid.SetRows(40);
        grid.SetCols(30);
        grid.resize(400, 300);
        // The grid has more rows and columns than fit in 400 by 300 pixels, so there is room to
        // scroll both ways.
        grid.show();
        // The first scrolling row and column: the fixed ones never scroll.
        QCOMPARE(grid.TopRow(), 1);
        QCOMPARE(grid.LeftCol(), 1);
        grid.SetTopRow(10);
        QCOMPARE(grid.TopRow(), 10);
        grid.SetLeftCol(7);
        QCOMPARE(grid.LeftCol(), 7);
    }

    void tagIsFreeText()
    {
        FlexGrid grid;
        QVERIFY(grid.Tag().isEmpty());
        grid.SetTag(QStringLiteral(" 195"));
        // The tag is stored verbatim, leading space included, not trimmed or parsed.
        QCOMPARE(grid.Tag(), QStringLiteral(" 195"));
    }

    void typedCharactersAreReported()
    {
        FlexGrid grid;
        QStringList typed;
        connect(&grid, &FlexGrid::KeyPress, this, [&](const QString& text) { typed << text; });
        QTest::keyClick(&grid, Qt::Key_A);
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(&grid, Qt::Key_Down);
        // Only the plain letter is reported; Ctrl+C and the arrow key produce no text.
        QCOMPARE(typed, QStringList{QStringLiteral("a")});
    }
};

QTEST_MAIN(FlexGridTest)
#include "tst_flexgrid.moc"
