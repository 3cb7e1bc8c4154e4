// Files crafted to blow a reader's memory up are refused with a clear message, or opened within the
// memory a megabyte may take, as is a real lesson workbook of a megabyte. A workbook read from a
// file keeps a digest of each sheet instead of a second model: every change must still show.

#include "CraftedWorkbooks.h"
#include "TestEnvironment.h"
#include "XlsTestSupport.h"
#include "storage/sheet/SheetComponent.h"
#include "storage/xls/BiffReader.h"
#include "storage/xls/KeptFile.h"
#include "storage/xls/Records.h"
#include "storage/xls/SheetDigest.h"
#include "storage/xls/SheetPatch.h"
#include "storage/xls/XlsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace xls;
using namespace xlstest;

using Change = std::function<void(Sheet&)>;
Q_DECLARE_METATYPE(Change)

namespace {

#ifdef __SANITIZE_ADDRESS__
// The sanitizer's shadow memory and quarantine make a process's size say nothing about the reader.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr qsizetype kOneMegabyte = 1 << 20;
// What opening a file of a megabyte may take beyond opening a small one: 50 MB, in KiB.
constexpr long kOpenBudgetKib = 50'000'000 / 1024;

struct ProbeRun
{
    int exitCode = -1; // -1: killed by a signal
    long peakKib = 0;
    QString err;
};

// Runs xls_open_probe on a file in a child process and takes the most memory it held. The child
// may use at most a minute of processor time and (outside sanitizer builds) 4 GiB of address
// space, so that a reader that runs away fails the test instead of taking the machine down.
ProbeRun runProbe(const QString& file)
{
    QTemporaryDir dir;
    const QByteArray errPath = QFile::encodeName(dir.filePath(QStringLiteral("stderr")));
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath() + "/xls_open_probe");
    const QByteArray argument = QFile::encodeName(file);
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit cpu{60, 60};
        setrlimit(RLIMIT_CPU, &cpu);
        if (!kSanitized) {
            const rlimit memory{rlim_t(4) << 30, rlim_t(4) << 30};
            setrlimit(RLIMIT_AS, &memory);
        }
        const int err = open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = open("/dev/null", O_WRONLY);
        if (err >= 0 && out >= 0) {
            dup2(out, 1);
            dup2(err, 2);
            execl(program.constData(), program.constData(), argument.constData(),
                  static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    ProbeRun run;
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKib = usage.ru_maxrss;
    run.err = QString::fromLocal8Bit(ReadWholeFile(QString::fromLocal8Bit(errPath))).trimmed();
    return run;
}

// A lesson workbook of as many generated weeks as take a megabyte.
QByteArray lessonWorkbookOfOneMegabyte()
{
    Workbook workbook;
    QByteArray bytes;
    for (int week = 0; bytes.size() < kOneMegabyte; week += 25) {
        for (int i = week; i < week + 25; ++i)
            workbook.sheets.append(WeekSheet(QStringLiteral("Week %1").arg(i + 1), i));
        bytes = WriteWorkbookToMemory(workbook);
    }
    return bytes;
}

const KeptTab& keptTabOf(const Workbook& workbook, const Sheet& sheet)
{
    return workbook.kept->tabs.at(size_t(sheet.keptTab));
}

} // namespace

class TestXlsMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void craftedStructuresAreRefused_data();
    void craftedStructuresAreRefused();
    void blankCellsCostNoEntry_data();
    void blankCellsCostNoEntry();
    void refusedWorkbookIsLeftAsItWas();
    void openStaysWithinTheBudget_data();
    void openStaysWithinTheBudget();
    void keptSheetNoticesEveryChange_data();
    void keptSheetNoticesEveryChange();
    void keptSheetsReadAgainAsFirstRead_data();
    void keptSheetsReadAgainAsFirstRead();

private:
    long m_smallOpenKib = 0;
};

// What opening a small workbook takes: the measure every other open is compared with.
void TestXlsMemory::initTestCase()
{
    QTemporaryDir dir;
    Workbook small;
    small.sheets.append(WeekSheet(QStringLiteral("Week 1"), 1));
    const QString path = dir.filePath(QStringLiteral("small.xls"));
    QVERIFY(WriteWholeFile(path, WriteWorkbookToMemory(small)));
    const ProbeRun run = runProbe(path);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    m_smallOpenKib = run.peakKib;
}

