/*
 * Shows the ten class lines of the Classes table and writes them back. The constructor builds the
 * controls and then loads the rows, and a failed load closes the dialog before any save is
 * possible. Save opens the database anew and tops the table up to ten rows. It then writes each
 * line into the matching row in stored order. Finally it reloads the main window's open week, if
 * there is one, so it reflects the new list.
 */
#include "storage/frmClasses.h"

#include "platform/BusyCursor.h"
#include "platform/MsgBox.h"
#include "storage/MainWindowLink.h"
#include "storage/dao/Dao.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using platform::MsgBox;

namespace {

// cmdSave_Click compares OpenWeekName against this value to tell that no week is open.
const QString kNoWeekOpen = QStringLiteral("None");

} // namespace

frmClasses::frmClasses(MainWindowLink& mainWindow, QWidget* parent)
    : QDialog(parent), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmClasses"));
    // The dialog deletes itself when closed, so nothing else may keep a pointer to it past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Class Info"));
    buildLayout();
    // The close is queued, so it runs once the constructor has returned and the event loop takes
    // over, not while the dialog is still being built.
    if (!loadClasses()) {
        // Nothing was read, so there is nothing the user could safely save over the table.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void frmClasses::buildLayout()
{
    auto* instructions = new QLabel(
        QStringLiteral(
            "Please enter the names and times of your classes. You can enter as many classes are you "
            "want up to ten. If the \"visible\" column is checked, a new column will be created for "
            "your class."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);

    auto* lines = new QGridLayout;
    lines->addWidget(new QLabel(QStringLiteral("Class:"), this), 0, 1);
    lines->addWidget(new QLabel(QStringLiteral("Time:"), this), 0, 2);
    lines->addWidget(new QLabel(QStringLiteral("Visible:"), this), 0, 3);
    for (int i = 0; i < kLines; ++i) {
        const QString number = QString::number(i + 1);
        auto* label = new QLabel(number + QLatin1Char('.'), this);

        txtClass[i] = new QLineEdit(this);
        // Object names use 0-based indexes, while the labels and accessible names show 1-based
        // line numbers.
        txtClass[i]->setObjectName(QStringLiteral("txtClass_%1").arg(i));
        txtClass[i]->setAccessibleName(QStringLiteral("Class %1 name").arg(number));
        label->setBuddy(txtClass[i]);

        txtTime[i] = new QLineEdit(this);
        txtTime[i]->setObjectName(QStringLiteral("txtTime_%1").arg(i));
        txtTime[i]->setAccessibleName(QStringLiteral("Class %1 time").arg(number));

        chkOn[i] = new QCheckBox(this);
        chkOn[i]->setObjectName(QStringLiteral("chkOn_%1").arg(i));
        chkOn[i]->setAccessibleName(QStringLiteral("Class %1 visible").arg(number));

        lines->addWidget(label, i + 1, 0);
        lines->addWidget(txtClass[i], i + 1, 1);
        lines->addWidget(txtTime[i], i + 1, 2);
        lines->addWidget(chkOn[i], i + 1, 3, Qt::AlignHCenter);
    }

    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    connect(cmdSave, &QPushButton::clicked, this, &frmClasses::cmdSave_Click);

    // Line by line: name, time, visible; then Save.
    QWidget* previous = nullptr;
    // Chains the tab order across each line's name, time and visible box in turn, starting from
    // the first line.
    for (int i = 0; i < kLines; ++i) {
        for (QWidget* control : {static_cast<QWidget*>(txtClass[i]), static_cast<QWidget*>(txtTime[i]),
                                 static_cast<QWidget*>(chkOn[i])}) {
            if (previous)
                setTabOrder(previous, control);
            previous = control;
        }
    }
    // After the loop, previous is the last line's check box, so Save comes last in the tab order.
    setTabOrder(previous, cmdSave);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addLayout(lines);
    layout->addWidget(cmdSave, 0, Qt::AlignRight);
    txtClass[0]->setFocus();
}

bool frmClasses::loadClasses()
{
    try {
        dao::Database database = dao::OpenDatabase(dao::SettingsDatabasePath());
        dao::Recordset classes = database.OpenRecordset(QStringLiteral("Classes"));
        int rows = 0;
        // MoveLast and MoveFirst throw on an empty set, so the Eof check keeps an empty table at
        // zero rows with every line left blank.
        if (!classes.Eof()) {
            classes.MoveLast();
            rows = classes.RecordCount();
            classes.MoveFirst();
        }
        // A table with more rows than lines shows its first ten; the rest stay as they are.
        for (int i = 0; i < std::min(rows, kLines); ++i) {
            const QString name = classes.Text(QStringLiteral("class_name"));
            // Empty text, including NULL, leaves the line blank as it was built.
            if (!name.isEmpty())
                txtClass[i]->setText(name);
            const QString time = classes.Text(QStringLiteral("class_time"));
            if (!time.isEmpty())
                txtTime[i]->setText(time);
            // class_show reads as an integer 0 or 1, and any nonzero value checks the box.
            if (classes.Value(QStringLiteral("class_show")).toBool())
                chkOn[i]->setChecked(true);
            classes.MoveNext();
        }
        // If a read throws first, the Recordset and Database destructors release the connection on
        // the way to the handler.
        classes.Close();
        database.Close();
        return true;
    } catch (const dao::Error& error) {
        MsgBox(QStringLiteral("The class list cannot be read.\n\n%1").arg(error.description()),
               platform::vbCritical, QStringLiteral("Class Info"));
        return false;
    }
}

void frmClasses::cmdSave_Click()
{
    const QString openWeek = m_mainWindow.OpenWeekName();
    try {
        saveClasses();
        MsgBox(QStringLiteral("Class info saved."));
        // Reloads the open week so it reflects the saved classes; with no week open, nothing is
        // reloaded.
        if (openWeek != kNoWeekOpen)
            m_mainWindow.ReloadOpenWeek();
        close();
    } catch (const std::exception& error) {
        // close() is reached only when the save succeeds, so after an error the dialog stays open
        // with the teacher's entries.
        MsgBox(QString::fromUtf8(error.what()), platform::vbCritical, QStringLiteral("cmdSave_Click"));
    }
}

void frmClasses::saveClasses()
{
    dao::Database database = dao::OpenDatabase(dao::SettingsDatabasePath());
    dao::Recordset classes = database.OpenRecordset(QStringLiteral("Classes"));
    QCoreApplication::processEvents();
    const platform::BusyCursor busy;

    // A table with fewer rows than lines (another program may have removed some) gets its missing
    // rows first, so that every line has a row to go into and none is lost half-way.
    for (int rows = classes.RecordCount(); rows < kLines; ++rows) {
        // Each added row gets empty strings and a stored 0 for visible rather than nulls. With 8
        // rows, the loop adds two.
        classes.AddNew();
        classes.SetValue(QStringLiteral("class_name"), QString());
        classes.SetValue(QStringLiteral("class_time"), QString());
        classes.SetValue(QStringLiteral("class_show"), false);
        classes.Update();
    }
    // AddNew on an empty table leaves the set at Eof, so MoveFirst is what puts it on the first
    // row before the edits.
    classes.MoveFirst();
    for (int i = 0; i < kLines; ++i) {
        // Edit needs a current row; the top-up above guarantees ten rows, so each of the ten
        // MoveNext steps leaves a row to edit.
        classes.Edit();
        classes.SetValue(QStringLiteral("class_name"), txtClass[i]->text());
        classes.SetValue(QStringLiteral("class_time"), txtTime[i]->text());
        classes.SetValue(QStringLiteral("class_show"), chkOn[i]->isChecked());
        classes.Update();
        classes.MoveNext();
    }
    classes.Close();
    database.Close();
}
