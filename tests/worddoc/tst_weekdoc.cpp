// weekdoc: a saved week's document, byte for byte the one the program builds from the opened
// week, and one line on standard error with exit status 1 for what it cannot do.
#include "PdfReadBack.h"
#include "TestFiles.h"
#include "TestEnvironment.h"
#include "WordFixtures.h"
#include "export/WordFunctions.h"
#include "storage/ExcelFunctions.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The week every test here saves and asks for; the "week not there" failure row names a different
// week, one that SaveThreeClassWeek never adds to the workbook.
const QString kWeek = QStringLiteral("9-10-2001");

struct Run
{
    // Stays -1 when the program does not finish within the wait or does not exit normally, so
    // checks for 0 or 1 fail instead of passing on a default.
    int exitCode = -1;
    QByteArray error;
};

// Starts the built weekdoc with the given arguments and waits at most 60 seconds; a non-empty
// locale overrides LC_ALL on a copy of this process's environment, while an empty one leaves the
// inherited environment untouched.
Run Weekdoc(const QStringList& arguments, const QString& locale = QString())
{
    QProcess process;
    if (!locale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), locale);
        process.setProcessEnvironment(environment);
    }
    process.start(TestEnvironment::builtProgramFolder() + QStringLiteral("/weekdoc"), arguments);
    Run run;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    // Standard error is read whatever the outcome, so the callers' failure messages can show what
    // the program printed.
    run.error = process.readAllStandardError();
    return run;
}

// The lesson workbook with the week saved from a three-class grid.
void SaveThreeClassWeek(TestEnvironment& env)
{
    env.installShipped({QStringLiteral("template.xls")});
    RegisterSpreadsheet();
    WriteClasses({{QStringLiteral("Class 1"), QStringLiteral("8:00"), true},
                  {QStringLiteral("Class 2"), QStringLiteral("9:00"), true},
                  {QStringLiteral("Class 3"), QStringLiteral("10:00"), true}});
    // The week is added before SaveExcel runs, so the three-class grid is saved into a week the
    // workbook already holds.
    ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), kWeek);
    RecordingMainWindow window(kWeek);
    // QVERIFY returns from this helper only; the calling test goes on, and its own checks on the
    // program's run then fail.
    QVERIFY(ExcelFunctions::SaveExcel(Week(3), QStringLiteral("lessons.xls"), false, window));
    // Messages from the setup are dropped so that nothing recorded while saving reaches a test's
    // checks.
    env.messages().clear();
}

} // namespace

class WeekdocTest : public QObject
{
    Q_OBJECT

private slots:
    void buildsTheDocumentOfTheOpenedWeek()
    {
        TestEnvironment env;
        PrepareWordFolder(env);
        SaveThreeClassWeek(env);
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("week.doc"));
        // The workbook path, the week and the target are the program's three arguments, in that
        // order.
        const Run run = Weekdoc({env.path(QStringLiteral("Lessons.xls")), kWeek, target});
        QVERIFY2(run.exitCode == 0, run.error.constData());
        QVERIFY(run.error.isEmpty());

        // The reference comes from the in-process builder with the same three-class grid, and the
        // program's output must equal it byte for byte.
        QCOMPARE(WordFunctions::SaveWord(kWeek, Week(3)).outcome, WordFunctions::BuildResult::Saved);
        const QByteArray expected = ReadWholeFile(WordFunctions::WeekDocumentPath(kWeek));
        // Requiring the school name keeps two documents that both lack the teacher lines from
        // passing the comparison.
        QVERIFY(expected.contains("Hill School"));
        QCOMPARE(ReadWholeFile(target), expected);
    }

    void writesThePdfForANamePdf_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // Landscape sizes in points: Letter is 11 by 8.5 inches, 11 × 72 = 792 by 612; A4 is 297
        // by 210 mm, 297 / 25.4 × 72 ≈ 841.89 by 595.28.
        QTest::newRow("en_US: Letter") << "en_US.UTF-8" << 792.0 << 612.0;
        QTest::newRow("fr_FR: A4") << "fr_FR.UTF-8" << 841.89 << 595.28;
    }

    void writesThePdfForANamePdf()
    {
        QFETCH(QString, locale);
        QFETCH(double, width);
        QFETCH(double, height);
        TestEnvironment env;
        PrepareWordFolder(env);
        SaveThreeClassWeek(env);
        QTemporaryDir out;
        // The upper-case extension shows that the name's ending picks PDF output whatever its
        // case.
        const QString target = out.filePath(QStringLiteral("week.PDF"));
        const Run run = Weekdoc({env.path(QStringLiteral("Lessons.xls")), kWeek, target}, locale);
        QVERIFY2(run.exitCode == 0, run.error.constData());
        QVERIFY(run.error.isEmpty());
        const PdfInfo info = ReadPdfInfo(target);
        QCOMPARE(info.pages, 1);
        // Half a point either way allows for the rounding of the paper size as written into the
        // file.
        QVERIFY(std::abs(info.width - width) < 0.5 && std::abs(info.height - height) < 0.5);
        const QString text = PdfText(target, {QStringLiteral("-layout")});
        for (const QString& expected : {QStringLiteral("Lesson Plan for Week of 9-10-2001"),
                                        QStringLiteral("Teacher: Ann Smith"), QStringLiteral("Lesson 2.1"),
                                        QStringLiteral("Lesson 5.3")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QString>("week");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("says");
        // The says column is a piece the single error line must contain: the missing week, the
        // missing workbook's name, the text "does not exist", or the missing folder's name.
        QTest::newRow("week not there") << "Lessons.xls"
                                        << "9-17-2001"
                                        << "week.doc"
                                        << "9-17-2001";
        QTest::newRow("no workbook") << "Missing.xls" << kWeek << "week.doc"
                                     << "Missing.xls";
        QTest::newRow("output folder missing") << "Lessons.xls" << kWeek << "none/week.doc"
                                               << "does not exist";
        QTest::newRow("PDF into a missing folder") << "Lessons.xls" << kWeek << "none/week.pdf"
                                                   << "none";
    }

    void failures()
    {
        QFETCH(QString, workbook);
        QFETCH(QString, week);
        QFETCH(QString, out);
        QFETCH(QString, says);
        TestEnvironment env;
        PrepareWordFolder(env);
        SaveThreeClassWeek(env);
        QTemporaryDir target;
        // Each row changes just one argument of a run that would otherwise succeed, so the message
        // has only one cause to name.
        const Run run = Weekdoc({env.path(workbook), week, target.filePath(out)});
        QCOMPARE(run.exitCode, 1);
        // Exactly one line: the "weekdoc: " prefix at the start and its single newline at the very
        // end.
        QVERIFY2(run.error.startsWith("weekdoc: ") && run.error.endsWith('\n') && run.error.count('\n') == 1,
                 run.error.constData());
        QVERIFY2(run.error.contains(says.toUtf8()), run.error.constData());
        // QDir::isEmpty counts folders too, so after a failure not even the missing subfolder of
        // the last two rows may appear.
        QVERIFY(QDir(target.path()).isEmpty());
    }
};

QTEST_MAIN(WeekdocTest)
#include "tst_weekdoc.moc"
