// weekdoc WORKBOOK WEEK OUT.doc | OUT.pdf
// Opens the week WEEK of WORKBOOK into a week grid the way the Open Week dialog does and builds
// its document as OUT.doc, as View Word would, or, for a name ending in ".pdf", the PDF that
// Save Week as PDF writes (on the paper of the locale), with the teacher details from Classes.mdb
// in the program folder (or PLANDECK_FOLDER). A week that is not there, or a file that cannot be read or
// written: one line on standard error and exit status 1. No window is ever shown.

#include "app/FlexFunctions.h"
#include "app/FlexGrid.h"
#include "app/OtherWeekEdits.h"
#include "export/WeekPrint.h"
#include "export/WordFunctions.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "storage/MainWindowLink.h"
#include "storage/sheet/SheetComponent.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <cstdio>

namespace {

// The grid operations report to a main window; this one has no commands to switch.
class NoWindow : public MainWindowLink
{
public:
    explicit NoWindow(const QLabel& title) : m_title(title) {}
    QString OpenWeekName() const override { return m_title.text(); }
    void SetCommandEnabled(const QString&, bool) override {}
    void CloseOpenWeek() override {}
    void ReloadOpenWeek() override {}

private:
    const QLabel& m_title;
};

// The toolkit's notes about its surroundings (no display, no runtime folder) are not the tool's
// business: standard error carries only the one line of a failure.
void keepToolkitNotesQuiet(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int fail(const QString& message)
{
    std::fprintf(stderr, "weekdoc: %s\n", qPrintable(message.simplified()));
    return 1;
}

// Why the week cannot be read from the workbook, or an empty text when it can.
QString weekProblem(const QString& workbook, const QString& week)
{
    const std::shared_ptr<sheet::Application> excel = sheet::Application::Create();
    QString problem;
    try {
        excel->Workbooks().Open(workbook, true).Sheets().Item(week);
    } catch (const sheet::Error& error) {
        problem = error.number() == sheet::kErrSubscript
                      ? QStringLiteral("the week \"%1\" is not in %2").arg(week, workbook)
                      : error.description();
    }
    excel->Quit();
    return problem;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keepToolkitNotesQuiet);
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3) {
        std::fputs("usage: weekdoc WORKBOOK WEEK OUT.doc|OUT.pdf\n", stderr);
        return 2;
    }
    const QString workbook = QFileInfo(args[0]).absoluteFilePath();
    const QString& week = args[1];
    const QString& out = args[2];

    // Messages the grid operations would show go to standard error instead.
    platform::MsgBoxSink messages;
    const QString problem = weekProblem(workbook, week);
    if (!problem.isEmpty())
        return fail(problem);

    FlexGrid grid;
    QPlainTextEdit editor;
    QPlainTextEdit measure;
    QLabel title(QString::fromLatin1(FlexFunctions::kNoWeek));
    NoWindow window(title);
    OtherWeekEdits otherWeeks;
    // The grid operations take the workbook's name in the program folder; a relative path from
    // there reaches any file.
    const QString fromProgramFolder = QDir(platform::ProgramFolder()).relativeFilePath(workbook);
    if (!FlexFunctions::OpenFlex({grid, editor, measure, title, window, otherWeeks}, week, fromProgramFolder, false))
        return fail(messages.records().isEmpty() ? QStringLiteral("the week could not be read")
                                                 : messages.records().last().text);

    if (out.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        QString failure;
        if (!WeekPrint::SavePdf(out, WeekPrint::PrintedWeek::FromGrid(week, grid), QLocale(), &failure))
            return fail(QStringLiteral("%1: %2").arg(out, failure));
        return 0;
    }
    const WordFunctions::BuildResult built = WordFunctions::BuildWeekDocument(week, grid, out);
    if (built.outcome != WordFunctions::BuildResult::Saved)
        return fail(built.failure);
    return 0;
}
