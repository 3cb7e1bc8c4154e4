#pragma once

// The main functions of the benchmarks: Qt wants an application object for the whole run, a core
// one where the components read settings and files, a GUI one (with no display) where they lay
// out text or drive widgets.

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace benchdetail {

inline int RunSpecifiedBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchdetail

inline int RunBenchmarksInCoreApplication(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return benchdetail::RunSpecifiedBenchmarks(argc, argv);
}

// GuiApplication is QGuiApplication, or QApplication for widgets. Unless told otherwise, Qt draws
// offscreen. setUp runs once the application exists, before the first benchmark: what the
// benchmarks need fixed, such as the locale or today's date.
template <typename GuiApplication, typename SetUp>
int RunBenchmarksInGuiApplication(int argc, char** argv, SetUp setUp)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuiApplication app(argc, argv);
    setUp();
    return benchdetail::RunSpecifiedBenchmarks(argc, argv);
}

template <typename GuiApplication>
int RunBenchmarksInGuiApplication(int argc, char** argv)
{
    return RunBenchmarksInGuiApplication<GuiApplication>(argc, argv, [] {});
}
