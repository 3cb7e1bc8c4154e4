#include "app/frmAdd.h"

#include "app/RunningCommand.h"
#include "app/WeekName.h"
#include "platform/CreateControl.h"
#include "platform/FileExists.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"
#include "storage/ExcelFunctions.h"
#include "storage/MainWindowLink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPushButton>

namespace {
const QString kWorkbook = QStringLiteral("lessons.xls");
// The calendar's Alignment value for left-aligned text.
constexpr int tamLeft = 0;
} // namespace

const char* const frmAdd::kCalendarClass = "TamarinCalendar2.Calendar";

frmAdd::frmAdd(MainWindowLink& mainWindow)
    : QDialog(nullptr), Command1(new QPushButton(QStringLiteral("Add Week"), this)), m_main(mainWindow)
{
    setObjectName(QStringLiteral("frmAdd"));
    setWindowTitle(QStringLiteral("Add Week"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(platform::TwipsToPixels(*this, QSize(2535, 3735)));

    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(platform::TwipsRectToPixels(*this, 720, 3000, 1095, 375));
    Command1->setDefault(true);
    Command1->setAccessibleName(QStringLiteral("Add Week"));
    connect(Command1, &QPushButton::clicked, this, &frmAdd::Command1_Click);

    Form_Load();
}

void frmAdd::Form_Load()
{
    QString error;
    Calendar1 = platform::CreateControl(QString::fromLatin1(kCalendarClass), this, &error);
    if (!Calendar1) {
        platform::MsgBox(QStringLiteral("The calendar for picking the week's date could not be loaded.\n") + error,
                         platform::vbCritical, QStringLiteral("Add Week"));
        Command1->setEnabled(false);
        return;
    }
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    Calendar1->setAccessibleName(QStringLiteral("Date of the week"));
    Calendar1->setGeometry(platform::TwipsRectToPixels(*this, 240, 240, 2055, 315));
    Calendar1->setProperty("Alignment", tamLeft);
    Calendar1->setProperty("AllowNull", false);
    setTabOrder(Calendar1, Command1);
    Calendar1->setFocus();
}

void frmAdd::Command1_Click()
{
    if (!Calendar1)
        return;
    const RunningCommand command(*this, *Command1);
    if (!command.started())
        return;
    // Null is not allowed, so the calendar always holds a date: a QDate, or a QDateTime when a time
    // of day came with it. Read as a date, so that a day whose local midnight does not exist stays
    // that day.
    const QDate picked = Calendar1->property("Value").toDate();
    const QString weekName = WeekNameFromDate(picked);
    QCoreApplication::processEvents();
    // Closed meanwhile (the main window quit, or the close box): nothing is added.
    if (isHidden())
        return;

    ExcelFunctions::AddWeek(kWorkbook, weekName);

    // Only a workbook that exists has weeks to open, delete or copy.
    if (platform::FileExists(ExcelFunctions::LessonWorkbookPath(kWorkbook))) {
        m_main.SetCommandEnabled(QStringLiteral("mnuDelete"), true);
        m_main.SetCommandEnabled(QStringLiteral("mnuOpen"), true);
        m_main.SetCommandEnabled(QStringLiteral("mnuSaveCopy"), true);
    }
    close();
}
