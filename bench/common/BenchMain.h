#pragma once

// The main function of the benchmarks of non-GUI code: the components read settings and files
// through Qt, which wants an application object for the whole run.

#include <QCoreApplication>
#include <benchmark/benchmark.h>

inline int RunBenchmarksInCoreApplication(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
