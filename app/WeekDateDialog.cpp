#include "app/WeekDateDialog.h"

#include "app/RunningCommand.h"
#include "app/WeekName.h"
#include "platform/CreateControl.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPushButton>

namespace {
// The calendar's Alignment value for left-aligned text.
constexpr int tamLeft = 0;
} // namespace

const char* const WeekDateDialog::kCalendarClass = "TamarinCalendar2.Calendar";

WeekDateDialog::WeekDateDialog(const QString& objectName, const QString& caption, const QString& button)
    : QDialog(nullptr), Command1(new QPushButton(button, this))
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(platform::TwipsToPixels(*this, QSize(2535, 3735)));

    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(platform::TwipsRectToPixels(*this, 720, 3000, 1095, 375));
    Command1->setDefault(true);
    Command1->setAccessibleName(button);
    connect(Command1, &QPushButton::clicked, this, &WeekDateDialog::Command1_Click);

    Form_Load();
}

void WeekDateDialog::Form_Load()
{
    QString error;
    Calendar1 = platform::CreateControl(QString::fromLatin1(kCalendarClass), this, &error);
    if (!Calendar1) {
        platform::MsgBox(QStringLiteral("The calendar for picking the week's date could not be loaded.\n") + error,
                         platform::vbCritical, windowTitle());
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

void WeekDateDialog::Command1_Click()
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
    // Closed meanwhile (the main window quit, or the close box): nothing is done.
    if (isHidden())
        return;
    if (!act(weekName))
        return;
    close();
    afterClose(weekName);
}

void WeekDateDialog::afterClose(const QString&)
{
}
