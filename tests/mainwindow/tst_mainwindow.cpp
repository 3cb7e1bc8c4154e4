/*
 * Exercises frmMain and the windows it opens through Qt Test. Each slot builds a fresh
 * TestEnvironment and then a frmMain, so files and registry values set up first are what the
 * window finds when it starts. The helpers at the top turn command states into sorted name lists,
 * so expectations compare without regard to order. The Version value under kWebVersionKey and a
 * start.html in the environment folder decide whether the web panel appears. Message boxes are
 * never shown: env.messages() supplies scripted answers and records each box's text, title and
 * style.
 */
#include "ShownWindow.h"
#include "TestEnvironment.h"
#include "app/FirstStart.h"
#include "app/ProgressWindow.h"
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "platform/AnimationControl.h"
#include "platform/BusyCursor.h"
#include "platform/HelpWindow.h"
#include "platform/Registry.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSemaphore>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

using namespace platform;

namespace {

// Key the web-panel tests create or delete before constructing frmMain; its Version value is what
// makes the panel eligible to appear.
const QString kWebVersionKey = QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer");

// Creates or truncates the file and writes one byte by default, so the file is non-empty. A failed
// open records the failure and returns from this helper only, so the calling test keeps running.
void writeFile(const QString& path, const QByteArray& content = QByteArray("x"))
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

// Keeps each command whose CommandEnabled matches the flag, then sorts. For example, enabled=false
// just after WeekOpened yields {mnuRedo, mnuUndo}.
QStringList commandsWhere(const frmMain& window, bool enabled)
{
    QStringList names;
    for (const QString& name : window.CommandNames()) {
        if (window.CommandEnabled(name) == enabled)
            names << name;
    }
    names.sort();
    return names;
}

// Takes the list by value, so the caller's list is left in its original order.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// The command states of the main window.
const QStringList kAlwaysEnabled = {
    QStringLiteral("mnuAdd"),      QStringLiteral("mnuExit"),  QStringLiteral("mnuTeacher"),
    QStringLiteral("mnuClasses"),  QStringLiteral("mnuContents"), QStringLiteral("mnuAbout"),
    QStringLiteral("cmdSubmit"),
};
// The seven always-enabled commands plus three that need a workbook, ten in all.
const QStringList kWorkbookEnabled = kAlwaysEnabled + QStringList{QStringLiteral("mnuOpen"), QStringLiteral("mnuSaveCopy"),
                                                                  QStringLiteral("mnuDelete")};

// Page with a single table of the given width. The web-panel tests vary the width, and the word
// inside lets them confirm the page was loaded.
QString startPage(int tableWidth)
{
    return QStringLiteral("<html><body><table width=\"%1\"><tr><td>Plandeck</td></tr></table></body></html>")
        .arg(tableWidth);
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the file to create in the program folder (empty means none) and the commands
    // expected enabled. The lower-case row shows the workbook lookup ignores case; template.xls
    // shows that another file does not count.
    void startupCommandStates_data()
    {
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("no workbook") << QString() << kAlwaysEnabled;
        QTest::newRow("workbook present, no week open") << QStringLiteral("Lessons.xls") << kWorkbookEnabled;
        QTest::newRow("workbook named in lower case") << QStringLiteral("lessons.xls") << kWorkbookEnabled;
        QTest::newRow("other file only") << QStringLiteral("template.xls") << kAlwaysEnabled;
    }

    void startupCommandStates()
    {
        QFETCH(QString, workbook);
        QFETCH(QStringList, enabled);
        TestEnvironment env;
        if (!workbook.isEmpty())
            writeFile(env.path(workbook));
        frmMain window;
        QCOMPARE(commandsWhere(window, true), sorted(enabled));
        QCOMPARE(window.OpenWeekName(), QStringLiteral("None"));
        // The window exposes 28 command names in all, whatever the startup state.
        QCOMPARE(window.CommandNames().size(), 25 + 3);
    }

    // WeekAdded enables the workbook set, WeekOpened enables all but undo and redo and shows the
    // week's name, and WeekClosed returns to the workbook set and "None".
    void transitionsBetweenStates()
    {
        TestEnvironment env;
        frmMain window;
        window.WeekAdded();
        QCOMPARE(commandsWhere(window, true), sorted(kWorkbookEnabled));
        window.WeekOpened(QStringLiteral("9-17-2001"));
        // A week just opened has nothing to undo or redo yet.
        QCOMPARE(commandsWhere(window, false), sorted({QStringLiteral("mnuUndo"), QStringLiteral("mnuRedo")}));
        QCOMPARE(window.OpenWeekName(), QStringLiteral("9-17-2001"));
        QCOMPARE(window.lbFlexTitle->text(), QStringLiteral("9-17-2001"));
        window.WeekClosed();
        QCOMPARE(commandsWhere(window, true), sorted(kWorkbookEnabled));
        QCOMPARE(window.OpenWeekName(), QStringLiteral("None"));
    }

    // Commands are switched by object name. An unknown name is ignored, and CommandEnabled reports
    // false for it. mnuAbout can still be disabled, even though it is enabled at startup.
    void commandsAreEnabledByName()
    {
        TestEnvironment env;
        frmMain window;
        window.SetCommandEnabled(QStringLiteral("mnuSave"), true);
        window.SetCommandEnabled(QStringLiteral("cmdExcel"), true);
        window.SetCommandEnabled(QStringLiteral("mnuAbout"), false);
        window.SetCommandEnabled(QStringLiteral("noSuchCommand"), true);
        QVERIFY(window.mnuSave->isEnabled());
        QVERIFY(window.cmdExcel->isEnabled());
        QVERIFY(!window.mnuAbout->isEnabled());
        QVERIFY(window.CommandEnabled(QStringLiteral("mnuSave")));
        QVERIFY(!window.CommandEnabled(QStringLiteral("noSuchCommand")));
    }

    // With the key deleted, the panel stays hidden and loads nothing, even though start.html
    // exists.
    void webPanelStaysHiddenWithoutTheComponent()
    {
        TestEnvironment env;
        writeFile(env.path(QStringLiteral("start.html")), startPage(300).toUtf8());
        RegDeleteKey(RegRoot::LocalMachine, kWebVersionKey);
        frmMain window;
        window.show();
        QVERIFY(!window.WebBrowser1->isVisible());
        QVERIFY(window.WebBrowser1->source().isEmpty());
        QVERIFY(window.WebBrowser1->document()->isEmpty());
    }

    // Two windows, one per table width. Each is scoped to its loop pass, so it is destroyed before
    // start.html is rewritten. The panel must be at least as wide as its table, and 320 − 200 =
    // 120 pixels of table must give 120 pixels of panel.
    void webPanelShowsTheStartPageAtItsWidth()
    {
        TestEnvironment env;
        RegSetString(RegRoot::LocalMachine, kWebVersionKey, QStringLiteral("Version"), QStringLiteral("1.1"));
        QList<int> widths;
        for (int tableWidth : {200, 320}) {
            writeFile(env.path(QStringLiteral("start.html")), startPage(tableWidth).toUtf8());
            frmMain window;
            window.show();
            QVERIFY(window.WebBrowser1->isVisible());
            QCOMPARE(window.WebBrowser1->source().toLocalFile(), env.path(QStringLiteral("start.html")));
            QVERIFY(window.WebBrowser1->toPlainText().contains(QStringLiteral("Plandeck")));
            QVERIFY(window.WebBrowser1->width() >= tableWidth);
            widths << window.WebBrowser1->width();
        }
        // The panel follows the page: 120 pixels more page, 120 pixels more panel.
        QCOMPARE(widths.at(1) - widths.at(0), 120);
    }

    // The key is present but no start.html exists, so the panel still stays hidden.
    void webPanelStaysHiddenWithoutItsPage()
    {
        TestEnvironment env;
        RegSetString(RegRoot::LocalMachine, kWebVersionKey, QStringLiteral("Version"), QStringLiteral("1.1"));
        frmMain window;
        window.show();
        QVERIFY(!window.WebBrowser1->isVisible());
    }

    // Client sizes to lay out, including one lower than the bottom panel itself.
    void resizeMovesTheGridAboveTheBottomPanel_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::newRow("initial size") << QSize(560, 425);
        QTest::newRow("wide") << QSize(900, 600);
        QTest::newRow("lower than the panel") << QSize(300, 40);
    }

