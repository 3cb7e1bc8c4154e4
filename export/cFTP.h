#pragma once

#include "export/FtpError.h"

#include <QString>

#include <memory>

class FtpSession;

// A small FTP client: one login kept open while connected, a current directory on the server,
// and files fetched, stored, renamed and deleted over that one connection. Every failure is
// thrown as ftp::Error with its number, source and description; the class shows nothing.
//
// Host may carry a port ("host:port", "[::1]:2121"); without one the FTP port 21 is used.
// Transfers run in active mode. Server paths that do not begin with "/" are taken in the
// current directory (Directory).
class cFTP
{
public:
    // Transfer types of GetFile and PutFile.
    enum TransferType : int
    {
        kTransferUnspecified = 0, // binary
        kTransferAscii = 1,       // text: CR LF line ends on the wire, the local convention on disk
        kTransferBinary = 2,
    };

    cFTP(); // ftp::Error 2008 when the transfer library cannot be set up
    ~cFTP();
    cFTP(const cFTP&) = delete;
    cFTP& operator=(const cFTP&) = delete;

    // The login: settable only while not connected (2007 otherwise).
    QString Host() const { return m_host; }
    void setHost(const QString& host);
    QString User() const { return m_user; }
    void setUser(const QString& user);
    QString Password() const { return m_password; }
    void setPassword(const QString& password);

    // The server's current directory as last set, "\" included. Setting it needs a connection
    // (2005) and changes the server's current directory to the value with "\" read as "/"
    // (2002 when the server refuses); an empty value changes nothing.
    QString Directory() const { return m_directory; }
    void setDirectory(const QString& directory);

    bool Connected() const { return m_session != nullptr; }

    // Logs in; each argument that is not empty replaces the stored Host, User or Password first
    // (kept even when the login fails).
    bool Connect(const QString& host = QString(), const QString& user = QString(),
                 const QString& password = QString());
    // Logs out and forgets host, user, password and directory.
    bool Disconnect();

    bool GetFile(const QString& serverPath, const QString& localPath, int transferType = kTransferUnspecified);
    bool PutFile(const QString& localPath, const QString& serverPath, int transferType = kTransferUnspecified);
    bool RenameFile(const QString& existingName, const QString& newName);
    bool DeleteFile(const QString& existingName);

private:
    void RemoteChDir(const QString& directory);
    QString GetInetErrorText(int replyCode, const QString& replyText) const;
    QString ServerPath(const QString& path) const;
    void RequireConnection(const char* source) const;

    std::unique_ptr<FtpSession> m_session; // the kept connection; null when not connected
    QString m_host;
    QString m_user;
    QString m_password;
    QString m_directory;
    QString m_serverDirectory; // absolute, as the server names it; empty when the server does not say
};
