/*
 * Uploads one file through cFTP using the settings' host, login and server folder, and stops
 * running submissions by aborting every open FtpSession.
 */
#include "export/Submission.h"

#include "export/FtpSession.h"
#include "export/cFTP.h"

void SubmitFile(const SubmissionSettings& settings, const QString& localPath, const QString& remoteName)
{
    cFTP ftp;
    ftp.Connect(settings.FtpHost(), settings.user, settings.password);
    ftp.setDirectory(settings.directory);
    ftp.PutFile(localPath, settings.ServerPath(remoteName), cFTP::kTransferUnspecified);
    ftp.Disconnect();
}

void AbortSubmissions()
{
    FtpSession::AbortAll();
}
