#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One week sheet of a lesson workbook made for a test: the class headers of row 5 from column B
// (an empty text leaves its cell empty) and the lessons of rows 6 to 10, day by day.
struct WeekSheet
{
    QString name;
    QStringList headers;
    QList<QStringList> days; // days[d][c]: the lesson of class c on day d (Monday = 0)
};

// Writes the weeks, in order, as a workbook at path.
void WriteWeekWorkbook(const QString& path, const QList<WeekSheet>& weeks);

// Registers the spreadsheet component and fills in the teacher record, so that the week can be
// saved (template.xls and Classes.mdb must be installed in the program folder).
void PrepareForSaving();
