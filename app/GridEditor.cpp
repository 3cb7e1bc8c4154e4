#include "app/GridEditor.h"

#include "app/BumpAcross.h"
#include "app/CellBlockText.h"
#include "app/FlexGrid.h"
#include "app/GridUndo.h"
#include "platform/BusyCursor.h"

#include <QFocusEvent>
#include <QLabel>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>

namespace {

// The key code a double-click hands to GridEdit: the blank, which loads the cell's text.
constexpr int kDoubleClickKey = 32;

} // namespace

GridEditor::GridEditor(const FlexFunctions::WeekView& view, QObject* parent) : QObject(parent), m_view(view)
{
    FlexGrid& grid = m_view.grid;
    QPlainTextEdit& editor = m_view.editor;

    // The editor types in the grid's font, the font its widths are measured in; Tab moves on
    // instead of putting a TAB (a field separator of the block text) into a lesson.
    editor.setFont(grid.font());
    editor.setTabChangesFocus(true);
    editor.hide();

    grid.installEventFilter(this);
    editor.installEventFilter(this);
    connect(&grid, &QTableWidget::cellDoubleClicked, this, &GridEditor::editCurrentCell);
    connect(&grid, &QTableWidget::currentCellChanged, this, &GridEditor::endEdit);
    connect(grid.verticalScrollBar(), &QScrollBar::valueChanged, this, &GridEditor::endEditOnScroll);
    connect(grid.horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridEditor::endEditOnScroll);
    connect(editor.document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { dropLineMarkers(position, added); });
}

void GridEditor::editCurrentCell()
{
    FlexGrid& grid = m_view.grid;
    // No week open (the grid is off): nothing to edit. The header row and the day column are
    // the week's frame, not lessons.
    if (!grid.isEnabled() || grid.Row() < grid.FixedRows() || grid.Col() < grid.FixedCols())
        return;
    finishEditSession();
    int key = kDoubleClickKey;
    FlexFunctions::GridEdit(key, grid, m_view.editor);
    if (FlexFunctions::EditorIsOpen(m_view.editor))
        m_session = EditSession{grid.Row(), grid.Col(), grid.Text()};
}

void GridEditor::finishEditSession()
{
    if (!m_session)
        return;
    const EditSession session = *std::exchange(m_session, std::nullopt);
    const QString after = m_view.grid.TextMatrix(session.row, session.col);
    if (after == session.before)
        return;
    m_undo.push(new GridUndo::CellsCommand(
        m_view, {GridUndo::CellChange{session.row, session.col, session.before, after}}, tr("Typing")));
}

void GridEditor::recordChange(const QString& text, const std::function<void()>& change)
{
    const GridUndo::GridTexts before = GridUndo::Texts(m_view.grid);
    change();
    QList<GridUndo::CellChange> changes = GridUndo::ChangedCells(before, m_view.grid);
    if (!changes.isEmpty())
        m_undo.push(new GridUndo::CellsCommand(m_view, std::move(changes), text));
}

void GridEditor::bumpForward()
{
    bump(1);
}

void GridEditor::bumpBack()
{
    bump(-1);
}

void GridEditor::bump(int step)
{
    endEdit();
    FlexGrid& grid = m_view.grid;
    const int col = grid.Col();
    const int first = grid.FixedRows();
    const int last = grid.Rows() - 1;
    if (!grid.isEnabled() || col < grid.FixedCols() || last < first)
        return;
    // The lesson pushed out of the week goes into the neighbouring week, when that week can take
    // it; otherwise nothing moves.
    const QString leaving = grid.TextMatrix(step > 0 ? last : first, col);
    std::optional<OtherWeekCell> across;
    if (!leaving.isEmpty()) {
        across = BumpAcross::TargetCell(grid, m_view.title.text(), col, step, leaving, m_view.otherWeeks,
                                        QString::fromLatin1(kWorkbook));
        if (!across)
            return;
    }

    const QString text = step > 0 ? tr("Bump Lessons Forward") : tr("Bump Lessons Back");
    const GridUndo::GridTexts before = GridUndo::Texts(grid);
    // Each lesson of the class column moves one day, whole (line breaks and all); the day it
    // leaves behind at the start is left empty.
    if (step > 0) {
        for (int row = last; row > first; --row)
            grid.SetTextMatrix(row, col, grid.TextMatrix(row - 1, col));
        grid.SetTextMatrix(first, col, QString());
    } else {
        for (int row = first; row < last; ++row)
            grid.SetTextMatrix(row, col, grid.TextMatrix(row + 1, col));
        grid.SetTextMatrix(last, col, QString());
    }
    FlexFunctions::AdjustFlexGridRowHeight(grid, m_view.measure, true);
    QList<GridUndo::CellChange> changes = GridUndo::ChangedCells(before, grid);
    if (changes.isEmpty())
        return;
    // One step for both weeks: undoing it takes the lesson back out of the neighbouring week too.
    auto* command = new QUndoCommand(text);
    new GridUndo::CellsCommand(m_view, std::move(changes), text, command);
    if (across)
        new GridUndo::OtherWeekCommand(m_view.otherWeeks, *across, command);
    m_undo.push(command);
}

