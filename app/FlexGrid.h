#pragma once

#include "storage/WeekGridAccess.h"

#include <QTableWidget>

class QKeyEvent;

// The week grid control. A table speaking the vocabulary the grid operations are written in:
// one fixed row and one fixed column (row 0 and column 0, addressed like any other cell but drawn
// by the view's headers, so that they stay in place while the lessons scroll and never become the
// current cell or part of a selection), a current cell (Row, Col) and a selection that runs from the current cell to
// the selection end (RowSel, ColSel), cell texts that break lines with CR LF, and sizes in twips.
//
// Twips are converted to pixels here and nowhere else, with the widget's logical resolution:
// twips per pixel = 1440 / logical dpi.
class FlexGrid : public QTableWidget, public WeekGridAccess
{
    Q_OBJECT
public:
    // Cell alignments with the grid's classic numbers.
    enum Alignment : int
    {
        flexAlignLeftTop = 0,
        flexAlignLeftCenter = 1,
        flexAlignLeftBottom = 2,
        flexAlignCenterTop = 3,
        flexAlignCenterCenter = 4,
        flexAlignCenterBottom = 5,
        flexAlignRightTop = 6,
        flexAlignRightCenter = 7,
        flexAlignRightBottom = 8,
        flexAlignGeneral = 9,
    };

    explicit FlexGrid(QWidget* parent = nullptr);

    // Shape. The grid always keeps its fixed row and column, so it never has fewer than 2 x 2
    // cells; smaller requests are raised to that.
    int Rows() const override;
    int Cols() const override;
    void SetRows(int rows);
    void SetCols(int cols);
    int FixedRows() const { return 1; }
    int FixedCols() const { return 1; }

    // Cell texts; out-of-range cells read as "" and ignore writes.
    QString TextMatrix(int row, int col) const override;
    void SetTextMatrix(int row, int col, const QString& text);
    // The text of the current cell.
    QString Text() const;
    void SetText(const QString& text);

    // Current cell. Setting it collapses the selection onto it.
    int Row() const;
    int Col() const;
    void SetRow(int row);
    void SetCol(int col);
    // Selection end. Setting it extends the selection from the current cell.
    int RowSel() const;
    int ColSel() const;
    void SetRowSel(int row);
    void SetColSel(int col);

    // The selected block as text: cells separated by TAB, rows separated by CR. Setting it
    // writes the fields of the text into the selection from its top-left cell, row by row;
    // fields beyond the selection are dropped and cells without a field are left as they are.
    QString Clip() const;
    void SetClip(const QString& text);

    // Alignment of every cell of a column (and of cells added to it later), and of the current
    // cell alone.
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment);
    int CellAlignment() const;
    void SetCellAlignment(int alignment);

    // Sizes in twips.
    int RowHeight(int row) const;
    void SetRowHeight(int row, int twips);
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);

    // The first visible scrolling row and column (never the fixed ones).
    int TopRow() const;
    void SetTopRow(int row);
    int LeftCol() const;
    void SetLeftCol(int col);

    // Free text the grid carries for its user.
    QString Tag() const { return m_tag; }
    void SetTag(const QString& tag) { m_tag = tag; }

    // The current cell's rectangle in twips, relative to the grid's own top-left corner, so that
    // a box placed at grid position + (CellLeft, CellTop) covers the cell.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;

signals:
    // A printable key was typed on the grid (the text it produced).
    void KeyPress(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTableWidgetItem* cellItem(int row, int col);
    void alignCell(QTableWidgetItem* cell, int alignment);
    void setFixedCellHeader(int row, int col, const QString& shown);
    void prepareCells();
    void selectBlock(int row, int col, int rowSel, int colSel);
    bool contains(int row, int col) const;
    QRect currentCellRect() const;
    int selectionEnd(bool rows) const;

    QString m_tag;
    QHash<int, int> m_colAlignment;
};
