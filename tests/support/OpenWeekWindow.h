#pragma once

#include "TestEnvironment.h"
#include "app/FlexGrid.h"
#include "app/frmMain.h"

#include <QPlainTextEdit>
#include <QTest>

// A shown, active main window with a week open (so the Edit menu's commands are enabled) and no
// workbook. Its grid has the given number of rows and columns, and every lesson cell (row and
// column from 1) holds "r<row>c<col>". Tests that use it link the app library.
struct OpenWeekWindow
{
    TestEnvironment env;
    frmMain window;

    OpenWeekWindow(int rows, int cols)
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the main window did not become active: focus and keyboard checks will fail");
        window.WeekOpened(QStringLiteral("9-10-2001"));
        grid().SetRows(rows);
        grid().SetCols(cols);
        for (int r = 1; r < rows; ++r)
            for (int c = 1; c < cols; ++c)
                grid().SetTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }

    FlexGrid& grid() { return *window.MSFlexGrid1; }
    QPlainTextEdit& editor() { return *window.txtEdit; }

    QPoint cellCentre(int row, int col)
    {
        return grid().visualRect(grid().model()->index(row, col)).center();
    }
    void click(int row, int col)
    {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cellCentre(row, col));
    }
    void doubleClick(int row, int col)
    {
        click(row, col);
        QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, cellCentre(row, col));
    }
    // Selects the block from (row, col) to (rowSel, colSel), the current cell at (row, col).
    void select(int row, int col, int rowSel, int colSel)
    {
        grid().SetRow(row);
        grid().SetCol(col);
        grid().SetRowSel(rowSel);
        grid().SetColSel(colSel);
    }
};
