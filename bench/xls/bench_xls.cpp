// Speed of the workbook engine on lesson workbooks of 1, 40, 200 and 500 week sheets.
// Targets: rewrite (open + save in memory) of 40 weeks <= 5 ms, open of 200 weeks <= 20 ms,
// save of 200 weeks <= 40 ms, peak memory below 40 MiB for 200 weeks (see the peak_rss_mib
// counter, or run one case under /usr/bin/time -v).
// OpenPeak: opening a 1 MB file, a lesson workbook or one crafted to blow a reader's memory up,
// needs at most about 50 MB more than a process that opens nothing (the open_mib counter).

#include "CraftedWorkbooks.h"
#include "storage/xls/XlsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace xls;

// A week as the program stores it: A1:K10, class headers in row 5, lessons of a few lines in rows
// 6-10, the template's borders and fills, widths on the class columns.
Sheet weekSheet(int week)
{
    Sheet sheet;
    sheet.name = QStringLiteral("%1-%2-2001").arg(1 + week / 28 % 12).arg(1 + week % 28);
    if (week >= 336)
        sheet.name += QStringLiteral(" (%1)").arg(week);
    CellFormat lesson;
    lesson.font.size = 8;
    lesson.wrap = true;
    lesson.valign = VAlign::Top;
    lesson.left = lesson.right = lesson.top = lesson.bottom = Border{BorderStyle::Thin, 0x000000};
    CellFormat header = lesson;
    header.font.size = 9;
    header.font.bold = true;
    header.fill = 0xCCFFCC;
    header.halign = HAlign::Center;
    CellFormat teacher;
    teacher.font.size = 8;
    static const char* const kDays[] = {"Mon", "Tues", "Wed", "Thurs", "Fri"};
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 11; ++col) {
            Cell& cell = sheet.cellAt(row, col);
            cell.kind = Cell::Kind::Text;
            if (row < 4) {
                cell.format = teacher;
                cell.text = col == 1 && row < 3 ? QStringLiteral("Teacher detail %1").arg(row) : QString();
            } else if (row == 4) {
                cell.format = header;
                cell.text = col == 0 ? QString() : QStringLiteral("Class %1\n%2:00").arg(col).arg(7 + col);
            } else {
                cell.format = lesson;
                cell.text = col == 0
                                ? QString::fromLatin1(kDays[row - 5])
                                : QStringLiteral("Week %1: chapter %2, pages %3-%4\nGroup work\nHomework: "
                                                 "exercises %5 to %6")
                                      .arg(week)
                                      .arg(col)
                                      .arg(row * 10)
                                      .arg(row * 10 + 9)
                                      .arg(col)
                                      .arg(col + week % 7);
            }
        }
    }
    for (int col = 1; col < 11; ++col)
        sheet.columnWidths[col] = 14 + (col * week) % 9 * 0.7;
    sheet.rowHeights[4] = 25.5;
    return sheet;
}

Workbook lessonWorkbook(int weeks)
{
    Workbook workbook;
    for (int i = 0; i < weeks; ++i)
        workbook.sheets.append(weekSheet(i));
    return workbook;
}

void reportMemory(benchmark::State& state, qsizetype fileSize)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["file_bytes"] = double(fileSize);
    state.counters["peak_rss_mib"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_Open(benchmark::State& state)
{
    const QByteArray bytes = WriteWorkbookToMemory(lessonWorkbook(int(state.range(0))));
    for (auto _ : state) {
        Workbook workbook = ReadWorkbookFromMemory(bytes);
        benchmark::DoNotOptimize(workbook);
    }
    reportMemory(state, bytes.size());
}

// Saves the workbook in memory once per iteration, then reports the file size and peak memory.
void measureSave(benchmark::State& state, const Workbook& workbook)
{
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = WriteWorkbookToMemory(workbook);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    reportMemory(state, size);
}

void BM_Save(benchmark::State& state)
{
    measureSave(state, lessonWorkbook(int(state.range(0))));
}

// Save to disk, with the temporary file, fsync and rename an actual save performs.
void BM_SaveToFile(benchmark::State& state)
{
    const Workbook workbook = lessonWorkbook(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Lessons.xls"));
    for (auto _ : state)
        WriteWorkbook(workbook, path);
    reportMemory(state, QFileInfo(path).size());
}

// Open a workbook and save it again: what a week's save does to the lesson workbook.
void BM_Rewrite(benchmark::State& state)
{
    const QByteArray bytes = WriteWorkbookToMemory(lessonWorkbook(int(state.range(0))));
    for (auto _ : state) {
        const QByteArray out = WriteWorkbookToMemory(ReadWorkbookFromMemory(bytes));
        benchmark::DoNotOptimize(out.constData());
    }
    reportMemory(state, bytes.size());
}

// Save a workbook read from its file: unchanged, every sheet is copied from its records (the
// whole-model write above is what every save did before).
void BM_SaveKept(benchmark::State& state)
{
    measureSave(state, ReadWorkbookFromMemory(WriteWorkbookToMemory(lessonWorkbook(int(state.range(0))))));
}

// The same with one week changed: one sheet's cell table is rebuilt, the others are copied.
void BM_SaveKeptOneWeekChanged(benchmark::State& state)
{
    Workbook workbook = ReadWorkbookFromMemory(WriteWorkbookToMemory(lessonWorkbook(int(state.range(0)))));
    SetLessonText(workbook.sheets.first(), 6, 2, QStringLiteral("A changed lesson\nwith two lines"));
    measureSave(state, workbook);
}

// What a child process did and the most memory it held.
struct ChildRun
{
    int exitCode = -1; // 0 done, 1 refused with XlsError, 2 out of memory, -1 killed
    double peakMib = 0;
    double cpuMs = 0; // processor time, user and system
};

// Runs `work` in a child process, so that every case starts from the same footprint. The child may
// take at most 2 GiB of address space and a minute of processor time: a reader that would take
// more fails there instead of taking the machine down.
ChildRun runInChild(const std::function<int()>& work)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit memory{rlim_t(2) << 30, rlim_t(2) << 30};
        const rlimit cpu{60, 60};
        setrlimit(RLIMIT_AS, &memory);
        setrlimit(RLIMIT_CPU, &cpu);
        int code = 2;
        try {
            code = work();
        } catch (const std::bad_alloc&) {
            code = 2;
        }
        _exit(code);
    }
    ChildRun run;
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakMib = double(usage.ru_maxrss) / 1024.0;
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return run;
}

