#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real FTP server (Debian's pyftpdlib) on a free loopback port, serving a fresh home folder to
// one user with a password. It stops when this object goes, or by itself after five minutes.
class FtpTestServer
{
public:
    FtpTestServer();
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    // Starts the server; false (with a warning) when it did not come up.
    bool start();

    QString host() const; // "127.0.0.1:port"
    int port() const { return m_port; }
    QString user() const { return QStringLiteral("teacher"); }
    QString password() const { return m_password; }

    // The server's disk: the user's home folder and a path inside it.
    QString home() const;
    QString onDisk(const QString& relativePath) const;
    // Empties the home folder.
    void clearHome() const;

    // What the server noted so far, one line each: "login teacher", "login-failed teacher",
    // "logout teacher".
    QStringList events() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_password;
    int m_port = 0;
};
