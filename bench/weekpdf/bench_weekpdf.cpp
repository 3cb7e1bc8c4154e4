// Speed of Save Week as PDF for a full week (ten classes, three-line lessons): the week laid out
// and painted into a PDF in memory with its fonts embedded, and the whole save with the file
// replaced atomically (synced to disk). Target: 50 ms.

#include "bench/common/BenchMain.h"
#include "bench/common/FullWeek.h"
#include "export/WeekPrint.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

WeekPrint::PrintedWeek BenchWeek()
{
    return {QStringLiteral("9-24-2001"), WordFunctions::WeekTable::FromGrid(FullWeek()),
                                      WordFunctions::TeacherDetails{QStringLiteral("Ann Smith"),
                                                                    QStringLiteral("Hill School"),
                                                                    QStringLiteral("Grade 3")}};
}

void BM_PaintWeekPdf(benchmark::State& state)
{
    const WeekPrint::PrintedWeek week = BenchWeek();
    const QPageLayout letter = WeekPrint::PageLayoutFor(QLocale(QLocale::English, QLocale::UnitedStates));
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setPageLayout(letter);
            if (WeekPrint::Paint(writer, week) == 0)
                state.SkipWithError("the week could not be painted");
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_PaintWeekPdf)->Unit(benchmark::kMillisecond);

void BM_SaveWeekPdf(benchmark::State& state)
{
    const WeekPrint::PrintedWeek week = BenchWeek();
    const QLocale letter(QLocale::English, QLocale::UnitedStates);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("week.pdf"));
    for (auto _ : state) {
        QString failure;
        if (!WeekPrint::SavePdf(path, week, letter, &failure))
            state.SkipWithError(qPrintable(failure));
    }
}
BENCHMARK(BM_SaveWeekPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInGuiApplication<QGuiApplication>(argc, argv);
}
