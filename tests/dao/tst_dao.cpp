// The settings database layer against real SQLite files. Set-up and read-back go through SQLite
// directly (RawDb), so that the layer is checked by an independent reader.

#include "TestEnvironment.h"
#include "storage/dao/Dao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <sqlite3.h>
#include <unistd.h>

using dao::Error;

namespace {

// A plain SQLite connection for setting up fixtures and reading back what the layer wrote.
class RawDb
{
public:
    explicit RawDb(const QString& path)
    {
        // The file is opened read-write without SQLITE_OPEN_CREATE, so a path with no file fails
        // instead of creating an empty database. Any failure ends the whole test run through
        // qFatal, because no later read-back could be relied on.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
    }
    // Copying is deleted, so each connection handle is closed exactly once, by the one object that
    // opened it.
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const QString& sql)
    {
        char* message = nullptr;
        // No row callback is passed, so any rows a statement returns are dropped. A failing
        // statement aborts the run with the statement text and SQLite's message.
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(sql), message);
    }

    // Every row of the query, each as its columns' text joined with '|'.
    QStringList rows(const QString& sql)
    {
        QStringList result;
        sqlite3_stmt* stmt = nullptr;
        // A length of -1 makes SQLite read up to the terminating NUL. Only the first statement of
        // the text is prepared.
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(m_db));
        // Stepping stops at the first result other than SQLITE_ROW, which is SQLITE_DONE once
        // every row has been read.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList columns;
            // sqlite3_column_text gives a null pointer for a NULL column, and fromUtf8 turns that
            // into an empty string. NULL and '' therefore both appear as nothing between the bars.
            // A row whose last two columns are NULL ends in "||".
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                columns.append(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
            result.append(columns.join(QLatin1Char('|')));
        }
        // Finalizing frees the prepared statement. Without it, the connection could not close
        // cleanly in the destructor.
        sqlite3_finalize(stmt);
        return result;
    }

private:
    sqlite3* m_db = nullptr;
};

// The number of the dao::Error that call throws, or 0 when it throws none.
template <typename Call> int errorNumberOf(Call call, QString* description = nullptr)
{
    // Only dao::Error is caught. Any other exception leaves the helper, and QTest reports it as a
    // failure of the running test.
    try {
        call();
    } catch (const Error& error) {
        // The description is written only when an Error is caught. Otherwise the caller's string
        // keeps its earlier contents.
        if (description)
            *description = error.description();
        return error.number();
    }
    // The call completed without throwing. failedUpdateChangesNothing depends on this, since it
    // treats any nonzero result as a refusal.
    return 0;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array. Comparisons against the bytes read before
    // a step still hold when both reads failed.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY and QCOMPARE in a void helper record the failure and return from this helper, not
    // from the test that called it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Reads the record set from its current row to its end as "name|time" lines.
QStringList readClasses(dao::Recordset& rs)
{
    QStringList lines;
    // Eof is checked before every read, so a set already at its end gives an empty list. Callers
    // position the set themselves; no MoveFirst happens here.
    while (!rs.Eof()) {
        lines.append(rs.Text(QStringLiteral("class_name")) + QLatin1Char('|') +
                     rs.Text(QStringLiteral("class_time")));
        rs.MoveNext();
    }
    return lines;
}

} // namespace

