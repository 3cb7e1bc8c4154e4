#pragma once

#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"
#include "app/OtherWeekEdits.h"
#include "storage/MainWindowLink.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class GridEditor;
namespace platform {
class HelpWindow;
}
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTextBrowser;
class QToolButton;

// The program's main window: the week grid with its in-place editor, the bottom panel with the
// open week's name, three clickable images and the web panel, and the menu bar from which every
// other window is reached.
//
// The controls are public: dialogs and the grid operations work on them directly (the open week's
// name in lbFlexTitle, the grid, the editor, the enabled state of the commands).
class frmMain : public QMainWindow, public MainWindowLink
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The name of the open week, "None" when no week is open.
    QString OpenWeekName() const override;
    // Enables or disables a command (menu entry or clickable image) by its control name. Unknown
    // names are ignored.
    void SetCommandEnabled(const QString& name, bool enabled) override;
    // Whether the named command is enabled; false for unknown names.
    bool CommandEnabled(const QString& name) const;
    // Every command name, menu entries first in menu order, then the clickable images.
    QStringList CommandNames() const;

    // Closes the open week without a save question; reloads it from its sheet.
    void CloseOpenWeek() override;
    void ReloadOpenWeek() override;
    // The controls the week grid operations work on.
    FlexFunctions::WeekView WeekView();

    // Copies the open week, as the grid shows it now, into a new week named weekName and loads
    // that week into the grid (after the save question for the open week); the caller then marks
    // it open with WeekOpened. NotCopied (the user has been told why) when no week is open or the
    // copy was refused or failed.
    enum class CopyOutcome
    {
        NotCopied,
        CopiedNotOpened,
        Opened,
    };
    CopyOutcome CopyOpenWeekTo(const QString& weekName);

    // The command transitions: a week was added, a week was opened, the open week was closed.
    void WeekAdded();
    void WeekOpened(const QString& week);
    void WeekClosed();

    // Deletes every file of the program folder whose name begins with "~" (the temporary week
    // documents) and nothing else. Returns the number of files deleted.
    static int DeleteTemporaryFiles();

    // Shows the "being built" progress window, playing its clip, and the hourglass while the work
    // runs on a thread of its own. The work must not touch windows (copy what it needs first; see
    // WeekCopy); message boxes and the desktop are asked on the windows' thread.
    static void ShowBuildWindowWhile(const std::function<void()>& work);

    // The dialog of this kind (one per kind: "frmOpen", "frmAbout", ...) that the main window
    // opened and that is still open, or null.
    QWidget* OpenDialog(const QString& kind) const;

    // Converts twips to pixels and back at this window's screen resolution.
    int TwipsToPixelsX(int twips) const;
    int TwipsToPixelsY(int twips) const;
    int PixelsToTwipsX(int pixels) const;

    // Controls.
    FlexGrid* const MSFlexGrid1;
    QPlainTextEdit* const txtEdit;
    QPlainTextEdit* const txtDummy;
    QWidget* const picBottom;
    QTextBrowser* const WebBrowser1;
    QLabel* const Label1;
    QLabel* const lbFlexTitle;
    QToolButton* const cmdWord;
    QToolButton* const cmdExcel;
    QToolButton* const cmdSubmit;

    // Menus and their entries.
    QMenu* const mnuFile;
    QMenu* const mnuView;
    QMenu* const mnuEdit;
    QMenu* const mnuHelp;
    QAction* const mnuAdd;
    QAction* const mnuOpen;
    QAction* const mnuSave;
    QAction* const mnuSaveCopy;
    QAction* const mnuCopyWeek;
    QAction* const mnuSend;
    QAction* const mnuPrint;
    QAction* const mnuSavePdf;
    QAction* const mnuExit;
    QAction* const mnuExcel;
    QAction* const mnuWord;
    QAction* const mnuDelete;
    QAction* const mnuUndo;
    QAction* const mnuRedo;
    QAction* const mnuCut;
    QAction* const mnuCopy;
    QAction* const mnuPaste;
    QAction* const mnuDeleteCell;
    QAction* const mnuSelectAll;
    QAction* const mnuBumpForward;
    QAction* const mnuBumpBack;
    QAction* const mnuTeacher;
    QAction* const mnuClasses;
    QAction* const mnuContents;
    QAction* const mnuAbout;

public slots:
    // One handler per command.
    void mnuAdd_Click();
    void mnuOpen_Click();
    void mnuSave_Click();
    void mnuSaveCopy_Click();
    void mnuCopyWeek_Click();
    void mnuPrint_Click();
    void mnuSavePdf_Click();
    void mnuSend_Click();
    void mnuExit_Click();
    void mnuExcel_Click();
    void mnuWord_Click();
    void mnuDelete_Click();
    void mnuUndo_Click();
    void mnuRedo_Click();
    void mnuCut_Click();
    void mnuCopy_Click();
    void mnuPaste_Click();
    void mnuDeleteCell_Click();
    void mnuSelectAll_Click();
    void mnuBumpForward_Click();
    void mnuBumpBack_Click();
    void mnuTeacher_Click();
    void mnuClasses_Click();
    void mnuContents_Click();
    void mnuAbout_Click();
    void cmdSubmit_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* addMenu(const QString& name, const QString& caption);
    enum EntryPlace
    {
        Follows,
        SeparatorBefore,
    };
    QAction* addEntry(QMenu* menu, const QString& name, const QString& caption, EntryPlace place = Follows);
    QToolButton* addImageButton(const QString& name, const QString& toolTip, const QString& picture);
    void placeBottomPanel();
    void Form_Load();
    void Form_Resize();
    void setMenuBitmaps();
    void showWebPanel();
    void fitWebPanelToDocument();

    // One window of each kind: shows the dialog make() creates, or brings the open one of that
    // kind to the front. Every dialog the main window opens goes through here, so that it closes
    // when the main window closes.
    QWidget* ShowDialog(const QString& kind, const std::function<QWidget*()>& make);
    // Closes every dialog the main window opened; false when one of them refused to close.
    bool CloseDialogs();

    // Runs a command that may let pending events run: its entries (menu entry, clickable image)
    // are disabled meanwhile, so that a second click cannot start it again inside the first;
    // enablement changes asked for meanwhile are applied when it ends.
    void RunCommand(const QStringList& names, const std::function<void()>& work);
    void applyCommandEnabled(const QString& name, bool enabled);
    // Keyboard focus on the grid's first lesson cell, in the main window.
    void FocusFirstLesson();
    // Undo and Redo follow the undo steps of the open week; a grid filled afresh has none, nor
    // changes to other weeks waiting for a save.
    void clearUndoSteps();
    void showUndoState();

    QWidget* m_client;
    // The open week's unsaved changes to other weeks; declared before the grid editor, whose undo
    // steps refer to them.
    OtherWeekEdits m_otherWeeks;
    GridEditor* m_gridEditor = nullptr;
    QList<QLabel*> m_pictureBoxes;
    QPointer<platform::HelpWindow> m_help;
    QHash<QString, QPointer<QWidget>> m_dialogs;
    // Commands running now, with the enablement asked for them while they run.
    QHash<QString, bool> m_running;
};
