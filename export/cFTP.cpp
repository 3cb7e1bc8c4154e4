/*
 * Wraps FtpSession in a connection object that keeps the login settings, the open session and the
 * server's confirmed directory. The constructor acquires the transfer library and the destructor
 * drops the session and then releases it. Connect builds a session and keeps it only when the
 * login succeeds, which is what makes Connected true. Each file operation checks the connection,
 * makes relative paths absolute through ServerPath and sends the request over the one session.
 * Failures become ftp::Error through Raise and RaiseAgain; server refusals add the reply text with
 * the password masked.
 */
#include "export/cFTP.h"

#include "export/FtpSession.h"

#include <optional>
#include <utility>

using ftp::ErrorNumber;

namespace {

constexpr int kDefaultPort = 21;
const QString kCrLf = QStringLiteral("\r\n");
const QString kNotConnected = QStringLiteral("Not Connected to FTP Site");
const QString kWhileConnected = QStringLiteral("You cannot change this property while connected to an FTP server");

[[noreturn]] void Raise(int offset, const char* source, const QString& description)
{
    throw ftp::Error(ErrorNumber(offset), description, QString::fromLatin1(source));
}

// Called inside a catch block: raises the error being handled again from `source`. An error of
// this class keeps its number unless `offset` is given; anything else (a failure of the transfer
// library's set-up) becomes `fallbackOffset` with its own text.
[[noreturn]] void RaiseAgain(const char* source, int fallbackOffset, std::optional<int> offset = {})
{
    // Must run inside a handler: the bare throw re-raises the exception being handled so it can be
    // sorted by type. Exceptions of other types pass through unchanged.
    try {
        throw;
    } catch (const ftp::Error& error) {
        throw ftp::Error(offset ? ErrorNumber(*offset) : error.number(), error.description(),
                         QString::fromLatin1(source));
    } catch (const std::exception& failure) {
        Raise(offset.value_or(fallbackOffset), source, QString::fromLocal8Bit(failure.what()));
    }
}

// "host", "host:port", "[v6 address]:port" or a bare v6 address; nullopt when the port is not a
// number from 1 to 65535.
std::optional<std::pair<QString, int>> SplitHostPort(const QString& text)
{
    // "host:2121" gives (host, 2121); "[::1]:2121" gives ("::1", 2121); "[::1]" gives port 21;
    // "::1" has more than one colon, so the whole text is the host with port 21; "host:" gives
    // nullopt.
    QString host = text;
    QString port;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))
            return std::nullopt;
        port = rest.mid(1);
        // "[::1]:" has a colon with no port after it and is rejected.
        if (rest == QLatin1String(":"))
            return std::nullopt;
    } else if (text.count(QLatin1Char(':')) == 1) {
        host = text.section(QLatin1Char(':'), 0, 0);
        port = text.section(QLatin1Char(':'), 1);
        if (port.isEmpty())
            return std::nullopt;
    }
    if (port.isEmpty())
        return std::pair{host, kDefaultPort};
    bool isNumber = false;
    const int number = port.toInt(&isNumber);
    // toInt accepts a leading "+", so "+21" is refused explicitly; "0" and "70000" fall outside
    // the range.
    if (!isNumber || number < 1 || number > 65535 || port.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return std::pair{host, number};
}

// The directory of a PWD reply: 257 "/a/b" is the current directory ("" inside stands for ").
QString QuotedDirectory(const QString& reply)
{
    // For 257 "/a""b" is current, the directory is /a"b. A reply with no quote gives an empty
    // string.
    const qsizetype open = reply.indexOf(QLatin1Char('"'));
    if (open < 0)
        return {};
    QString directory;
    for (qsizetype i = open + 1; i < reply.size(); ++i) {
        if (reply[i] != QLatin1Char('"')) {
            directory += reply[i];
        } else if (i + 1 < reply.size() && reply[i + 1] == QLatin1Char('"')) {
            directory += QLatin1Char('"');
            ++i;
        } else {
            return directory;
        }
    }
    // A quote that is never closed also gives empty, and callers then fall back to the path they
    // sent.
    return {};
}

} // namespace

cFTP::cFTP()
{
    // When this throws, no object exists, so the destructor's ReleaseLibrary does not run for it.
    if (!FtpSession::AcquireLibrary())
        Raise(ftp::kErrLibrary, "XFTP::Class_Initialise", QStringLiteral("Cannot get Connection to WinInet.dll !"));
}

