// Class Info and Teacher Info as real widgets over a real Classes.mdb. The table contents are set up
// and read back through SQLite directly, not through the layer the dialogs use.

#include "TestEnvironment.h"
#include "platform/BusyCursor.h"
#include "storage/MainWindowLink.h"
#include "storage/frmClasses.h"
#include "storage/frmTeacher.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <sqlite3.h>

using platform::MsgBoxSink;

namespace {

// Runs SQL on a file with a connection of its own; rows come back as columns joined with '|'.
QStringList sql(const QString& path, const QString& statement)
{
    // Opens a separate connection for every call and closes it before returning. Without
    // SQLITE_OPEN_CREATE a missing file makes the open fail and the run stop, instead of creating
    // an empty database.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    QStringList rows;
    sqlite3_stmt* stmt = nullptr;
    // A length of -1 reads the statement up to its terminating NUL. sqlite3_prepare_v2 compiles
    // only the first statement in the string, so each call must pass exactly one statement.
    if (sqlite3_prepare_v2(db, statement.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("%s: %s", qPrintable(statement), sqlite3_errmsg(db));
    // UPDATE, INSERT and DELETE statements reach SQLITE_DONE on the first step and return an empty
    // list. Only SELECT statements yield rows here.
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            columns.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
        rows.append(columns.join(QLatin1Char('|')));
    }
    // Any step result other than SQLITE_DONE after the last row, such as a constraint error,
    // aborts the whole run rather than failing one test.
    if (rc != SQLITE_DONE)
        qFatal("%s: %s", qPrintable(statement), sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// The main window as the dialogs see it: an open-week name, and a record of reloads together with
// the shown classes the table held at that moment.
class RecordingMainWindow : public MainWindowLink
{
public:
    // Keeps the database path so that ReloadOpenWeek can query the table at the moment the dialog
    // asks for a reload.
    explicit RecordingMainWindow(QString databasePath, QString openWeek)
        : m_databasePath(std::move(databasePath)), m_openWeek(std::move(openWeek))
    {
    }

    QString OpenWeekName() const override { return m_openWeek; }
    // Logs each toggle as the command name followed by " on" or " off", in call order.
    void SetCommandEnabled(const QString& name, bool enabled) override
    {
        commands.append(name + (enabled ? QStringLiteral(" on") : QStringLiteral(" off")));
    }
    // Counts how many times the dialog asked to close the open week.
    void CloseOpenWeek() override { ++closes; }
    // Snapshots the names of shown classes in table order, comma-joined, e.g. "C1,C3,C5,C7,C9". An
    // empty list afterwards means no reload was requested. A snapshot that already holds the new
    // names shows that the save finished before the reload.
    void ReloadOpenWeek() override
    {
        shownAtReload.append(
            sql(m_databasePath, QStringLiteral("SELECT class_name FROM Classes WHERE class_show = 1 "
                                               "ORDER BY rowid"))
                .join(QLatin1Char(',')));
    }

    QStringList shownAtReload;
    QStringList commands;
    int closes = 0;

private:
    QString m_databasePath;
    QString m_openWeek;
};

// findChild searches all descendants by object name. A missing control stops the run with a named
// message instead of dereferencing null in the test.
template <typename T> T* control(QWidget* dialog, const QString& name)
{
    T* found = dialog->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Shorthand for the text boxes, which all the dialogs' data fields are.
QLineEdit* box(QWidget* dialog, const QString& name)
{
    return control<QLineEdit>(dialog, name);
}

// The focus chain from first, as object names, for as many steps as names are expected.
QStringList tabChain(QWidget* first, int steps)
{
    // Starts from first and moves forward through nextInFocusChain, recording each widget's name
    // before the move. Steps set how many names come back, so the first name is always first's
    // own.
    QStringList names;
    QWidget* widget = first;
    for (int i = 0; i < steps; ++i) {
        names.append(widget->objectName());
        // The focus chain also holds widgets that cannot take focus, such as labels, and disabled
        // controls. These are stepped over, as the Tab key would skip them.
        do {
            widget = widget->nextInFocusChain();
        } while (widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled());
    }
    return names;
}

// Keeps only the text of each recorded message box, for tests that compare texts but not style or
// title.
QStringList messageTexts(const MsgBoxSink& sink)
{
    QStringList texts;
    for (const MsgBoxSink::Record& record : sink.records())
        texts.append(record.text);
    return texts;
}

} // namespace

class SettingsDialogsTest : public QObject
{
    Q_OBJECT

private:
    // Gives each test a fresh copy of the shipped Classes.mdb inside its own environment, so
    // changes never carry from one test to the next.
    QString installDatabase(TestEnvironment& env)
    {
        env.installShipped({QStringLiteral("Classes.mdb")});
        return env.path(QStringLiteral("Classes.mdb"));
    }

    // Keyboard and initial-focus checks need the dialog to be the active window. This waits until
    // the window system reports it active.
    void showActive(QWidget* dialog)
    {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
    }

private slots:
    void classInfoLayoutAndKeyboard()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        RecordingMainWindow main(path, QStringLiteral("None"));
        // QPointer turns null once the dialog deletes itself, which later tests use to observe a
        // close.
        QPointer<frmClasses> dialog = new frmClasses(main);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Class Info"));
        // The dialog is non-modal and deletes itself when closed, so the tests never call exec and
        // watch for deletion instead.
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!dialog->isModal());
        // The instruction label is compared word for word, spacing and punctuation included.
        QCOMPARE(control<QLabel>(dialog, QStringLiteral("lblInstructions"))->text(),
                 QStringLiteral(
                     "Please enter the names and times of your classes. You can enter as many classes are "
                     "you want up to ten. If the \"visible\" column is checked, a new column will be "
                     "created for your class."));
        // Collects every label's text. Only the column headers and the first and last row numbers
        // are checked against it.
        QStringList labels;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            labels.append(label->text());
        for (const QString& text : {QStringLiteral("Class:"), QStringLiteral("Time:"),
                                    QStringLiteral("Visible:"), QStringLiteral("1."), QStringLiteral("10.")})
            QVERIFY2(labels.contains(text), qPrintable(text));
        QCOMPARE(control<QPushButton>(dialog, QStringLiteral("cmdSave"))->text(), QStringLiteral("Save"));

        QStringList expectedChain;
        for (int i = 0; i < 10; ++i) {
            for (const QString& prefix :
                 {QStringLiteral("txtClass_"), QStringLiteral("txtTime_"), QStringLiteral("chkOn_")}) {
                const QString name = prefix + QString::number(i);
                expectedChain.append(name);
                QWidget* widget = control<QWidget>(dialog, name);
                // Each control's accessible name must carry its 1-based line number, e.g.
                // txtTime_4 must contain "5".
                QVERIFY2(widget->accessibleName().contains(QString::number(i + 1)), qPrintable(name));
            }
        }
        expectedChain.append(QStringLiteral("cmdSave"));
        // The chain is walked before the dialog is shown, so the Tab order is fixed at
        // construction.
        QCOMPARE(tabChain(box(dialog, QStringLiteral("txtClass_0")), int(expectedChain.size())),
                 expectedChain);

        showActive(dialog);
        // When the dialog is shown and active, focus starts on the first class box.
        QCOMPARE(QApplication::focusWidget(), box(dialog, QStringLiteral("txtClass_0")));
        // The dialog was never closed, so it is deleted here. The QPointer keeps this from
        // touching a freed object.
        delete dialog;
    }

    void classInfoShowsStoredRows()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        // Only rows 1, 2, 3 and 10 are set. The expectations below require the shipped rows 4 to 9
        // to load as empty boxes and unchecked.
        sql(path, QStringLiteral("UPDATE Classes SET class_name = 'Math', class_time = '9:00', class_show = "
                                 "1 WHERE rowid = 1"));
        // A NULL class name must load as an empty box while the row's time still loads.
        sql(path, QStringLiteral("UPDATE Classes SET class_name = NULL, class_time = '10:00', class_show = 0 "
                                 "WHERE rowid = 2"));
        // An empty-string time loads as an empty box, just as NULL does.
        sql(path,
            QStringLiteral(
                "UPDATE Classes SET class_name = 'Art', class_time = '', class_show = 1 WHERE rowid = 3"));
        sql(path, QStringLiteral("UPDATE Classes SET class_name = 'Gym', class_time = '2:00', class_show = 0 "
                                 "WHERE rowid = 10"));
        RecordingMainWindow main(path, QStringLiteral("None"));
        QPointer<frmClasses> dialog = new frmClasses(main);

        const QStringList names = {QStringLiteral("Math"),
                                   QString(),
                                   QStringLiteral("Art"),
                                   QString(),
                                   QString(),
                                   QString(),
                                   QString(),
                                   QString(),
                                   QString(),
                                   QStringLiteral("Gym")};
        const QStringList times = {QStringLiteral("9:00"),
                                   QStringLiteral("10:00"),
                                   QString(),
                                   QString(),
                                   QString(),
                                   QString(),
                                   QString(),
                                   QString(),
                                   QString(),
                                   QStringLiteral("2:00")};
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(box(dialog, QStringLiteral("txtClass_%1").arg(i))->text(), names.at(i));
            QCOMPARE(box(dialog, QStringLiteral("txtTime_%1").arg(i))->text(), times.at(i));
            QCOMPARE(control<QCheckBox>(dialog, QStringLiteral("chkOn_%1").arg(i))->isChecked(),
                     i == 0 || i == 2);
        }
        // Loading stored rows must not raise any message box.
        QVERIFY(env.messages().records().isEmpty());
        delete dialog;
    }

