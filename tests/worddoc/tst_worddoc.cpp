// The week document: its layout as another program reads it, rebuilding, failed writes, and the
// view and copy operations with their messages.
#include "DocReadBack.h"
#include "TestFiles.h"
#include "TestEnvironment.h"
#include "WordFixtures.h"
#include "export/WordFunctions.h"
#include "export/doc/DocComponent.h"
#include "platform/MsgBox.h"
#include "platform/Registry.h"
#include "platform/ShellOpen.h"
#include "storage/dao/Dao.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTest>
#include <QUrl>
#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace platform;

namespace {

// The week most tests build; initTestCase gives the three-class and rebuilt documents other weeks
// so each lands in its own file.
const QString kWeek = QStringLiteral("9-10-2001");

// One string per message box, title, style and text joined with "|", so a whole sequence of boxes
// compares in one QCOMPARE, order included.
QString Box(const QString& title, int style, const QString& text)
{
    return QStringLiteral("%1|%2|%3").arg(title).arg(style).arg(text);
}

QStringList Boxes(TestEnvironment& env)
{
    QStringList boxes;
    for (const MsgBoxSink::Record& record : env.messages().records())
        boxes << Box(record.title, record.style, record.text);
    return boxes;
}

bool AnyWordRunning()
{
    // True when doc::Application::GetObject returns without throwing doc::Error; any other
    // exception is not caught here.
    try {
        doc::Application::GetObject();
        return true;
    } catch (const doc::Error&) {
        return false;
    }
}

// Word widths of a new table: equal shares of the upright page's text width (432 pt); the sum the
// builder stretches from rounds after each addition; the landscape text width is 612 pt.
double ExpectedCellTwips(int columns)
{
    // For three classes, four columns: created is 108, the sum rounds to 432, and each cell is 108
    // × 612 / 432 × 20 = 3060 twips, exactly filling 12240; for eleven columns created is about
    // 39.27, each step rounds down, the sum is 429, and each cell is about 1120.5 twips.
    const double created = 432.0 / columns;
    double total = 0;
    for (int i = 0; i < columns; ++i)
        total = std::nearbyint(total + created);
    return created * (612.0 / total) * 20.0;
}

// Limits the size of files this process writes, as a full disk would; the old limit comes back
// when it goes.
class FileSizeLimit
{
public:
    // Lowers only the soft file-size limit and keeps the hard one; the limit holds for this whole
    // process, so files the builder writes in-process are limited too.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // SIGXFSZ is ignored so a write past the limit fails with an error instead of the signal
        // ending the test process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit comes back before the handler, so no write can cross the limit once the old
        // handler is in place again.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // Not copyable, so the old limit and handler are restored exactly once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // The limits as they were before, restored by the destructor.
    rlimit m_old{};
    // The SIGXFSZ handler that was in place before.
    void (*m_oldHandler)(int) = nullptr;
};

QStringList FilesIn(const QString& folder)
{
    // Hidden files are listed too and names sorted, so a leftover temporary file shows and two
    // listings compare in order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class WordDocumentTest : public QObject
{
    Q_OBJECT

private:
    // The documents read back once for the layout tests: a 10-class and a 3-class week with the
    // teacher record, a week built without one, and a week built twice.
    QJsonObject m_report;
    // An unknown name gives an empty object, so a test on it fails on the fields it reads rather
    // than crashing.
    QJsonObject report(const QString& name) const { return m_report[name].toObject(); }

private slots:
    void initTestCase()
    {
        QMap<QString, QString> documents;
        // The copies last only until this function ends, so they are read back here, before keep
        // is removed.
        QTemporaryDir keep;
        // A failed QCOMPARE or QVERIFY returns from the lambda alone; the missing document then
        // shows in the keys check at the end.
        const auto build = [&](const QString& name, const QString& week, const TableGrid& grid) {
            const WordFunctions::BuildResult result = WordFunctions::SaveWord(week, grid);
            QCOMPARE(result.outcome, WordFunctions::BuildResult::Saved);
            const QString copy = keep.filePath(name + QStringLiteral(".doc"));
            QVERIFY(QFile::copy(WordFunctions::WeekDocumentPath(week), copy));
            documents[name] = copy;
        };
        {
            TestEnvironment env;
            PrepareWordFolder(env, false);
            // Built in its own environment, since its folder is prepared differently from the
            // others'.
            build(QStringLiteral("noteacher"), kWeek, Week(10));
        }
        {
            TestEnvironment env;
            PrepareWordFolder(env);
            build(QStringLiteral("ten"), kWeek, Week(10));
            build(QStringLiteral("three"), QStringLiteral("9-17-2001"), Week(3));
            // The week is built once with " first" and again through build with " second", so the
            // copy shows whether the second build replaced the first.
            QVERIFY(WordFunctions::SaveWord(QStringLiteral("9-24-2001"), Week(3, QStringLiteral(" first")))
                        .outcome == WordFunctions::BuildResult::Saved);
            build(QStringLiteral("rebuilt"), QStringLiteral("9-24-2001"), Week(3, QStringLiteral(" second")));
            // No build here may show a message box.
            QCOMPARE(env.messages().records().size(), 0);
        }
        m_report = ReadDocumentsBack(documents);
        // QJsonObject keys come sorted, which is why this list is alphabetical and not in build
        // order.
        QCOMPARE(m_report.keys(), QStringList({QStringLiteral("noteacher"), QStringLiteral("rebuilt"),
                                               QStringLiteral("ten"), QStringLiteral("three")}));
    }

    void cleanup()
    {
        // The shell-open handler is reset after each test, and no document instance may outlive
        // one.
        SetShellOpenHandler({});
        QVERIFY2(!AnyWordRunning(), "an operation left a document instance running");
    }

    void titleAndTeacherLines()
    {
        const QJsonArray paragraphs = report(QStringLiteral("ten"))[QStringLiteral("paragraphs")].toArray();
        // Title, blank line, three teacher lines, blank line, then the table.
        QCOMPARE(paragraphs.size(), 6);
        // Paragraph 0 holds the title: centred, Arial 20, not bold.
        const QJsonObject title = paragraphs[0].toObject();
        QCOMPARE(title[QStringLiteral("text")].toString(),
                 QStringLiteral("Lesson Plan for Week of 9-10-2001"));
        QCOMPARE(title[QStringLiteral("jc")].toString(), QStringLiteral("center"));
        const QJsonObject titleRun = title[QStringLiteral("runs")].toArray()[0].toObject();
        QCOMPARE(titleRun[QStringLiteral("font")].toString(), QStringLiteral("Arial"));
        QCOMPARE(titleRun[QStringLiteral("size")].toDouble(), 20.0);
        QCOMPARE(titleRun[QStringLiteral("bold")].toBool(), false);
        QCOMPARE(paragraphs[1].toObject()[QStringLiteral("text")].toString(), QString());

        const QStringList labels = {QStringLiteral("Teacher: "), QStringLiteral("School: "),
                                    QStringLiteral("Grade: ")};
        const QStringList values = {QStringLiteral("Ann Smith"), QStringLiteral("Hill School"),
                                    QStringLiteral("Grade 3")};
        for (int i = 0; i < 3; ++i) {
            // Each teacher line is a bold label run then a plain value run, both Arial 12, aligned
            // to the start.
            const QJsonObject line = paragraphs[2 + i].toObject();
            QCOMPARE(line[QStringLiteral("jc")].toString(), QStringLiteral("start"));
            const QJsonArray runs = line[QStringLiteral("runs")].toArray();
            QCOMPARE(runs.size(), 2);
            QCOMPARE(runs[0].toObject()[QStringLiteral("text")].toString(), labels[i]);
            QCOMPARE(runs[0].toObject()[QStringLiteral("bold")].toBool(), true);
            QCOMPARE(runs[1].toObject()[QStringLiteral("text")].toString(), values[i]);
            QCOMPARE(runs[1].toObject()[QStringLiteral("bold")].toBool(), false);
            for (const QJsonValue run : runs) {
                QCOMPARE(run.toObject()[QStringLiteral("font")].toString(), QStringLiteral("Arial"));
                QCOMPARE(run.toObject()[QStringLiteral("size")].toDouble(), 12.0);
            }
        }
        QCOMPARE(paragraphs[5].toObject()[QStringLiteral("text")].toString(), QString());
    }

    void missingTeacherRecordLeavesTheLinesOut()
    {
        const QJsonObject document = report(QStringLiteral("noteacher"));
        const QJsonArray paragraphs = document[QStringLiteral("paragraphs")].toArray();
        // Only the title and the blank line after it; the teacher lines and their blank line are
        // gone, while the table keeps its 6 rows and 11 columns.
        QCOMPARE(paragraphs.size(), 2);
        QCOMPARE(paragraphs[0].toObject()[QStringLiteral("text")].toString(),
                 QStringLiteral("Lesson Plan for Week of 9-10-2001"));
        const QJsonArray tables = document[QStringLiteral("tables")].toArray();
        QCOMPARE(tables.size(), 1);
        QCOMPARE(tables[0].toObject()[QStringLiteral("rows")].toInt(), 6);
        QCOMPARE(tables[0].toObject()[QStringLiteral("cols")].toInt(), 11);
    }

    void tableIsTheGrid_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("classes");
        QTest::newRow("ten classes") << QStringLiteral("ten") << 10;
        QTest::newRow("three classes") << QStringLiteral("three") << 3;
    }

    // Every cell: the grid's text (line breaks kept, non-ASCII intact, empty cells empty), Arial
    // 10, centred vertically, shaded by its grid row.
    void tableIsTheGrid()
    {
        QFETCH(QString, document);
        QFETCH(int, classes);
        const QJsonObject report = this->report(document);
        const QJsonObject table = report[QStringLiteral("tables")].toArray()[0].toObject();
        QCOMPARE(table[QStringLiteral("rows")].toInt(), 6);
        QCOMPARE(table[QStringLiteral("cols")].toInt(), classes + 1);

        const TableGrid grid = Week(classes);
        // One fill per grid row: the header row's own, then two values alternating from row 1 to
        // row 5.
        const QStringList fills = {QStringLiteral("99CCFF"), QStringLiteral("CCFFFF"),
                                   QStringLiteral("CCFFCC"), QStringLiteral("CCFFFF"),
                                   QStringLiteral("CCFFCC"), QStringLiteral("CCFFFF")};
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c <= classes; ++c) {
                const QJsonObject cell = ReportCell(report, r, c);
                const QString where = QStringLiteral("cell %1,%2").arg(r).arg(c);
                // The grid's "\r\n" line breaks read back as "\n", so the expected text is
                // converted before comparing.
                QVERIFY2(cell[QStringLiteral("text")].toString() ==
                             grid.TextMatrix(r, c).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                         qPrintable(where + QStringLiteral(": ") + cell[QStringLiteral("text")].toString()));
                QVERIFY2(cell[QStringLiteral("fill")].toString() == fills[r], qPrintable(where));
                QVERIFY2(cell[QStringLiteral("valign")].toString() == QStringLiteral("center"),
                         qPrintable(where));
                for (const QJsonValue run : cell[QStringLiteral("runs")].toArray()) {
                    QVERIFY2(run.toObject()[QStringLiteral("font")].toString() == QStringLiteral("Arial"),
                             qPrintable(where));
                    QVERIFY2(run.toObject()[QStringLiteral("size")].toDouble() == 10.0, qPrintable(where));
                }
            }
        }
        // The special cells really are what the grid holds.
        QCOMPARE(ReportCell(report, 1, 1)[QStringLiteral("text")].toString(),
                 QStringLiteral("Fractions\nPage 12"));
        QCOMPARE(ReportCell(report, 3, 2)[QStringLiteral("text")].toString(), kUnusualLesson);
        QCOMPARE(ReportCell(report, 2, 3)[QStringLiteral("text")].toString(), QString());
    }

    void tableFillsTheLandscapePage_data() { tableIsTheGrid_data(); }

    void tableFillsTheLandscapePage()
    {
        QFETCH(QString, document);
        QFETCH(int, classes);
        const QJsonObject report = this->report(document);
        const QJsonObject page = report[QStringLiteral("page")].toObject();
        QCOMPARE(page[QStringLiteral("orient")].toString(), QStringLiteral("landscape"));
        // The page is 15840 by 12240 twips, 11 by 8.5 inches at 1440 per inch, with 1800-twip side
        // margins of 1.25 inches each.
        QCOMPARE(page[QStringLiteral("width")].toInt(), 15840);
        QCOMPARE(page[QStringLiteral("height")].toInt(), 12240);
        QCOMPARE(page[QStringLiteral("left")].toInt(), 1800);
        QCOMPARE(page[QStringLiteral("right")].toInt(), 1800);

        // 15840 − 2 × 1800 = 12240 twips to fill.
        const int printable = 15840 - 2 * 1800;
        const double each = ExpectedCellTwips(classes + 1);
        for (int r = 0; r < 6; ++r) {
            int sum = 0;
            for (int c = 0; c <= classes; ++c) {
                const int width = ReportCell(report, r, c)[QStringLiteral("width")].toInt();
                // Each width may be 2 twips off the expected value, allowing for the whole twips
                // the file stores.
                QVERIFY2(
                    std::abs(width - each) <= 2,
                    qPrintable(
                        QStringLiteral("cell %1,%2 is %3 twips, not %4").arg(r).arg(c).arg(width).arg(each)));
                // For eleven columns, 11 × 1120.5 ≈ 12325.6 is about 86 over 12240, inside the 110
                // allowed below.
                sum += width;
            }
            // The stretch is exact up to the rounding of the created widths' sum (under half a
            // point per column).
            QVERIFY2(std::abs(sum - printable) <= 10 * (classes + 1), qPrintable(QString::number(sum)));
        }
    }

    void borders()
    {
        const QJsonObject report = this->report(QStringLiteral("three"));
        // Outer edges ½ pt, lines between cells ¾ pt (eighths of a point), all single.
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 4; ++c) {
                const QJsonObject borders = ReportCell(report, r, c)[QStringLiteral("borders")].toObject();
                // true marks a side on the table's edge: for cell 0,3 the top and end are outer,
                // size 4, while bottom and start are inner, size 6.
                const QMap<QString, bool> outer = {{QStringLiteral("top"), r == 0},
                                                   {QStringLiteral("bottom"), r == 5},
                                                   {QStringLiteral("start"), c == 0},
                                                   {QStringLiteral("end"), c == 3}};
                for (auto side = outer.begin(); side != outer.end(); ++side) {
                    const QJsonObject border = borders[side.key()].toObject();
                    const QString where = QStringLiteral("cell %1,%2 %3").arg(r).arg(c).arg(side.key());
                    QVERIFY2(border[QStringLiteral("val")].toString() == QStringLiteral("single"),
                             qPrintable(where));
                    QVERIFY2(border[QStringLiteral("sz")].toInt() == (side.value() ? 4 : 6),
                             qPrintable(where));
                }
            }
        }
    }

    void rebuildingOverwrites()
    {
        const QJsonObject report = this->report(QStringLiteral("rebuilt"));
        // Row 5, column 1 holds the second build's text, so the file was replaced, not kept.
        QCOMPARE(ReportCell(report, 5, 1)[QStringLiteral("text")].toString(),
                 QStringLiteral("Lesson 5.1 second"));
    }

    // A write that fails (here: the file-size limit a full disk gives) leaves the earlier document
    // whole and no half-written file beside it; the builder says why.
    void failedWriteKeepsEarlierDocument()
    {
        TestEnvironment env;
        PrepareWordFolder(env);
        QCOMPARE(WordFunctions::SaveWord(kWeek, Week(10)).outcome, WordFunctions::BuildResult::Saved);
        const QString path = WordFunctions::WeekDocumentPath(kWeek);
        const QByteArray before = ReadWholeFile(path);
        const QStringList files = FilesIn(env.folder());

        WordFunctions::BuildResult result;
        {
            // 2048 bytes is too small for the ten-class document; the limit is lifted at the
            // block's end, before the files are compared.
            FileSizeLimit full(2048);
            result = WordFunctions::SaveWord(kWeek, Week(10, QStringLiteral(" changed")));
        }
        QCOMPARE(result.outcome, WordFunctions::BuildResult::Failed);
        QVERIFY2(result.failure.contains(path), qPrintable(result.failure));
        QCOMPARE(ReadWholeFile(path), before);
        // The folder holds the same files as before: no temporary or partial file beside the
        // document.
        QCOMPARE(FilesIn(env.folder()), files);
        // SaveWord shows no box for this failure; it is reported only through the result.
        QCOMPARE(env.messages().records().size(), 0);
    }

    void wordMissing()
    {
        TestEnvironment env;
        PrepareWordFolder(env);
        // Removing this class key is how the test makes the document program absent.
        RegDeleteKey(RegRoot::ClassesRoot, QStringLiteral("Word.Document"));
        QStringList opened;
        SetShellOpenHandler([&](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });

        QCOMPARE(WordFunctions::SaveWord(kWeek, Week(3)).outcome, WordFunctions::BuildResult::WordMissing);
        // The third argument is the name of the file OpenWord hands over, the week's name with "~"
        // in front.
        WordFunctions::OpenWord(Week(3), kWeek, u'~' + kWeek + QStringLiteral(".doc"));
        const QString missing = Box(QStringLiteral("Word Not Found!"), vbCritical,
                                    QStringLiteral("Microsoft Word is not installed on your computer"));
        // One critical box per call, the same for SaveWord and for OpenWord.
        QCOMPARE(Boxes(env), QStringList({missing, missing}));
        // Nothing is handed to the desktop and no week document is written.
        QVERIFY(opened.isEmpty());
        QVERIFY(!QFile::exists(WordFunctions::WeekDocumentPath(kWeek)));
    }

    void openWordHandsTheDocumentToTheDesktop()
    {
        TestEnvironment env;
        PrepareWordFolder(env);
        QStringList opened;
        SetShellOpenHandler([&](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        WordFunctions::OpenWord(Week(3), kWeek, u'~' + kWeek + QStringLiteral(".doc"));
        // The file handed over is the "~" name inside the environment's folder.
        QCOMPARE(opened, QStringList{env.path(u'~' + kWeek + QStringLiteral(".doc"))});
        // Its content starts with the RTF header, whatever its .doc name.
        QVERIFY(ReadWholeFile(opened.value(0)).startsWith("{\\rtf1"));
        QCOMPARE(env.messages().records().size(), 0);
    }

    // A build that cannot write must not show an older document as this week's.
    void openWordReportsAFailedBuild()
    {
        TestEnvironment env;
        PrepareWordFolder(env);
        QStringList opened;
        SetShellOpenHandler([&](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        // A folder in the document's place makes the build's write fail.
        QVERIFY(QDir().mkdir(WordFunctions::WeekDocumentPath(kWeek))); // a folder in the document's place
        WordFunctions::OpenWord(Week(3), kWeek, u'~' + kWeek + QStringLiteral(".doc"));
        // Nothing is opened, and exactly one critical box appears, titled with the function.
        QVERIFY(opened.isEmpty());
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records()[0].title, QStringLiteral("WordFunctions.OpenWord"));
        QCOMPARE(env.messages().records()[0].style, int(vbCritical));
    }

    // A running instance (the user's) is used for the build and left running with its own
    // documents; nothing else of it changes.
    void buildInARunningInstanceLeavesItRunning()
    {
        TestEnvironment env;
        PrepareWordFolder(env);
        // Created by the test before the build, with one document of its own holding typed text.
        const std::shared_ptr<doc::Application> users = doc::Application::Create();
        doc::Document& own = users->Documents().Add();
        users->Selection().TypeText(QStringLiteral("my notes"));
        QCOMPARE(WordFunctions::SaveWord(kWeek, Week(3)).outcome, WordFunctions::BuildResult::Saved);
        QVERIFY(users->Running());
        // After the build the instance still has only its own document, the same object, still
        // active.
        QCOMPARE(users->Documents().Count(), 1);
        QCOMPARE(&users->ActiveDocument(), &own);
        QVERIFY(
            ReadWholeFile(WordFunctions::WeekDocumentPath(kWeek)).contains("Lesson Plan for Week of 9-10-2001"));
        // Quitting here lets cleanup find no instance running.
        users->Quit();
    }

    void copyAsRefusesNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << QStringLiteral("You must enter a file name");
        // Only a lower-case ".doc" ending is accepted; "week.DOC" is refused like any other
        // extension.
        QTest::newRow("capital .DOC")
            << QStringLiteral("week.DOC") << QStringLiteral("The file name must end in .doc");
        QTest::newRow("other extension")
            << QStringLiteral("week.rtf") << QStringLiteral("The file name must end in .doc");
    }

    void copyAsRefusesNames()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, message);
        TestEnvironment env;
        PrepareWordFolder(env);
        QCOMPARE(WordFunctions::SaveWord(kWeek, Week(3)).outcome, WordFunctions::BuildResult::Saved);
        QTemporaryDir target;
        RecordingCopyDialog dialog;
        WordFunctions::CopyAs(target.path(), fileName, kWeek + QStringLiteral(".doc"), dialog);
        QCOMPARE(Boxes(env), QStringList{Box(QStringLiteral("Plandeck"), vbOKOnly, message)});
        // After a refusal the dialog gets the focus once, stays open, and nothing is written.
        QCOMPARE(dialog.focused, 1);
        QCOMPARE(dialog.closed, 0);
        QVERIFY(FilesIn(target.path()).isEmpty());
    }

    void copyAsCopiesTheDocument_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("copied");
        QTest::newRow("new file") << false << int(vbOK) << true;
        QTest::newRow("overwrite, OK") << true << int(vbOK) << true;
        QTest::newRow("overwrite, Cancel") << true << int(vbCancel) << false;
    }

    void copyAsCopiesTheDocument()
    {
        QFETCH(bool, targetExists);
        QFETCH(int, answer);
        QFETCH(bool, copied);
        TestEnvironment env;
        PrepareWordFolder(env);
        QCOMPARE(WordFunctions::SaveWord(kWeek, Week(3)).outcome, WordFunctions::BuildResult::Saved);
        QTemporaryDir target;
        const QString copy = target.filePath(QStringLiteral("My week.doc"));
        if (targetExists) {
            QFile old(copy);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // The answer is scripted for the message boxes; only rows with an existing target expect
        // the overwrite question.
        env.messages().script({answer});
        RecordingCopyDialog dialog;
        WordFunctions::CopyAs(target.path(), QStringLiteral("My week.doc"), kWeek + QStringLiteral(".doc"),
                              dialog);

        QStringList expected;
        // The overwrite question comes first when the target exists; the confirmation follows only
        // when the copy was made.
        if (targetExists)
            expected << Box(
                QStringLiteral("File Exits"), vbOKCancel,
                QStringLiteral(
                    "A file named My week.doc already exists. Is it okay to overwrite this file?"));
        if (copied)
            expected << Box(QStringLiteral("Plandeck"), vbInformation, QStringLiteral("Lesson plan copied!"));
        QCOMPARE(Boxes(env), expected);
        // A copy equals the built document byte for byte; after Cancel the old content stays.
        QCOMPARE(ReadWholeFile(copy),
                 copied ? ReadWholeFile(WordFunctions::WeekDocumentPath(kWeek)) : QByteArray("old"));
        // The dialog is closed once in every row, after Cancel as well, and is never focused.
        QCOMPARE(dialog.closed, 1);
        QCOMPARE(dialog.focused, 0);
    }

    void copyAsFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("folder does not exist") << QStringLiteral("folder");
        QTest::newRow("no document built") << QStringLiteral("source");
        QTest::newRow("disk full") << QStringLiteral("full");
    }

    // Each failure is shown once, with the cause, under "WordFunctions.CopyAs"; nothing claims a
    // copy and no file is left behind.
    void copyAsFailures()
    {
        QFETCH(QString, failure);
        TestEnvironment env;
        PrepareWordFolder(env);
        // In the "source" row no document is built, so the copy has nothing to read.
        if (failure != QStringLiteral("source"))
            QCOMPARE(WordFunctions::SaveWord(kWeek, Week(10)).outcome, WordFunctions::BuildResult::Saved);
        QTemporaryDir target;
        const QString folder = failure == QStringLiteral("folder")
                                   ? target.filePath(QStringLiteral("not there"))
                                   : target.path();
        RecordingCopyDialog dialog;
        {
            // The limit is made only for the "full" row and lifted at the block's end, before the
            // checks.
            std::unique_ptr<FileSizeLimit> full;
            if (failure == QStringLiteral("full"))
                full = std::make_unique<FileSizeLimit>(2048);
            WordFunctions::CopyAs(folder, QStringLiteral("copy.doc"), kWeek + QStringLiteral(".doc"), dialog);
        }
        // Every failure gives exactly one critical box with a non-empty cause, leaves no file in
        // the target folder, and does not focus the dialog.
        QCOMPARE(env.messages().records().size(), 1);
        const MsgBoxSink::Record shown = env.messages().records()[0];
        QCOMPARE(shown.title, QStringLiteral("WordFunctions.CopyAs"));
        QCOMPARE(shown.style, int(vbCritical));
        QVERIFY(!shown.text.isEmpty());
        QVERIFY(FilesIn(target.path()).isEmpty());
        QCOMPARE(dialog.focused, 0);
    }
};

QTEST_MAIN(WordDocumentTest)
#include "tst_worddoc.moc"
