// The main loop under a hurried or keyboard-only user: double clicks that arrive while a command
// still runs, dialogs opened twice, quitting with dialogs open, the fixed header row and day column,
// and the grid before any week is open.

#include "ShownWindow.h"
#include "WeekWorkbook.h"
#include "WorkbookWindow.h"

#include "app/FirstStart.h"
#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"
#include "app/WeekName.h"
#include "app/frmAdd.h"
#include "app/frmMain.h"
#include "app/frmOpen.h"
#include "storage/dao/Dao.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <functional>

using platform::vbNo;

namespace {

struct Program : WorkbookWindow
{
    // Counts the recorded messages whose text equals the given text exactly, so a repeated message
    // counts once per showing; with no match the result is 0.
    int messagesSaying(const QString& text)
    {
        int count = 0;
        for (const auto& record : env.messages().records())
            count += record.text == text ? 1 : 0;
        return count;
    }
    // Lets every queued event run, deferred deletions included.
    static void settle()
    {
        QCoreApplication::processEvents();
        // QCoreApplication::processEvents never delivers deferred deletions, so this call flushes
        // the deleteLater() requests of closed dialogs; only then do the QPointer checks below
        // read null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Runs whatever the deletions themselves posted, so nothing is left queued for the next
        // step.
        QCoreApplication::processEvents();
    }
};

// Builds a week of five days with one lesson per class; a lesson takes only the first line of its
// class, so "Math\n8:00" on day 2 becomes "Math day 2".
WeekSheet week(const QString& name, const QStringList& classes)
{
    QList<QStringList> days;
    for (int d = 0; d < 5; ++d) {
        QStringList lessons;
        for (qsizetype c = 0; c < classes.size(); ++c)
            lessons << QStringLiteral("%1 day %2").arg(classes[c].section(u'\n', 0, 0)).arg(d + 1);
        days << lessons;
    }
    return WeekSheet{name, classes, days};
}

// Class Info with one class shown, which a new week's header row lists.
void showOneClass()
{
    // Only the first record of Classes is edited, so the settings database must already hold at
    // least one class row.
    dao::Database database = dao::OpenDatabase(dao::SettingsDatabasePath());
    dao::Recordset classes = database.OpenRecordset(QStringLiteral("Classes"));
    classes.MoveFirst();
    classes.Edit();
    classes.SetValue(QStringLiteral("class_name"), QStringLiteral("Math"));
    classes.SetValue(QStringLiteral("class_time"), QStringLiteral("8:00"));
    classes.SetValue(QStringLiteral("class_show"), true);
    classes.Update();
    classes.Close();
    database.Close();
}

// Each class is a name and a time on separate lines; week() uses only the name, and the header
// checks below expect the line break as "\r\n".
const QStringList kThreeClasses = {QStringLiteral("Math\n8:00"), QStringLiteral("Art\n9:00"),
                                   QStringLiteral("Music\n10:00")};

// A quick double click on a busy program: the second click is already waiting when the first one
// is handled, so any event loop the first one's handler runs delivers it.
void doubleClick(const std::function<void()>& click)
{
    // The queued copy runs only when an event loop next turns, while the direct call runs at once;
    // the second click therefore lands inside any loop the first click's handler runs, or else at
    // the next settle().
    QMetaObject::invokeMethod(qApp, click, Qt::QueuedConnection);
    click();
}

void doubleClick(QAbstractButton* button)
{
    // Guarded by QPointer so the queued second click does nothing once the first click has closed
    // and deleted the dialog that owns the button.
    const QPointer<QAbstractButton> target(button);
    doubleClick([target] {
        if (target)
            target->click();
    });
}

} // namespace

