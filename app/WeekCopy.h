#pragma once

#include "storage/MainWindowLink.h"
#include "storage/WeekGridAccess.h"

#include <QList>
#include <QStringList>

// The open week as the week operations see it, copied from the main window so that an operation
// can run on a thread of its own while the windows go on: the grid's texts and the week's name are
// read once, here; what the operation asks of the main window is done on the window's thread.
class WeekCopy : public WeekGridAccess, public MainWindowLink
{
public:
    WeekCopy(const WeekGridAccess& grid, MainWindowLink& window);

    int Rows() const override;
    int Cols() const override;
    QString TextMatrix(int row, int col) const override;

    QString OpenWeekName() const override;
    void SetCommandEnabled(const QString& name, bool enabled) override;
    void CloseOpenWeek() override;
    void ReloadOpenWeek() override;

private:
    QList<QStringList> m_cells;
    int m_cols;
    QString m_week;
    MainWindowLink& m_window;
};
