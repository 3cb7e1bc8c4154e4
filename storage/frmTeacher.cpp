/*
 * Runs the Teacher Info dialog. The constructor lays out five text boxes and a save button, then
 * fills the boxes from the first row of the Teacher table in the settings database. Clicking the
 * button checks the three required boxes and writes every box into that same first row, adding the
 * row on the first save. It then reports success and closes the dialog. Both the read and the save
 * open their own database connection, and each turns a dao::Error into a message box instead of
 * letting it escape.
 */
#include "storage/frmTeacher.h"

#include "platform/BusyCursor.h"
#include "platform/MsgBox.h"
#include "storage/dao/Dao.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

using platform::MsgBox;

namespace {

// Title of the dialog and of its error message boxes.
const QString kTitle = QStringLiteral("Teacher Info");

// A text box with its label as buddy and the label's words as accessible name.
QLineEdit* addBox(QFormLayout* form, QWidget* owner, const QString& objectName, const QString& labelText)
{
    // The box and its label are both parented to owner (the group box), so they are destroyed with
    // it; the form only arranges them.
    auto* box = new QLineEdit(owner);
    box->setObjectName(objectName);
    // The accessible name is the label text minus its last character: "Teacher's Name:" becomes
    // "Teacher's Name".
    QString accessible = labelText;
    accessible.chop(1); // the colon
    box->setAccessibleName(accessible);
    auto* label = new QLabel(labelText, owner);
    label->setBuddy(box);
    form->addRow(label, box);
    return box;
}

} // namespace

