// A teacher's first week, start to finish, through the real windows: classes and teacher details
// entered, a week added on the calendar, opened, filled in and saved, a second week added and
// deleted again, the first reopened; then the workbook is read back with an independent reader.

#include "ShownWindow.h"
#include "TestEnvironment.h"
#include "app/FirstStart.h"
#include "app/frmAdd.h"
#include "app/frmMain.h"
#include "app/frmOpen.h"
#include "storage/frmClasses.h"
#include "storage/frmDelete.h"
#include "storage/frmTeacher.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using platform::vbNo;
using platform::vbOK;

namespace {

const QString kWorkbook = QStringLiteral("Lessons.xls");
// What ships in the program folder besides the program: the week's look, the settings database
// and the date-picker library.
const QStringList kShipped = {QStringLiteral("template.xls"), QStringLiteral("Classes.mdb"),
                              QStringLiteral("libdatewell.so")};

// A program folder holding the given shipped files, after the program's first start.
void installProgram(const TestEnvironment& env, const QStringList& files)
{
    env.installShipped(files);
    RegisterShippedComponents();
}

// A named control of a window, as a screen reader or a test finds it.
template <typename Control>
Control* control(QWidget* window, const QString& name)
{
    // findChild searches the whole widget tree by object name. A missing control stops the entire
    // run with qFatal instead of failing one test, because every caller dereferences the result
    // straight away.
    auto* found = window->findChild<Control*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Compares the text exactly against every record the sink has collected. The sink keeps records
// until it is cleared, so a match can come from any earlier message in the same test. Punctuation
// counts: "Class info saved." has a period, "Teacher info saved" has none.
bool messageShown(const platform::MsgBoxSink& sink, const QString& text)
{
    for (const auto& record : sink.records()) {
        if (record.text == text)
            return true;
    }
    return false;
}

// Opens the cell editor over a lesson cell with a double-click and types into it; "\n" in the
// text is typed as the Enter key.
void typeIntoCell(frmMain& window, int row, int col, const QString& text)
{
    // visualRect gives the cell's rectangle in viewport coordinates, which is why the clicks go to
    // grid.viewport() and not to the grid itself.
    FlexGrid& grid = *window.MSFlexGrid1;
    const QRect cell = grid.visualRect(grid.model()->index(row, col));
    // A double-click is a click and a second press, as a mouse sends it.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // A QVERIFY here returns only from this helper. Callers check QTest::currentTestFailed()
    // afterwards to stop the test as well.
    QVERIFY(window.txtEdit->isVisible());
    // "Poems\nch. 3" splits into "Poems" and "ch. 3". That types Poems, then Return, then ch. 3,
    // and the grid later reads back "Poems\r\nch. 3".
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(window.txtEdit, Qt::Key_Return);
        QTest::keyClicks(window.txtEdit, lines[i]);
    }
}

// Class Info through its dialog: Math, English and Science shown.
void enterClasses(frmMain& window, TestEnvironment& env)
{
    // The controls are numbered from 0 per class row: txtClass_0, txtTime_0, chkOn_0 and so on.
    // The three rows entered here become grid columns 1 to 3, each headed "name\r\ntime", e.g.
    // "Math\r\n8:00".
    window.mnuClasses->trigger();
    frmClasses* classes = ShownWindow<frmClasses>();
    QVERIFY(classes);
    const QStringList names = {QStringLiteral("Math"), QStringLiteral("English"), QStringLiteral("Science")};
    const QStringList times = {QStringLiteral("8:00"), QStringLiteral("9:15"), QStringLiteral("10:30")};
    for (int i = 0; i < names.size(); ++i) {
        QTest::keyClicks(control<QLineEdit>(classes, QStringLiteral("txtClass_%1").arg(i)), names[i]);
        QTest::keyClicks(control<QLineEdit>(classes, QStringLiteral("txtTime_%1").arg(i)), times[i]);
        // The check box is set directly, not clicked, so no click handler on it takes part.
        control<QCheckBox>(classes, QStringLiteral("chkOn_%1").arg(i))->setChecked(true);
    }
    QTest::mouseClick(control<QPushButton>(classes, QStringLiteral("cmdSave")), Qt::LeftButton);
    QVERIFY(messageShown(env.messages(), QStringLiteral("Class info saved.")));
}

void addWeek(frmMain& window, const QDate& date)
{
    // This helper is reused when the week already exists. It then checks only that the dialog
    // closed; the caller checks the message.
    window.mnuAdd->trigger();
    frmAdd* add = ShownWindow<frmAdd>();
    QVERIFY(add);
    // Calendar1 is null when the date-picker library could not be loaded, so this check runs
    // before the dereference below.
    QVERIFY2(add->Calendar1, "the calendar control was not created");
    // The date goes in through the "Value" property rather than clicks on the calendar.
    add->Calendar1->setProperty("Value", date);
    QTest::mouseClick(add->Command1, Qt::LeftButton);
    QVERIFY(!add->isVisible());
}

void openWeek(frmMain& window, const QString& week, const QStringList& listed)
{
    // The Open dialog's combo box lists the workbook's weeks.
    window.mnuOpen->trigger();
    frmOpen* open = ShownWindow<frmOpen>();
    QVERIFY(open);
    QStringList items;
    for (int i = 0; i < open->cbSheet->count(); ++i)
        items << open->cbSheet->itemText(i);
    // The list is compared whole and in order. After a delete, this catches a week that is still
    // listed.
    QCOMPARE(items, listed);
    // findText gives -1 for an unknown week, which clears the selection. Load then refuses and the
    // dialog stays open, so the visibility check below fails.
    open->cbSheet->setCurrentIndex(open->cbSheet->findText(week));
    QTest::mouseClick(open->cmdLoad, Qt::LeftButton);
    QVERIFY(!open->isVisible());
    // The title label shows the loaded week's name.
    QCOMPARE(window.lbFlexTitle->text(), week);
}

// The workbook as the independent reader sees it: address -> "text<TAB>formats" per cell, plus
// the sheet names in order.
struct IndependentView
{
    QStringList sheets;
    QMap<QString, QString> cells;   // address -> text
    QMap<QString, QString> formats; // address -> formats
};

// Runs the system Python on xlsread.py with --formats and waits up to 60000 ms, i.e. one minute.
// On a timeout or a nonzero exit it logs the reader's stderr and returns an empty view, so the
// later comparisons fail on missing values rather than crash.
IndependentView readIndependently(const QString& path)
{
    QProcess reader;
    reader.start(TestEnvironment::systemPython(),
                 {TestEnvironment::supportPath(QStringLiteral("xlsread.py")), QStringLiteral("--formats"), path});
    IndependentView view;
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        qWarning() << reader.readAllStandardError();
        return view;
    }
    // Each output line is tab-separated. "sheet<TAB>name" adds a sheet, and three fields give
    // address, text and formats. "colwidth" lines and lines with any other field count, such as
    // the empty line after a final newline, are skipped.
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() == 2 && fields[0] == QStringLiteral("sheet"))
            view.sheets << fields[1];
        else if (fields.size() == 3 && fields[0] != QStringLiteral("colwidth")) {
            // A line break inside a cell comes out as the two characters backslash and n, which is
            // why the checks below expect "\\n".
            view.cells.insert(fields[0], fields[1]);
            view.formats.insert(fields[0], fields[2]);
        }
    }
    return view;
}

} // namespace

class FirstWeekTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, and after every data row of teacherWritesAWeek. Without it,
    // a locale set by one test, such as de_DE, would carry into the next.
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
    }

    // The week names follow the locale's date format: en_US gives month-day-year with dashes,
    // de_DE gives day.month.year with dots and leading zeros.
    void teacherWritesAWeek_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("firstWeek");
        QTest::addColumn<QString>("secondWeek");
        QTest::newRow("en_US") << "en_US" << "9-17-2001" << "9-24-2001";
        QTest::newRow("de_DE") << "de_DE" << "17.09.2001" << "24.09.2001";
    }

    void teacherWritesAWeek()
    {
        QFETCH(QString, locale);
        QFETCH(QString, firstWeek);
        QFETCH(QString, secondWeek);
        // Set before the environment and window exist, so everything the program formats in this
        // test uses this locale.
        QLocale::setDefault(QLocale(locale));

        TestEnvironment env;
        installProgram(env, kShipped);
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // With no workbook in the folder yet, Open starts disabled. Compare the damaged-workbook
        // test, where a file already exists and Open is enabled.
        QVERIFY(!window.CommandEnabled(QStringLiteral("mnuOpen")));

        // Class Info: three classes shown.
        enterClasses(window, env);
        // Stops here if a QVERIFY inside enterClasses failed, since that only returned from the
        // helper.
        QVERIFY(!QTest::currentTestFailed());

        // Teacher Info.
        window.mnuTeacher->trigger();
        frmTeacher* teacher = ShownWindow<frmTeacher>();
        QVERIFY(teacher);
        QTest::keyClicks(control<QLineEdit>(teacher, QStringLiteral("txtName")), QStringLiteral("Ana Rivera"));
        QTest::keyClicks(control<QLineEdit>(teacher, QStringLiteral("txtSchool")), QStringLiteral("Hillside Elementary"));
        QTest::keyClicks(control<QLineEdit>(teacher, QStringLiteral("txtGrade")), QStringLiteral("4"));
        QTest::mouseClick(control<QPushButton>(teacher, QStringLiteral("Command1")), Qt::LeftButton);
        QVERIFY(messageShown(env.messages(), QStringLiteral("Teacher info saved")));

        // Add Week of 17 September 2001; the workbook comes into being and Open is offered.
        addWeek(window, QDate(2001, 9, 17));
        QVERIFY(!QTest::currentTestFailed());
        // The confirmation carries the week name in the locale's form, e.g. "9-17-2001 Created."
        // for en_US.
        QVERIFY(messageShown(env.messages(), firstWeek + QStringLiteral(" Created.")));
        QVERIFY(QFile::exists(env.path(kWorkbook)));
        QVERIFY(window.CommandEnabled(QStringLiteral("mnuOpen")));

        // Open it and write the plans.
        openWeek(window, firstWeek, {firstWeek});
        QVERIFY(!QTest::currentTestFailed());
        FlexGrid& grid = *window.MSFlexGrid1;
        // Four columns: column 0 holds the day labels ("Mon" in row 1) and columns 1 to 3 hold the
        // classes in the order entered.
        QCOMPARE(grid.Cols(), 4);
        QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Math\r\n8:00"));
        QCOMPARE(grid.TextMatrix(0, 3), QStringLiteral("Science\r\n10:30"));
        QVERIFY(window.CommandEnabled(QStringLiteral("mnuSave")));
        typeIntoCell(window, 1, 1, QStringLiteral("Fractions"));
        QVERIFY(!QTest::currentTestFailed());
        // The Enter typed between the two lines becomes CR LF in the cell, as the reload below
        // confirms.
        typeIntoCell(window, 2, 2, QStringLiteral("Poems\nch. 3"));
        QVERIFY(!QTest::currentTestFailed());
        typeIntoCell(window, 5, 3, QStringLiteral("Plant cells"));
        QVERIFY(!QTest::currentTestFailed());
        window.mnuSave->trigger();
        QVERIFY(messageShown(env.messages(), QStringLiteral("Your lesson has been saved")));

        // A second week, added and deleted again.
        addWeek(window, QDate(2001, 9, 24));
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(messageShown(env.messages(), secondWeek + QStringLiteral(" Created.")));
        window.mnuDelete->trigger();
        frmDelete* remove = ShownWindow<frmDelete>();
        QVERIFY(remove);
        // Both weeks are listed before the delete.
        QCOMPARE(remove->cmbWeeks->count(), 2);
        remove->cmbWeeks->setCurrentIndex(remove->cmbWeeks->findText(secondWeek));
        // Queues OK as the answer to the next message box, so the delete's confirmation is
        // answered without a person.
        env.messages().script({vbOK});
        QTest::mouseClick(remove->cmdDelete, Qt::LeftButton);
        QVERIFY(messageShown(env.messages(), secondWeek + QStringLiteral(" deleted.")));
        // Deleting one of two weeks keeps the workbook file.
        QVERIFY(QFile::exists(env.path(kWorkbook)));

        // Reopen the first week (the open one is offered for saving first: nothing new to keep).
        env.messages().script({vbNo});
        // Only the first week is listed now, which shows the delete removed the second week's
        // sheet.
        openWeek(window, firstWeek, {firstWeek});
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(messageShown(env.messages(), QStringLiteral("Do you wish to save the open week?")));
        QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("Fractions"));
        QCOMPARE(grid.TextMatrix(2, 2), QStringLiteral("Poems\r\nch. 3"));
        QCOMPARE(grid.TextMatrix(5, 3), QStringLiteral("Plant cells"));
        QCOMPARE(grid.TextMatrix(1, 0), QStringLiteral("Mon"));

        // The file itself, through another reader: the week with the template's look and the
        // teacher's details.
        const IndependentView saved = readIndependently(env.path(kWorkbook));
        QCOMPARE(saved.sheets, QStringList{firstWeek});
        QCOMPARE(saved.cells.value(QStringLiteral("A1")), QStringLiteral("Teacher:"));
        QCOMPARE(saved.cells.value(QStringLiteral("B1")), QStringLiteral("Ana Rivera"));
        QCOMPARE(saved.cells.value(QStringLiteral("B2")), QStringLiteral("Hillside Elementary"));
        QCOMPARE(saved.cells.value(QStringLiteral("B3")), QStringLiteral("4"));
        QCOMPARE(saved.cells.value(QStringLiteral("B5")), QStringLiteral("Math\\n8:00"));
        QCOMPARE(saved.cells.value(QStringLiteral("A6")), QStringLiteral("Mon"));
        QCOMPARE(saved.cells.value(QStringLiteral("B6")), QStringLiteral("Fractions"));
        QCOMPARE(saved.cells.value(QStringLiteral("C7")), QStringLiteral("Poems\\nch. 3"));
        QCOMPARE(saved.cells.value(QStringLiteral("D10")), QStringLiteral("Plant cells"));
        // No fifth column header, because only three classes were entered.
        QVERIFY(!saved.cells.contains(QStringLiteral("E5")));
        // QVERIFY2 prints the cell's whole format string on failure. The fill is matched
        // case-insensitively because the reader may print the hex colour in either case.
        QVERIFY2(saved.formats.value(QStringLiteral("B5")).contains(QStringLiteral("fill=ccffff"), Qt::CaseInsensitive),
                 qPrintable(saved.formats.value(QStringLiteral("B5"))));
        QVERIFY2(saved.formats.value(QStringLiteral("C7")).contains(QStringLiteral("wrap=1")),
                 qPrintable(saved.formats.value(QStringLiteral("C7"))));
        // The multi-line cell must have a border on at least one side.
        QVERIFY2(!saved.formats.value(QStringLiteral("C7")).contains(QStringLiteral("border=none,none,none,none")),
                 qPrintable(saved.formats.value(QStringLiteral("C7"))));
    }

    void openWeekWithNothingChosenChangesNothing()
    {
        TestEnvironment env;
        installProgram(env, kShipped);
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        enterClasses(window, env);
        QVERIFY(!QTest::currentTestFailed());
        addWeek(window, QDate(2001, 9, 10));
        QVERIFY(!QTest::currentTestFailed());
        // Records the enabled state of every command before the refused Open, so the loop at the
        // end can show that nothing changed.
        QMap<QString, bool> before;
        for (const QString& name : window.CommandNames())
            before.insert(name, window.CommandEnabled(name));
        // Cleared so that exactly one message, the refusal, is counted below.
        env.messages().clear();

        window.mnuOpen->trigger();
        frmOpen* open = ShownWindow<frmOpen>();
        QVERIFY(open);
        // The combo box starts with no week chosen, so Load is pressed with nothing selected.
        QCOMPARE(open->cbSheet->currentText(), QString());
        QTest::mouseClick(open->cmdLoad, Qt::LeftButton);

        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records()[0].text, QStringLiteral("You must select a worksheet first!"));
        // After the refusal the dialog stays open and no week is loaded; the title still reads
        // "None".
        QVERIFY(open->isVisible());
        QCOMPARE(window.lbFlexTitle->text(), QStringLiteral("None"));
        for (const QString& name : window.CommandNames())
            QCOMPARE(window.CommandEnabled(name), before.value(name));
        open->close();
    }

    void addingAnExistingWeekLeavesTheWorkbookAlone()
    {
        // Fixes the locale so the week names are in the en_US form; cleanup restores C afterwards.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        TestEnvironment env;
        installProgram(env, kShipped);
        // The window is never shown in this test; the menu actions are triggered directly.
        frmMain window;
        enterClasses(window, env);
        QVERIFY(!QTest::currentTestFailed());
        addWeek(window, QDate(2001, 9, 10));
        QVERIFY(!QTest::currentTestFailed());
        addWeek(window, QDate(2001, 9, 17));
        QVERIFY(!QTest::currentTestFailed());
        QFile file(env.path(kWorkbook));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A byte-for-byte snapshot of the workbook holding two weeks, taken before adding 17
        // September a second time.
        const QByteArray bytes = file.readAll();
        file.close();
        env.messages().clear();

        // addWeek checks that the dialog closed.
        addWeek(window, QDate(2001, 9, 17));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records()[0].text, QStringLiteral("This week already exists"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Identical bytes mean the workbook was not rewritten. The reader's count of 2 sheets
        // below confirms that no duplicate sheet was added.
        QCOMPARE(file.readAll(), bytes);
        QCOMPARE(readIndependently(env.path(kWorkbook)).sheets.size(), 2);
    }

    void damagedWorkbookIsReportedWhenListingWeeks()
    {
        TestEnvironment env;
        installProgram(env, kShipped);
        // 4096 bytes of 'x' in place of a workbook.
        QFile damaged(env.path(kWorkbook));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(4096, 'x'));
        damaged.close();
        frmMain window;
        // Open is enabled because a file by the workbook's name exists, whatever its contents.
        QVERIFY(window.CommandEnabled(QStringLiteral("mnuOpen")));

        window.mnuOpen->trigger();
        frmOpen* open = ShownWindow<frmOpen>();
        QVERIFY(open);
        QCOMPARE(open->cbSheet->count(), 0);
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records()[0].title, QStringLiteral("Open Week"));
        QCOMPARE(env.messages().records()[0].style, int(platform::vbCritical));
        QVERIFY2(env.messages().records()[0].text.contains(QStringLiteral("Lessons.xls")),
                 qPrintable(env.messages().records()[0].text));
        // The damaged file is left at its original 4096 bytes, neither replaced nor truncated.
        QCOMPARE(QFileInfo(env.path(kWorkbook)).size(), qint64(4096));
        open->close();
    }

    void addWeekWithoutTheCalendarLibrarySaysWhy()
    {
        TestEnvironment env;
        // The date-picker library is left out of the install, so the calendar control cannot be
        // created.
        installProgram(env, {QStringLiteral("template.xls"), QStringLiteral("Classes.mdb")});
        frmMain window;

        window.mnuAdd->trigger();
        frmAdd* add = ShownWindow<frmAdd>();
        QVERIFY(add);
        QVERIFY(!add->Calendar1);
        // With no calendar, the add button is disabled, and one critical message explains why.
        QVERIFY(!add->Command1->isEnabled());
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records()[0].style, int(platform::vbCritical));
        QVERIFY(env.messages().records()[0].text.startsWith(
            QStringLiteral("The calendar for picking the week's date could not be loaded.")));
        // No workbook is created while the dialog cannot pick a date.
        QVERIFY(!QFile::exists(env.path(kWorkbook)));
        add->close();
    }
};

// QTEST_MAIN sets up a QApplication, which the widget windows need. The moc include below is
// required because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(FirstWeekTest)
#include "tst_firstweek.moc"
