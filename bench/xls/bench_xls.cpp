// Speed of the workbook engine on lesson workbooks of 1, 40, 200 and 500 week sheets.
// Targets: rewrite (open + save in memory) of 40 weeks <= 5 ms, open of 200 weeks <= 20 ms,
// save of 200 weeks <= 40 ms, peak memory below 40 MiB for 200 weeks (see the peak_rss_mib
// counter, or run one case under /usr/bin/time -v).

#include "storage/xls/XlsFile.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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

void BM_Save(benchmark::State& state)
{
    const Workbook workbook = lessonWorkbook(int(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = WriteWorkbookToMemory(workbook);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    reportMemory(state, size);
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
    const Workbook workbook = ReadWorkbookFromMemory(WriteWorkbookToMemory(lessonWorkbook(int(state.range(0)))));
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = WriteWorkbookToMemory(workbook);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    reportMemory(state, size);
}

// The same with one week changed: one sheet's cell table is rebuilt, the others are copied.
void BM_SaveKeptOneWeekChanged(benchmark::State& state)
{
    Workbook workbook = ReadWorkbookFromMemory(WriteWorkbookToMemory(lessonWorkbook(int(state.range(0)))));
    SetLessonText(workbook.sheets.first(), 6, 2, QStringLiteral("A changed lesson\nwith two lines"));
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = WriteWorkbookToMemory(workbook);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    reportMemory(state, size);
}

} // namespace

BENCHMARK(BM_Open)->Arg(1)->Arg(40)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1)->Arg(40)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToFile)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveKept)->Arg(1)->Arg(40)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveKeptOneWeekChanged)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rewrite)->Arg(1)->Arg(40)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
