#include "TestEnvironment.h"
#include "WeekFixtures.h"
#include "XlsReadBack.h"
#include "platform/AtomicFile.h"
#include "platform/MsgBox.h"
#include "storage/ExcelFunctions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;

namespace {

const QString kWeek = QStringLiteral("9-24-2001");

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QString LessonsPath(const TestEnvironment& env)
{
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

struct ChildRun
{
    int exitCode = -1;
    QStringList boxes; // "title|style|text"
};

// Runs the test's second process on the environment's program folder and registry.
ChildRun RunChild(const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(SAFESAVE_CHILD), arguments);
    ChildRun run;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return run;
    }
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.boxes = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}

// Files of a folder whose names show a write that was never finished or cleaned up.
QStringList LeftoverTemporaries(const QString& folder)
{
    QStringList leftovers;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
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
        QTest::newRow("small") << 3000 << 1024;
        QTest::newRow("large") << 300000 << 65536;
    }

    void atomicWriteOnAFullDiskKeepsTheOldFile()
    {
        QFETCH(int, size);
        QFETCH(int, limit);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("data.bin"));
        WriteBytes(path, "the previous contents");

        const ChildRun run =
            RunChild({QStringLiteral("--fsize"), QString::number(limit), QStringLiteral("write"), path,
                      QString::number(size)});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.boxes, QStringList{QStringLiteral("error|File too large")});
        QCOMPARE(FileBytes(path), QByteArray("the previous contents"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("data.bin")});

        // Without the limit the same write goes through whole.
        QCOMPARE(RunChild({QStringLiteral("write"), path, QString::number(size)}).exitCode, 0);
        QCOMPARE(FileBytes(path), QByteArray(size, 'x'));
    }

    void atomicWriteKeepsPermissionsAndReplacesThroughLinks()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("target.txt"));
        WriteBytes(target, "old");
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QFile::Permissions permissions = QFile::permissions(target);
        const QString link = folder.filePath(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(target, link));

        QString error;
        QVERIFY2(WriteFileAtomically(link, "new contents", &error), qPrintable(error));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(FileBytes(target), QByteArray("new contents"));
        QCOMPARE(QFile::permissions(target), permissions);
    }

    void atomicWriteReportsWhatStoppedIt_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder missing") << QStringLiteral("missing/file.txt") << QStringLiteral("No such file or directory");
        QTest::newRow("target is a folder") << QStringLiteral("sub") << QStringLiteral("Is a directory");
        QTest::newRow("folder is a file") << QStringLiteral("plain/file.txt") << QStringLiteral("Not a directory");
    }

    void atomicWriteReportsWhatStoppedIt()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        WriteBytes(folder.filePath(QStringLiteral("plain")), "a file");
        const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        AtomicFile file(folder.filePath(target));
        const bool written = file.open() && file.write("x") && file.commit();
        QVERIFY(!written);
        QCOMPARE(file.errorString(), reason);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }

    void abandonedWriteLeavesNothingBehind()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("data.bin"));
        WriteBytes(path, "old");
        {
            AtomicFile file(path);
            QVERIFY(file.open());
            QVERIFY(file.write("half of the new"));
        }
        QCOMPARE(FileBytes(path), QByteArray("old"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("data.bin")});
    }

    void workbookOperationsOnAFullDiskKeepTheWorkbook_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QString>("success");
        for (const bool large : {false, true}) {
            const char* size = large ? "large" : "small";
            QTest::addRow("save, %s workbook", size)
                << QStringLiteral("save") << large << QStringLiteral("Your lesson has been saved");
            QTest::addRow("add, %s workbook", size) << QStringLiteral("add") << large << QStringLiteral(" Created.");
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
            return large ? QStringList(400, day + QString(60, u'.')).join(QStringLiteral("\r\n")) : day;
        };
        QList<QStringList> rows{{QString(), QStringLiteral("Math\r\n9:00")}};
        for (const QString& day : {QStringLiteral("Mon"), QStringLiteral("Tues"), QStringLiteral("Wed"),
                                   QStringLiteral("Thurs"), QStringLiteral("Fri")})
            rows << QStringList{day, lesson(day)};
        RecordingMainWindow main(kWeek);
        QVERIFY(ExcelFunctions::SaveExcel(TableGrid(rows), QStringLiteral("lessons.xls"), false, main));
        QCOMPARE(env.messages().records().size(), 1);
        const QByteArray before = FileBytes(LessonsPath(env));
        QVERIFY(large ? before.size() > 65536 : before.size() < 16384);
        // Writes stop at 4 KB: below the size of any workbook, so every new file is cut short.
        constexpr int kLimit = 4096;
        QVERIFY(before.size() > kLimit);
        QTemporaryDir target;

        QStringList arguments{QStringLiteral("--fsize"), QString::number(kLimit), operation};
        if (operation == QStringLiteral("save"))
            arguments << kWeek << lesson(QStringLiteral("Monday"));
        else if (operation == QStringLiteral("add"))
            arguments << QStringLiteral("10-1-2001");
        else
            arguments << target.path() << QStringLiteral("MyLessons.xls");
        const ChildRun run = RunChild(arguments);

        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.boxes.size(), 1);
        QVERIFY2(!run.boxes.first().contains(success), qPrintable(run.boxes.first()));
        QVERIFY2(run.boxes.first().contains(QStringLiteral("|%1|").arg(int(vbCritical))) &&
                     run.boxes.first().contains(QStringLiteral("File too large")),
                 qPrintable(run.boxes.first()));
        QCOMPARE(FileBytes(LessonsPath(env)), before);
        QCOMPARE(LeftoverTemporaries(env.folder()), QStringList());
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(SafeSaveTest)
#include "tst_safesave.moc"
