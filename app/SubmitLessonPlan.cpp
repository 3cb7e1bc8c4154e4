#include "app/SubmitLessonPlan.h"

#include "app/frmMain.h"
#include "export/FtpError.h"
#include "export/Submission.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <memory>
#include <optional>

namespace {

const QString kCommand = QStringLiteral("cmdSubmit");

struct Failure
{
    int number = 0;
    QString source;
    QString description;
};

QString FailureText(const Failure& failure)
{
    return QStringLiteral("The lesson plan was not submitted.\n\nError %1 (%2)\nSource: %3\n\n%4")
        .arg(failure.number)
        .arg(QString::number(static_cast<quint32>(failure.number), 16).toUpper())
        .arg(failure.source)
        .arg(QString(failure.description).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
}

// Runs the upload off the window's thread; cmdSubmit stays disabled until it has finished.
void StartUpload(frmMain& window, const SubmissionSettings& settings, const QString& localPath,
                 const QString& remoteName)
{
    auto failure = std::make_shared<std::optional<Failure>>();
    QThread* worker = QThread::create([settings, localPath, remoteName, failure] {
        try {
            SubmitFile(settings, localPath, remoteName);
        } catch (const ftp::Error& error) {
            *failure = Failure{error.number(), error.source(), error.description()};
        }
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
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
    const QString localPath = platform::ResolveInProgramFolder(settings.upload);
    if (!QFileInfo(localPath).isFile()) {
        platform::MsgBox(QStringLiteral("The file to submit, %1, does not exist.").arg(localPath), platform::vbExclamation);
        return;
    }
    StartUpload(*guard, settings, localPath, settings.upload);
}
