#pragma once

#include "app/FlexFunctions.h"

#include <QObject>

class QEvent;
class QKeyEvent;

// The event bindings of the week grid and its floating cell editor, and the Edit menu's block
// commands and File > Save as slots the main window's menu entries trigger.
//
// A double-click on a lesson cell (or F2 or Enter on it) opens the editor over it; every key typed in the editor first
// writes the text typed before it back into the cell; Escape closes the editor without that last
// piece; clicking back into the grid, moving to another cell or scrolling writes the whole text
// back and closes the editor; so does Tab (Shift+Tab), which then goes on to the next (previous)
// lesson cell, so a week can be typed from the keyboard alone. "^" never gets into the editor, by any
// way of input.
class GridEditor : public QObject
{
    Q_OBJECT
public:
    // The workbook every command works on.
    static constexpr const char* kWorkbook = "lessons.xls";

    GridEditor(const FlexFunctions::WeekView& view, QObject* parent = nullptr);

public slots:
    void cutContents();     // mnuCut
    void copyContent();     // mnuCopy
    void pasteContents();   // mnuPaste
    void deleteContents();  // mnuDeleteCell
    void selectAll();       // mnuSelectAll
    void save();            // mnuSave

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editCurrentCell();
    void endEdit();
    void endEditOnScroll();
    bool editorKeyDown(QKeyEvent* event);
    void moveToNeighbourCell(int step);
    void editorLostFocus();
    void dropLineMarkers(int position, int added);

    FlexFunctions::WeekView m_view;
};
