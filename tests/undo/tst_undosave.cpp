// Undo steps and saving: a save keeps the steps, and a week saved after an undo holds the undone
// lesson again, with nothing else in the workbook changed (read back with an independent reader).

#include "TestEnvironment.h"
#include "WeekWorkbook.h"
#include "XlsReadBack.h"

#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"
#include "app/frmMain.h"

#include <QAction>
#include <QTest>

class TestUndoSave : public QObject
{
    Q_OBJECT

private slots:
    void saveKeepsTheStepsAndUndoneLessonIsSaved();
};

void TestUndoSave::saveKeepsTheStepsAndUndoneLessonIsSaved()
{
    TestEnvironment env;
    env.installShipped({QStringLiteral("template.xls"), QStringLiteral("Classes.mdb")});
    PrepareForSaving();
    const QString workbook = env.path(QStringLiteral("Lessons.xls"));
    const QList<QStringList> days = {{QStringLiteral("m1"), QStringLiteral("m2")}, {QStringLiteral("t1"), QStringLiteral("t2")},
                                     {QStringLiteral("w1"), QStringLiteral("w2")}, {QStringLiteral("h1"), QStringLiteral("h2")},
                                     {QStringLiteral("f1"), QStringLiteral("f2")}};
    WriteWeekWorkbook(workbook, {WeekSheet{QStringLiteral("9-10-2001"), {QStringLiteral("Math"), QStringLiteral("Art")}, days}});

    frmMain window;
    QVERIFY(FlexFunctions::OpenFlex(window.WeekView(), QStringLiteral("9-10-2001"), QStringLiteral("lessons.xls"), true));
    window.WeekOpened(QStringLiteral("9-10-2001"));
    FlexGrid& grid = *window.MSFlexGrid1;
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("m1"));

    grid.SetRow(1);
    grid.SetCol(1);
    window.mnuDeleteCell->trigger();
    window.mnuSave->trigger();
    QVERIFY(window.CommandEnabled(QStringLiteral("mnuUndo")));
    const QStringList deleted = XlsReadBack(workbook);
    QCOMPARE(XlsCellLine(deleted, QStringLiteral("9-10-2001"), QStringLiteral("B6")), QString());

    window.mnuUndo->trigger();
    window.mnuSave->trigger();
    QStringList restored = XlsReadBack(workbook);
    QCOMPARE(XlsCellLine(restored, QStringLiteral("9-10-2001"), QStringLiteral("B6")), QStringLiteral("B6\tm1"));
    // Only that cell differs between the two saves.
    restored.removeOne(QStringLiteral("B6\tm1"));
    QCOMPARE(restored, deleted);
}

QTEST_MAIN(TestUndoSave)
#include "tst_undosave.moc"
