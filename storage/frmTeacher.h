#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Teacher Info: the details that appear on lesson plans (name, school, grade; required) and the
// mail settings (e-mail address, SMTP host; optional), kept in the first row of the Teacher table.
// Modeless; deletes itself when closed. When the settings database cannot be read it says so and
// closes; when a save fails it says so and keeps what the user typed.
class frmTeacher : public QDialog
{
    Q_OBJECT

public:
    explicit frmTeacher(QWidget* parent = nullptr);

private slots:
    void Command1_Click();

private:
    void buildLayout();
    // Fills the boxes from the teacher record; false (after telling the user) when it cannot be read.
    bool loadTeacher();
    // The first required box that is empty, or null when all three are filled.
    QLineEdit* firstEmptyRequiredBox(QString* message) const;

    QLineEdit* txtName = nullptr;
    QLineEdit* txtSchool = nullptr;
    QLineEdit* txtGrade = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtHost = nullptr;
    QPushButton* Command1 = nullptr;
};
