#pragma once

#include "app/FlexFunctions.h"

#include <QObject>
#include <QUndoStack>

#include <functional>
#include <optional>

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
//
// Changes to the lessons are undoable: an edit session of a cell (from opening the editor to closing
// it), a cut, a paste and a delete are one step each. The main window clears the steps when the
// grid is filled with another week.
class GridEditor : public QObject
{
    Q_OBJECT
public:
    // The workbook every command works on.
    static constexpr const char* kWorkbook = "lessons.xls";

    GridEditor(const FlexFunctions::WeekView& view, QObject* parent = nullptr);

    QUndoStack& undoStack() { return m_undo; }
    // Runs `change` on the grid and keeps what it changed as one undo step named `text`.
    void recordChange(const QString& text, const std::function<void()>& change);

public slots:
    void cutContents();     // mnuCut
    void copyContent();     // mnuCopy
    void pasteContents();   // mnuPaste
    void deleteContents();  // mnuDeleteCell
    void selectAll();       // mnuSelectAll
    void save();            // mnuSave
    void undo();            // mnuUndo
    void bumpForward();     // mnuBumpForward
    void bumpBack();        // mnuBumpBack
    void redo();            // mnuRedo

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
    void finishEditSession();
    void bump(int step);

    FlexFunctions::WeekView m_view;
    QUndoStack m_undo;
    // The cell the open editor works on and its text when the editor opened.
    struct EditSession
    {
        int row;
        int col;
        QString before;
    };
    std::optional<EditSession> m_session;
};