class TestMainLoop : public QObject
{
    Q_OBJECT

private slots:
    void doubleClickOnOpenWeekLoadsOnce_data();
    void doubleClickOnOpenWeekLoadsOnce();
    void openWeekClosedWhileItAsksIsDeletedAfterwards();
    void doubleClickOnAddWeekAddsOnce();
    void saveClickedAgainWhileItsMessageWaitsSavesOnce();
    void secondMenuClickRaisesTheOpenDialog_data();
    void secondMenuClickRaisesTheOpenDialog();
    void quitClosesEveryDialogAndEndsTheProgram();
    void fixedRowAndColumnNeverBecomeCurrent_data();
    void fixedRowAndColumnNeverBecomeCurrent();
    void editCommandsAfterAHeaderClickKeepTheClasses_data();
    void editCommandsAfterAHeaderClickKeepTheClasses();
    void headersStayInPlaceWhileLessonsScroll();
    void gridTakesNoInputBeforeAWeekIsOpen();
    void openWeekLeavesFocusOnTheFirstLesson();
    void weekLabelExposesTheOpenWeek();
    void openAndAddWeekAreDialogs();
};

// With no week open, loading has nothing to save and asks no question; with a week open it asks
// the save question once.
void TestMainLoop::doubleClickOnOpenWeekLoadsOnce_data()
{
    QTest::addColumn<bool>("weekOpenBefore");
    QTest::addColumn<int>("questions");
    QTest::newRow("no week open: nothing to ask") << false << 0;
    QTest::newRow("a week open: asked once") << true << 1;
}

void TestMainLoop::doubleClickOnOpenWeekLoadsOnce()
{
    QFETCH(bool, weekOpenBefore);
    QFETCH(int, questions);
    Program program;
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("9-10-2001"), kThreeClasses),
                                               week(QStringLiteral("9-17-2001"), kThreeClasses)});
    program.window.WeekAdded();
    if (weekOpenBefore)
        QVERIFY(program.open(QStringLiteral("9-10-2001")));
    // One No answer is queued; a second load reached by the second click would record a second
    // save question and fail both counts below.
    program.env.messages().script({vbNo});
    program.window.show();
    program.window.mnuOpen->trigger();
    QPointer<frmOpen> dialog = ShownWindow<frmOpen>();
    QVERIFY(dialog);
    dialog->cbSheet->setCurrentText(QStringLiteral("9-17-2001"));

    doubleClick(dialog->cmdLoad);
    Program::settle();

    // The dialog is gone after the load, and the title shows the chosen week.
    QVERIFY(!dialog);
    QCOMPARE(program.window.lbFlexTitle->text(), QStringLiteral("9-17-2001"));
    QCOMPARE(program.messagesSaying(kSaveQuestion), questions);
    // The total number of messages equals the question count, so the double click produced no
    // other message.
    QCOMPARE(program.env.messages().records().size(), questions);
    QVERIFY(program.window.CommandEnabled(QStringLiteral("mnuSave")));
}

void TestMainLoop::openWeekClosedWhileItAsksIsDeletedAfterwards()
{
    Program program;
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("9-10-2001"), kThreeClasses),
                                               week(QStringLiteral("9-17-2001"), kThreeClasses)});
    QVERIFY(program.open(QStringLiteral("9-10-2001")));
    program.window.WeekAdded();
    program.window.show();
    program.window.mnuOpen->trigger();
    QPointer<frmOpen> dialog = ShownWindow<frmOpen>();
    QVERIFY(dialog);
    dialog->cbSheet->setCurrentText(QStringLiteral("9-17-2001"));
    // The user closes the dialog while the save question waits; the handler goes on with a live
    // dialog and the dialog goes once it is done.
    program.env.messages().script({vbNo});
    // Runs while the save question is shown: the dialog is closed and pending deletions are
    // flushed while the load handler is still on the stack.
    program.env.messages().whileShown([&] {
        if (dialog)
            dialog->close();
        Program::settle();
    });
    // The click asks the save question because a week is already open, which starts the callback
    // above.
    QTest::mouseClick(dialog->cmdLoad, Qt::LeftButton);
    // Clears the callback so later messages do not run it again.
    program.env.messages().whileShown({});
    Program::settle();
    QVERIFY(!dialog);
    QCOMPARE(program.messagesSaying(kSaveQuestion), 1);
}