// Each test builds its own TestEnvironment and installs the shipped file, so no test sees
// another's writes.
class DaoTest : public QObject
{
    Q_OBJECT

private:
    // A program folder holding the shipped Classes.mdb.
    QString installDatabase(TestEnvironment& env)
    {
        env.installShipped({QStringLiteral("Classes.mdb")});
        // The returned path lies inside the environment's folder, and RawDb and the layer both
        // open the file there.
        return env.path(QStringLiteral("Classes.mdb"));
    }

private slots:
    void missingFileFailsWithoutCreatingIt()
    {
        TestEnvironment env;
        // No database is installed here, so the path names a file that does not exist.
        const QString path = env.path(QStringLiteral("Classes.mdb"));
        QString description;
        QCOMPARE(errorNumberOf([&] { dao::OpenDatabase(path); }, &description), int(dao::kErrFileNotFound));
        // The error text must name the path it failed on, not only carry the number.
        QVERIFY2(description.contains(path), qPrintable(description));
        // Opening must not leave an empty file behind where the path was.
        QVERIFY(!QFile::exists(path));
        // A missing parent folder and the folder itself, which exists but is not a file, both
        // count as file not found.
        QCOMPARE(errorNumberOf([&] { dao::OpenDatabase(env.path(QStringLiteral("no/such/Classes.mdb"))); }),
                 int(dao::kErrFileNotFound));
        QCOMPARE(errorNumberOf([&] { dao::OpenDatabase(env.folder()); }), int(dao::kErrFileNotFound));
    }