void TestXlsMemory::craftedStructuresAreRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("a megabyte of entries sharing one sheet's data")
        << RepeatedSheetEntriesFile(kOneMegabyte) << "its sheets \"S1\" and \"S2\" share the same data";
    QTest::newRow("a megabyte of sheets holding only blank blocks")
        << BlankBlockSheetsFile(kOneMegabyte) << "its sheets hold more cells than its";
    QTest::newRow("an entry pointing into another sheet")
        << EntryIntoAnotherSheetFile() << "its sheets \"S1\" and \"S2\" share the same data";
    QTest::newRow("MULBLANK claiming more cells than it holds")
        << WorksheetFile(MulBlankRecord(0, 0, 3, 60000)) << "claims the cells A1:CJSS1 but holds 3";
    QTest::newRow("MULRK claiming more cells than it holds")
        << WorksheetFile(MulRkRecord(4, 1, 2, 40)) << "claims the cells B5:AO5 but holds 2";
    QTest::newRow("MULRK claiming fewer cells than it holds")
        << WorksheetFile(MulRkRecord(0, 5, 4, 6)) << "claims the cells F1:G1 but holds 4";
    QTest::newRow("MULBLANK ending before it begins")
        << WorksheetFile(MulBlankRecord(0, 10, 1, 3)) << "claims the cells K1:D1 but holds 1";
    QTest::newRow("MULRK ending inside a cell")
        << WorksheetFile(RecordBytes(biff::kMulRk, Le16(0) + Le16(0) + Le16(15) + Le32(2) + "xyz" + Le16(0)))
        << "ends inside a cell";
    QTest::newRow("MULBLANK beyond column IV")
        << WorksheetFile(MulBlankRecord(0, 250, 10, 259)) << "beyond column IV";
    QTest::newRow("MULRK beyond column IV")
        << WorksheetFile(MulRkRecord(0, 254, 3, 256)) << "beyond column IV";
}

void TestXlsMemory::craftedStructuresAreRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    const QString error = ReadError(file);
    QVERIFY2(error.startsWith(QStringLiteral("The file is damaged: ")) && error.contains(message),
             qPrintable(error.isEmpty() ? QStringLiteral("read without error") : error));
}

// A megabyte of formatted blank cells: the model holds only those of the week's block, A1:K10.
void TestXlsMemory::blankCellsCostNoEntry_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("MULBLANK") << BlankCellsFile(kOneMegabyte, BlankRecords::Multiple);
    QTest::newRow("BLANK") << BlankCellsFile(kOneMegabyte, BlankRecords::Single);
}

void TestXlsMemory::blankCellsCostNoEntry()
{
    QFETCH(QByteArray, file);
    const Workbook workbook = ReadWorkbookFromMemory(file);
    const Sheet& sheet = workbook.sheets.first();
    QCOMPARE(sheet.cells.size(), size_t(10 * 11));
    for (const auto& [pos, cell] : sheet.cells) {
        QVERIFY(pos.row < 10 && pos.col < 11);
        QCOMPARE(cell.kind, Cell::Kind::Empty);
    }
}

// Opening in the program says which file and what is wrong; a save through the path a week's save
// takes is refused; the file keeps every byte and nothing is left beside it.
void TestXlsMemory::refusedWorkbookIsLeftAsItWas()
{
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("Lessons.xls"));
    const QByteArray bytes = RepeatedSheetEntriesFile(kOneMegabyte);
    QVERIFY(WriteWholeFile(path, bytes));
    const QStringList before = QDir(env.folder()).entryList(QDir::Files | QDir::Hidden);

    auto excel = sheet::Application::Create();
    try {
        excel->Workbooks().Open(path);
        QFAIL("a workbook whose sheets share their data was opened");
    } catch (const sheet::Error& error) {
        QCOMPARE(error.number(), 1004);
        QVERIFY2(error.description().contains(path) &&
                     error.description().contains(QStringLiteral("share the same data")),
                 qPrintable(error.description()));
    }
    QCOMPARE(excel->Workbooks().Count(), 0);
    excel->Quit();

    const ToolResult set =
        Run(XlsdumpPath(), {QStringLiteral("--set"), QStringLiteral("S1"), QStringLiteral("A1"),
                            QStringLiteral("Fractions"), path, path});
    QCOMPARE(set.exitCode, 1);
    QVERIFY2(set.err.contains(QStringLiteral("share the same data")), qPrintable(set.err));
    QCOMPARE(ReadWholeFile(path), bytes);
    QCOMPARE(QDir(env.folder()).entryList(QDir::Files | QDir::Hidden), before);
}