void TestMainLoop::doubleClickOnAddWeekAddsOnce()
{
    Program program;
    // The shipped files and registered components let the add dialog create its calendar control,
    // which the next checks require.
    program.env.installShipped({QStringLiteral("template.xls"), QStringLiteral("Classes.mdb"),
                                QStringLiteral("libdatewell.so")});
    RegisterShippedComponents();
    showOneClass();
    program.window.mnuAdd->trigger();
    QPointer<frmAdd> dialog = ShownWindow<frmAdd>();
    QVERIFY(dialog);
    QVERIFY2(dialog->Calendar1, "the calendar control was not created");
    dialog->Calendar1->setProperty("Value", QDate(2001, 9, 17));

    doubleClick(dialog->Command1);
    Program::settle();

    QVERIFY(!dialog);
    // Exactly one "Created" message and no "already exists" message show that the second click
    // added nothing.
    QCOMPARE(program.messagesSaying(WeekNameFromDate(QDate(2001, 9, 17)) + QStringLiteral(" Created.")), 1);
    QCOMPARE(program.messagesSaying(QStringLiteral("This week already exists")), 0);
    QVERIFY(program.window.CommandEnabled(QStringLiteral("mnuOpen")));
}

void TestMainLoop::saveClickedAgainWhileItsMessageWaitsSavesOnce()
{
    Program program;
    program.env.installShipped({QStringLiteral("template.xls"), QStringLiteral("Classes.mdb")});
    PrepareForSaving();
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("9-10-2001"), kThreeClasses)});
    QVERIFY(program.open(QStringLiteral("9-10-2001")));
    // A real box runs its own event loop: the second click is handled while the first box waits.
    program.env.messages().whileShown([] { QCoreApplication::processEvents(); });
    doubleClick([&] { program.window.mnuSave->trigger(); });
    Program::settle();
    program.env.messages().whileShown({});

    QCOMPARE(program.messagesSaying(QStringLiteral("Your lesson has been saved")), 1);
    // Save stays enabled, and triggering it again below adds exactly one more message.
    QVERIFY(program.window.CommandEnabled(QStringLiteral("mnuSave")));
    // Still a working command afterwards.
    program.window.mnuSave->trigger();
    QCOMPARE(program.messagesSaying(QStringLiteral("Your lesson has been saved")), 2);
}

void TestMainLoop::secondMenuClickRaisesTheOpenDialog_data()
{
    // Each row pairs a menu action's objectName with the objectName of the dialog it opens.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("New") << QStringLiteral("mnuAdd") << QStringLiteral("frmAdd");
    QTest::newRow("Open") << QStringLiteral("mnuOpen") << QStringLiteral("frmOpen");
    QTest::newRow("Delete Week") << QStringLiteral("mnuDelete") << QStringLiteral("frmDelete");
    QTest::newRow("Teacher Info") << QStringLiteral("mnuTeacher") << QStringLiteral("frmTeacher");
    QTest::newRow("Class Name/Times") << QStringLiteral("mnuClasses") << QStringLiteral("frmClasses");
    QTest::newRow("About") << QStringLiteral("mnuAbout") << QStringLiteral("frmAbout");
}

void TestMainLoop::secondMenuClickRaisesTheOpenDialog()
{
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    Program program;
    program.env.installShipped({QStringLiteral("Classes.mdb"), QStringLiteral("libdatewell.so")});
    RegisterShippedComponents();
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("9-10-2001"), kThreeClasses)});
    frmMain window; // made after the workbook, so that the workbook's commands are on
    auto* entry = window.findChild<QAction*>(command);
    QVERIFY(entry && entry->isEnabled());

    // Collects visible top-level widgets named like the dialog; a count above 1 would mean a
    // duplicate dialog.
    auto shown = [&] {
        QList<QWidget*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == dialog && widget->isVisible())
                windows << widget;
        return windows;
    };
    entry->trigger();
    QCOMPARE(shown().size(), 1);
    QPointer<QWidget> first = shown().first();
    // OpenDialog hands back the very widget the first trigger showed.
    QCOMPARE(window.OpenDialog(dialog), first.data());
    // Lowered first, so the second trigger meets a dialog that is open but not on top and must
    // reuse it rather than make another.
    first->lower();
    entry->trigger();
    QCOMPARE(shown().size(), 1);
    QCOMPARE(shown().first(), first.data());

    // Once closed, the command opens a fresh one.
    first->close();
    Program::settle();
    // The QPointer turning null shows the closed dialog was deleted, not hidden, and OpenDialog
    // then forgets it.
    QVERIFY(!first);
    QVERIFY(!window.OpenDialog(dialog));
    entry->trigger();
    QCOMPARE(shown().size(), 1);
    // Closes the fresh dialog so none outlives this row.
    window.OpenDialog(dialog)->close();
    Program::settle();
}

