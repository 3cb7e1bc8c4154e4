#pragma once

#include <QDialog>

class QPushButton;

// A small dialog in which the teacher picks a week's date on the calendar control and then acts on
// the week named after that date (Add Week, Copy Week To). The calendar comes from the control
// library, created at run time by its class name. Modeless; it deletes itself when it closes.
class WeekDateDialog : public QDialog
{
    Q_OBJECT
public:
    // The calendar control, or null when the control library could not be loaded (the teacher
    // has been told why, and the button stays disabled).
    QWidget* Calendar1 = nullptr;
    QPushButton* const Command1;

    // The class name the calendar control is created by.
    static const char* const kCalendarClass;

public slots:
    void Command1_Click();

protected:
    // objectName names the dialog's kind; caption is its title, button the caption of Command1.
    WeekDateDialog(const QString& objectName, const QString& caption, const QString& button);

    // Acts on the week named after the picked date; true when the dialog has done its work and
    // closes.
    virtual bool act(const QString& weekName) = 0;
    // Runs once the dialog has closed after act(): what must follow the dialog, such as giving the
    // keyboard back to the main window.
    virtual void afterClose(const QString& weekName);

private:
    void Form_Load();
};
