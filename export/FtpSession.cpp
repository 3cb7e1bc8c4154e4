#include "export/FtpSession.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <set>
#include <stdexcept>

namespace {

// Bounds on every wait, so that a silent server or network never holds the caller forever.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kReplyTimeoutSeconds = 60;
constexpr long kAcceptTimeoutMs = 30000; // the server connecting back for a transfer
constexpr long kStalledSeconds = 60;     // a transfer moving less than a byte a second is given up

std::mutex g_libraryMutex;
int g_libraryUsers = 0;

// One command sent on the control connection and the replies it got (a transfer gets two: the
// start and the end). The greeting is an exchange without a command.
struct Exchange
{
    QByteArray command;
    QList<FtpSession::Reply> replies;
    bool replyOpen = false; // the last reply is a multi-line reply still waiting for its last line
};

bool IsReplyLine(const QByteArray& line)
{
    return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2]));
}

// Commands and names go onto the control connection as one line each: a line break or a NUL in
// them would end the command early and start another.
bool FitsOnOneLine(const QString& text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) &&
           !text.contains(QChar(u'\0'));
}

} // namespace

struct FtpSession::Private
{
    CURL* handle = nullptr;
    std::atomic<bool> aborted = false;

    ~Private()
    {
        if (handle)
            curl_easy_cleanup(handle);
    }
    QByteArray baseUrl; // "ftp://host:port/"
    QList<Exchange> transcript;

    template <typename Value>
    void set(CURLoption option, Value value)
    {
        if (const CURLcode code = curl_easy_setopt(handle, option, value); code != CURLE_OK)
            throw std::runtime_error(curl_easy_strerror(code));
    }

    void record(curl_infotype type, const char* data, size_t size);
    static int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Private*>(context)->aborted ? 1 : 0;
    }
    static int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* context)
    {
        static_cast<Private*>(context)->record(type, data, size);
        return 0;
    }
    void prepare(const QByteArray& url);
    bool perform(Outcome& outcome);
    QByteArray urlFor(const QString& serverPath) const;
};

namespace {

// The sessions now open, for AbortAll.
std::mutex g_sessionsMutex;
std::set<std::atomic<bool>*> g_abortFlags;

size_t DiscardBody(char*, size_t size, size_t count, void*)
{
    return size * count;
}

size_t NoUploadData(char*, size_t, size_t, void*)
{
    return 0;
}

// Feeds a local file to an upload; in a text transfer every bare LF goes out as CR LF.
struct UploadSource
{
    QFile file;
    bool text = false;
    QByteArray pending;
    char last = 0;
    bool failed = false;

    size_t read(char* buffer, size_t room)
    {
        while (static_cast<size_t>(pending.size()) < room && !file.atEnd()) {
            const QByteArray chunk = file.read(static_cast<qint64>(std::min<size_t>(room, 64 * 1024)));
            if (chunk.isEmpty()) {
                failed = file.error() != QFileDevice::NoError;
                if (failed)
                    return CURL_READFUNC_ABORT;
                break;
            }
            append(chunk);
        }
        const size_t count = std::min(room, static_cast<size_t>(pending.size()));
        std::copy_n(pending.constData(), count, buffer);
        pending.remove(0, static_cast<qsizetype>(count));
        return count;
    }

    void append(const QByteArray& chunk)
    {
        if (!text) {
            pending += chunk;
            return;
        }
        for (const char c : chunk) {
            if (c == '\n' && last != '\r')
                pending += '\r';
            pending += c;
            last = c;
        }
    }
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* context)
{
    return static_cast<UploadSource*>(context)->read(buffer, size * count);
}

size_t WriteDownload(char* data, size_t size, size_t count, void* context)
{
    auto* target = static_cast<QSaveFile*>(context);
    const qint64 bytes = static_cast<qint64>(size * count);
    return target->write(data, bytes) == bytes ? size * count : 0;
}

} // namespace

