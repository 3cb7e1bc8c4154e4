// Speed of the week document for a full week (ten classes, three-line lessons): composing it in
// the document component and writing it as Rich Text in memory, and the whole SaveWord as View
// Word runs it (teacher record read from Classes.mdb, file replaced atomically).

#include "bench/common/BenchMain.h"
#include "bench/common/BenchProgramFolder.h"
#include "bench/common/FullWeek.h"
#include "export/WordFunctions.h"
#include "export/doc/DocComponent.h"
#include "platform/MsgBox.h"
#include "storage/WeekGridAccess.h"

#include <benchmark/benchmark.h>

namespace {

const QString kWeek = QStringLiteral("9-24-2001");

// A program folder with the shipped settings database, a teacher record and the component
// registered.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        m_folder.registerComponent(QStringLiteral("Word.Document"), QStringLiteral("Word.Document.8"));
    }

private:
    BenchProgramFolder m_folder{{QStringLiteral("Classes.mdb")}};
};

void BM_ComposeWeekDocument(benchmark::State& state)
{
    const WordFunctions::WeekTable week = WordFunctions::WeekTable::FromGrid(FullWeek());
    const WordFunctions::TeacherDetails teacher{QStringLiteral("Ann Smith"), QStringLiteral("Hill School"),
                                                QStringLiteral("Grade 3")};
    for (auto _ : state) {
        const std::shared_ptr<doc::Application> word = doc::Application::Create();
        doc::Document* document = WordFunctions::ComposeWeekDocument(*word, kWeek, week, &teacher);
        benchmark::DoNotOptimize(document->RichText());
        word->Quit();
    }
}
BENCHMARK(BM_ComposeWeekDocument)->Unit(benchmark::kMicrosecond);

void BM_SaveWord(benchmark::State& state)
{
    ProgramFolder folder;
    platform::MsgBoxSink messages;
    const FullWeek grid;
    for (auto _ : state) {
        const WordFunctions::BuildResult result = WordFunctions::SaveWord(kWeek, grid);
        if (result.outcome != WordFunctions::BuildResult::Saved)
            state.SkipWithError("the week document was not written");
    }
}
BENCHMARK(BM_SaveWord)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInCoreApplication(argc, argv);
}