cFTP::~cFTP()
{
    // The session is dropped before the library is released.
    m_session.reset();
    FtpSession::ReleaseLibrary();
}

void cFTP::setHost(const QString& host)
{
    if (Connected())
        Raise(ftp::kErrConnected, "XFTP:Host_Let", kWhileConnected);
    m_host = host;
}

void cFTP::setUser(const QString& user)
{
    if (Connected())
        Raise(ftp::kErrConnected, "XFTP::User_Let", kWhileConnected);
    m_user = user;
}

void cFTP::setPassword(const QString& password)
{
    if (Connected())
        Raise(ftp::kErrConnected, "XFTP::Password_Let", kWhileConnected);
    m_password = password;
}

void cFTP::setDirectory(const QString& directory)
{
    if (!Connected())
        Raise(ftp::kErrNotConnected, "XFTP::Directory_Let", kNotConnected);
    try {
        RemoteChDir(directory);
    } catch (...) {
        // Every failure becomes kErrChangeDirectory, even an ftp::Error that carried another
        // number. m_directory below changes only after a successful change.
        RaiseAgain("XFTP::Directory[Let]", ftp::kErrChangeDirectory, ftp::kErrChangeDirectory);
    }
    m_directory = directory;
}

bool cFTP::Connect(const QString& host, const QString& user, const QString& password)
{
    if (Connected())
        Raise(ftp::kErrConnected, "XFTP::Connect", QStringLiteral("You are already connected to FTP Server ") + m_host);
    std::unique_ptr<FtpSession> session;
    FtpSession::Outcome outcome;
    // Stored settings are replaced before any check, so they stay even when the login fails.
    try {
        if (!host.isEmpty())
            m_host = host;
        if (!user.isEmpty())
            m_user = user;
        if (!password.isEmpty())
            m_password = password;
        if (m_host.isEmpty())
            Raise(ftp::kErrConnected, "cFTP::Connect", QStringLiteral("No Host Address Specified!"));
        session = std::make_unique<FtpSession>();
        if (const auto address = SplitHostPort(m_host))
            outcome = session->Login(address->first, address->second, m_user, m_password);
    } catch (...) {
        // An ftp::Error keeps its number (as does "No Host Address Specified!"); any other
        // std::exception becomes kErrConnect.
        RaiseAgain("cFTP::Connect", ftp::kErrConnect);
    }
    if (!outcome.ok) {
        Raise(ftp::kErrConnect, "XFTP::Connect",
              QStringLiteral("Cannot Connect to %1 using User and Password Parameters").arg(m_host) + kCrLf +
                  GetInetErrorText(outcome.refusal.code, outcome.refusal.text));
    }
    // The session is adopted only here, so a failed login leaves the object disconnected.
    m_session = std::move(session);
    // The login directory seeds m_serverDirectory so that relative paths resolve from it.
    m_serverDirectory = m_session->EntryPath();
    return true;
}

bool cFTP::Disconnect()
{
    RequireConnection("XFTP::Disconnect");
    m_session.reset();
    m_host.clear();
    m_user.clear();
    m_password.clear();
    m_directory.clear();
    m_serverDirectory.clear();
    return true;
}

bool cFTP::GetFile(const QString& serverPath, const QString& localPath, int transferType)
{
    RequireConnection("XFTP::GetFile");
    FtpSession::Outcome outcome;
    try {
        // Only kTransferAscii asks for text mode; unspecified and binary both transfer bytes
        // unchanged.
        outcome = m_session->Retrieve(ServerPath(serverPath), localPath, transferType == kTransferAscii);
    } catch (...) {
        RaiseAgain("cFTP::GetFile", ftp::kErrGet, ftp::kErrGet);
    }
    if (!outcome.ok)
        Raise(ftp::kErrGet, "XFTP::GetFile", QStringLiteral("Couldn't Get File %1 from Server").arg(serverPath));
    return true;
}

bool cFTP::PutFile(const QString& localPath, const QString& serverPath, int transferType)
{
    RequireConnection("XFTP::PutFile");
    FtpSession::Outcome outcome;
    try {
        outcome = m_session->Store(localPath, ServerPath(serverPath), transferType == kTransferAscii);
    } catch (...) {
        RaiseAgain("cFTP::PutFile", ftp::kErrPut);
    }
    if (!outcome.ok) {
        Raise(ftp::kErrPut, "XFTP::PutFile",
              QStringLiteral("Couldn't Get File %1 from Server").arg(serverPath) + kCrLf +
                  GetInetErrorText(outcome.refusal.code, outcome.refusal.text));
    }
    return true;
}