    void resizeMovesTheGridAboveTheBottomPanel()
    {
        QFETCH(QSize, client);
        TestEnvironment env;
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* area = window.centralWidget();
        // Bottom panel height of 975 twips in pixels; at 96 logical dpi that is 975 × 96 / 1440 =
        // 65.
        const int panel = window.TwipsToPixelsY(975);
        area->resize(client);
        // The grid fills the area above the panel, clamped at zero. At 300×40 with a 65-pixel
        // panel, the grid gets height 0 and the panel sits at y = 40 − 65 = −25.
        QCOMPARE(window.MSFlexGrid1->geometry(), QRect(0, 0, client.width(), std::max(0, client.height() - panel)));
        QCOMPARE(window.picBottom->geometry(), QRect(0, client.height() - panel, client.width(), panel));
    }

    // A zero-height client area, as when the window is minimised, must leave the grid where it
    // was. A real size afterwards lays it out again.
    void minimisedWindowMovesNothing()
    {
        TestEnvironment env;
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* area = window.centralWidget();
        area->resize(700, 500);
        const QRect grid = window.MSFlexGrid1->geometry();
        area->resize(700, 0);
        QCOMPARE(window.MSFlexGrid1->geometry(), grid);
        area->resize(640, 480);
        QCOMPARE(window.MSFlexGrid1->geometry(), QRect(0, 0, 640, 480 - window.TwipsToPixelsY(975)));
    }

