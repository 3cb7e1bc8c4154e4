#include "app/frmCopyWeek.h"

#include "app/frmMain.h"

frmCopyWeek::frmCopyWeek(frmMain& mainWindow)
    : WeekDateDialog(QStringLiteral("frmCopyWeek"), QStringLiteral("Copy Week To"), QStringLiteral("Copy Week")),
      m_main(mainWindow)
{
}

bool frmCopyWeek::act(const QString& weekName)
{
    return m_main.CopyOpenWeekTo(weekName);
}