bool cFTP::RenameFile(const QString& existingName, const QString& newName)
{
    RequireConnection("XFTP::RenameFile");
    FtpSession::Outcome outcome;
    try {
        // RNFR and RNTO go in one Command call, both named from the confirmed directory.
        outcome = m_session->Command({QStringLiteral("RNFR ") + ServerPath(existingName),
                                      QStringLiteral("RNTO ") + ServerPath(newName)});
    } catch (...) {
        RaiseAgain("cFTP::RenameFile", ftp::kErrPut);
    }
    if (!outcome.ok) {
        Raise(ftp::kErrPut, "XFTP::RenameFile",
              QStringLiteral("Couldn't Rename File %1").arg(existingName) + kCrLf +
                  GetInetErrorText(outcome.refusal.code, outcome.refusal.text));
    }
    return true;
}

bool cFTP::DeleteFile(const QString& existingName)
{
    RequireConnection("XFTP::DeleteFile");
    FtpSession::Outcome outcome;
    try {
        outcome = m_session->Command({QStringLiteral("DELE ") + ServerPath(existingName)});
    } catch (...) {
        RaiseAgain("cFTP::DeleteFile", ftp::kErrDelete);
    }
    if (!outcome.ok)
        Raise(ftp::kErrDelete, "XFTP::DeleteFile", QStringLiteral("Couldn't Delete File %1 from Server").arg(existingName));
    return true;
}

void cFTP::RemoteChDir(const QString& directory)
{
    // Backslashes become slashes: "a\b" is sent as "a/b".
    const QString path = QString(directory).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty())
        return;
    FtpSession::Outcome outcome;
    try {
        outcome = m_session->Command({QStringLiteral("CWD ") + ServerPath(path), QStringLiteral("PWD")});
    } catch (...) {
        RaiseAgain("cFTP::RemoteChDir", ftp::kErrChangeDirectory);
    }
    // The change stands on the reply to CWD; PWD only names the result, and a server without it
    // leaves the path as sent.
    const int changed = outcome.replies.isEmpty() ? 0 : outcome.replies.first().code;
    if (changed < 200 || changed >= 400) {
        Raise(ftp::kErrChangeDirectory, "XFTP::ChangeDirectory",
              QStringLiteral("Cannot Change Directory to %1. It either doesn't exist, or is protected").arg(path));
    }
    // A 257 reply naming a quoted path wins. Otherwise, with directory "/a" and "b" sent, it
    // becomes "/a/b".
    const QString confirmed = outcome.replies.last().code == 257 ? QuotedDirectory(outcome.replies.last().text) : QString();
    m_serverDirectory = confirmed.isEmpty() ? ServerPath(path) : confirmed;
}

// A reply that echoes the password shows ******** instead. Codes below 400 add nothing to the
// message.
QString cFTP::GetInetErrorText(int replyCode, const QString& replyText) const
{
    // Only a refusal by the server carries text of its own: CR LF and the server's reply.
    if (replyCode < 400)
        return {};
    QString text = replyText;
    if (!m_password.isEmpty())
        text.replace(m_password, QStringLiteral("********"));
    return kCrLf + text;
}

// With "/home/u", "x.txt" becomes "/home/u/x.txt"; with "/", "x" becomes "/x"; an empty directory
// leaves the path relative.
QString cFTP::ServerPath(const QString& path) const
{
    // Every request names its path in full from the directory the server confirmed, so that a
    // connection libcurl has to open again (after the server dropped an idle one) still works
    // in the same directory.
    if (path.startsWith(QLatin1Char('/')) || m_serverDirectory.isEmpty())
        return path;
    if (m_serverDirectory.endsWith(QLatin1Char('/')))
        return m_serverDirectory + path;
    return m_serverDirectory + QLatin1Char('/') + path;
}

// Each public operation that uses the session calls this first, so m_session is not null after it.
void cFTP::RequireConnection(const char* source) const
{
    if (!Connected())
        Raise(ftp::kErrNotConnected, source, kNotConnected);
}
