#pragma once

#include "app/WeekDateDialog.h"

class frmMain;

// "Copy Week To": the teacher picks a date on the calendar control and the open week, as the grid
// shows it, is copied into a new week named after that date, which is then opened. A date whose week
// already exists (or a failed copy) leaves the dialog open for another date.
class frmCopyWeek : public WeekDateDialog
{
    Q_OBJECT
public:
    explicit frmCopyWeek(frmMain& mainWindow);

protected:
    bool act(const QString& weekName) override;
    void afterClose(const QString& weekName) override;

private:
    frmMain& m_main;
    bool m_opened = false;
};