void TestXlsMemory::openStaysWithinTheBudget_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    QTest::newRow("lesson workbook") << lessonWorkbookOfOneMegabyte() << true << QString();
    QTest::newRow("entries sharing one sheet's data")
        << RepeatedSheetEntriesFile(kOneMegabyte) << false << "share the same data";
    QTest::newRow("MULBLANK cells") << BlankCellsFile(kOneMegabyte, BlankRecords::Multiple) << true
                                    << QString();
    QTest::newRow("BLANK cells") << BlankCellsFile(kOneMegabyte, BlankRecords::Single) << true << QString();
    // Six bytes a number: the most cells a megabyte can hold.
    QTest::newRow("MULRK numbers") << NumberCellsFile(kOneMegabyte) << true << QString();
    QTest::newRow("empty sheets") << ManySheetsFile(kOneMegabyte) << true << QString();
    QTest::newRow("sheets of blank blocks")
        << BlankBlockSheetsFile(kOneMegabyte) << false << "its sheets hold more cells than its";
    // Nothing is sized by what DIMENSIONS or a cell's position claims.
    const QByteArray everyCell = Le32(0) + Le32(65536) + Le16(0) + Le16(256) + Le16(0);
    const QByteArray lastCell = Le16(65535) + Le16(255) + Le16(15) + Le32(0) + Le32(0x40450000); // 42
    QTest::newRow("DIMENSIONS of every cell, one cell at IV65536")
        << WorksheetFile(RecordBytes(biff::kDimensions, everyCell) + RecordBytes(biff::kNumber, lastCell))
        << true << QString();
}

void TestXlsMemory::openStaysWithinTheBudget()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Lessons.xls"));
    QVERIFY(WriteWholeFile(path, file));
    const ProbeRun run = runProbe(path);
    QVERIFY2(run.exitCode == (opens ? 0 : 1),
             qPrintable(QStringLiteral("exit %1: %2").arg(run.exitCode).arg(run.err)));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    if (kSanitized)
        QSKIP("peak memory means nothing under the address sanitizer");
    const long used = run.peakKib - m_smallOpenKib;
    qInfo("%lld bytes opened with %ld KiB more than a small workbook", qlonglong(file.size()), used);
    QVERIFY2(used <= kOpenBudgetKib,
             qPrintable(QStringLiteral("opening took %1 KiB more than a small workbook, "
                                       "more than %2 KiB")
                            .arg(used)
                            .arg(kOpenBudgetKib)));
}

