#pragma once

#include <QList>
#include <QString>

// A lesson cell of a week other than the open one, changed by a command on the open week (a lesson
// bumped across the end of the week) and written together with the open week when it is saved.
// Texts are grid texts: lines break with CR LF.
struct OtherWeekCell
{
    QString week;   // the other week's sheet name
    int row = 0;    // sheet row, 1-based (6 Monday .. 10 Friday)
    int column = 0; // sheet column, 1-based (2 = B, the first class)
    QString header; // the class header of that column when the change was made
    QString saved;  // the cell's text in the workbook when the change was made
    QString text;   // the text the cell is to hold
};

using OtherWeekCells = QList<OtherWeekCell>;
