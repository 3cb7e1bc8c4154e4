#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// One FTP control connection, logged in and kept open in a libcurl easy handle, so that every
// request after the login reuses it. Transfers run in active mode (the server connects back to
// the address of the control connection) and name server paths exactly as given, without any
// directory changes of libcurl's own.
//
// Requests report refusals as an Outcome; set-up failures of libcurl itself (an option it does
// not accept, memory) are thrown as std::runtime_error. Nothing here keeps or prints the
// password beyond handing it to libcurl.
class FtpSession
{
public:
    // A reply of the server: its code and its lines joined with CR LF.
    struct Reply
    {
        int code = 0;
        QString text;
    };
    struct Outcome
    {
        bool ok = false;
        // The reply with which the server refused the request; code 0 when the failure was not
        // a refusal (no connection, a local file, a broken transfer).
        Reply refusal;
        // Replies to the commands of Command(), in order; a command left unanswered has code 0.
        QList<Reply> replies;
    };

    // Takes a process-wide reference on libcurl; false when libcurl cannot be initialised.
    static bool AcquireLibrary();
    static void ReleaseLibrary();

    // Stops the requests of every session now open at their next progress report (at least once
    // a second): they fail at once, without waiting for the server. For a program that quits.
    static void AbortAll();

    FtpSession();
    ~FtpSession(); // sends QUIT and closes the connection
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Connects to host (a name or an address; port 1 to 65535) and logs in.
    Outcome Login(const QString& host, int port, const QString& user, const QString& password);
    // The server's current directory right after the login (its reply to PWD), or empty.
    QString EntryPath() const;

    // Sends each command in turn on the kept connection, whatever the replies before it.
    // ok when every command got a positive reply.
    Outcome Command(const QStringList& commands);
    // Stores a local file under serverPath (text: an ASCII transfer with CR LF line ends on the
    // wire), or fetches serverPath into localPath (replaced only when the whole file arrived).
    Outcome Store(const QString& localPath, const QString& serverPath, bool text);
    Outcome Retrieve(const QString& serverPath, const QString& localPath, bool text);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