    void initialClientAreaAndLayout()
    {
        TestEnvironment env;
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Plandeck 1.1"));
        // 8400×6375 twips; at 96 dpi this is 560×425, the same as the "initial size" row of the
        // resize test.
        QCOMPARE(window.centralWidget()->size(), QSize(window.TwipsToPixelsX(8400), window.TwipsToPixelsY(6375)));
        QCOMPARE(window.cmdWord->geometry(), QRect(window.TwipsToPixelsX(5640), window.TwipsToPixelsY(120),
                                                   window.TwipsToPixelsX(285), window.TwipsToPixelsY(270)));
        QCOMPARE(window.cmdSubmit->toolTip(), QStringLiteral("Submit Lesson Plan"));
        QCOMPARE(window.cmdWord->toolTip(), QStringLiteral("View Word File"));
        QCOMPARE(window.cmdExcel->toolTip(), QStringLiteral("View Excel File"));
        QCOMPARE(window.WebBrowser1->toolTip(), QStringLiteral("Click to Reverse Direction!"));
        QCOMPARE(window.Label1->text(), QStringLiteral("Viewing Week:"));
        QVERIFY(!window.txtEdit->isVisible());
        QVERIFY(!window.txtDummy->isVisible());
        QCOMPARE(window.txtDummy->width(), window.TwipsToPixelsX(8415));
    }

    // Only top-level files whose names start with '~' are removed, including the bare "~". A '~'
    // elsewhere in the name, a leading '.', and files inside a '~'-named subfolder all survive.
    void quittingDeletesOnlyTemporaryFiles()
    {
        TestEnvironment env;
        const QStringList temporary = {QStringLiteral("~9-17-2001.doc"), QStringLiteral("~"),
                                       QStringLiteral("~notes.txt")};
        const QStringList kept = {QStringLiteral("Lessons.xls"), QStringLiteral("a~b.doc"), QStringLiteral("x~"),
                                  QStringLiteral(".~hidden"), QStringLiteral("Classes.mdb")};
        for (const QString& name : temporary + kept)
            writeFile(env.path(name));
        QVERIFY(QDir(env.folder()).mkdir(QStringLiteral("~folder")));
        writeFile(env.path(QStringLiteral("~folder/inside.txt")));

        frmMain window;
        window.show();
        window.mnuExit->trigger();
        QVERIFY(!window.isVisible());
        for (const QString& name : temporary)
            QVERIFY2(!QFile::exists(env.path(name)), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(QFile::exists(env.path(name)), qPrintable(name));
        QVERIFY(QFile::exists(env.path(QStringLiteral("~folder/inside.txt"))));
        // Nothing was asked: no week was open.
        QVERIFY(env.messages().records().isEmpty());
    }

    // With a week open, closing asks first. Cancel keeps the window open and the temporary file in
    // place; a second close answered No closes the window and deletes the file.
    void quittingWithAWeekOpenAsksFirst()
    {
        TestEnvironment env;
        writeFile(env.path(QStringLiteral("~9-17-2001.doc")));
        frmMain window;
        window.show();
        window.WeekOpened(QStringLiteral("9-17-2001"));
        env.messages().script({vbCancel});
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QVERIFY(QFile::exists(env.path(QStringLiteral("~9-17-2001.doc"))));
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records().at(0).text, QStringLiteral("Do you wish to save the open week?"));
        // The low three bits of the style hold the button set; masking them ignores any icon flag.
        QCOMPARE(env.messages().records().at(0).style & 0x7, int(vbYesNoCancel));

        env.messages().script({vbNo});
        QVERIFY(window.close());
        QVERIFY(!QFile::exists(env.path(QStringLiteral("~9-17-2001.doc"))));
    }

