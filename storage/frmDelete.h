#pragma once

#include <QDialog>

class MainWindowLink;
class QComboBox;
class QLabel;
class QPushButton;

// The Delete Week dialog: lists the weeks of the lesson workbook in workbook order and deletes the
// one picked, closing it in the grid first when it is the open week. A week that is no longer in
// the workbook (the list is older than the file) is not deleted: the list is filled again. Shown
// modeless; deletes itself when closed.
class frmDelete : public QDialog
{
    Q_OBJECT
public:
    explicit frmDelete(MainWindowLink& mainWindow, QWidget* parent = nullptr);

    QLabel* lblPick;
    QComboBox* cmbWeeks;
    QPushButton* cmdDelete;

private slots:
    void cmdDelete_Click();

private:
    void FillWeeks();
    void DeleteWeek(const QString& week);

    MainWindowLink& m_mainWindow;
};
