/*
 * Tests that workbook and file writes survive a full disk and concurrent writers. Disk-full cases
 * run the SAFESAVE_CHILD program as a separate process with a lowered file-size limit. Each then
 * compares the child's exit code and printed message-box lines, and the target file's bytes before
 * and after. Atomic-file cases run AtomicFile and WriteFileAtomically in this process on temporary
 * folders, checking permissions, symlinks, error texts and that no temporary files are left
 * behind. Concurrency cases either start several children at once on one program folder or hold
 * the workbook lock in-process, then read the workbook back to see which changes landed.
 */
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "WeekFixtures.h"
#include "XlsReadBack.h"
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/MsgBox.h"
#include "storage/ExcelFunctions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;

namespace {

// The week every workbook test adds first and then saves into or deletes.
const QString kWeek = QStringLiteral("9-24-2001");

QString LessonsPath(const TestEnvironment& env)
{
    // The tests read the workbook under the capitalised name Lessons.xls, while the operations
    // themselves are called with lessons.xls.
    return env.path(QStringLiteral("Lessons.xls"));
}

// The shipped template and settings, one class shown, a teacher, the spreadsheet registered.
void Prepare(TestEnvironment& env)
{
    env.installShipped({QStringLiteral("template.xls"), QStringLiteral("Classes.mdb")});
    RegisterSpreadsheet();
    WriteClasses({{QStringLiteral("Math"), QStringLiteral("9:00"), true}});
    WriteTeacher(QStringLiteral("Ann Smith"), QStringLiteral("Hill School"), QStringLiteral("Grade 3"));
}

// Result of one child process. exitCode stays -1 if the child crashed or was killed after a
// timeout; boxes holds its non-empty stdout lines.
struct ChildRun
{
    int exitCode = -1;
    QStringList boxes; // "title|style|text"
};

// Runs second processes on the environment's program folder and registry, all at the same time,
// and waits for all of them.
QList<ChildRun> RunChildren(const QList<QStringList>& argumentLists)
{
    // All processes are started before any is waited on, so they run at the same time. unique_ptr
    // keeps each QProcess, a QObject that cannot be moved, at a fixed address.
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QStringList& arguments : argumentLists) {
        children.push_back(std::make_unique<QProcess>());
        // Forwarding stderr to the test's own stderr keeps diagnostics out of the stdout lines
        // parsed as boxes.
        children.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        children.back()->start(QStringLiteral(SAFESAVE_CHILD), arguments);
    }
    QList<ChildRun> runs;
    for (const auto& child : children) {
        ChildRun run;
        // Each child gets up to 120 s; one that does not finish is killed and keeps exit code -1.
        // Children are waited on in start order, and later ones keep running meanwhile.
        if (child->waitForFinished(120000))
            run.exitCode = child->exitStatus() == QProcess::NormalExit ? child->exitCode() : -1;
        else
            child->kill();
        // After a kill this waits for the process to end, so its output can still be read.
        child->waitForFinished();
        // Empty lines are dropped, so a child that showed no boxes yields an empty list.
        run.boxes = QString::fromUtf8(child->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        runs << run;
    }
    return runs;
}

ChildRun RunChild(const QStringList& arguments)
{
    // Single-child form of RunChildren.
    return RunChildren({arguments}).first();
}

// For prefix "1" and count 20 this gives 1-1-2001 through 1-20-2001. Different prefixes keep two
// children's weeks apart.
QStringList Weeks(const QString& prefix, int count)
{
    QStringList weeks;
    for (int i = 1; i <= count; ++i)
        weeks << QStringLiteral("%1-%2-2001").arg(prefix).arg(i);
    return weeks;
}

// Distinct texts, so the last save can be told from the earlier ones.
QStringList Texts(int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts << QStringLiteral("Lesson version %1").arg(i);
    return texts;
}

// Files of a folder whose names show a write that was never finished or cleaned up.
QStringList LeftoverTemporaries(const QString& folder)
{
    QStringList leftovers;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        // Hidden files starting with a dot mark unfinished writes. Names ending in .plandeck-lock
        // are excluded because they are the workbook lock files.
        if (name.startsWith(u'.') && !name.endsWith(QStringLiteral(".plandeck-lock")))
            leftovers << name;
    }
    return leftovers;
}

} // namespace

