// UUencode of a 10 MB file in-process; the target is at least 300 MB/s (bytes of the file per
// second, reported as bytes_per_second).
#include "export/mail/MUUEncode.h"

#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kFileSize = 10 * 1000 * 1000;

// A 10 MB file of random bytes, written once for all runs.
const QString& SampleFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("~bench.doc"));
        QByteArray bytes(kFileSize, Qt::Uninitialized);
        QRandomGenerator random(10);
        for (char& byte : bytes)
            byte = char(random.bounded(256));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write the sample file");
        return file;
    }();
    return path;
}

// Takes the text and drops it, so that only reading and encoding are measured.
class NullDevice : public QIODevice
{
public:
    NullDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override { return size; }
};

void BM_UUEncodeFileInMemory(benchmark::State& state)
{
    const QString& path = SampleFile();
    for (auto _ : state) {
        QByteArray block = MUUEncode::UUEncodeFile(path);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_UUEncodeFileInMemory)->Unit(benchmark::kMillisecond);

void BM_UUEncodeFileStreamed(benchmark::State& state)
{
    const QString& path = SampleFile();
    NullDevice sink;
    for (auto _ : state)
        MUUEncode::UUEncodeFile(path, sink);
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_UUEncodeFileStreamed)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