enum class OpenCase
{
    LessonWorkbook,
    RepeatedSheetEntries,
    MulBlankCells,
    BlankCells,
    MulRkNumbers,
    ManySheets,
    BlankBlockSheets,
};

constexpr qsizetype kOneMegabyte = 1 << 20;

// A lesson workbook of as many weeks as take a megabyte.
QByteArray lessonWorkbookOfOneMegabyte()
{
    Workbook workbook;
    QByteArray bytes;
    for (int week = 0; bytes.size() < kOneMegabyte; week += 20) {
        for (int i = week; i < week + 20; ++i)
            workbook.sheets.append(weekSheet(i));
        bytes = WriteWorkbookToMemory(workbook);
    }
    return bytes;
}

QByteArray openCaseFile(OpenCase which)
{
    switch (which) {
    case OpenCase::LessonWorkbook:
        return lessonWorkbookOfOneMegabyte();
    case OpenCase::RepeatedSheetEntries:
        return xlstest::RepeatedSheetEntriesFile(kOneMegabyte);
    case OpenCase::MulBlankCells:
        return xlstest::BlankCellsFile(kOneMegabyte, xlstest::BlankRecords::Multiple);
    case OpenCase::BlankCells:
        return xlstest::BlankCellsFile(kOneMegabyte, xlstest::BlankRecords::Single);
    case OpenCase::MulRkNumbers:
        return xlstest::NumberCellsFile(kOneMegabyte);
    case OpenCase::ManySheets:
        return xlstest::ManySheetsFile(kOneMegabyte);
    case OpenCase::BlankBlockSheets:
        return xlstest::BlankBlockSheetsFile(kOneMegabyte);
    }
    return {};
}

// Opens the file in a child process per iteration. Counters: the child's peak RSS, the same less
// that of a child that opens nothing (open_mib), the processor time the open took beyond that of
// the idle child (open_cpu_ms), and whether the file was refused.
void BM_OpenPeak(benchmark::State& state, OpenCase which)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crafted.xls"));
    qsizetype size = 0;
    {
        QFile file(path);
        const QByteArray bytes = openCaseFile(which);
        size = bytes.size();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size || !file.flush()) {
            state.SkipWithError("cannot write the file");
            return;
        }
    }
    const ChildRun idle = runInChild([] { return 0; });
    ChildRun run;
    for (auto _ : state) {
        run = runInChild([&] {
            try {
                const Workbook workbook = ReadWorkbook(path);
                return workbook.sheets.isEmpty() ? 1 : 0;
            } catch (const XlsError&) {
                return 1;
            }
        });
    }
    if (run.exitCode < 0 || run.exitCode == 2)
        state.SkipWithError(run.exitCode < 0 ? "the reader was killed" : "the reader ran out of memory");
    state.counters["file_bytes"] = double(size);
    state.counters["peak_rss_mib"] = run.peakMib;
    state.counters["open_mib"] = run.peakMib - idle.peakMib;
    state.counters["open_cpu_ms"] = run.cpuMs - idle.cpuMs;
    state.counters["refused"] = run.exitCode == 1 ? 1 : 0;
}

} // namespace

BENCHMARK_CAPTURE(BM_OpenPeak, lesson_workbook, OpenCase::LessonWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPeak, repeated_sheet_entries, OpenCase::RepeatedSheetEntries)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPeak, mulblank_cells, OpenCase::MulBlankCells)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPeak, blank_cells, OpenCase::BlankCells)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPeak, mulrk_numbers, OpenCase::MulRkNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPeak, many_sheets, OpenCase::ManySheets)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPeak, blank_block_sheets, OpenCase::BlankBlockSheets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(1)->Arg(40)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1)->Arg(40)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToFile)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveKept)->Arg(1)->Arg(40)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveKeptOneWeekChanged)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rewrite)->Arg(1)->Arg(40)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