void TestMainLoop::quitClosesEveryDialogAndEndsTheProgram()
{
    Program program;
    program.env.installShipped({QStringLiteral("Classes.mdb"), QStringLiteral("libdatewell.so")});
    RegisterShippedComponents();
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("9-10-2001"), kThreeClasses)});
    frmMain window;
    window.show();
    QList<QPointer<QWidget>> dialogs;
    // Four dialogs are open at once before the program quits.
    for (QAction* command : {window.mnuAbout, window.mnuOpen, window.mnuAdd, window.mnuTeacher})
        command->trigger();
    for (const char* kind : {"frmAbout", "frmOpen", "frmAdd", "frmTeacher"}) {
        QWidget* dialog = window.OpenDialog(QString::fromLatin1(kind));
        // The failure message names the kind of dialog that was not found.
        QVERIFY2(dialog, kind);
        dialogs << dialog;
    }
    window.mnuExit->trigger();
    Program::settle();

    QVERIFY(!window.isVisible());
    // Each dialog pointer is null, so every dialog was deleted rather than merely hidden.
    for (const QPointer<QWidget>& dialog : dialogs)
        QVERIFY(!dialog);
    // With no window left the application's loop ends (it quits when its last window closes).
    for (const QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
}

void TestMainLoop::fixedRowAndColumnNeverBecomeCurrent_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("click on a class header") << QStringLiteral("click header");
    QTest::newRow("click on a day name") << QStringLiteral("click day");
    QTest::newRow("Up from the first lesson") << QStringLiteral("up");
    QTest::newRow("Left from the first lesson") << QStringLiteral("left");
    QTest::newRow("Home, Ctrl+Home") << QStringLiteral("home");
    QTest::newRow("made current by the program") << QStringLiteral("set row 0");
}

void TestMainLoop::fixedRowAndColumnNeverBecomeCurrent()
{
    QFETCH(QString, action);
    Program program;
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("9-10-2001"), kThreeClasses)});
    program.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.window));
    QVERIFY(program.open(QStringLiteral("9-10-2001")));
    FlexGrid& grid = program.grid();
    grid.setFocus();
    // Starts on the first lesson cell, right of the day column and below the header row.
    grid.SetRow(1);
    grid.SetCol(1);

    if (action == QLatin1String("click header")) {
        QHeaderView* header = grid.horizontalHeader();
        // Clicks 5 px into header section 2 at mid height, the "Art" class header.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    } else if (action == QLatin1String("click day")) {
        QHeaderView* header = grid.verticalHeader();
        // Clicks 5 px into row 3 of the day column, halfway across its width.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->width() / 2, header->sectionViewportPosition(3) + 5));
    } else if (action == QLatin1String("up")) {
        // Both plain and Shift variants are sent, so the current cell and the selection's other
        // corner are both pushed toward the fixed cells.
        QTest::keyClick(&grid, Qt::Key_Up);
        QTest::keyClick(&grid, Qt::Key_Up, Qt::ShiftModifier);
    } else if (action == QLatin1String("left")) {
        QTest::keyClick(&grid, Qt::Key_Left);
        QTest::keyClick(&grid, Qt::Key_Left, Qt::ShiftModifier);
    } else if (action == QLatin1String("home")) {
        QTest::keyClick(&grid, Qt::Key_Home);
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    } else {
        // Sets the current cell and selection ends to 0 directly, bypassing mouse and keys.
        grid.SetRow(0);
        grid.SetCol(0);
        grid.SetRowSel(0);
        grid.SetColSel(0);
    }
    QVERIFY2(grid.Row() >= 1 && grid.Col() >= 1, qPrintable(QStringLiteral("current %1,%2").arg(grid.Row()).arg(grid.Col())));
    QVERIFY(grid.RowSel() >= 1 && grid.ColSel() >= 1);
    // No selected index may lie in row 0 or column 0 either.
    for (const QModelIndex& selected : grid.selectionModel()->selectedIndexes())
        QVERIFY(selected.row() >= 1 && selected.column() >= 1);
}

