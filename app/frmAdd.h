#pragma once

#include "app/WeekDateDialog.h"

class MainWindowLink;

// "Add Week": the teacher picks a date on the calendar control and a week named after it is added
// to the lesson workbook. The dialog closes whatever the outcome.
class frmAdd : public WeekDateDialog
{
    Q_OBJECT
public:
    explicit frmAdd(MainWindowLink& mainWindow);

protected:
    bool act(const QString& weekName) override;

private:
    MainWindowLink& m_main;
};