frmTeacher::frmTeacher(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTeacher"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    buildLayout();
    // The close is queued rather than called here. With WA_DeleteOnClose it deletes the dialog,
    // which must not happen while the constructor is still running and the caller is about to
    // receive the new pointer; the queued call runs once control is back in the event loop.
    if (!loadTeacher()) {
        // Nothing was read, so the boxes do not show what a save would overwrite.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void frmTeacher::buildLayout()
{
    auto* required = new QGroupBox(QStringLiteral("Required (will appear on lesson plans)"), this);
    required->setObjectName(QStringLiteral("fraRequired"));
    auto* requiredForm = new QFormLayout(required);
    txtName = addBox(requiredForm, required, QStringLiteral("txtName"), QStringLiteral("Teacher's Name:"));
    txtSchool = addBox(requiredForm, required, QStringLiteral("txtSchool"), QStringLiteral("School:"));
    txtGrade = addBox(requiredForm, required, QStringLiteral("txtGrade"), QStringLiteral("Grade:"));

    auto* optional = new QGroupBox(QStringLiteral("Optional  (used to send lesson plans)"), this);
    optional->setObjectName(QStringLiteral("fraOptional"));
    auto* optionalForm = new QFormLayout(optional);
    txtEmail = addBox(optionalForm, optional, QStringLiteral("txtEmail"), QStringLiteral("Email Address:"));
    txtHost = addBox(optionalForm, optional, QStringLiteral("txtHost"), QStringLiteral("SMTP Host:"));

    Command1 = new QPushButton(QStringLiteral("Save Info"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &frmTeacher::Command1_Click);

    // Tab order follows the on-screen order from top to bottom and ends on the save button.
    setTabOrder(txtName, txtSchool);
    setTabOrder(txtSchool, txtGrade);
    setTabOrder(txtGrade, txtEmail);
    setTabOrder(txtEmail, txtHost);
    setTabOrder(txtHost, Command1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(required);
    layout->addWidget(optional);
    layout->addWidget(Command1, 0, Qt::AlignRight);
    txtName->setFocus();
}

bool frmTeacher::loadTeacher()
{
    const platform::BusyCursor busy;
    try {
        dao::Database database = dao::OpenDatabase(dao::SettingsDatabasePath());
        dao::Recordset teacher = database.OpenRecordset(QStringLiteral("Teacher"));
        // An empty table is not a failure: the boxes stay blank, true is returned, and the first
        // save adds the row.
        if (!teacher.Eof()) {
            teacher.MoveFirst();
            txtName->setText(teacher.Text(QStringLiteral("teacher_name")));
            txtGrade->setText(teacher.Text(QStringLiteral("grade")));
            txtSchool->setText(teacher.Text(QStringLiteral("school_name")));
            const QString email = teacher.Text(QStringLiteral("teacher_email"));
            if (!email.isEmpty())
                txtEmail->setText(email);
            const QString host = teacher.Text(QStringLiteral("smtp_host"));
            if (!host.isEmpty())
                txtHost->setText(host);
        }
        teacher.Close();
        database.Close();
        // true tells the constructor the boxes show what is stored, so a save overwrites only what
        // the user saw.
        return true;
    } catch (const dao::Error& error) {
        MsgBox(QStringLiteral("The teacher details cannot be read.\n\n%1").arg(error.description()),
               platform::vbCritical, kTitle);
        // false makes the constructor close the dialog.
        return false;
    }
}

// The required boxes are checked in the order name, grade, school, which differs from their
// on-screen order (name, school, grade); message is written only when a box is returned.
QLineEdit* frmTeacher::firstEmptyRequiredBox(QString* message) const
{
    // Not trimmed: a single blank counts as filled.
    if (txtName->text().isEmpty()) {
        *message = QStringLiteral("Please Enter Teacher's Name");
        return txtName;
    }
    if (txtGrade->text().isEmpty()) {
        *message = QStringLiteral("Please Enter Grade");
        return txtGrade;
    }
    if (txtSchool->text().isEmpty()) {
        *message = QStringLiteral("Please Enter School Name");
        return txtSchool;
    }
    return nullptr;
}

void frmTeacher::Command1_Click()
{
    try {
        dao::Database database = dao::OpenDatabase(dao::SettingsDatabasePath());
        dao::Recordset teacher = database.OpenRecordset(QStringLiteral("Teacher"));
        // The busy cursor sits in an optional so it can be dropped before any message box;
        // processEvents lets the changed cursor appear before the rest of the work.
        std::optional<platform::BusyCursor> busy(std::in_place);
        QCoreApplication::processEvents();

        QString message;
        // When a required box is empty nothing is written: the cursor is restored, the user is
        // told which box, focus moves there and the dialog stays open.
        if (QLineEdit* empty = firstEmptyRequiredBox(&message)) {
            busy.reset();
            MsgBox(message, platform::vbInformation, QStringLiteral("Error"));
            empty->setFocus();
            return;
        }

        // The teacher record is the first row; the table gets it on the first save.
        if (teacher.RecordCount() == 0) {
            teacher.AddNew();
        } else {
            teacher.MoveFirst();
            // The first row is edited, the same row loadTeacher read.
            teacher.Edit();
        }
        teacher.SetValue(QStringLiteral("teacher_name"), txtName->text());
        teacher.SetValue(QStringLiteral("grade"), txtGrade->text());
        teacher.SetValue(QStringLiteral("school_name"), txtSchool->text());
        // An emptied optional box keeps the stored value.
        if (!txtEmail->text().isEmpty())
            teacher.SetValue(QStringLiteral("teacher_email"), txtEmail->text());
        if (!txtHost->text().isEmpty())
            teacher.SetValue(QStringLiteral("smtp_host"), txtHost->text());
        // Update commits the added or edited row; nothing is stored until it runs.
        teacher.Update();
        teacher.Close();
        database.Close();
        busy.reset();

        MsgBox(QStringLiteral("Teacher info saved"));
        // close deletes the dialog because of WA_DeleteOnClose, so no member may be touched after
        // this line.
        close();
    } catch (const dao::Error& error) {
        // busy was declared inside the try, so it is already destroyed and the normal cursor is
        // back when this box shows; the dialog stays open with the typed values.
        MsgBox(QStringLiteral("The teacher details were not saved.\n\n%1").arg(error.description()),
               platform::vbCritical, kTitle);
    }
}
