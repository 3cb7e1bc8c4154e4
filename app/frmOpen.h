#pragma once

#include <QDialog>

class frmMain;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Open Week": lists the weeks of the lesson workbook and loads the chosen one into the main
// window's grid. Modeless; it deletes itself when it closes. A dialog, so Escape closes it and
// assistive technology announces it as one.
class frmOpen : public QDialog
{
    Q_OBJECT
public:
    explicit frmOpen(frmMain& mainWindow);

    QLabel* const Label1;
    QComboBox* const cbSheet;
    QPushButton* const cmdLoad;
    QLineEdit* const txtHide;

public slots:
    void cmdLoad_Click();

private:
    void Form_Load();

    frmMain& m_main;
};
