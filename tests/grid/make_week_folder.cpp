// Writes a lesson workbook for tests that start the real program: make_week_folder <workbook>
// <week>... gives each week three classes and a lesson in every cell.
#include "WeekWorkbook.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        qWarning("usage: make_week_folder <workbook> <week>...");
        return 2;
    }
    const QStringList classes = {QStringLiteral("Math\n8:00"), QStringLiteral("Art\n9:00"),
                                 QStringLiteral("Music\n10:00")};
    QList<WeekSheet> weeks;
    for (const QString& name : arguments.mid(2)) {
        QList<QStringList> days;
        for (int d = 1; d <= 5; ++d)
            days << QStringList{QStringLiteral("Math %1").arg(d), QStringLiteral("Art %1").arg(d),
                                QStringLiteral("Music %1").arg(d)};
        weeks << WeekSheet{name, classes, days};
    }
    WriteWeekWorkbook(arguments.at(1), weeks);
    return 0;
}
