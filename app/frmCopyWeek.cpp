#include "app/frmCopyWeek.h"

#include "app/frmMain.h"

frmCopyWeek::frmCopyWeek(frmMain& mainWindow)
    : WeekDateDialog(QStringLiteral("frmCopyWeek"), QStringLiteral("Copy Week To"), QStringLiteral("Copy Week")),
      m_main(mainWindow)
{
}

bool frmCopyWeek::act(const QString& weekName)
{
    const frmMain::CopyOutcome outcome = m_main.CopyOpenWeekTo(weekName);
    m_opened = outcome == frmMain::CopyOutcome::Opened;
    return outcome != frmMain::CopyOutcome::NotCopied;
}

void frmCopyWeek::afterClose(const QString& weekName)
{
    // Only now, with the dialog gone, can the main window take the keyboard for the new week.
    if (m_opened)
        m_main.WeekOpened(weekName);
}
