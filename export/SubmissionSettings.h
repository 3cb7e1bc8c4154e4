#pragma once

#include <QString>

#include <optional>

// Where the lesson plan is submitted to: the FTP server, the login and the server folder, read
// from the file submission.ini of the program folder:
//
//   [submission]
//   host = ftp.school.example
//   port = 21
//   user = teacher
//   password = secret
//   directory = /plans/
//   upload = test.txt
//
// host is a name or an address, port is optional (21), directory the server folder the file goes
// to, upload optional: a file of the program folder (test.txt when left out) or "week" for the
// open week's document. Keys are read in any case; a value may stand in double quotes (to keep
// spaces at its ends); lines that begin with ";" or "#" are comments.
struct SubmissionSettings
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    QString directory;
    QString upload = QStringLiteral("test.txt");

    // host:port the way the FTP client takes it ("[v6 address]:port" for an IPv6 address).
    QString FtpHost() const;
    // The server path of a file of the directory.
    QString ServerPath(const QString& fileName) const;
    bool UploadsWeek() const { return upload == QLatin1String("week"); }
};

struct SubmissionSettingsFile
{
    // The settings, when the file names everything the submission needs.
    std::optional<SubmissionSettings> settings;
    // Otherwise what is missing or wrong, in words for the teacher.
    QString problem;
    // The file holds the password: true when other users of the computer can read it.
    bool readableByOthers = false;
};

// The name of the settings file in the program folder.
inline constexpr const char* kSubmissionSettingsFile = "submission.ini";

SubmissionSettingsFile ReadSubmissionSettings(const QString& path);
