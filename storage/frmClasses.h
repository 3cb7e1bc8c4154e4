#pragma once

#include <QDialog>
#include <array>

class MainWindowLink;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Class Info: the teacher's ten classes with their times and whether new weeks get a column for
// them. Line i edits row i of the Classes table in stored order. Modeless; deletes itself when
// closed. When the settings database cannot be read it says so and closes without offering a save.
class frmClasses : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kLines = 10;

    explicit frmClasses(MainWindowLink& mainWindow, QWidget* parent = nullptr);

private slots:
    void cmdSave_Click();

private:
    void buildLayout();
    // Fills the lines from the Classes table; false (after telling the user) when it cannot be read.
    bool loadClasses();
    // Writes the ten lines into the table's rows, one update each.
    void saveClasses();

    MainWindowLink& m_mainWindow;
    std::array<QLineEdit*, kLines> txtClass{};
    std::array<QLineEdit*, kLines> txtTime{};
    std::array<QCheckBox*, kLines> chkOn{};
    QPushButton* cmdSave = nullptr;
};