    // One row per menu slot: position, objectName, caption and whether it carries a bitmap. An
    // empty entry name marks a separator. Rows are named "menu position".
    void menusHaveTheirCaptionsPositionsAndBitmaps_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("bitmap");
        const auto row = [](const char* menu, int position, const char* entry, const char* caption, bool bitmap) {
            QTest::addRow("%s %d", menu, position) << QString::fromLatin1(menu) << position << QString::fromLatin1(entry)
                                                   << QString::fromLatin1(caption) << bitmap;
        };
        row("mnuFile", 0, "mnuAdd", "&New", true);
        row("mnuFile", 1, "mnuOpen", "&Open", true);
        row("mnuFile", 2, "mnuSave", "&Save", true);
        row("mnuFile", 3, "mnuSaveCopy", "Save Copy As...", false);
        row("mnuFile", 4, "mnuCopyWeek", "Copy &Week To...", false);
        row("mnuFile", 5, "", "", false);
        row("mnuFile", 6, "mnuSend", "E&mail Week", true);
        row("mnuFile", 7, "", "", false);
        row("mnuFile", 8, "mnuPrint", "&Print Week...", false);
        row("mnuFile", 9, "mnuSavePdf", "Save Week as P&DF...", false);
        row("mnuFile", 10, "", "", false);
        row("mnuFile", 11, "mnuExit", "&Quit", false);
        row("mnuView", 0, "mnuExcel", "View &Excel", true);
        row("mnuView", 1, "mnuWord", "View &Word", true);
        row("mnuEdit", 0, "mnuDelete", "&Delete Week", true);
        row("mnuEdit", 1, "", "", false);
        row("mnuEdit", 2, "mnuUndo", "&Undo", false);
        row("mnuEdit", 3, "mnuRedo", "&Redo", false);
        row("mnuEdit", 4, "", "", false);
        row("mnuEdit", 5, "mnuCut", "Cu&t Contents", true);
        row("mnuEdit", 6, "mnuCopy", "&Copy Content", true);
        row("mnuEdit", 7, "mnuPaste", "&Paste Contents", true);
        row("mnuEdit", 8, "mnuDeleteCell", "De&lete Contents", false);
        row("mnuEdit", 9, "mnuSelectAll", "Select &All", false);
        row("mnuEdit", 10, "", "", false);
        row("mnuEdit", 11, "mnuBumpForward", "Bump Lessons &Forward", false);
        row("mnuEdit", 12, "mnuBumpBack", "Bump Lessons &Back", false);
        row("mnuEdit", 13, "", "", false);
        row("mnuEdit", 14, "mnuTeacher", "Teacher &Info", false);
        row("mnuEdit", 15, "mnuClasses", "C&lass Name/Times", false);
        row("mnuHelp", 0, "mnuContents", "Contents...", true);
        row("mnuHelp", 1, "mnuAbout", "About...", true);
    }

    void menusHaveTheirCaptionsPositionsAndBitmaps()
    {
        QFETCH(QString, menu);
        QFETCH(int, position);
        QFETCH(QString, entry);
        QFETCH(QString, caption);
        QFETCH(bool, bitmap);
        TestEnvironment env;
        frmMain window;
        const auto* found = window.findChild<QMenu*>(menu);
        QVERIFY(found);
        const QList<QAction*> entries = found->actions();
        QVERIFY(position < entries.size());
        QAction* action = entries.at(position);
        // Separator rows have nothing more to check.
        if (entry.isEmpty()) {
            QVERIFY(action->isSeparator());
            return;
        }
        QCOMPARE(action->objectName(), entry);
        QCOMPARE(action->text(), caption);
        QCOMPARE(!action->icon().isNull(), bitmap);
        // A non-null icon must also render an actual 16×16 image.
        if (bitmap)
            QVERIFY(!action->icon().pixmap(16, 16).toImage().isNull());
    }

    void menuBarOrderAndBitmapCount()
    {
        TestEnvironment env;
        frmMain window;
        QStringList titles;
        for (const QAction* top : window.menuBar()->actions())
            titles << top->text();
        QCOMPARE(titles, (QStringList{QStringLiteral("File"), QStringLiteral("View"), QStringLiteral("Edit"),
                                      QStringLiteral("Help")}));
        int bitmaps = 0;
        for (const QMenu* menu : {window.mnuFile, window.mnuView, window.mnuEdit, window.mnuHelp}) {
            for (const QAction* entry : menu->actions())
                bitmaps += entry->icon().isNull() ? 0 : 1;
        }
        // Twelve matches the rows marked true in the menu table: four in File, two in View, four
        // in Edit and two in Help.
        QCOMPARE(bitmaps, 12);
    }

    // A week is opened first, so every entry except undo and redo is enabled. Down is pressed once
    // per enabled entry, and the active action after each press must follow those entries in
    // order. This means separators and disabled entries are skipped and the highlight does not
    // wrap early.
    void everyMenuEntryIsReachableWithTheArrowKeys()
    {
        TestEnvironment env;
        frmMain window;
        window.WeekOpened(QStringLiteral("9-17-2001"));
        window.show();
        for (QMenu* menu : {window.mnuFile, window.mnuView, window.mnuEdit, window.mnuHelp}) {
            QList<QAction*> entries;
            // Disabled entries (Undo and Redo with nothing to take back) are skipped by the keys.
            for (QAction* entry : menu->actions()) {
                if (!entry->isSeparator() && entry->isEnabled())
                    entries << entry;
            }
            menu->popup(window.mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QList<QAction*> reached;
            for (int i = 0; i < entries.size(); ++i) {
                QTest::keyClick(menu, Qt::Key_Down);
                reached << menu->activeAction();
            }
            menu->hide();
            QCOMPARE(reached, entries);
        }
    }

    void menuBarIsReachableFromTheKeyboard()
    {
        TestEnvironment env;
        frmMain window;
        window.show();
        // The key goes to the active window, so activation is awaited before pressing F10, which
        // must highlight File.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.menuBar()->activeAction() == nullptr);
        QTest::keyClick(&window, Qt::Key_F10);
        QCOMPARE(window.menuBar()->activeAction(), window.mnuFile->menuAction());
    }

    void controlsCarryNamesAndAccessibleNames()
    {
        TestEnvironment env;
        frmMain window;
        const QStringList controls = {
            QStringLiteral("MSFlexGrid1"), QStringLiteral("txtEdit"),     QStringLiteral("txtDummy"),
            QStringLiteral("picBottom"),   QStringLiteral("WebBrowser1"), QStringLiteral("Label1"),
            QStringLiteral("lbFlexTitle"), QStringLiteral("cmdWord"),     QStringLiteral("cmdExcel"),
            QStringLiteral("cmdSubmit"),   QStringLiteral("picNew"),      QStringLiteral("picOpen"),
            QStringLiteral("picSave"),     QStringLiteral("picEmail"),    QStringLiteral("picExcel"),
            QStringLiteral("picWord"),     QStringLiteral("picDelete"),   QStringLiteral("picCut"),
            QStringLiteral("picCopy"),     QStringLiteral("picPaste"),    QStringLiteral("picHelp"),
            QStringLiteral("picAbout"),
        };
        for (const QString& name : controls) {
            // findChild searches all descendants, so a control anywhere in the window counts.
            const auto* control = window.findChild<QWidget*>(name);
            QVERIFY2(control, qPrintable(name));
            // The name assistive technology gets, whether set by hand or computed.
            const QAccessibleInterface* exposed = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(control));
            QVERIFY2(exposed && !exposed->text(QAccessible::Name).isEmpty(), qPrintable(name));
        }
        // The picture boxes only hold bitmaps.
        const auto* picture = window.findChild<QLabel*>(QStringLiteral("picNew"));
        QVERIFY(!picture->isVisibleTo(&window));
        QVERIFY(!picture->pixmap().isNull());
    }

    // The registry value and start page make the web panel visible so it joins the tab chain. The
    // focused widget is recorded before each of five Tab presses starting from the grid.
    void tabOrderRunsThroughTheControls()
    {
        TestEnvironment env;
        RegSetString(RegRoot::LocalMachine, kWebVersionKey, QStringLiteral("Version"), QStringLiteral("1.1"));
        writeFile(env.path(QStringLiteral("start.html")), startPage(200).toUtf8());
        frmMain window;
        window.WeekOpened(QStringLiteral("9-17-2001"));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.MSFlexGrid1->setFocus();
        QList<QWidget*> visited;
        for (int i = 0; i < 5; ++i) {
            visited << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        const QList<QWidget*> expected = {window.MSFlexGrid1, window.WebBrowser1, window.cmdWord, window.cmdExcel,
                                          window.cmdSubmit};
        QCOMPARE(visited, expected);
    }

    void helpOpensTheContentsOfTheHelpFile()
    {
        TestEnvironment env;
        // The help file is made available through installShipped before the window exists.
        env.installShipped({QStringLiteral("PlandeckHelp.hlp")});
        frmMain window;
        window.mnuContents->trigger();
        HelpWindow* help = ShownWindow<HelpWindow>();
        QVERIFY(help);
        QCOMPARE(help->tabs->tabText(0), QStringLiteral("Contents"));
        QStringList titles;
        for (const HelpTopic& topic : help->Topics())
            titles << topic.title;
        // Each of these titles must be among the parsed topics. The contents list must hold one
        // row per topic, and the text pane must start with the first topic.
        for (const char* needed : {"Adding a week", "Opening a week", "Typing lessons", "Saving a week",
                                   "Deleting a week", "Classes: names and times", "Teacher details",
                                   "Copying your lessons", "Viewing a week in other programs"}) {
            QVERIFY2(titles.contains(QString::fromLatin1(needed)), needed);
        }
        QCOMPARE(help->lstContents->count(), titles.size());
        QVERIFY(help->txtTopic->toPlainText().startsWith(titles.first()));
        QVERIFY(env.messages().records().isEmpty());
        // Asking again brings back the same window.
        window.mnuContents->trigger();
        // Counts visible help windows after the second trigger; exactly one means the first window
        // was reused.
        int shown = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            shown += qobject_cast<HelpWindow*>(top) && top->isVisible() ? 1 : 0;
        QCOMPARE(shown, 1);
        QVERIFY(help->isVisible());
        help->close();
    }

    // Without the help file, no help window appears and a single message titled "Plandeck Help"
    // names the missing file.
    void helpWithoutItsFileSaysSo()
    {
        TestEnvironment env;
        frmMain window;
        window.mnuContents->trigger();
        QVERIFY(!ShownWindow<HelpWindow>());
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records().at(0).title, QStringLiteral("Plandeck Help"));
        QVERIFY(env.messages().records().at(0).text.contains(QStringLiteral("PlandeckHelp.hlp")));
    }

    void helpTopicsAndLinks()
    {
        // Headings split the text into topics. Tag and attribute case and quote style vary, the
        // text before the first heading belongs to no topic, and the last heading has no id.
        const QString file = QStringLiteral(
            "<html><body><p>before</p><h2 id=\"one\">First <b>topic</b></h2><p>Go to <a href=\"#two\">two</a>.</p>"
            "<H2 ID='two'>Second</H2><p>End.</p><h2>Third</h2></body></html>");
        const QList<HelpTopic> topics = ParseHelpTopics(file);
        QCOMPARE(topics.size(), 3);
        QCOMPARE(topics.at(0).id, QStringLiteral("one"));
        // The title is the heading's text with inner tags removed, and a topic's html runs only up
        // to the next heading, so "End." belongs to the second topic.
        QCOMPARE(topics.at(0).title, QStringLiteral("First topic"));
        QVERIFY(topics.at(0).html.contains(QStringLiteral("href=\"#two\"")));
        QVERIFY(!topics.at(0).html.contains(QStringLiteral("End.")));
        QCOMPARE(topics.at(1).id, QStringLiteral("two"));
        QCOMPARE(topics.at(2).id, QString());
        // Text with no headings gives no topics at all.
        QVERIFY(ParseHelpTopics(QStringLiteral("<html><body><p>No topics</p></body></html>")).isEmpty());

        TestEnvironment env;
        writeFile(env.path(QStringLiteral("help.hlp")), file.toUtf8());
        HelpWindow help;
        QVERIFY(help.Open(env.path(QStringLiteral("help.hlp"))));
        QCOMPARE(help.CurrentTopic(), 0);
        // A "#two" link moves to the topic with that id, index 1. Choosing contents row 2 shows
        // the third topic.
        emit help.txtTopic->anchorClicked(QUrl(QStringLiteral("#two")));
        QCOMPARE(help.CurrentTopic(), 1);
        QVERIFY(help.txtTopic->toPlainText().contains(QStringLiteral("End.")));
        help.lstContents->setFocus();
        help.lstContents->setCurrentRow(2);
        QVERIFY(help.txtTopic->toPlainText().startsWith(QStringLiteral("Third")));
    }

    void aboutBoxShowsVersionAndDate()
    {
        TestEnvironment env;
        frmMain window;
        window.mnuAbout->trigger();
        // QPointer becomes null once the dialog is deleted, which lets the Escape check observe
        // its destruction.
        QPointer<frmAbout> about = ShownWindow<frmAbout>();
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("About"));
        QCOMPARE(about->lblBuild->text(), QStringLiteral("Build:      Version 1.1"));
        QCOMPARE(about->lblDate->text(), QStringLiteral("Date:      Sept. 2001"));
        QVERIFY(about->lblNotes->text().contains(QStringLiteral("Linux")));
        QVERIFY(about->findChildren<QAbstractButton*>().isEmpty());
        // Escape closes it, and it goes away.
        QTest::keyClick(about, Qt::Key_Escape);
        // QTRY keeps the event loop running, since the deletion may be deferred until the loop
        // runs.
        QTRY_VERIFY(about.isNull());
    }

    // Registration leaves an existing Excel.Sheet CurVer value as it was, adds a Word.Document
    // CurVer value, and adds the version value under kWebVersionKey.
    void firstStartRegistersTheShippedComponents()
    {
        TestEnvironment env;
        RegSetString(RegRoot::ClassesRoot, QStringLiteral("Excel.Sheet\\CurVer"), QString(),
                     QStringLiteral("Excel.Sheet.12"));
        RegisterShippedComponents();
        QCOMPARE(RegGetString(RegRoot::ClassesRoot, QStringLiteral("Excel.Sheet\\CurVer"), QString()),
                 QStringLiteral("Excel.Sheet.12"));
        QVERIFY(RegClassValueExists(QStringLiteral("Word.Document\\CurVer"), QString()));
        QVERIFY(RegValueExists(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Internet Explorer\\Version")));
    }

    void buildWindowPlaysItsClipWhileTheWorkRuns()
    {
        TestEnvironment env;
        env.installShipped({QStringLiteral("build.avi")});
        // The work waits (bounded) until the clip has moved on twice: it can only do so if the
        // windows' event loop runs while the work does.
        QSemaphore framesShown;
        QPointer<frmBuild> seen;
        // Polls every millisecond from the event loop for the build window. Once it finds the
        // window, it turns each FrameAdvanced into a semaphore release; `seen` stops it hooking
        // the same window twice.
        QTimer watch;
        watch.setInterval(1);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (seen)
                return;
            seen = ShownWindow<frmBuild>();
            if (seen)
                connect(seen->Animation1, &AnimationControl::FrameAdvanced, seen, [&] { framesShown.release(); });
        });
        watch.start();
        bool clipMoved = false;
        // The work blocks for up to 10 seconds for two releases. Only timer and frame events
        // delivered during the work can supply them.
        frmMain::ShowBuildWindowWhile([&] { clipMoved = framesShown.tryAcquire(2, 10000); });
        watch.stop();

        // Afterwards the window is gone, the busy cursor is off, and no frmBuild remains among the
        // top-level windows.
        QVERIFY(seen.isNull()); // shown meanwhile, and gone afterwards
        QVERIFY(clipMoved);
        QVERIFY(!BusyCursor::isActive());
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<frmBuild*>(top));
    }

    // Both zero-delay timers fire only if the event loop runs during the work. The first records
    // whether the shown build window is application-modal and the active modal widget. The second
    // releases the semaphore the work waits on, so the work can end.
    void buildWindowTakesTheInputWhileTheWorkRuns()
    {
        TestEnvironment env;
        bool modal = false;
        QTimer::singleShot(0, this, [&] {
            const frmBuild* build = ShownWindow<frmBuild>();
            modal = build && build->windowModality() == Qt::ApplicationModal && QApplication::activeModalWidget() == build;
        });
        QSemaphore looked;
        QTimer::singleShot(0, this, [&] { looked.release(); });
        frmMain::ShowBuildWindowWhile([&] { looked.tryAcquire(1, 10000); });
        QVERIFY(modal);
    }
};

// QTEST_MAIN creates the QApplication and runs each private slot in turn. The moc include is
// needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
