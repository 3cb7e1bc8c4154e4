// Speed of Save Week as PDF for a full week (ten classes, three-line lessons): the week laid out,
// painted into a PDF with its fonts embedded, and the file replaced atomically. Target: 50 ms.

#include "bench/common/FullWeek.h"
#include "export/WeekPrint.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_SaveWeekPdf(benchmark::State& state)
{
    const WeekPrint::PrintedWeek week{QStringLiteral("9-24-2001"), WordFunctions::WeekTable::FromGrid(FullWeek()),
                                      WordFunctions::TeacherDetails{QStringLiteral("Ann Smith"),
                                                                    QStringLiteral("Hill School"),
                                                                    QStringLiteral("Grade 3")}};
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