void TestMainLoop::editCommandsAfterAHeaderClickKeepTheClasses_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Delete Contents") << QStringLiteral("mnuDeleteCell");
    QTest::newRow("Cut Contents") << QStringLiteral("mnuCut");
    QTest::newRow("Paste Contents") << QStringLiteral("mnuPaste");
}

void TestMainLoop::editCommandsAfterAHeaderClickKeepTheClasses()
{
    QFETCH(QString, command);
    Program program;
    program.env.installShipped({QStringLiteral("template.xls"), QStringLiteral("Classes.mdb")});
    PrepareForSaving();
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("9-10-2001"), kThreeClasses)});
    program.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.window));
    QVERIFY(program.open(QStringLiteral("9-10-2001")));
    FlexGrid& grid = program.grid();
    // Clipboard text for Paste: "pasted", a tab and a line break.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted\t\r\n"));

    // The teacher clicks the "Art" header, then the command.
    QHeaderView* header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    program.window.findChild<QAction*>(command)->trigger();
    // Header cell c must still equal class c-1 with "\n" turned into "\r\n", for example
    // "Math\n8:00" into "Math\r\n8:00".
    for (int c = 1; c <= 3; ++c)
        QCOMPARE(grid.TextMatrix(0, c), QString(kThreeClasses[c - 1]).replace(u'\n', QStringLiteral("\r\n")));
    // Every day name in column 0, rows 1 to 5, is still filled.
    for (int d = 1; d <= 5; ++d)
        QVERIFY(!grid.TextMatrix(d, 0).isEmpty());

    // Saved and read again, every class is still there.
    program.window.mnuSave->trigger();
    // The queued No answers any save question the close may ask, since the week was just saved.
    program.env.messages().script({vbNo});
    QVERIFY(FlexFunctions::FlexClose(program.window.WeekView(), kWorkbook, false));
    QVERIFY(program.open(QStringLiteral("9-10-2001")));
    // After reopening, the last class header and its day 5 lesson read back from the workbook.
    QCOMPARE(grid.TextMatrix(0, 3), QStringLiteral("Music\r\n10:00"));
    QCOMPARE(grid.TextMatrix(5, 3), QStringLiteral("Music day 5"));
}

