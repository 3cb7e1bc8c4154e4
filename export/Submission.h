#pragma once

#include "export/SubmissionSettings.h"

// Uploads one local file to the submission folder under remoteName: logs in, makes the folder the
// server's current directory, stores the file (transfer type unspecified, that is binary) and logs
// out. Blocks until done; throws ftp::Error on the first failure.
void SubmitFile(const SubmissionSettings& settings, const QString& localPath, const QString& remoteName);

// Stops every submission now running: its transfer fails at once (ftp::Error) instead of waiting
// for the server. For a program that quits.
void AbortSubmissions();
