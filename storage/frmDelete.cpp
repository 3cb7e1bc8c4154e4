/*
 * Lists the weeks, meaning the worksheets of the lessons workbook, and deletes the one the teacher
 * picks. FillWeeks opens the workbook in a hidden sheet application and reads the sheet names into
 * the combo box. A delete asks for confirmation, first closes the week if the main window has it
 * open, and then hands the deletion to ExcelFunctions::DeleteSheet. The outcome decides the rest:
 * the dialog closes, the workbook commands are disabled, or the list is refilled.
 */
#include "storage/frmDelete.h"

#include "platform/BusyCursor.h"
#include "platform/MsgBox.h"
#include "storage/ExcelFunctions.h"
#include "storage/MainWindowLink.h"
#include "storage/sheet/SheetComponent.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform;

namespace {

// The same file name is used both to list the weeks and to delete one, so the list and the
// deletion concern one workbook.
const QString kLessonWorkbook = QStringLiteral("lessons.xls");

// Commands that need the workbook; they go dark with its last week.
const QStringList kWorkbookCommands = {
    QStringLiteral("mnuSave"), QStringLiteral("mnuDelete"), QStringLiteral("mnuOpen"),
    QStringLiteral("mnuSend"), QStringLiteral("mnuCopy"),   QStringLiteral("mnuSaveCopy"),
};

} // namespace

frmDelete::frmDelete(MainWindowLink& mainWindow, QWidget* parent)
    : QDialog(parent), lblPick(new QLabel(QStringLiteral("Pick a week to delete:"), this)),
      cmbWeeks(new QComboBox(this)), cmdDelete(new QPushButton(QStringLiteral("Delete Week"), this)),
      m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmDelete"));
    setWindowTitle(QStringLiteral("Delete Week"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    lblPick->setObjectName(QStringLiteral("lblPick"));
    cmbWeeks->setObjectName(QStringLiteral("cmbWeeks"));
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    lblPick->setBuddy(cmbWeeks);
    cmbWeeks->setAccessibleName(QStringLiteral("Week to delete"));
    cmdDelete->setAccessibleName(QStringLiteral("Delete Week"));
    cmdDelete->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDelete);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPick);
    layout->addWidget(cmbWeeks);
    layout->addLayout(buttons);
    setTabOrder(cmbWeeks, cmdDelete);

    connect(cmdDelete, &QPushButton::clicked, this, &frmDelete::cmdDelete_Click);
    FillWeeks();
}

void frmDelete::FillWeeks()
{
    BusyCursor busy;
    cmbWeeks->clear();
    try {
        // Opened in a hidden application, which is quit once the names are read.
        auto excel = sheet::Application::Create();
        excel->setVisible(false);
        sheet::Workbook& book =
            excel->Workbooks().Open(ExcelFunctions::LessonWorkbookPath(kLessonWorkbook), true, true);
        // Worksheets are counted from 1, so the loop runs from 1 through Count().
        for (int i = 1; i <= book.Worksheets().Count(); ++i)
            cmbWeeks->addItem(book.Worksheets().Item(i).Name());
        book.Close(false);
        excel->Quit();
    } catch (const sheet::Error& error) {
        // The list stays empty and nothing can be deleted; the teacher learns why.
        MsgBox(QStringLiteral("The weeks cannot be listed.\n\n%1").arg(error.description()), vbCritical,
               windowTitle());
    }
    // With no weeks, including after a listing that failed, Delete stays disabled, so
    // cmdDelete_Click never sees an empty choice.
    cmdDelete->setEnabled(cmbWeeks->count() > 0);
}

void frmDelete::cmdDelete_Click()
{
    const QString week = cmbWeeks->currentText();
    if (MsgBox(QStringLiteral("Are you sure you want to delete the week of ") + week, vbOKCancel,
               QStringLiteral("Plandeck")) != vbOK)
        return;
    // Pending events may close this dialog.
    const QPointer<frmDelete> self(this);
    QCoreApplication::processEvents();
    // A null pointer means the dialog was closed, and deleted, by those events; nothing of it may
    // be touched then.
    if (!self)
        return;
    // The week is closed in the main window before its sheet is deleted.
    if (m_mainWindow.OpenWeekName() == week)
        m_mainWindow.CloseOpenWeek();
    DeleteWeek(week);
}

void frmDelete::DeleteWeek(const QString& week)
{
    // This value only stands until DeleteSheet returns its outcome.
    ExcelFunctions::DeleteOutcome outcome = ExcelFunctions::DeleteOutcome::NotDeleted;
    const QPointer<frmDelete> self(this);
    {
        BusyCursor busy;
        outcome = ExcelFunctions::DeleteSheet(week, kLessonWorkbook);
    }
    // The messages of the deletion ran event loops, in which this dialog may have been closed.
    if (!self)
        return;
    switch (outcome) {
    // The workbook itself is gone with its last week, so every command that needs it is disabled
    // before the dialog closes.
    case ExcelFunctions::DeleteOutcome::WorkbookDeleted:
        for (const QString& command : kWorkbookCommands)
            m_mainWindow.SetCommandEnabled(command, false);
        close();
        break;
    case ExcelFunctions::DeleteOutcome::SheetDeleted:
        close();
        break;
    // The week was already gone from the workbook, so the list is reread and the dialog stays
    // open.
    case ExcelFunctions::DeleteOutcome::WeekMissing:
        // Show the weeks the workbook has now.
        FillWeeks();
        break;
    // The dialog stays open as it is, so the teacher can pick again.
    case ExcelFunctions::DeleteOutcome::NotDeleted:
        break;
    }
}
