/*
 * Builds workbooks for the tests with the xls writer and prepares what a save needs.
 * WriteWeekWorkbook turns each WeekSheet into one sheet, in list order. It writes the headers
 * along row index 4 and each day's lessons on the rows below, all from column index 1, through
 * putText, which skips empty texts. PrepareForSaving sets a registry value under the classes root
 * and adds one Teacher record to the settings database.
 */
#include "WeekWorkbook.h"

#include "platform/Registry.h"
#include "storage/dao/Dao.h"
#include "storage/xls/XlsFile.h"

namespace {

void putText(xls::Sheet& sheet, int row, int col, const QString& text)
{
    if (text.isEmpty())
        return;
    xls::Cell& cell = sheet.cellAt(row, col);
    cell.kind = xls::Cell::Kind::Text;
    cell.text = text;
}

} // namespace

void WriteWeekWorkbook(const QString& path, const QList<WeekSheet>& weeks)
{
    xls::Workbook book;
    for (const WeekSheet& week : weeks) {
        xls::Sheet sheet;
        sheet.name = week.name;
        // Row 5 is model row 4; column B is model column 1.
        for (qsizetype c = 0; c < week.headers.size(); ++c)
            putText(sheet, 4, 1 + int(c), week.headers[c]);
        // Day d goes to row index 5 + d, so Monday lands on row 6 and Friday on row 10.
        for (qsizetype d = 0; d < week.days.size(); ++d)
            for (qsizetype c = 0; c < week.days[d].size(); ++c)
                putText(sheet, 5 + int(d), 1 + int(c), week.days[d][c]);
        book.sheets.append(sheet);
    }
    xls::WriteWorkbook(book, path);
}

void PrepareForSaving()
{
    platform::RegSetString(platform::RegRoot::ClassesRoot, QStringLiteral("Excel.Sheet\\CurVer"), QString(),
                           QStringLiteral("Excel.Sheet.8"));
    dao::Database database = dao::OpenDatabase(dao::SettingsDatabasePath());
    dao::Recordset teacher = database.OpenRecordset(QStringLiteral("Teacher"));
    teacher.AddNew();
    teacher.SetValue(0, QStringLiteral("Ms Rivers"));
    teacher.SetValue(1, QStringLiteral("Hill School"));
    teacher.SetValue(2, QStringLiteral("Grade 4"));
    teacher.Update();
    teacher.Close();
    database.Close();
}
