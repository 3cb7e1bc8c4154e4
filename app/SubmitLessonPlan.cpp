#include "app/SubmitLessonPlan.h"

#include "app/frmMain.h"
#include "export/FtpError.h"
#include "export/Submission.h"
#include "export/WordFunctions.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <memory>
#include <optional>

namespace {

const QString kCommand = QStringLiteral("cmdSubmit");

struct Upload
{
    QString localPath;
    QString remoteName;
};

struct Failure
{
    int number = 0;
    QString source;
    QString description;
};

QString FailureText(const Failure& failure)
{
    return QStringLiteral("The lesson plan was not submitted.\n\nError %1 (%2)\nSource: %3\n\n%4")
        .arg(QString::number(failure.number), QString::number(static_cast<quint32>(failure.number), 16).toUpper(),
             failure.source,
             QString(failure.description).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
}

// Runs the upload off the window's thread; cmdSubmit stays disabled until it has finished.
void StartUpload(frmMain& window, const SubmissionSettings& settings, const Upload& upload)
{
    auto failure = std::make_shared<std::optional<Failure>>();
    QThread* worker = QThread::create([settings, upload, failure] {
        try {
            SubmitFile(settings, upload.localPath, upload.remoteName);
        } catch (const ftp::Error& error) {
            *failure = Failure{error.number(), error.source(), error.description()};
        }
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // Quitting stops the transfer rather than leaving it running while the program tears down.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, worker, [worker] {
        AbortSubmissions();
        worker->wait();
    });
    // The window may be closed while the transfer runs: the result then goes nowhere.
    QObject::connect(worker, &QThread::finished, &window, [target = QPointer<frmMain>(&window), failure] {
        if (!target)
            return;
        target->SetCommandEnabled(kCommand, true);
        if (*failure)
            platform::MsgBox(FailureText(**failure), platform::vbCritical);
    });
    window.SetCommandEnabled(kCommand, false);
    worker->start();
}

// The program folder's file the settings name, or nothing after saying that it is missing.
std::optional<Upload> FileToSubmit(const SubmissionSettings& settings)
{
    const QString localPath = platform::ResolveInProgramFolder(settings.upload);
    if (!QFileInfo(localPath).isFile()) {
        platform::MsgBox(QStringLiteral("The file to submit, %1, does not exist.").arg(localPath), platform::vbExclamation);
        return std::nullopt;
    }
    return Upload{localPath, settings.upload};
}

// The open week's document, built afresh from the grid and sent as week name + ".doc"; nothing
// after saying why there is none.
std::optional<Upload> WeekToSubmit(frmMain& window)
{
    const QString week = window.OpenWeekName();
    if (week == QLatin1String("None")) {
        platform::MsgBox(QStringLiteral("No week is open. Open the week you want to submit first."),
                         platform::vbExclamation);
        return std::nullopt;
    }
    const WordFunctions::BuildResult built = WordFunctions::SaveWord(week, *window.MSFlexGrid1);
    if (built.outcome == WordFunctions::BuildResult::WordMissing)
        return std::nullopt; // SaveWord has said so
    if (built.outcome != WordFunctions::BuildResult::Saved) {
        platform::MsgBox(QStringLiteral("The document of the week %1 could not be built: %2").arg(week, built.failure),
                         platform::vbExclamation);
        return std::nullopt;
    }
    // The program folder's copy is "~" + name; the server gets the name without the "~".
    const QString localPath = WordFunctions::WeekDocumentPath(week);
    return Upload{localPath, QFileInfo(localPath).fileName().mid(1)};
}

} // namespace

void SubmitLessonPlan(frmMain& window)
{
    const SubmissionSettingsFile read =
        ReadSubmissionSettings(platform::ProgramPath(QString::fromLatin1(kSubmissionSettingsFile)));
    if (!read.settings) {
        platform::MsgBox(read.problem, platform::vbExclamation);
        return;
    }
    const QPointer<frmMain> guard(&window);
    if (read.readableByOthers) {
        platform::MsgBox(QStringLiteral("Other users of this computer can read %1, which holds your FTP password. "
                                        "Make it readable by you only (chmod 600 %1).")
                             .arg(QString::fromLatin1(kSubmissionSettingsFile)),
                         platform::vbExclamation);
        if (!guard)
            return;
    }
    const SubmissionSettings& settings = *read.settings;
    const std::optional<Upload> upload = settings.UploadsWeek() ? WeekToSubmit(window) : FileToSubmit(settings);
    // Building the week document lets window messages run: the window may be gone by now.
    if (!upload || !guard)
        return;
    StartUpload(*guard, settings, *upload);
}
