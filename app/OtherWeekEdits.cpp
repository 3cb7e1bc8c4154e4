/*
 * Keeps at most one entry per cell (week compared without case, row, column). Each entry holds the
 * saved text from when it was added and the latest unsaved text. Set adds, updates or drops
 * entries; Text looks them up.
 */
#include "app/OtherWeekEdits.h"

void OtherWeekEdits::Set(const OtherWeekCell& cell)
{
    const qsizetype at = find(cell.week, cell.row, cell.column);
    if (at < 0) {
        // A new change that leaves the text as it was adds nothing.
        if (cell.text != cell.saved)
            m_cells << cell;
        return;
    }
    // The entry's own saved text decides, not cell.saved. Setting a cell back to that text removes
    // the entry; otherwise only the text is replaced.
    if (cell.text == m_cells[at].saved)
        m_cells.removeAt(at);
    else
        m_cells[at].text = cell.text;
}

std::optional<QString> OtherWeekEdits::Text(const QString& week, int row, int column) const
{
    const qsizetype at = find(week, row, column);
    if (at < 0)
        return std::nullopt;
    return m_cells[at].text;
}

qsizetype OtherWeekEdits::find(const QString& week, int row, int column) const
{
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const OtherWeekCell& cell = m_cells[i];
        if (cell.row == row && cell.column == column && cell.week.compare(week, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