    void classInfoSavesTenRowsInTableOrder_data()
    {
        QTest::addColumn<QString>("openWeek");
        QTest::addColumn<QStringList>("shownAtReload");
        // With no week open the dialog must not ask for a reload, so the snapshot list stays
        // empty.
        QTest::newRow("no week open") << QStringLiteral("None") << QStringList();
        // With a week open there must be exactly one reload, and it must already see the new shown
        // classes.
        QTest::newRow("week open") << QStringLiteral("9-17-2001")
                                   << QStringList({QStringLiteral("C1,C3,C5,C7,C9")});
    }

    void classInfoSavesTenRowsInTableOrder()
    {
        QFETCH(QString, openWeek);
        QFETCH(QStringList, shownAtReload);
        TestEnvironment env;
        const QString path = installDatabase(env);
        // Every row starts as 'Old' and shown, so any line the save skipped would show up in the
        // readback.
        sql(path,
            QStringLiteral("UPDATE Classes SET class_name = 'Old', class_time = 'old', class_show = 1"));
        RecordingMainWindow main(path, openWeek);
        QPointer<frmClasses> dialog = new frmClasses(main);
        showActive(dialog);

        QStringList expected;
        for (int i = 0; i < 10; ++i) {
            const bool shown = i % 2 == 0;
            // Line 4 is emptied: an empty box writes an empty name and time.
            const QString name = i == 3 ? QString() : QStringLiteral("C%1").arg(i + 1);
            const QString time = i == 3 ? QString() : QStringLiteral("%1:00").arg(i + 8);
            box(dialog, QStringLiteral("txtClass_%1").arg(i))->setText(name);
            box(dialog, QStringLiteral("txtTime_%1").arg(i))->setText(time);
            control<QCheckBox>(dialog, QStringLiteral("chkOn_%1").arg(i))->setChecked(shown);
            expected.append(QStringLiteral("%1|%2|%3|%4").arg(i + 1).arg(name, time).arg(shown ? 1 : 0));
        }
        // Save is pressed with the Space key, which only reaches the button because the dialog was
        // made active earlier.
        QTest::keyClick(control<QPushButton>(dialog, QStringLiteral("cmdSave")), Qt::Key_Space);

        // Reads back all rows by rowid. The table must still hold exactly ten rows, each rewritten
        // from its own line.
        QCOMPARE(
            sql(path, QStringLiteral(
                          "SELECT rowid, class_name, class_time, class_show FROM Classes ORDER BY rowid")),
            expected);
        // A successful save raises exactly one box: the confirmation, with OK only.
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records().at(0).text, QStringLiteral("Class info saved."));
        QCOMPARE(env.messages().records().at(0).style, int(platform::vbOKOnly));
        QCOMPARE(env.messages().records().at(0).title, QStringLiteral("Plandeck"));
        QCOMPARE(main.shownAtReload, shownAtReload);
        // The busy cursor shown during the save must be gone once the save returns.
        QVERIFY(!platform::BusyCursor::isActive());
        // The dialog closes after saving. QTRY_VERIFY keeps the event loop running until the
        // deferred deletion clears the pointer.
        QTRY_VERIFY(dialog.isNull());
    }

    // A table that lost rows (to another program) gets them back first; every line is saved.
    void classInfoShortTableGetsItsMissingRows_data()
    {
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("seven rows") << 7;
        // An empty table leaves no row at all for any of the ten lines.
        QTest::newRow("no rows") << 0;
    }

    void classInfoShortTableGetsItsMissingRows()
    {
        QFETCH(int, rowsLeft);
        TestEnvironment env;
        const QString path = installDatabase(env);
        // Deletes every row past rowsLeft. A value of 0 deletes them all.
        sql(path, QStringLiteral("DELETE FROM Classes WHERE rowid > %1").arg(rowsLeft));
        RecordingMainWindow main(path, QStringLiteral("None"));
        QPointer<frmClasses> dialog = new frmClasses(main);
        // Only names are typed. Times stay as loaded, which is empty for lines whose rows were
        // deleted.
        for (int i = 0; i < 10; ++i)
            box(dialog, QStringLiteral("txtClass_%1").arg(i))->setText(QStringLiteral("C%1").arg(i + 1));
        control<QCheckBox>(dialog, QStringLiteral("chkOn_9"))->setChecked(true);
        control<QPushButton>(dialog, QStringLiteral("cmdSave"))->click();

        // The inner ORDER BY puts the names in table order before group_concat joins them. This
        // proves all ten lines were stored in order.
        QCOMPARE(sql(path, QStringLiteral("SELECT group_concat(class_name) || ' / ' || sum(class_show) FROM "
                                          "(SELECT class_name, class_show FROM Classes ORDER BY rowid)")),
                 QStringList({QStringLiteral("C1,C2,C3,C4,C5,C6,C7,C8,C9,C10 / 1")}));
        QCOMPARE(sql(path, QStringLiteral("SELECT class_show FROM Classes ORDER BY rowid DESC LIMIT 1")),
                 QStringList({QStringLiteral("1")}));
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records().first().text, QStringLiteral("Class info saved."));
        QVERIFY(!platform::BusyCursor::isActive());
        QTRY_VERIFY(dialog.isNull());
    }

    void classInfoLeavesRowsBeyondTheTenthAlone()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        // The new rows are appended after the shipped ten, taking rowids 11 and 12.
        sql(path,
            QStringLiteral("INSERT INTO Classes VALUES ('Eleven', '11:00', 1), ('Twelve', '12:00', 0)"));
        sql(path, QStringLiteral("UPDATE Classes SET class_name = 'Ten' WHERE rowid = 10"));
        RecordingMainWindow main(path, QStringLiteral("None"));
        QPointer<frmClasses> dialog = new frmClasses(main);
        QCOMPARE(box(dialog, QStringLiteral("txtClass_9"))->text(), QStringLiteral("Ten"));
        box(dialog, QStringLiteral("txtClass_9"))->setText(QStringLiteral("Tenth"));
        control<QPushButton>(dialog, QStringLiteral("cmdSave"))->click();

        QCOMPARE(messageTexts(env.messages()), QStringList({QStringLiteral("Class info saved.")}));
        QCOMPARE(sql(path, QStringLiteral("SELECT class_name, class_time, class_show FROM Classes WHERE "
                                          "rowid >= 10 ORDER BY rowid")),
                 QStringList({QStringLiteral("Tenth||0"), QStringLiteral("Eleven|11:00|1"),
                              QStringLiteral("Twelve|12:00|0")}));
        QTRY_VERIFY(dialog.isNull());
    }

    void unreadableDatabaseIsReported_data()
    {
        QTest::addColumn<bool>("teacherDialog");
        QTest::addColumn<QByteArray>("fileBytes"); // empty: no file at all
        // Fifteen bytes repeated 100 times, giving a 1500-byte file that exists but is not a
        // database.
        const QByteArray garbage = QByteArray("not a database\n").repeated(100);
        QTest::newRow("Class Info, missing") << false << QByteArray();
        QTest::newRow("Class Info, garbage") << false << garbage;
        QTest::newRow("Teacher Info, missing") << true << QByteArray();
        QTest::newRow("Teacher Info, garbage") << true << garbage;
    }

    void unreadableDatabaseIsReported()
    {
        QFETCH(bool, teacherDialog);
        QFETCH(QByteArray, fileBytes);
        TestEnvironment env;
        // No database is installed here. The path exists only if bytes are written below.
        const QString path = env.path(QStringLiteral("Classes.mdb"));
        if (!fileBytes.isEmpty()) {
            // The QFile closes when this block ends, so the bytes are on disk before the dialog
            // opens.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fileBytes);
        }
        // A week is open, yet the failed load must still not trigger a reload.
        RecordingMainWindow main(path, QStringLiteral("9-17-2001"));
        // The pointer's type is QDialog so one variable can hold either dialog. The teacher dialog
        // is built without a main-window link.
        QPointer<QDialog> dialog;
        if (teacherDialog)
            dialog = new frmTeacher;
        else
            dialog = new frmClasses(main);
        dialog->show();

        // By the time show returns, exactly one critical box has been raised, titled with the
        // dialog's name.
        QCOMPARE(env.messages().records().size(), 1);
        const MsgBoxSink::Record message = env.messages().records().at(0);
        QCOMPARE(message.style, int(platform::vbCritical));
        QCOMPARE(message.title,
                 teacherDialog ? QStringLiteral("Teacher Info") : QStringLiteral("Class Info"));
        // The message must name the database path so the user can find the file.
        QVERIFY2(message.text.contains(path), qPrintable(message.text));
        QVERIFY(!platform::BusyCursor::isActive());
        // After the error the dialog closes and deletes itself.
        QTRY_VERIFY(dialog.isNull());
        // Failing to open must neither create the missing file nor change a single byte of the
        // garbage file.
        if (fileBytes.isEmpty()) {
            QVERIFY(!QFile::exists(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), fileBytes);
        }
        // Nothing was saved, so no reload may have been requested.
        QVERIFY(main.shownAtReload.isEmpty());
    }

    void teacherInfoLayoutAndKeyboard()
    {
        TestEnvironment env;
        installDatabase(env);
        QPointer<frmTeacher> dialog = new frmTeacher;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Teacher Info"));
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!dialog->isModal());
        QCOMPARE(control<QGroupBox>(dialog, QStringLiteral("fraRequired"))->title(),
                 QStringLiteral("Required (will appear on lesson plans)"));
        QCOMPARE(control<QGroupBox>(dialog, QStringLiteral("fraOptional"))->title(),
                 QStringLiteral("Optional  (used to send lesson plans)"));
        QCOMPARE(control<QPushButton>(dialog, QStringLiteral("Command1"))->text(),
                 QStringLiteral("Save Info"));

        // Maps each buddy widget's name to its label text. Labels without a buddy are skipped, and
        // comparing whole maps means exactly these five pairs must exist.
        QMap<QString, QString> labelOf;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->buddy())
                labelOf.insert(label->buddy()->objectName(), label->text());
        }
        const QMap<QString, QString> expectedLabels = {
            {QStringLiteral("txtName"), QStringLiteral("Teacher's Name:")},
            {QStringLiteral("txtSchool"), QStringLiteral("School:")},
            {QStringLiteral("txtGrade"), QStringLiteral("Grade:")},
            {QStringLiteral("txtEmail"), QStringLiteral("Email Address:")},
            {QStringLiteral("txtHost"), QStringLiteral("SMTP Host:")}};
        QCOMPARE(labelOf, expectedLabels);
        // Every labelled box must also carry a non-empty accessible name.
        for (auto it = expectedLabels.cbegin(); it != expectedLabels.cend(); ++it)
            QVERIFY2(!box(dialog, it.key())->accessibleName().isEmpty(), qPrintable(it.key()));

        // Tab runs through the required boxes, then the optional ones, then the save button.
        QCOMPARE(
            tabChain(box(dialog, QStringLiteral("txtName")), 6),
            QStringList({QStringLiteral("txtName"), QStringLiteral("txtSchool"), QStringLiteral("txtGrade"),
                         QStringLiteral("txtEmail"), QStringLiteral("txtHost"), QStringLiteral("Command1")}));
        showActive(dialog);
        // Initial focus goes to the name box once the dialog is active.
        QCOMPARE(QApplication::focusWidget(), box(dialog, QStringLiteral("txtName")));
        delete dialog;
    }

    void teacherInfoChecksRequiredBoxesInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("school");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Any non-empty text counts as filled. Email is set in the test itself and never decides
        // the outcome.
        const QString some = QStringLiteral("x");
        QTest::newRow("all empty") << QString() << QString() << QString()
                                   << QStringLiteral("Please Enter Teacher's Name")
                                   << QStringLiteral("txtName");
        QTest::newRow("name missing, others filled")
            << QString() << some << some << QStringLiteral("Please Enter Teacher's Name")
            << QStringLiteral("txtName");
        QTest::newRow("grade missing, school filled")
            << some << QString() << some << QStringLiteral("Please Enter Grade")
            << QStringLiteral("txtGrade");
        // With grade and school both empty, grade is reported. The checks run name, then grade,
        // then school, and stop at the first empty box.
        QTest::newRow("grade and school missing")
            << some << QString() << QString() << QStringLiteral("Please Enter Grade")
            << QStringLiteral("txtGrade");
        QTest::newRow("school missing")
            << some << some << QString() << QStringLiteral("Please Enter School Name")
            << QStringLiteral("txtSchool");
    }

    void teacherInfoChecksRequiredBoxesInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, grade);
        QFETCH(QString, school);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestEnvironment env;
        const QString path = installDatabase(env);
        QPointer<frmTeacher> dialog = new frmTeacher;
        // Shown and active so that focus moves can be observed.
        showActive(dialog);
        box(dialog, QStringLiteral("txtName"))->setText(name);
        box(dialog, QStringLiteral("txtGrade"))->setText(grade);
        box(dialog, QStringLiteral("txtSchool"))->setText(school);
        box(dialog, QStringLiteral("txtEmail"))->setText(QStringLiteral("t@school.example"));
        QPushButton* save = control<QPushButton>(dialog, QStringLiteral("Command1"));
        // Focus sits on the save button first, so the check below proves the dialog moved it to
        // the offending box.
        save->setFocus();
        QTest::keyClick(save, Qt::Key_Space);

        QCOMPARE(env.messages().records().size(), 1);
        const MsgBoxSink::Record record = env.messages().records().at(0);
        QCOMPARE(record.text, message);
        QCOMPARE(record.style, int(platform::vbInformation));
        QCOMPARE(record.title, QStringLiteral("Error"));
        // After the message, focus must land on the first empty required box.
        QCOMPARE(QApplication::focusWidget(), box(dialog, focus));
        QVERIFY(!platform::BusyCursor::isActive());
        // The shipped Teacher table starts empty and must stay empty when validation fails.
        QCOMPARE(sql(path, QStringLiteral("SELECT count(*) FROM Teacher")),
                 QStringList({QStringLiteral("0")}));
        // Flushes pending deferred deletions so that a deleteLater from the dialog would take
        // effect. The dialog must still exist, meaning a failed check keeps it open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog.isNull());
        delete dialog;
    }

    void teacherInfoSavesTheOneRowTwice()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        QPointer<frmTeacher> first = new frmTeacher;
        // A single blank counts as filled.
        box(first, QStringLiteral("txtName"))->setText(QStringLiteral("R. Moss"));
        box(first, QStringLiteral("txtSchool"))->setText(QStringLiteral("Hill School"));
        // A single space counts as filled and is stored as it is, not trimmed.
        box(first, QStringLiteral("txtGrade"))->setText(QStringLiteral(" "));
        box(first, QStringLiteral("txtHost"))->setText(QStringLiteral("mail.school.example"));
        control<QPushButton>(first, QStringLiteral("Command1"))->click();
        QCOMPARE(messageTexts(env.messages()), QStringList({QStringLiteral("Teacher info saved")}));
        QCOMPARE(env.messages().records().at(0).title, QStringLiteral("Plandeck"));
        // Columns read back as name, school, grade, email, host. The email never typed is stored
        // empty.
        QCOMPARE(sql(path, QStringLiteral("SELECT * FROM Teacher")),
                 QStringList({QStringLiteral("R. Moss|Hill School| ||mail.school.example")}));
        QTRY_VERIFY(first.isNull());

        QPointer<frmTeacher> second = new frmTeacher;
        // A new dialog loads the stored row into its boxes, the space-only grade included.
        QCOMPARE(box(second, QStringLiteral("txtName"))->text(), QStringLiteral("R. Moss"));
        QCOMPARE(box(second, QStringLiteral("txtSchool"))->text(), QStringLiteral("Hill School"));
        QCOMPARE(box(second, QStringLiteral("txtGrade"))->text(), QStringLiteral(" "));
        QCOMPARE(box(second, QStringLiteral("txtEmail"))->text(), QString());
        QCOMPARE(box(second, QStringLiteral("txtHost"))->text(), QStringLiteral("mail.school.example"));
        box(second, QStringLiteral("txtGrade"))->setText(QStringLiteral("5"));
        box(second, QStringLiteral("txtEmail"))->setText(QStringLiteral("moss@school.example"));
        control<QPushButton>(second, QStringLiteral("Command1"))->click();
        // A second save still leaves exactly one row. The stored row is replaced, not joined by a
        // new one.
        QCOMPARE(
            sql(path, QStringLiteral("SELECT * FROM Teacher")),
            QStringList({QStringLiteral("R. Moss|Hill School|5|moss@school.example|mail.school.example")}));
        QTRY_VERIFY(second.isNull());
    }

    void teacherInfoKeepsStoredMailSettingsForEmptiedBoxes()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        // Seeds the single teacher row, so the dialog starts with mail settings filled in.
        sql(path, QStringLiteral(
                      "INSERT INTO Teacher VALUES ('R. Moss', 'Hill School', '4', 'moss@school.example', "
                      "'mail.school.example')"));
        QPointer<frmTeacher> dialog = new frmTeacher;
        QCOMPARE(box(dialog, QStringLiteral("txtEmail"))->text(), QStringLiteral("moss@school.example"));
        // Emptied email and host boxes must keep their stored values, while the changed school is
        // saved.
        box(dialog, QStringLiteral("txtEmail"))->clear();
        box(dialog, QStringLiteral("txtHost"))->clear();
        box(dialog, QStringLiteral("txtSchool"))->setText(QStringLiteral("Vale School"));
        control<QPushButton>(dialog, QStringLiteral("Command1"))->click();
        QCOMPARE(
            sql(path, QStringLiteral("SELECT * FROM Teacher")),
            QStringList({QStringLiteral("R. Moss|Vale School|4|moss@school.example|mail.school.example")}));
        QTRY_VERIFY(dialog.isNull());
    }

    void teacherInfoFailedSaveKeepsWhatWasTyped()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        QPointer<frmTeacher> dialog = new frmTeacher;
        // The file is removed after the dialog has loaded, so only the save meets the missing
        // database.
        QVERIFY(QFile::remove(path));
        box(dialog, QStringLiteral("txtName"))->setText(QStringLiteral("R. Moss"));
        box(dialog, QStringLiteral("txtSchool"))->setText(QStringLiteral("Hill School"));
        box(dialog, QStringLiteral("txtGrade"))->setText(QStringLiteral("4"));
        control<QPushButton>(dialog, QStringLiteral("Command1"))->click();

        QCOMPARE(env.messages().records().size(), 1);
        const MsgBoxSink::Record record = env.messages().records().at(0);
        QCOMPARE(record.style, int(platform::vbCritical));
        QCOMPARE(record.title, QStringLiteral("Teacher Info"));
        QVERIFY2(record.text.contains(path), qPrintable(record.text));
        // The failed save must not recreate the database file.
        QVERIFY(!QFile::exists(path));
        QVERIFY(!platform::BusyCursor::isActive());
        // Flushes pending deferred deletions. The dialog must survive, still holding the typed
        // name, so the user can retry.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog.isNull());
        QCOMPARE(box(dialog, QStringLiteral("txtName"))->text(), QStringLiteral("R. Moss"));
        delete dialog;
    }
};

// Creates the application object the widgets need and runs each private slot as a test, with each
// _data slot supplying rows to the slot of the same name.
QTEST_MAIN(SettingsDialogsTest)
#include "tst_settings_dialogs.moc"