void GridEditor::undo()
{
    endEdit();
    m_undo.undo();
}

void GridEditor::redo()
{
    endEdit();
    m_undo.redo();
}

void GridEditor::endEdit()
{
    if (!FlexFunctions::EditorIsOpen(m_view.editor))
        return;
    FlexFunctions::CommitEdit(m_view.grid, m_view.editor);
    m_view.editor.hide();
}

void GridEditor::endEditOnScroll()
{
    if (!FlexFunctions::EditorIsOpen(m_view.editor))
        return;
    FlexFunctions::CommitEdit(m_view.grid, m_view.editor);
    FlexFunctions::HideEditor(m_view.grid, m_view.editor);
    m_view.grid.setFocus(Qt::OtherFocusReason);
}

bool GridEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_view.grid) {
        if (event->type() == QEvent::FocusIn)
            endEdit();
        // Typing on the grid does not open the editor, but F2 and Enter do, as a double-click
        // does: editing must not need the mouse.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter) {
                editCurrentCell();
                return true;
            }
        }
        return false;
    }
    if (watched == &m_view.editor) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return editorKeyDown(static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn:
            FlexFunctions::FitEditorToCell(m_view.grid, m_view.editor);
            break;
        case QEvent::FocusOut:
            editorLostFocus();
            break;
        case QEvent::HideToParent:
            // However the editor closes, the text it left in the cell is one undo step.
            finishEditSession();
            break;
        default:
            break;
        }
    }
    return false;
}

bool GridEditor::editorKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // What was typed since the last write-back is dropped.
        FlexFunctions::HideEditor(m_view.grid, m_view.editor);
        m_view.grid.setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        moveToNeighbourCell(event->key() == Qt::Key_Tab ? 1 : -1);
        return true;
    }
    FlexFunctions::WidenEditorToText(m_view.grid, m_view.editor);
    // The key's own character is not in the text yet: the cell lags one key behind the editor.
    FlexFunctions::CommitEdit(m_view.grid, m_view.editor);
    return event->text().contains(CellBlockText::kLineMarker);
}

void GridEditor::moveToNeighbourCell(int step)
{
    FlexGrid& grid = m_view.grid;
    // The whole text goes into the cell; losing the focus measures rows and widths again.
    FlexFunctions::CommitEdit(grid, m_view.editor);
    FlexFunctions::HideEditor(grid, m_view.editor);
    grid.setFocus(Qt::TabFocusReason);

    // Along the lesson cells row by row, wrapping at the ends of a row and stopping at the ends of
    // the week; the header row and the day column are never entered.
    const int firstCol = grid.FixedCols();
    const int lastCol = grid.Cols() - 1;
    int row = grid.Row();
    int col = grid.Col() + step;
    if (col > lastCol) {
        const bool lastRow = row == grid.Rows() - 1;
        row = lastRow ? row : row + 1;
        col = lastRow ? lastCol : firstCol;
    } else if (col < firstCol) {
        const bool firstRow = row == grid.FixedRows();
        row = firstRow ? row : row - 1;
        col = firstRow ? firstCol : lastCol;
    }
    grid.SetRow(row);
    grid.SetCol(col);
}

void GridEditor::editorLostFocus()
{
    // Whatever takes the focus (a menu, another window, a command), the text typed so far is in
    // the cell before it acts.
    FlexFunctions::CommitEdit(m_view.grid, m_view.editor);
    FlexFunctions::AdjustFlexGridRowHeight(m_view.grid, m_view.measure, true);
    FlexFunctions::AdjustWidth(m_view.grid);
}

void GridEditor::dropLineMarkers(int position, int added)
{
    // Pasted or dropped text may carry "^"; each one is deleted where it landed. Deleting reports
    // a change that adds nothing, so this does not run again for its own edits.
    QTextDocument* document = m_view.editor.document();
    const int end = std::min(position + added, document->characterCount() - 1);
    for (int at = end - 1; at >= position; --at) {
        if (document->characterAt(at) == CellBlockText::kLineMarker) {
            QTextCursor cursor(document);
            cursor.setPosition(at);
            cursor.deleteChar();
        }
    }
}

void GridEditor::cutContents()
{
    endEdit();
    recordChange(tr("Cut"), [this] { FlexFunctions::CutCells(m_view.grid, m_view.measure); });
}

void GridEditor::copyContent()
{
    endEdit();
    FlexFunctions::CopyCells(m_view.grid);
}

void GridEditor::pasteContents()
{
    endEdit();
    recordChange(tr("Paste"), [this] { FlexFunctions::PasteCells(m_view.grid, m_view.measure); });
}

void GridEditor::deleteContents()
{
    endEdit();
    recordChange(tr("Delete Contents"), [this] { FlexFunctions::DeleteCellContents(m_view.grid, m_view.measure); });
}

void GridEditor::selectAll()
{
    endEdit();
    FlexFunctions::SelectAllCells(m_view.grid);
}

void GridEditor::save()
{
    platform::BusyCursor busy;
    FlexFunctions::SaveOpenWeek(m_view, QString::fromLatin1(kWorkbook), true);
}
