// Speed of the week operations as the teacher meets them: saving the open week (template paste,
// teacher details, grid, widths, atomic write of the whole workbook) and the one-sheet check that
// the Delete Week dialog runs, on workbooks of 1, 40 (a school year) and 200 weeks. The save reads
// and writes every week of the workbook, so its time grows with the workbook.

#include "bench/common/BenchMain.h"
#include "bench/common/BenchProgramFolder.h"
#include "bench/common/FullWeek.h"
#include "platform/MsgBox.h"
#include "storage/ExcelFunctions.h"
#include "storage/MainWindowLink.h"
#include "storage/WeekGridAccess.h"
#include "storage/dao/Dao.h"
#include "storage/sheet/SheetComponent.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

const QString kWeek = QStringLiteral("9-24-2001");

class OpenWeek : public MainWindowLink
{
public:
    QString OpenWeekName() const override { return kWeek; }
    void SetCommandEnabled(const QString&, bool) override {}
    void CloseOpenWeek() override {}
    void ReloadOpenWeek() override {}
};

// A program folder holding the shipped files and a lesson workbook of the given number of weeks,
// the open week among them.
class ProgramFolder
{
public:
    explicit ProgramFolder(int weeks)
    {
        m_dir.registerComponent(QStringLiteral("Excel.Sheet"), QStringLiteral("Excel.Sheet.8"));
        dao::Database database = dao::OpenDatabase(m_dir.filePath(QStringLiteral("Classes.mdb")));
        dao::Recordset teacher = database.OpenRecordset(QStringLiteral("Teacher"));
        teacher.AddNew();
        teacher.SetValue(0, QStringLiteral("Ann Smith"));
        teacher.SetValue(1, QStringLiteral("Hill School"));
        teacher.SetValue(2, QStringLiteral("Grade 3"));
        teacher.Update();
        teacher.Close();
        database.Close();

        // Every week filled the way a save leaves it, so the workbook has its full size.
        auto excel = sheet::Application::Create();
        excel->Workbooks()
            .Open(m_dir.filePath(QStringLiteral("template.xls")), true)
            .Sheets()
            .Item(1)
            .Range(QStringLiteral("A1:K10"))
            .Copy();
        sheet::Workbook& book = excel->Workbooks().Add();
        for (int i = 0; i < weeks; ++i) {
            sheet::Worksheet& week = i == 0 ? book.Sheets().Item(1) : book.Sheets().Add();
            week.setName(i == 0 ? kWeek : QStringLiteral("week %1").arg(i));
            week.Range(QStringLiteral("A1")).Select();
            week.Paste();
            for (int row = 0; row < m_grid.Rows(); ++row) {
                for (int col = 0; col < m_grid.Cols(); ++col)
                    week.Cells(row + 5, col + 1).setValue(m_grid.TextMatrix(row, col));
            }
        }
        excel->setCutCopyMode(false);
        book.Sheets().Item(1).SaveAs(m_dir.filePath(QStringLiteral("Lessons.xls")));
        excel->Quit();
    }

    qint64 workbookSize() const { return QFileInfo(m_dir.filePath(QStringLiteral("Lessons.xls"))).size(); }
    const FullWeek& grid() const { return m_grid; }
    const OpenWeek& window() const { return m_window; }

private:
    BenchProgramFolder m_dir{{QStringLiteral("template.xls"), QStringLiteral("Classes.mdb")}};
    FullWeek m_grid;
    OpenWeek m_window;
};

void SaveWeek(benchmark::State& state)
{
    platform::MsgBoxSink messages;
    const ProgramFolder folder(int(state.range(0)));
    for (auto _ : state)
        ExcelFunctions::SaveExcel(folder.grid(), QStringLiteral("lessons.xls"), false, folder.window());
    if (!messages.records().isEmpty())
        state.SkipWithError(messages.records().first().text.toLocal8Bit().constData());
    state.counters["file_kib"] = double(folder.workbookSize()) / 1024.0;
}

void IsLastWorksheet(benchmark::State& state)
{
    platform::MsgBoxSink messages;
    const ProgramFolder folder(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ExcelFunctions::IsLastWorksheet(QStringLiteral("lessons.xls")));
    if (!messages.records().isEmpty())
        state.SkipWithError(messages.records().first().text.toLocal8Bit().constData());
}

BENCHMARK(SaveWeek)->Arg(1)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(IsLastWorksheet)->Arg(1)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInCoreApplication(argc, argv);
}