    void notADatabaseFailsAndStaysUntouched_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // 32 bytes repeated 40 times gives 1280 bytes of readable text, more than a short file.
        QTest::newRow("text") << QByteArray("class_name,class_time\nMath,9:00\n").repeated(40);
        // A zero-length file is one SQLite itself would open as an empty database. The layer must
        // still refuse it.
        QTest::newRow("empty file") << QByteArray();
        // 4096 bytes, all the same non-text byte.
        QTest::newRow("binary garbage") << QByteArray(4096, '\xA5');
        QByteArray header("SQLite format 3");
        // The header string plus its NUL is what an SQLite file starts with, so a check of the
        // header alone would let this file through.
        header.append('\0');
        QTest::newRow("header then garbage") << header + QByteArray(2048, '\x7F');
    }

    void notADatabaseFailsAndStaysUntouched()
    {
        QFETCH(QByteArray, bytes);
        TestEnvironment env;
        const QString path = env.path(QStringLiteral("Classes.mdb"));
        writeFile(path, bytes);
        QString description;
        // The refusal may come from the open or from the first OpenRecordset. Both calls sit
        // inside the one lambda, so either counts.
        const int number = errorNumberOf(
            [&] {
                dao::Database db = dao::OpenDatabase(path);
                db.OpenRecordset(QStringLiteral("Classes"));
            },
            &description);
        QCOMPARE(number, int(dao::kErrNotADatabase));
        QVERIFY2(description.contains(path), qPrintable(description));
        // The file is byte for byte as written: opening and failing wrote nothing into it.
        QCOMPARE(fileBytes(path), bytes);
    }

    void shippedDatabaseHoldsTenEmptyHiddenClassesAndNoTeacher()
    {
        TestEnvironment env;
        dao::Database db = dao::OpenDatabase(installDatabase(env));
        dao::Recordset classes = db.OpenRecordset(QStringLiteral("Classes"));
        // Field names come back in the table's column order.
        QCOMPARE(classes.FieldNames(),
                 QStringList({QStringLiteral("class_name"), QStringLiteral("class_time"),
                              QStringLiteral("class_show")}));
        QCOMPARE(classes.RecordCount(), 10);
        // Ten MoveNext calls from the first record visit all ten rows. Eof holds only after the
        // tenth, which shows the set starts on its first row.
        for (int line = 0; line < 10; ++line) {
            // QString() and an empty string compare equal, so these checks accept either NULL or
            // '' in the column.
            QCOMPARE(classes.Text(0), QString());
            QCOMPARE(classes.Text(1), QString());
            // The flag is compared with a 64-bit integer zero.
            QCOMPARE(classes.Value(2), QVariant(qlonglong(0)));
            classes.MoveNext();
        }
        QVERIFY(classes.Eof());

        dao::Recordset teacher = db.OpenRecordset(QStringLiteral("Teacher"));
        QCOMPARE(teacher.FieldNames(),
                 QStringList({QStringLiteral("teacher_name"), QStringLiteral("school_name"),
                              QStringLiteral("grade"), QStringLiteral("teacher_email"),
                              QStringLiteral("smtp_host")}));
        // An empty table gives a count of 0 and is at its end as soon as it is opened.
        QCOMPARE(teacher.RecordCount(), 0);
        QVERIFY(teacher.Eof());
    }

    void emptySetHasNoCurrentRecord()
    {
        TestEnvironment env;
        dao::Database db = dao::OpenDatabase(installDatabase(env));
        dao::Recordset teacher = db.OpenRecordset(QStringLiteral("Teacher"));
        QString description;
        // With no rows, every move, field read and Edit fails with the same number. The
        // description text is fixed, not built from the path.
        QCOMPARE(errorNumberOf([&] { teacher.MoveFirst(); }, &description), int(dao::kErrNoCurrentRecord));
        QCOMPARE(description, QStringLiteral("No current record."));
        QCOMPARE(errorNumberOf([&] { teacher.MoveLast(); }), int(dao::kErrNoCurrentRecord));
        QCOMPARE(errorNumberOf([&] { teacher.MoveNext(); }), int(dao::kErrNoCurrentRecord));
        QCOMPARE(errorNumberOf([&] { teacher.Value(0); }, &description), int(dao::kErrNoCurrentRecord));
        QCOMPARE(description, QStringLiteral("No current record."));
        QCOMPARE(errorNumberOf([&] { teacher.Edit(); }), int(dao::kErrNoCurrentRecord));
    }

    void moveLastThenPastTheEnd()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        RawDb(path).exec(QStringLiteral("UPDATE Classes SET class_name = 'Line ' || rowid"));
        dao::Database db = dao::OpenDatabase(path);
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Classes"));
        QCOMPARE(rs.Text(QStringLiteral("class_name")), QStringLiteral("Line 1"));
        rs.MoveLast();
        // RecordCount is read after MoveLast and covers all ten rows.
        QCOMPARE(rs.RecordCount(), 10);
        QCOMPARE(rs.Text(QStringLiteral("class_name")), QStringLiteral("Line 10"));
        QVERIFY(!rs.Eof());
        // MoveNext from the last row reaches Eof. From there, neither a field nor a further move
        // has a current record.
        rs.MoveNext();
        QVERIFY(rs.Eof());
        QCOMPARE(errorNumberOf([&] { rs.Text(QStringLiteral("class_name")); }),
                 int(dao::kErrNoCurrentRecord));
        QCOMPARE(errorNumberOf([&] { rs.MoveNext(); }), int(dao::kErrNoCurrentRecord));
        // MoveFirst brings a set at Eof back to its first row.
        rs.MoveFirst();
        QCOMPARE(rs.Text(0), QStringLiteral("Line 1"));
    }

    void shownClassesQuery_data()
    {
        QTest::addColumn<QList<int>>("shownRowids");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none shown") << QList<int>() << QStringList();
        // Names sort differently from the stored order, so an accidental sort would show.
        QTest::newRow("three shown") << QList<int>({2, 5, 9})
                                     << QStringList({QStringLiteral("Zoology|2:00"),
                                                     QStringLiteral("Art|5:00"),
                                                     QStringLiteral("Music|9:00")});
        QStringList all;
        for (const char* name :
             {"Reading", "Zoology", "Writing", "Bio", "Art", "Chem", "Drama", "Latin", "Music", "Gym"})
            all.append(QString::fromLatin1(name) + QStringLiteral("|%1:00").arg(all.size() + 1));
        QTest::newRow("all ten shown") << QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) << all;
    }

    void shownClassesQuery()
    {
        QFETCH(QList<int>, shownRowids);
        QFETCH(QStringList, expected);
        TestEnvironment env;
        const QString path = installDatabase(env);
        {
            // The raw connection lives only in this block, so it is closed before the layer opens
            // the file.
            RawDb raw(path);
            const char* names[] = {"Reading", "Zoology", "Writing", "Bio",   "Art",
                                   "Chem",    "Drama",   "Latin",   "Music", "Gym"};
            // Written last row first: stored order must not follow the order of the writes.
            for (int rowid = 10; rowid >= 1; --rowid) {
                // QString::arg fills the lowest-numbered marker each time, and every copy of it.
                // For rowid 5 that gives "class_time = '5:00'" and "WHERE rowid = 5". %3 then gets
                // 1 or 0.
                raw.exec(QStringLiteral(
                             "UPDATE Classes SET class_name = '%1', class_time = '%2:00', class_show = %3 "
                             "WHERE rowid = %2")
                             .arg(QString::fromLatin1(names[rowid - 1]))
                             .arg(rowid)
                             .arg(shownRowids.contains(rowid) ? 1 : 0));
            }
        }
        dao::Database db = dao::OpenDatabase(path);
        // The query's text comes from the layer itself. Its fields are only name and time, without
        // the flag.
        dao::Recordset rs = db.OpenRecordset(QString::fromLatin1(dao::kShownClassesQuery));
        QCOMPARE(rs.FieldNames(), QStringList({QStringLiteral("class_name"), QStringLiteral("class_time")}));
        QCOMPARE(rs.RecordCount(), expected.size());
        // With no shown rows, the set starts at Eof and MoveFirst has nothing to move to.
        if (expected.isEmpty()) {
            QVERIFY(rs.Eof());
            QCOMPARE(errorNumberOf([&] { rs.MoveFirst(); }), int(dao::kErrNoCurrentRecord));
            return;
        }
        rs.MoveFirst();
        QCOMPARE(readClasses(rs), expected);
    }

    void fieldsByNameAndPosition()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        RawDb(path).exec(
            QStringLiteral("UPDATE Classes SET class_name = 'Math', class_time = '9:15', class_show = 1 "
                           "WHERE rowid = 1"));
        dao::Database db = dao::OpenDatabase(path);
        // The table name is given in lower case, and the layer still finds the Classes table.
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("classes"));
        QCOMPARE(rs.FieldCount(), 3);
        // Field names are matched without regard to case.
        QCOMPARE(rs.Value(QStringLiteral("CLASS_TIME")), QVariant(QStringLiteral("9:15")));
        QCOMPARE(rs.Value(1), rs.Value(QStringLiteral("class_time")));
        QCOMPARE(rs.Text(0), QStringLiteral("Math"));
        // The stored 1 converts to true.
        QVERIFY(rs.Value(QStringLiteral("class_show")).toBool());
        // Positions past either end, and SQLite's hidden rowid column, are not fields of the set.
        QCOMPARE(errorNumberOf([&] { rs.Value(3); }), int(dao::kErrItemNotFound));
        QCOMPARE(errorNumberOf([&] { rs.Value(-1); }), int(dao::kErrItemNotFound));
        QCOMPARE(errorNumberOf([&] { rs.Value(QStringLiteral("rowid")); }), int(dao::kErrItemNotFound));
    }

    void updateIsWrittenAtOnce()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        {
            dao::Database db = dao::OpenDatabase(path);
            dao::Recordset rs = db.OpenRecordset(QStringLiteral("Classes"));
            // The edit goes to the second row, rowid 2, so the check cannot pass on a default
            // first row.
            rs.MoveNext();
            rs.Edit();
            // Double quotes and an ampersand in the value must reach the file unchanged.
            rs.SetValue(QStringLiteral("class_name"), QStringLiteral("Grammar & \"Spelling\""));
            rs.SetValue(1, QStringLiteral("10:30"));
            // A C++ bool is stored as the integer 1; the read-back checks typeof as well as the
            // value.
            rs.SetValue(QStringLiteral("class_show"), true);
            // A field read between Edit and Update shows the pending value.
            QCOMPARE(rs.Text(0), QStringLiteral("Grammar & \"Spelling\""));
            // Update writes at once. A second connection can read the row while this one still
            // holds the database open.
            rs.Update();
            // Read back by an independent connection while this one is still open.
            QCOMPARE(
                RawDb(path).rows(QStringLiteral("SELECT rowid, class_name, class_time, class_show, "
                                                "typeof(class_show) FROM Classes WHERE class_show <> 0")),
                QStringList({QStringLiteral("2|Grammar & \"Spelling\"|10:30|1|integer")}));
            // After Update the flag reads back as the 64-bit integer 1, not as the bool that was
            // set.
            QCOMPARE(rs.Value(2), QVariant(qlonglong(1)));
            rs.Close();
            // Both objects are closed before the file is reopened, so the final read goes through
            // a fresh connection.
            db.Close();
        }
        dao::Database db = dao::OpenDatabase(path);
        dao::Recordset rs = db.OpenRecordset(QString::fromLatin1(dao::kShownClassesQuery));
        QCOMPARE(readClasses(rs), QStringList({QStringLiteral("Grammar & \"Spelling\"|10:30")}));
    }

    void addNewAppendsWithoutMovingAndFillsDefaults()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        dao::Database db = dao::OpenDatabase(path);
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Teacher"));
        // AddNew works on an empty table; it needs no current record.
        rs.AddNew();
        rs.SetValue(QStringLiteral("teacher_name"), QStringLiteral("R. Moss"));
        rs.SetValue(QStringLiteral("grade"), QStringLiteral("4"));
        rs.SetValue(QStringLiteral("school_name"), QStringLiteral("Hill School"));
        // Fields set in another order than the table's still land in their own columns.
        rs.Update();
        QCOMPARE(rs.RecordCount(), 1);
        // After Update the set has one record but stays at Eof: adding does not move onto the new
        // row.
        QVERIFY(rs.Eof());
        // The two fields never set come out empty, either NULL or '' under RawDb's join.
        QCOMPARE(RawDb(path).rows(QStringLiteral("SELECT * FROM Teacher")),
                 QStringList({QStringLiteral("R. Moss|Hill School|4||")}));
        rs.MoveFirst();
        QCOMPARE(rs.Text(QStringLiteral("teacher_email")), QString());
        QCOMPARE(rs.Text(1), QStringLiteral("Hill School"));
    }

    void writingNeedsEditOrAddNew()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        dao::Database db = dao::OpenDatabase(path);
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Classes"));
        QString description;
        // SetValue without Edit or AddNew fails, and so does Update.
        QCOMPARE(errorNumberOf([&] { rs.SetValue(0, QStringLiteral("x")); }, &description),
                 int(dao::kErrUpdateWithoutEdit));
        QCOMPARE(errorNumberOf([&] { rs.Update(); }), int(dao::kErrUpdateWithoutEdit));
        // Moving away drops an edit that was not updated.
        rs.Edit();
        rs.SetValue(0, QStringLiteral("dropped"));
        // Moving to another record drops the pending edit, so Update has nothing to write.
        rs.MoveNext();
        QCOMPARE(errorNumberOf([&] { rs.Update(); }), int(dao::kErrUpdateWithoutEdit));
        rs.MoveFirst();
        // The dropped value never reached the file or the set's own copy of the row.
        QCOMPARE(rs.Text(0), QString());
        QCOMPARE(RawDb(path).rows(QStringLiteral("SELECT count(*) FROM Classes WHERE class_name <> ''")),
                 QStringList({QStringLiteral("0")}));
    }

    void failedUpdateChangesNothing()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        dao::Database db = dao::OpenDatabase(path);
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Classes"));
        rs.Edit();
        rs.SetValue(QStringLiteral("class_name"), QStringLiteral("Math"));
        // The bad flag value makes the whole Update fail.
        rs.SetValue(QStringLiteral("class_show"), 5); // outside the yes/no range the table accepts
        QVERIFY(errorNumberOf([&] { rs.Update(); }) != 0);
        // The name set in the same edit was not written either: the row keeps its empty name and
        // 0.
        QCOMPARE(
            RawDb(path).rows(QStringLiteral("SELECT class_name, class_show FROM Classes WHERE rowid = 1")),
            QStringList({QStringLiteral("|0")}));
        // The failed write left no transaction open: the next one goes through.
        rs.Edit();
        rs.SetValue(QStringLiteral("class_name"), QStringLiteral("Math"));
        rs.Update();
        QCOMPARE(RawDb(path).rows(QStringLiteral("SELECT class_name FROM Classes WHERE rowid = 1")),
                 QStringList({QStringLiteral("Math")}));
    }

    void queryRecordsetIsReadOnly()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        // One shown row makes the query set non-empty, so Edit and AddNew meet the read-only
        // refusal rather than the no-current-record one.
        RawDb(path).exec(QStringLiteral("UPDATE Classes SET class_show = 1 WHERE rowid = 3"));
        dao::Database db = dao::OpenDatabase(path);
        dao::Recordset rs = db.OpenRecordset(QString::fromLatin1(dao::kShownClassesQuery));
        QCOMPARE(errorNumberOf([&] { rs.Edit(); }), int(dao::kErrReadOnly));
        QCOMPARE(errorNumberOf([&] { rs.AddNew(); }), int(dao::kErrReadOnly));
    }

    void refusedSources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("number");
        // Each row pairs a source text with the error it must get. Table-like names give no such
        // table, even when they hold a statement or a quote. Texts starting with SELECT give a
        // query error.
        QTest::newRow("unknown table") << QStringLiteral("Lessons") << int(dao::kErrNoSuchTable);
        QTest::newRow("statement as a table name")
            << QStringLiteral("DELETE FROM Classes") << int(dao::kErrNoSuchTable);
        QTest::newRow("quote in a table name")
            << QStringLiteral("Classes\"; DROP TABLE Classes; --") << int(dao::kErrNoSuchTable);
        QTest::newRow("query of an unknown table")
            << QStringLiteral("SELECT * FROM Lessons") << int(dao::kErrQuery);
        QTest::newRow("second statement")
            << QStringLiteral("SELECT 1; DELETE FROM Classes") << int(dao::kErrQuery);
        QTest::newRow("syntax error") << QStringLiteral("SELECT FROM WHERE") << int(dao::kErrQuery);
    }

    void refusedSources()
    {
        QFETCH(QString, source);
        QFETCH(int, number);
        TestEnvironment env;
        const QString path = installDatabase(env);
        dao::Database db = dao::OpenDatabase(path);
        QCOMPARE(errorNumberOf([&] { db.OpenRecordset(source); }), number);
        // Ten rows remain after every refusal: no statement inside a refused source was run.
        QCOMPARE(RawDb(path).rows(QStringLiteral("SELECT count(*) FROM Classes")),
                 QStringList({QStringLiteral("10")}));
    }

    void closedObjectsFail()
    {
        TestEnvironment env;
        dao::Database db = dao::OpenDatabase(installDatabase(env));
        dao::Recordset classes = db.OpenRecordset(QStringLiteral("Classes"));
        dao::Recordset teacher = db.OpenRecordset(QStringLiteral("Teacher"));
        classes.Close();
        // A second Close on a closed object does not throw.
        classes.Close();
        QCOMPARE(errorNumberOf([&] { classes.Eof(); }), int(dao::kErrObjectClosed));
        db.Close();
        // Closing the database also closes the sets opened from it, so teacher, never closed
        // itself, fails as closed.
        db.Close();
        QVERIFY(!db.isOpen());
        QCOMPARE(errorNumberOf([&] { teacher.AddNew(); }), int(dao::kErrObjectClosed));
        QCOMPARE(errorNumberOf([&] { db.OpenRecordset(QStringLiteral("Classes")); }),
                 int(dao::kErrObjectClosed));
    }

    void readOnlyFileReadsButRefusesWrites()
    {
        // The superuser can write to a file that has no write permission, so the refusal could not
        // be seen.
        if (geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        TestEnvironment env;
        const QString path = installDatabase(env);
        const QByteArray before = fileBytes(path);
        // Only read permission is left, for the owner.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
        dao::Database db = dao::OpenDatabase(path);
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Classes"));
        QCOMPARE(rs.RecordCount(), 10);
        // Opening, counting, Edit and SetValue all succeed on the read-only file. Only Update is
        // refused.
        rs.Edit();
        rs.SetValue(0, QStringLiteral("Math"));
        QCOMPARE(errorNumberOf([&] { rs.Update(); }), int(dao::kErrReadOnly));
        // Bytes identical to those before the test: the refused write touched nothing.
        QCOMPARE(fileBytes(path), before);
    }

    void lockedFileReportsTheLock()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        // The second connection is opened before the layer's, on the same file.
        RawDb other(path);
        dao::Database db = dao::OpenDatabase(path);
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Classes"));
        // An exclusive transaction on the other connection makes the layer's write fail as locked.
        other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        rs.Edit();
        rs.SetValue(0, QStringLiteral("Math"));
        QString description;
        QCOMPARE(errorNumberOf([&] { rs.Update(); }, &description), int(dao::kErrLocked));
        QVERIFY2(description.contains(path), qPrintable(description));
        // After the rollback the lock is gone, and a fresh read still finds row 1 with its empty
        // name.
        other.exec(QStringLiteral("ROLLBACK"));
        QCOMPARE(RawDb(path).rows(QStringLiteral("SELECT class_name FROM Classes WHERE rowid = 1")),
                 QStringList({QString()}));
    }

    void generatorReplacesTheFileWithAFreshDatabase()
    {
        TestEnvironment env;
        const QString path = installDatabase(env);
        // Every class is named and shown, and a teacher row is added, so a fresh file is easy to
        // tell from this one.
        RawDb(path).exec(QStringLiteral("UPDATE Classes SET class_name = 'Math', class_show = 1; "
                                        "INSERT INTO Teacher (teacher_name) VALUES ('R. Moss')"));
        // The tool's path is built in as CLASSESDB_TOOL. Exit code 0 means it replaced the file.
        QCOMPARE(QProcess::execute(QStringLiteral(CLASSESDB_TOOL), {path}), 0);
        RawDb fresh(path);
        // count, sum and max give "10|0|": ten rows, none shown, and no name other than an empty
        // one.
        QCOMPARE(fresh.rows(QStringLiteral("SELECT count(*), sum(class_show), max(class_name) FROM Classes")),
                 QStringList({QStringLiteral("10|0|")}));
        QCOMPARE(fresh.rows(QStringLiteral("SELECT count(*) FROM Teacher")),
                 QStringList({QStringLiteral("0")}));
        // The folder holds only the database file: the tool left no journal or temporary file
        // behind.
        QCOMPARE(QDir(env.folder()).entryList(QDir::Files), QStringList({QStringLiteral("Classes.mdb")}));
    }

    void generatorFailsClearlyAndLeavesNothingBehind()
    {
        TestEnvironment env;
        QProcess tool;
        // The target folder does not exist, so the tool cannot write there.
        tool.start(QStringLiteral(CLASSESDB_TOOL), {env.path(QStringLiteral("missing/Classes.mdb"))});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(tool.readAllStandardError().contains("classesdb:"));
        // The failed run created no file or folder in the environment.
        QVERIFY(QDir(env.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

        tool.start(QStringLiteral(CLASSESDB_TOOL), {});
        QVERIFY(tool.waitForFinished());
        // With no arguments the tool exits with 2 and prints its usage line on standard error.
        QCOMPARE(tool.exitCode(), 2);
        QVERIFY(tool.readAllStandardError().contains("usage: classesdb"));
    }

    void settingsDatabasePathFindsTheFileWhateverItsCase()
    {
        TestEnvironment env;
        // With no file present, the expected path is Classes.mdb in the environment's folder.
        QCOMPARE(dao::SettingsDatabasePath(), env.path(QStringLiteral("Classes.mdb")));
        // Only the name matters here. One byte of content is enough for the file to exist.
        writeFile(env.path(QStringLiteral("classes.MDB")), QByteArray("x"));
        QCOMPARE(dao::SettingsDatabasePath(), env.path(QStringLiteral("classes.MDB")));
    }
};

// The tests use no widgets, so a core application is enough to run them.
QTEST_GUILESS_MAIN(DaoTest)
#include "tst_dao.moc"
