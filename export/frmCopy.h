#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class MainWindowLink;
class WeekGridAccess;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class BrowseDialog;
}

// Copy Files: a copy of the whole lesson workbook, or of the open week as a document, in a folder
// and under a name the user picks. Modeless; deletes itself when closed. A copy refused for its
// file name keeps the dialog open with the focus in that name box; any other outcome (copied,
// cancelled at the overwrite question, failed) closes it.
class frmCopy : public QDialog
{
    Q_OBJECT

public:
    // Shows the "being copied" progress window; it closes when the returned widget goes.
    using ProgressWindowFactory = std::function<std::unique_ptr<QWidget>()>;

    // The main window supplies the open week's name and the grid the document is built from.
    frmCopy(MainWindowLink& mainWindow, const WeekGridAccess& grid, ProgressWindowFactory showCopying,
            QWidget* parent = nullptr);
    ~frmCopy() override;

    QLabel* const Label1;
    QGroupBox* const Frame1;
    QLabel* const Label3;
    QLineEdit* const txtExcelFileName;
    QLineEdit* const txtExcelPath;
    QPushButton* const cmdBrowse;
    QPushButton* const cmdSaveExcel;
    QGroupBox* const frameWord;
    QLabel* const lblSaveWord;
    QLineEdit* const txtWordFileName;
    QLineEdit* const txtWordPath;
    QPushButton* const cmdBrowse2;
    QPushButton* const cmdSaveWord;
    QLabel* const lblWarning;
    platform::BrowseDialog* const brdlgBrowse;

public slots:
    void cmdBrowse_Click();
    void cmdBrowse2_Click();
    void cmdSaveExcel_Click();
    void cmdSaveWord_Click();
    void brdlgBrowse_SelChange(const QString& path);

private:
    class SectionLink;
    void buildLayout();
    void Form_Load();
    void browseInto(QLineEdit* folderBox);
    // Runs one section's copy with the progress window and the hourglass; closes the dialog unless
    // the copy refused the file name. `copy` returns true when it refused the name.
    void runCopy(const std::function<bool()>& copy);

    MainWindowLink& m_mainWindow;
    const WeekGridAccess& m_grid;
    ProgressWindowFactory m_showCopying;
    bool m_copying = false;
};
