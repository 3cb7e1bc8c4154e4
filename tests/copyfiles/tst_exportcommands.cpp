// The main window's View Word (menu and button) and Save Copy As..., with their progress windows.
#include "ShownWindow.h"
#include "TestFiles.h"
#include "TestEnvironment.h"
#include "WordFixtures.h"
#include "app/ProgressWindow.h"
#include "app/frmMain.h"
#include "export/WordFunctions.h"
#include "export/frmCopy.h"
#include "platform/BusyCursor.h"
#include "platform/ShellOpen.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

const QString kWeek = QStringLiteral("9-10-2001");

// A main window with the week open and one lesson typed into the grid.
void OpenWeekWithLesson(frmMain& window, const QString& lesson)
{
    window.WeekOpened(kWeek);
    window.MSFlexGrid1->SetRows(6);
    window.MSFlexGrid1->SetCols(4);
    window.MSFlexGrid1->SetTextMatrix(2, 3, lesson);
}

} // namespace

class ExportCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { platform::SetShellOpenHandler({}); }

    void viewWord_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("menu View Word") << "mnuWord";
        QTest::newRow("button View Word File") << "cmdWord";
    }

    // The document is built from the grid and handed to the desktop while the build window shows;
    // afterwards the window and the hourglass are gone.
    void viewWord()
    {
        QFETCH(QString, command);
        TestEnvironment env;
        PrepareWordFolder(env);
        frmMain window;
        OpenWeekWithLesson(window, QStringLiteral("Seen in the document"));
        QStringList opened;
        bool buildWindowShown = false;
        bool commandsOffMeanwhile = false;
        platform::SetShellOpenHandler([&](const QUrl& url) {
            opened << url.toLocalFile();
            buildWindowShown = ShownWindow<frmBuild>() != nullptr;
            commandsOffMeanwhile = !window.mnuWord->isEnabled() && !window.cmdWord->isEnabled();
            return true;
        });
        if (auto* action = window.findChild<QAction*>(command))
            action->trigger();
        else
            window.findChild<QToolButton*>(command)->click();

        const QString document = env.path(u'~' + kWeek + QStringLiteral(".doc"));
        QCOMPARE(opened, QStringList{document});
        QVERIFY(buildWindowShown);
        QVERIFY(commandsOffMeanwhile);
        QVERIFY(window.mnuWord->isEnabled() && window.cmdWord->isEnabled());
        QVERIFY(ReadWholeFile(document).contains("Seen in the document"));
        QVERIFY(env.messages().records().isEmpty());
        QVERIFY(!ShownWindow<frmBuild>());
        QVERIFY(!platform::BusyCursor::isActive());
    }

    // Save Copy As... opens the Copy Files dialog; its document copy shows the copying window and
    // carries the grid's current text.
    void saveCopyAs()
    {
        TestEnvironment env;
        PrepareWordFolder(env);
        frmMain window;
        OpenWeekWithLesson(window, QStringLiteral("Copied from the grid"));
        window.mnuSaveCopy->trigger();
        QPointer<frmCopy> copy = ShownWindow<frmCopy>();
        QVERIFY(copy);
        // A second Save Copy As... brings the same dialog forward.
        window.mnuSaveCopy->trigger();
        int shown = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            shown += qobject_cast<frmCopy*>(top) && top->isVisible();
        QCOMPARE(shown, 1);
        QCOMPARE(copy->txtWordFileName->text(), kWeek + QStringLiteral(".doc"));
        QVERIFY(!copy->lblWarning->isVisible());

        QTemporaryDir target;
        copy->txtWordPath->setText(target.path());
        bool copyingShown = false;
        QTimer::singleShot(0, [&] { copyingShown = ShownWindow<frmCopying>() != nullptr; });
        copy->cmdSaveWord->click();
        QVERIFY(copyingShown);
        QVERIFY(ReadWholeFile(target.filePath(kWeek + QStringLiteral(".doc"))).contains("Copied from the grid"));
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records()[0].text, QStringLiteral("Lesson plan copied!"));
        QTRY_VERIFY(!copy);
        QVERIFY(!ShownWindow<frmCopying>());
    }
};

QTEST_MAIN(ExportCommandsTest)
#include "tst_exportcommands.moc"