class SafeSaveTest : public QObject
{
    Q_OBJECT

private slots:
    // ---- A full disk: every write fails with EFBIG beyond the limit, as it would with no space.

    void atomicWriteOnAFullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("limit");
        // Each row writes more than its limit (3000 bytes against 1024, 300000 against 65536), so
        // the write must fail partway through.
        QTest::newRow("small") << 3000 << 1024;
        QTest::newRow("large") << 300000 << 65536;
    }

    void atomicWriteOnAFullDiskKeepsTheOldFile()
    {
        QFETCH(int, size);
        QFETCH(int, limit);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("data.bin"));
        QVERIFY(WriteWholeFile(path, "the previous contents"));

        // The child lowers only its own file-size limit, so writes by the test process are
        // unaffected.
        const ChildRun run = RunChild({QStringLiteral("--fsize"), QString::number(limit),
                                       QStringLiteral("write"), path, QString::number(size)});
        // Exit code 1 and the single "error|" line come from the child's write command. File too
        // large is the system text for EFBIG.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.boxes, QStringList{QStringLiteral("error|File too large")});
        QCOMPARE(ReadWholeFile(path), QByteArray("the previous contents"));
        // Only data.bin remains, so the temporary file of the failed write was removed.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("data.bin")});

        // Without the limit the same write goes through whole.
        QCOMPARE(RunChild({QStringLiteral("write"), path, QString::number(size)}).exitCode, 0);
        QCOMPARE(ReadWholeFile(path), QByteArray(size, 'x'));
    }

    void atomicWriteKeepsPermissionsAndReplacesThroughLinks()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("target.txt"));
        QVERIFY(WriteWholeFile(target, "old"));
        // Sets an uncommon permission set (owner read/write, group read), so a replacement created
        // with default permissions would differ.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QFile::Permissions permissions = QFile::permissions(target);
        const QString link = folder.filePath(QStringLiteral("link.txt"));
        // Writing through the link must replace the target's contents while the link itself stays
        // a symlink.
        QVERIFY(QFile::link(target, link));

        QString error;
        QVERIFY2(WriteFileAtomically(link, "new contents", &error), qPrintable(error));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadWholeFile(target), QByteArray("new contents"));
        QCOMPARE(QFile::permissions(target), permissions);
    }

    void atomicWriteReportsWhatStoppedIt_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        // Each row's target fails with a different errno, and the expected reason is the system's
        // text for it.
        QTest::newRow("folder missing")
            << QStringLiteral("missing/file.txt") << QStringLiteral("No such file or directory");
        QTest::newRow("target is a folder") << QStringLiteral("sub") << QStringLiteral("Is a directory");
        QTest::newRow("folder is a file")
            << QStringLiteral("plain/file.txt") << QStringLiteral("Not a directory");
    }

    void atomicWriteReportsWhatStoppedIt()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        // sub is a folder and plain is a regular file, which gives the three failures: a missing
        // parent, a target that is a folder, and a parent that is a file.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        QVERIFY(WriteWholeFile(folder.filePath(QStringLiteral("plain")), "a file"));
        // Snapshot taken so the test can show that the failed write created nothing.
        const QStringList before =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        AtomicFile file(folder.filePath(target));
        // The && chain stops at the first failing step; whichever step fails, errorString must
        // carry the reason.
        const bool written = file.open() && file.write("x") && file.commit();
        QVERIFY(!written);
        QCOMPARE(file.errorString(), reason);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 before);
    }

    void abandonedWriteLeavesNothingBehind()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("data.bin"));
        QVERIFY(WriteWholeFile(path, "old"));
        {
            // The AtomicFile is destroyed at the end of this block without commit, and the
            // destruction must discard the partial write.
            AtomicFile file(path);
            QVERIFY(file.open());
            QVERIFY(file.write("half of the new"));
        }
        QCOMPARE(ReadWholeFile(path), QByteArray("old"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("data.bin")});
    }

    void workbookOperationsOnAFullDiskKeepTheWorkbook_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QString>("success");
        // Each operation runs against a small and a large workbook. success is the text of the box
        // that operation shows when it works, and that text must not appear here.
        for (const bool large : {false, true}) {
            const char* size = large ? "large" : "small";
            QTest::addRow("save, %s workbook", size)
                << QStringLiteral("save") << large << QStringLiteral("Your lesson has been saved");
            QTest::addRow("add, %s workbook", size)
                << QStringLiteral("add") << large << QStringLiteral(" Created.");
            QTest::addRow("copy, %s workbook", size)
                << QStringLiteral("copy") << large << QStringLiteral("Lesson plans copied!");
        }
    }

    void workbookOperationsOnAFullDiskKeepTheWorkbook()
    {
        QFETCH(QString, operation);
        QFETCH(bool, large);
        QFETCH(QString, success);
        TestEnvironment env;
        Prepare(env);
        ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), kWeek);
        // Long lessons, different every day, make the workbook larger than Qt's write buffer.
        const auto lesson = [&](const QString& day) {
            // In large rows each day's lesson is 400 lines joined by CR LF; for Mon each line is
            // 63 characters, about 26,000 characters per day before the workbook encodes them.
            return large ? QStringList(400, day + QString(60, u'.')).join(QStringLiteral("\r\n")) : day;
        };
        QList<QStringList> rows{{QString(), QStringLiteral("Math\r\n9:00")}};
        for (const QString& day : {QStringLiteral("Mon"), QStringLiteral("Tues"), QStringLiteral("Wed"),
                                   QStringLiteral("Thurs"), QStringLiteral("Fri")})
            rows << QStringList{day, lesson(day)};
        RecordingMainWindow main(kWeek);
        // The first save runs in this process with no limit and shows one box. The later checks
        // compare against the file it produced.
        QVERIFY(ExcelFunctions::SaveExcel(TableGrid(rows), QStringLiteral("lessons.xls"), false, main));
        QCOMPARE(env.messages().records().size(), 1);
        const QByteArray before = ReadWholeFile(LessonsPath(env));
        // The size check proves the row is what it claims: over 64 KB for large, under 16 KB for
        // small.
        QVERIFY(large ? before.size() > 65536 : before.size() < 16384);
        // Writes stop at 4 KB: below the size of any workbook, so every new file is cut short.
        constexpr int kLimit = 4096;
        // Both workbooks exceed 4096 bytes, so any complete rewrite hits the limit.
        QVERIFY(before.size() > kLimit);
        QTemporaryDir target;

        QStringList arguments{QStringLiteral("--fsize"), QString::number(kLimit), operation};
        // Extra arguments per operation: save gets the week and a new Monday lesson, add gets a
        // new week, and copy gets a destination folder and file name.
        if (operation == QStringLiteral("save"))
            arguments << kWeek << lesson(QStringLiteral("Monday"));
        else if (operation == QStringLiteral("add"))
            arguments << QStringLiteral("10-1-2001");
        else
            arguments << target.path() << QStringLiteral("MyLessons.xls");
        const ChildRun run = RunChild(arguments);

        // The child's operation returns normally with exit code 0; the failure shows only in its
        // single box.
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.boxes.size(), 1);
        QVERIFY2(!run.boxes.first().contains(success), qPrintable(run.boxes.first()));
        // The box must have the critical style and name File too large.
        QVERIFY2(run.boxes.first().contains(QStringLiteral("|%1|").arg(int(vbCritical))) &&
                     run.boxes.first().contains(QStringLiteral("File too large")),
                 qPrintable(run.boxes.first()));
        // The workbook is byte-identical, no hidden temporaries remain, and copy created nothing
        // in the target folder.
        QCOMPARE(ReadWholeFile(LessonsPath(env)), before);
        QCOMPARE(LeftoverTemporaries(env.folder()), QStringList());
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // ---- Two Plandecks on one program folder

    void changesOfTwoPlandecksAtOnceAreAllKept()
    {
        TestEnvironment env;
        Prepare(env);
        ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), kWeek);
        env.messages().clear();
        const QStringList first = Weeks(QStringLiteral("1"), 20);
        const QStringList second = Weeks(QStringLiteral("2"), 20);
        const QStringList texts = Texts(12);

        // Three children run at once: two each add 20 distinct weeks, and one saves kWeek 12
        // times.
        const QList<ChildRun> runs = RunChildren({QStringList{QStringLiteral("add")} + first,
                                                  QStringList{QStringLiteral("add")} + second,
                                                  QStringList{QStringLiteral("save"), kWeek} + texts});

        for (const ChildRun& run : runs)
            QCOMPARE(run.exitCode, 0);
        const auto createdBoxes = [](const QStringList& weeks) {
            QStringList boxes;
            for (const QString& week : weeks)
                boxes << QStringLiteral("Plandeck|0|%1 Created.").arg(week);
            return boxes;
        };
        // Each add box has title Plandeck, style 0 and the text "<week> Created.", one per week in
        // order.
        QCOMPARE(runs[0].boxes, createdBoxes(first));
        QCOMPARE(runs[1].boxes, createdBoxes(second));
        // Every save shows the same style-64 box.
        QCOMPARE(runs[2].boxes,
                 QStringList(texts.size(), QStringLiteral("File Save|64|Your lesson has been saved")));

        // Every week reported as added is in the workbook, and so is the last save.
        const QStringList dump = XlsReadBack(LessonsPath(env));
        QStringList sheets = XlsSheetNames(dump);
        QStringList expected = first + second + QStringList{kWeek};
        sheets.sort();
        expected.sort();
        QCOMPARE(sheets, expected);
        // B6 must hold the last of the 12 Monday texts, so the final save was not overwritten by
        // an earlier one.
        QCOMPARE(XlsCellLine(dump, kWeek, QStringLiteral("B6")), QStringLiteral("B6\t") + texts.last());
    }

    void aWorkbookKeptBusyByAnotherPlandeckIsLeftAlone_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("title");
        // Each row's title is the message-box title that operation uses, spelled as the code under
        // test spells it.
        QTest::newRow("add") << QStringLiteral("add") << QStringLiteral("ExcelFunctions.AddWeek");
        QTest::newRow("save") << QStringLiteral("save") << QStringLiteral("ExelFunctions.SaveExcel");
        QTest::newRow("delete") << QStringLiteral("delete") << QStringLiteral("ExcelFunctions.DeleteSheet");
    }

    void aWorkbookKeptBusyByAnotherPlandeckIsLeftAlone()
    {
        QFETCH(QString, operation);
        QFETCH(QString, title);
        TestEnvironment env;
        Prepare(env);
        ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), kWeek);
        ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), QStringLiteral("10-1-2001"));
        env.messages().clear();
        const QByteArray before = ReadWholeFile(LessonsPath(env));

        // Another holder of the lock: a separate open file, which flock treats like another process.
        FileLock other(ExcelFunctions::WorkbookLockPath(LessonsPath(env)));
        QVERIFY(other.lock(std::chrono::milliseconds(0)));
        RecordingMainWindow main(kWeek);
        // Each operation must give up on the busy workbook, show one exclamation box with the busy
        // text, and leave the file's bytes unchanged.
        if (operation == QStringLiteral("add"))
            ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), QStringLiteral("10-8-2001"));
        else if (operation == QStringLiteral("save"))
            QVERIFY(!ExcelFunctions::SaveExcel(TableGrid({{QString(), QStringLiteral("Math\r\n9:00")},
                                                          {QStringLiteral("Mon"), QStringLiteral("x")}}),
                                               QStringLiteral("lessons.xls"), true, main));
        else
            QCOMPARE(ExcelFunctions::DeleteSheet(kWeek, QStringLiteral("lessons.xls")),
                     ExcelFunctions::DeleteOutcome::NotDeleted);

        QCOMPARE(env.messages().records().size(), 1);
        const MsgBoxSink::Record busy = env.messages().records().first();
        QCOMPARE(busy.title, title);
        QCOMPARE(busy.style, int(vbExclamation));
        QCOMPARE(busy.text,
                 QStringLiteral("Lessons.xls is being changed by another Plandeck. Nothing was changed; "
                                "please try again in a moment."));
        QCOMPARE(ReadWholeFile(LessonsPath(env)), before);
    }
};

QTEST_MAIN(SafeSaveTest)
#include "tst_safesave.moc"