void TestMainLoop::headersStayInPlaceWhileLessonsScroll()
{
    Program program;
    QStringList classes;
    // Eight classes, "Class 1\n8:00" to "Class 8\n15:00", are wider than the 640 by 380 window, so
    // lessons scroll sideways.
    for (int c = 1; c <= 8; ++c)
        classes << QStringLiteral("Class %1\n%2:00").arg(c).arg(7 + c);
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("9-10-2001"), classes)});
    program.window.resize(640, 380);
    program.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.window));
    QVERIFY(program.open(QStringLiteral("9-10-2001")));
    FlexGrid& grid = program.grid();
    // Precondition: without a horizontal scroll range the test would prove nothing.
    QVERIFY(grid.horizontalScrollBar()->maximum() > 0);

    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();

    // The rightmost and bottom lesson cells are in view, and above and left of the scrolled lessons
    // the class header and the day name of that cell are shown.
    const int lastClass = 8;
    const int lastDay = 5;
    // One pixel inside the last lesson cell's column and row, in viewport coordinates.
    const int classAt = grid.columnViewportPosition(lastClass) + 1;
    const int dayAt = grid.rowViewportPosition(lastDay) + 1;
    QVERIFY(classAt > 0 && classAt < grid.viewport()->width());
    QVERIFY(dayAt > 0 && dayAt < grid.viewport()->height());
    // The leftmost visible column is past the first, so the lessons really did scroll.
    QVERIFY(grid.LeftCol() > 1);
    const QHeaderView* classHeader = grid.horizontalHeader();
    const QHeaderView* dayHeader = grid.verticalHeader();
    QVERIFY(classHeader->isVisible() && dayHeader->isVisible());
    // The class header under the same x position is column 8, so the header scrolled along with
    // the lessons.
    QCOMPARE(classHeader->logicalIndexAt(classAt), lastClass);
    QCOMPARE(grid.model()->headerData(lastClass, Qt::Horizontal).toString(), QStringLiteral("Class 8\n15:00"));
    QCOMPARE(dayHeader->logicalIndexAt(dayAt), lastDay);
    QCOMPARE(grid.model()->headerData(lastDay, Qt::Vertical).toString(), QStringLiteral("Fri"));
    // The class header lies wholly above the viewport and the day header wholly left of it,
    // outside the scrolling area.
    QVERIFY(classHeader->geometry().bottom() < grid.viewport()->geometry().top());
    QVERIFY(dayHeader->geometry().right() < grid.viewport()->geometry().left());
}

void TestMainLoop::gridTakesNoInputBeforeAWeekIsOpen()
{
    Program program;
    program.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.window));
    FlexGrid& grid = program.grid();
    QVERIFY(!grid.isEnabled());
    // Centre of the first lesson cell, where a double click would normally begin editing.
    const QPoint first = grid.visualRect(grid.model()->index(1, 1)).center();
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, first);
    QTest::keyClick(&grid, Qt::Key_F2);
    // The editor stays hidden and the cell stays empty, so neither the double click nor F2 reached
    // the disabled grid.
    QVERIFY(program.window.txtEdit->isHidden());
    QCOMPARE(grid.TextMatrix(1, 1), QString());
}

void TestMainLoop::openWeekLeavesFocusOnTheFirstLesson()
{
    Program program;
    WriteWeekWorkbook(program.workbookPath(), {week(QStringLiteral("9-17-2001"), kThreeClasses)});
    frmMain window;
    window.show();
    // Waits for activation because the focus checks below need an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.mnuOpen->trigger();
    auto* dialog = ShownWindow<frmOpen>();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    dialog->cbSheet->setCurrentText(QStringLiteral("9-17-2001"));
    // Space activates the load button from the keyboard alone.
    QTest::keyClick(dialog->cmdLoad, Qt::Key_Space);
    // Polls until focus returns to the main window after the dialog closes.
    QTRY_VERIFY(window.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), window.MSFlexGrid1);
    // Focus lands on row 1, column 1, the first lesson past the fixed header and day cells.
    QCOMPARE(window.MSFlexGrid1->Row(), 1);
    QCOMPARE(window.MSFlexGrid1->Col(), 1);
}

void TestMainLoop::weekLabelExposesTheOpenWeek()
{
    Program program;
    // The week label's accessible name tracks the open week and falls back to "None" once it
    // closes.
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(program.window.lbFlexTitle);
    QVERIFY(label);
    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("Viewing Week: None"));
    program.window.WeekOpened(QStringLiteral("9-17-2001"));
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("Viewing Week: 9-17-2001"));
    program.window.WeekClosed();
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("Viewing Week: None"));
}

void TestMainLoop::openAndAddWeekAreDialogs()
{
    Program program;
    // Both dialogs are parented to the main window and must report the Dialog accessible role.
    frmOpen open(program.window);
    frmAdd add(program.window);
    QCOMPARE(QAccessible::queryAccessibleInterface(&open)->role(), QAccessible::Dialog);
    QCOMPARE(QAccessible::queryAccessibleInterface(&add)->role(), QAccessible::Dialog);
}

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TestMainLoop)
#include "tst_mainloop.moc"