void FtpSession::Private::record(curl_infotype type, const char* data, size_t size)
{
    const QByteArray text(data, static_cast<qsizetype>(size));
    if (type == CURLINFO_HEADER_OUT) {
        Exchange sent;
        sent.command = text.trimmed();
        // The password goes to the server and to nothing else.
        if (sent.command.startsWith("PASS"))
            sent.command = "PASS";
        transcript.append(sent);
        return;
    }
    if (type != CURLINFO_HEADER_IN)
        return;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        if (transcript.isEmpty())
            transcript.append(Exchange{});
        Exchange& exchange = transcript.last();
        if (!exchange.replyOpen) {
            if (!IsReplyLine(line))
                continue;
            exchange.replies.append(Reply{line.left(3).toInt(), QString::fromUtf8(line)});
            exchange.replyOpen = line.size() > 3 && line[3] == '-';
            continue;
        }
        Reply& reply = exchange.replies.last();
        reply.text += QStringLiteral("\r\n") + QString::fromUtf8(line);
        // A multi-line reply ends with the line that repeats its code followed by a space.
        if (IsReplyLine(line) && line.left(3).toInt() == reply.code && (line.size() == 3 || line[3] == ' '))
            exchange.replyOpen = false;
    }
}

void FtpSession::Private::prepare(const QByteArray& url)
{
    transcript.clear();
    set(CURLOPT_URL, url.constData());
    set(CURLOPT_QUOTE, static_cast<curl_slist*>(nullptr));
    set(CURLOPT_NOBODY, 0L);
    set(CURLOPT_UPLOAD, 0L);
    set(CURLOPT_TRANSFERTEXT, 0L);
    set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
    set(CURLOPT_WRITEFUNCTION, &DiscardBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(nullptr));
    set(CURLOPT_READFUNCTION, &NoUploadData);
    set(CURLOPT_READDATA, static_cast<void*>(nullptr));
}

bool FtpSession::Private::perform(Outcome& outcome)
{
    outcome.ok = curl_easy_perform(handle) == CURLE_OK;
    if (!outcome.ok && !transcript.isEmpty() && !transcript.last().replies.isEmpty() &&
        transcript.last().replies.last().code >= 400)
        outcome.refusal = transcript.last().replies.last();
    return outcome.ok;
}

QByteArray FtpSession::Private::urlFor(const QString& serverPath) const
{
    // libcurl names the path after the host's slash to the server as it stands: "ftp://h//a/b"
    // stores "/a/b", "ftp://h/a/b" stores "a/b" in the server's current directory.
    return baseUrl + QUrl::toPercentEncoding(serverPath, "/");
}

