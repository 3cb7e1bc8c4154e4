/*
 * Builds what the week-document tests start from: a five-day week grid with a few special cells,
 * and a program folder that holds the settings database and a registered document component.
 */
#include "WordFixtures.h"

#include "platform/Registry.h"

const QString kUnusualLesson = QStringLiteral("Caf\u00e9 \u00fcber \u20ac5 \u65e5\u672c {x} \\y");

TableGrid Week(int classes, const QString& marker)
{
    QList<QStringList> rows;
    QStringList header{QString()};
    for (int k = 1; k <= classes; ++k)
        header << QStringLiteral("Class %1\r\n%2:00").arg(k).arg(7 + k);
    rows << header;
    const QStringList days = {QStringLiteral("Mon"), QStringLiteral("Tues"), QStringLiteral("Wed"),
                              QStringLiteral("Thurs"), QStringLiteral("Fri")};
    for (int d = 1; d <= 5; ++d) {
        QStringList row{days[d - 1]};
        for (int k = 1; k <= classes; ++k)
            row << QStringLiteral("Lesson %1.%2%3").arg(d).arg(k).arg(marker);
        rows << row;
    }
    // Row indexes count the header row and column indexes count the day column. These cells are
    // therefore Mon class 1, Tues class 3 and Wed class 2, and classes must be at least 3 for the
    // Tues cell to exist.
    rows[1][1] = QStringLiteral("Fractions\r\nPage 12");
    rows[2][3] = QString();
    rows[3][2] = kUnusualLesson;
    return TableGrid(rows);
}

void RegisterWord()
{
    platform::RegSetString(platform::RegRoot::ClassesRoot, QStringLiteral("Word.Document\\CurVer"), QString(),
                           QStringLiteral("Word.Document.8"));
}

void PrepareWordFolder(TestEnvironment& env, bool withTeacher)
{
    env.installShipped({QStringLiteral("Classes.mdb")});
    RegisterWord();
    if (withTeacher)
        WriteTeacher(QStringLiteral("Ann Smith"), QStringLiteral("Hill School"), QStringLiteral("Grade 3"));
}
