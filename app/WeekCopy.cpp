/*
 * The constructor copies the grid's texts row by row and reads the open week's name once. Later
 * reads come from that copy and need no access to the window. The window commands are forwarded
 * through RunOnGuiThread.
 */
#include "app/WeekCopy.h"

#include "platform/GuiThread.h"

WeekCopy::WeekCopy(const WeekGridAccess& grid, MainWindowLink& window)
    : m_cols(grid.Cols()), m_week(window.OpenWeekName()), m_window(window)
{
    // Every copied row has m_cols entries, the column count read before the loop.
    for (int row = 0; row < grid.Rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < m_cols; ++col)
            cells << grid.TextMatrix(row, col);
        m_cells << cells;
    }
}

int WeekCopy::Rows() const
{
    return int(m_cells.size());
}

int WeekCopy::Cols() const
{
    return m_cols;
}

QString WeekCopy::TextMatrix(int row, int col) const
{
    // An index outside the copy returns an empty QString instead of calling at() out of range.
    if (row < 0 || row >= Rows() || col < 0 || col >= m_cols)
        return QString();
    return m_cells.at(row).at(col);
}

QString WeekCopy::OpenWeekName() const
{
    return m_week;
}

void WeekCopy::SetCommandEnabled(const QString& name, bool enabled)
{
    platform::RunOnGuiThread([&] { m_window.SetCommandEnabled(name, enabled); });
}

void WeekCopy::CloseOpenWeek()
{
    platform::RunOnGuiThread([&] { m_window.CloseOpenWeek(); });
}

void WeekCopy::ReloadOpenWeek()
{
    platform::RunOnGuiThread([&] { m_window.ReloadOpenWeek(); });
}