bool FtpSession::AcquireLibrary()
{
    const std::lock_guard lock(g_libraryMutex);
    if (g_libraryUsers == 0 && curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return false;
    ++g_libraryUsers;
    return true;
}

void FtpSession::ReleaseLibrary()
{
    const std::lock_guard lock(g_libraryMutex);
    if (--g_libraryUsers == 0)
        curl_global_cleanup();
}

void FtpSession::AbortAll()
{
    const std::lock_guard lock(g_sessionsMutex);
    for (std::atomic<bool>* aborted : g_abortFlags)
        *aborted = true;
}

FtpSession::FtpSession() : d(std::make_unique<Private>())
{
    d->handle = curl_easy_init();
    if (!d->handle)
        throw std::runtime_error("libcurl could not create a transfer handle");
    d->set(CURLOPT_NOSIGNAL, 1L);
    d->set(CURLOPT_PROTOCOLS_STR, "ftp");
    d->set(CURLOPT_FTPPORT, "-"); // active mode, on the address of the control connection
    d->set(CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    d->set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    d->set(CURLOPT_SERVER_RESPONSE_TIMEOUT, kReplyTimeoutSeconds);
    d->set(CURLOPT_ACCEPTTIMEOUT_MS, kAcceptTimeoutMs);
    d->set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    d->set(CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
    // The conversation with the server reaches OnDebug only while verbose is on; nothing is printed.
    d->set(CURLOPT_DEBUGFUNCTION, &Private::OnDebug);
    d->set(CURLOPT_DEBUGDATA, static_cast<void*>(d.get()));
    d->set(CURLOPT_VERBOSE, 1L);
    d->set(CURLOPT_XFERINFOFUNCTION, &Private::OnProgress);
    d->set(CURLOPT_XFERINFODATA, static_cast<void*>(d.get()));
    d->set(CURLOPT_NOPROGRESS, 0L);
    const std::lock_guard lock(g_sessionsMutex);
    g_abortFlags.insert(&d->aborted);
}

FtpSession::~FtpSession()
{
    const std::lock_guard lock(g_sessionsMutex);
    g_abortFlags.erase(&d->aborted);
}

FtpSession::Outcome FtpSession::Login(const QString& host, int port, const QString& user,
                                      const QString& password)
{
    Outcome outcome;
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(port);
    if (!url.isValid() || url.host().isEmpty() || port < 1 || port > 65535)
        return outcome;
    d->baseUrl = url.toString(QUrl::FullyEncoded).toUtf8() + '/';
    d->set(CURLOPT_USERNAME, user.toUtf8().constData());
    d->set(CURLOPT_PASSWORD, password.toUtf8().constData());
    d->prepare(d->baseUrl);
    d->set(CURLOPT_NOBODY, 1L);
    d->perform(outcome);
    return outcome;
}

QString FtpSession::EntryPath() const
{
    const char* path = nullptr;
    if (curl_easy_getinfo(d->handle, CURLINFO_FTP_ENTRY_PATH, &path) != CURLE_OK || !path)
        return {};
    return QString::fromUtf8(path);
}

FtpSession::Outcome FtpSession::Command(const QStringList& commands)
{
    Outcome outcome;
    if (!std::all_of(commands.begin(), commands.end(), FitsOnOneLine))
        return outcome;
    // A leading "*" keeps libcurl going, and the connection open, when the server refuses a
    // command; the replies below say how each one went.
    curl_slist* list = nullptr;
    for (const QString& command : commands) {
        curl_slist* longer = curl_slist_append(list, ('*' + command.toUtf8()).constData());
        if (!longer) {
            curl_slist_free_all(list);
            throw std::runtime_error("out of memory");
        }
        list = longer;
    }
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> owned(list, &curl_slist_free_all);
    d->prepare(d->baseUrl);
    d->set(CURLOPT_NOBODY, 1L);
    d->set(CURLOPT_QUOTE, list);
    d->perform(outcome);
    d->set(CURLOPT_QUOTE, static_cast<curl_slist*>(nullptr));

    qsizetype searchFrom = 0;
    for (const QString& command : commands) {
        Reply reply;
        for (qsizetype i = searchFrom; i < d->transcript.size(); ++i) {
            if (d->transcript[i].command == command.toUtf8()) {
                if (!d->transcript[i].replies.isEmpty())
                    reply = d->transcript[i].replies.last();
                searchFrom = i + 1;
                break;
            }
        }
        outcome.replies.append(reply);
        if ((reply.code < 100 || reply.code >= 400) && outcome.ok) {
            outcome.ok = false;
            if (reply.code >= 400)
                outcome.refusal = reply;
        }
    }
    return outcome;
}

FtpSession::Outcome FtpSession::Store(const QString& localPath, const QString& serverPath, bool text)
{
    Outcome outcome;
    UploadSource source;
    source.text = text;
    source.file.setFileName(localPath);
    if (!FitsOnOneLine(serverPath) || !source.file.open(QIODevice::ReadOnly))
        return outcome;
    d->prepare(d->urlFor(serverPath));
    d->set(CURLOPT_UPLOAD, 1L);
    d->set(CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
    d->set(CURLOPT_READFUNCTION, &ReadUpload);
    d->set(CURLOPT_READDATA, static_cast<void*>(&source));
    if (!text)
        d->set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(source.file.size()));
    d->perform(outcome);
    outcome.ok = outcome.ok && !source.failed;
    return outcome;
}

FtpSession::Outcome FtpSession::Retrieve(const QString& serverPath, const QString& localPath, bool text)
{
    Outcome outcome;
    QSaveFile target(localPath);
    if (!FitsOnOneLine(serverPath) || !target.open(QIODevice::WriteOnly))
        return outcome;
    d->prepare(d->urlFor(serverPath));
    d->set(CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
    d->set(CURLOPT_WRITEFUNCTION, &WriteDownload);
    d->set(CURLOPT_WRITEDATA, static_cast<void*>(&target));
    if (!d->perform(outcome)) {
        target.cancelWriting();
        return outcome;
    }
    outcome.ok = target.commit();
    return outcome;
}