// Every property of the model a save writes back counts as a change of the sheet.
void TestXlsMemory::keptSheetNoticesEveryChange_data()
{
    QTest::addColumn<Change>("change");
    // The first cell of the sample's first sheet is a text cell with a look of its own.
    const auto first = [](const std::function<void(Cell&)>& edit) {
        return Change([edit](Sheet& sheet) { edit(sheet.cells.begin()->second); });
    };
    QTest::newRow("text") << first([](Cell& c) { c.text += u'x'; });
    QTest::newRow("kind") << first([](Cell& c) { c.kind = Cell::Kind::Number; });
    QTest::newRow("number") << first([](Cell& c) { c.number += 1; });
    QTest::newRow("font name") << first([](Cell& c) { c.format.font.name += u'x'; });
    QTest::newRow("font size") << first([](Cell& c) { c.format.font.size += 0.5; });
    QTest::newRow("bold") << first([](Cell& c) { c.format.font.bold = !c.format.font.bold; });
    QTest::newRow("italic") << first([](Cell& c) { c.format.font.italic = !c.format.font.italic; });
    QTest::newRow("font colour") << first([](Cell& c) { c.format.font.color ^= 0x010000; });
    QTest::newRow("fill set or cleared")
        << first([](Cell& c) { c.format.fill = c.format.fill ? std::nullopt : std::optional<Rgb>(0); });
    QTest::newRow("fill colour") << first(
        [](Cell& c) { c.format.fill = c.format.fill.value_or(0) ^ 0x000100; });
    QTest::newRow("left border") << first([](Cell& c) { c.format.left.style = BorderStyle::Double; });
    QTest::newRow("right border colour") << first([](Cell& c) { c.format.right.color ^= 0x000001; });
    QTest::newRow("top border") << first([](Cell& c) { c.format.top.style = BorderStyle::Hair; });
    QTest::newRow("bottom border colour") << first([](Cell& c) { c.format.bottom.color ^= 0x000002; });
    QTest::newRow("horizontal alignment") << first(
        [](Cell& c) { c.format.halign = c.format.halign == HAlign::Right ? HAlign::Left : HAlign::Right; });
    QTest::newRow("vertical alignment") << first(
        [](Cell& c) { c.format.valign = c.format.valign == VAlign::Top ? VAlign::Center : VAlign::Top; });
    QTest::newRow("wrap") << first([](Cell& c) { c.format.wrap = !c.format.wrap; });
    QTest::newRow("cell added") << Change([](Sheet& s) { s.cellAt(200, 200).text = QStringLiteral("new"); });
    QTest::newRow("cell removed") << Change([](Sheet& s) { s.cells.erase(s.cells.begin()); });
    QTest::newRow("cell moved") << Change([](Sheet& s) {
        auto node = s.cells.extract(s.cells.begin());
        node.key().row += 300;
        s.cells.insert(std::move(node));
    });
    QTest::newRow("column width") << Change([](Sheet& s) { s.columnWidths.begin()->second += 1; });
    QTest::newRow("column width added") << Change([](Sheet& s) { s.columnWidths[200] = 3; });
    QTest::newRow("row height") << Change([](Sheet& s) { s.rowHeights.begin()->second += 1; });
    QTest::newRow("row height removed") << Change([](Sheet& s) { s.rowHeights.clear(); });
}

void TestXlsMemory::keptSheetNoticesEveryChange()
{
    QFETCH(Change, change);
    Workbook workbook = ReadWorkbookFromMemory(WriteWorkbookToMemory(SampleWorkbook()));
    Sheet& sheet = workbook.sheets.first();
    QVERIFY(!sheet.rowHeights.empty() && !sheet.columnWidths.empty());
    QVERIFY(biff::SheetUnchanged(sheet, keptTabOf(workbook, sheet)));
    change(sheet);
    QVERIFY(!biff::SheetUnchanged(sheet, keptTabOf(workbook, sheet)));
}

// What a save compares a changed sheet with is the model the first read made, for every sheet of
// the files other programs wrote and of our own.
void TestXlsMemory::keptSheetsReadAgainAsFirstRead_data()
{
    QTest::addColumn<QByteArray>("file");
    const QDir data(TestEnvironment::dataPath(QStringLiteral("xls")));
    for (const QString& name : data.entryList({QStringLiteral("*.xls")}, QDir::Files))
        QTest::newRow(qPrintable(name)) << ReadWholeFile(data.filePath(name));
    QTest::newRow("sample") << WriteWorkbookToMemory(SampleWorkbook());
}

void TestXlsMemory::keptSheetsReadAgainAsFirstRead()
{
    QFETCH(QByteArray, file);
    const Workbook workbook = ReadWorkbookFromMemory(file);
    for (const Sheet& sheet : workbook.sheets) {
        const Sheet again = ReadKeptWorksheet(*workbook.kept, size_t(sheet.keptTab));
        QCOMPARE(again.name, sheet.name);
        QVERIFY2(again.cells == sheet.cells && again.columnWidths == sheet.columnWidths &&
                     again.rowHeights == sheet.rowHeights,
                 qPrintable(sheet.name));
        QCOMPARE(biff::SheetDigest(again), keptTabOf(workbook, sheet).digest);
    }
}

QTEST_GUILESS_MAIN(TestXlsMemory)
#include "tst_xls_memory.moc"
