#pragma once

#include <QDialog>

class MainWindowLink;
class QPushButton;

// "Add Week": the teacher picks a date on the calendar control and a week named after it is added
// to the lesson workbook. The calendar comes from the control library, created at run time by its
// class name. Modeless; it deletes itself when it closes.
class frmAdd : public QDialog
{
    Q_OBJECT
public:
    explicit frmAdd(MainWindowLink& mainWindow);

    // The calendar control, or null when the control library could not be loaded (the teacher
    // has been told why, and "Add Week" stays disabled).
    QWidget* Calendar1 = nullptr;
    QPushButton* const Command1;

    // The class name the calendar control is created by.
    static const char* const kCalendarClass;

public slots:
    void Command1_Click();

private:
    void Form_Load();

    MainWindowLink& m_main;
};
