// The FTP client against a real FTP server on loopback; every transfer is checked on the
// server's disk.

#include "FtpTestServer.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "export/Submission.h"
#include "export/cFTP.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <functional>
#include <unistd.h>

using Call = std::function<void(cFTP&)>;
using Getter = std::function<QString(const cFTP&)>;
// Registers the two function types with Qt's meta-type system so they can serve as QTest data
// columns and be read back with QFETCH.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Getter)

namespace {

int Number(int offset)
{
    // Turns an offset such as 2001 into the number the client raises. The wrong-password test pins
    // Number(2001) to -2147219503, so a change in the base shows up there.
    return ftp::ErrorNumber(offset);
}

// Runs action, which must raise; returns what it raised.
ftp::Error Raised(const std::function<void()>& action)
{
    // Only ftp::Error is caught; any other exception propagates out of the test.
    try {
        action();
    } catch (const ftp::Error& error) {
        return error;
    }
    // If nothing is raised, it returns number 0 with "nothing raised". A test expecting a real
    // error number then fails on the comparison instead of passing silently.
    return ftp::Error(0, QStringLiteral("nothing raised"), QString());
}

} // namespace

class TestFtp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void connectLogsInOnceForEveryLaterCall();
    void connectWithOnlyTheHostKeepsUserAndPassword();
    void wrongPasswordRaisesWithTheServersReply();
    void unreachableOrMalformedHost_data();
    void unreachableOrMalformedHost();
    void noHost();
    void connectingTwice();
    void disconnectForgetsTheLogin();

    void directoryChangesTheServersCurrentDirectory_data();
    void directoryChangesTheServersCurrentDirectory();
    void emptyDirectoryChangesNothing();
    void missingDirectoryKeepsTheConnection();

    void putFile_data();
    void putFile();
    void putFileFailures();
    void getFile_data();
    void getFile();
    void getFileFailureKeepsTheLocalFile();
    void renameFile();
    void deleteFile();
    void namesCannotSmuggleCommands();

    void needsAConnection_data();
    void needsAConnection();
    void loginPropertiesAreFixedWhileConnected_data();
    void loginPropertiesAreFixedWhileConnected();

    void abortStopsASubmissionWaitingForTheServer();
    void nothingPrintsThePassword();

private:
    // A QVERIFY in this helper returns only from the helper, not from the calling test.
    void connect(cFTP& client) { QVERIFY(client.Connect(m_server.host(), m_server.user(), m_server.password())); }
    QString local(const QString& name) const { return m_local.path() + QLatin1Char('/') + name; }
    // Counts "login teacher" entries in the server's event log. Tests take a count first and
    // compare the difference, so logins from earlier tests don't affect the result.
    int logins() const { return int(m_server.events().count(QStringLiteral("login teacher"))); }

    // Started once for the whole class in initTestCase; its home folder is emptied before every
    // test by init.
    FtpTestServer m_server;
    // Local files for upload and download. This folder is not cleared between tests, so each test
    // writes the files it needs.
    QTemporaryDir m_local;
};

void TestFtp::initTestCase()
{
    // If the server cannot start, QtTest skips every test function.
    QVERIFY(m_server.start());
}

void TestFtp::init()
{
    m_server.clearHome();
}

void TestFtp::connectLogsInOnceForEveryLaterCall()
{
    const int before = logins();
    cFTP client;
    QVERIFY(!client.Connected());
    connect(client);
    QVERIFY(client.Connected());
    QCOMPARE(client.Host(), m_server.host());

    // The folder is made directly on the server's disk, not over FTP.
    QVERIFY(QDir(m_server.home()).mkpath(QStringLiteral("plans")));
    QVERIFY(WriteWholeFile(local(QStringLiteral("week.txt")), "Monday: fractions\n"));
    client.setDirectory(QStringLiteral("plans"));
    QVERIFY(client.PutFile(local(QStringLiteral("week.txt")), QStringLiteral("week.txt")));
    QVERIFY(client.GetFile(QStringLiteral("week.txt"), local(QStringLiteral("back.txt"))));
    QVERIFY(client.RenameFile(QStringLiteral("week.txt"), QStringLiteral("renamed.txt")));
    QVERIFY(client.DeleteFile(QStringLiteral("renamed.txt")));
    QVERIFY(client.Disconnect());

    // Six operations after Connect, and one login: the client keeps a single session rather than
    // logging in per call.
    QCOMPARE(logins() - before, 1);
    // The server notes the logout once it has read the QUIT.
    QTRY_COMPARE(m_server.events().last(), QStringLiteral("logout teacher"));
}

void TestFtp::connectWithOnlyTheHostKeepsUserAndPassword()
{
    cFTP client;
    client.setUser(m_server.user());
    client.setPassword(m_server.password());
    // Connect given only a host uses the user and password set beforehand and leaves them as they
    // were.
    QVERIFY(client.Connect(m_server.host()));
    QCOMPARE(client.User(), m_server.user());
    QCOMPARE(client.Password(), m_server.password());
}

void TestFtp::wrongPasswordRaisesWithTheServersReply()
{
    cFTP client;
    const QString wrong = QStringLiteral("not-%1").arg(m_server.password());
    const ftp::Error error = Raised([&] { client.Connect(m_server.host(), m_server.user(), wrong); });
    QCOMPARE(error.number(), Number(2001));
    QCOMPARE(error.number(), -2147219503);
    QCOMPARE(error.source(), QStringLiteral("XFTP::Connect"));
    // After the fixed text come a blank line and then the server's reply, which starts with 530.
    const QString expectedStart =
        QStringLiteral("Cannot Connect to %1 using User and Password Parameters\r\n\r\n530 ").arg(m_server.host());
    QVERIFY2(error.description().startsWith(expectedStart), qPrintable(error.description()));
    // The wrong password appears neither in the description nor in what().
    QVERIFY(!error.description().contains(wrong));
    QVERIFY(!QString::fromStdString(error.what()).contains(wrong));
    // Not connected, and the arguments stay stored.
    QVERIFY(!client.Connected());
    QCOMPARE(client.Host(), m_server.host());
    // A failed Connect still stores the host and password it was given.
    QCOMPARE(client.Password(), wrong);
    // The server logs the refusal after it has replied: wait for it rather than race it.
    QTRY_VERIFY(m_server.events().contains(QStringLiteral("login-failed teacher")));
}

void TestFtp::unreachableOrMalformedHost_data()
{
    QTest::addColumn<QString>("host");
    // A port that was just free: nothing listens there.
    QTcpServer probe;
    // Listens on a port the system picks, then closes it, so the first row aims at a port where
    // nothing listens.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 freePort = probe.serverPort();
    probe.close();
    QTest::newRow("nothing listening") << QStringLiteral("127.0.0.1:%1").arg(freePort);
    QTest::newRow("port 0") << QStringLiteral("127.0.0.1:0");
    // 70000 is above the largest TCP port, 65535.
    QTest::newRow("port too large") << QStringLiteral("127.0.0.1:70000");
    QTest::newRow("port not a number") << QStringLiteral("127.0.0.1:ftp");
    QTest::newRow("empty port") << QStringLiteral("127.0.0.1:");
    QTest::newRow("unclosed bracket") << QStringLiteral("[::1:21");
    QTest::newRow("path in host") << QStringLiteral("127.0.0.1/etc");
}

void TestFtp::unreachableOrMalformedHost()
{
    QFETCH(QString, host);
    cFTP client;
    const ftp::Error error = Raised([&] { client.Connect(host, m_server.user(), m_server.password()); });
    // Every bad host, whether unreachable or malformed, raises the same number and source as a
    // refused login.
    QCOMPARE(error.number(), Number(2001));
    QCOMPARE(error.source(), QStringLiteral("XFTP::Connect"));
    // No reply from a server: the description ends in a bare line break.
    QCOMPARE(error.description(),
             QStringLiteral("Cannot Connect to %1 using User and Password Parameters\r\n").arg(host));
    QVERIFY(!client.Connected());
}

void TestFtp::noHost()
{
    cFTP client;
    const ftp::Error error = Raised([&] { client.Connect(QString(), m_server.user(), m_server.password()); });
    // An empty host fails before any connection attempt. Its source starts with cFTP, not XFTP.
    QCOMPARE(error.number(), Number(2007));
    QCOMPARE(error.source(), QStringLiteral("cFTP::Connect"));
    QCOMPARE(error.description(), QStringLiteral("No Host Address Specified!"));
    QVERIFY(!client.Connected());
}

void TestFtp::connectingTwice()
{
    const int before = logins();
    cFTP client;
    connect(client);
    // A second Connect on a connected client raises 2007 and leaves the first session alone; the
    // login count stays at 1.
    const ftp::Error error = Raised([&] { client.Connect(m_server.host(), m_server.user(), m_server.password()); });
    QCOMPARE(error.number(), Number(2007));
    QCOMPARE(error.source(), QStringLiteral("XFTP::Connect"));
    QCOMPARE(error.description(), QStringLiteral("You are already connected to FTP Server ") + m_server.host());
    QVERIFY(client.Connected());
    QCOMPARE(logins() - before, 1);
}

void TestFtp::disconnectForgetsTheLogin()
{
    QVERIFY(QDir(m_server.home()).mkpath(QStringLiteral("plans")));
    cFTP client;
    connect(client);
    client.setDirectory(QStringLiteral("plans"));
    QVERIFY(client.Disconnect());
    QVERIFY(!client.Connected());
    // Disconnect clears the host, user, password and directory.
    QCOMPARE(client.Host(), QString());
    QCOMPARE(client.User(), QString());
    QCOMPARE(client.Password(), QString());
    QCOMPARE(client.Directory(), QString());
    // The object connects again, and a relative name is back in the login folder.
    connect(client);
    QVERIFY(WriteWholeFile(local(QStringLiteral("a.txt")), "a"));
    // The relative name lands in the home root, not in plans, so the new session starts in the
    // login folder.
    QVERIFY(client.PutFile(local(QStringLiteral("a.txt")), QStringLiteral("a.txt")));
    QVERIFY(QFile::exists(m_server.onDisk(QStringLiteral("a.txt"))));
}

void TestFtp::directoryChangesTheServersCurrentDirectory_data()
{
    QTest::addColumn<QString>("directory");
    // All four spellings must reach plans/week1. Backslashes are treated as slashes, and a
    // trailing separator or a ".." step makes no difference.
    QTest::newRow("absolute, backslashes") << QStringLiteral("\\plans\\week1\\");
    QTest::newRow("relative, backslashes") << QStringLiteral("plans\\week1");
    QTest::newRow("absolute, slashes") << QStringLiteral("/plans/week1/");
    QTest::newRow("one level at a time") << QStringLiteral("plans/../plans/week1");
}

void TestFtp::directoryChangesTheServersCurrentDirectory()
{
    QFETCH(QString, directory);
    QVERIFY(QDir(m_server.home()).mkpath(QStringLiteral("plans/week1")));
    QVERIFY(WriteWholeFile(local(QStringLiteral("monday.txt")), "Monday"));
    cFTP client;
    connect(client);
    client.setDirectory(directory);
    // Directory() returns the string exactly as it was set, not a normalised form.
    QCOMPARE(client.Directory(), directory);
    QVERIFY(client.PutFile(local(QStringLiteral("monday.txt")), QStringLiteral("monday.txt")));
    QCOMPARE(ReadWholeFile(m_server.onDisk(QStringLiteral("plans/week1/monday.txt"))), QByteArray("Monday"));
    QVERIFY(!QFile::exists(m_server.onDisk(QStringLiteral("monday.txt"))));
}

void TestFtp::emptyDirectoryChangesNothing()
{
    QVERIFY(QDir(m_server.home()).mkpath(QStringLiteral("plans")));
    QVERIFY(WriteWholeFile(local(QStringLiteral("a.txt")), "a"));
    cFTP client;
    connect(client);
    client.setDirectory(QStringLiteral("plans"));
    // An empty value clears the property but sends nothing: the upload below still lands in plans.
    client.setDirectory(QString());
    QCOMPARE(client.Directory(), QString());
    QVERIFY(client.PutFile(local(QStringLiteral("a.txt")), QStringLiteral("a.txt")));
    QVERIFY(QFile::exists(m_server.onDisk(QStringLiteral("plans/a.txt"))));
}

void TestFtp::missingDirectoryKeepsTheConnection()
{
    QVERIFY(QDir(m_server.home()).mkpath(QStringLiteral("plans")));
    QVERIFY(WriteWholeFile(local(QStringLiteral("a.txt")), "a"));
    const int before = logins();
    cFTP client;
    connect(client);
    client.setDirectory(QStringLiteral("plans"));
    const ftp::Error error = Raised([&] { client.setDirectory(QStringLiteral("\\missing\\folder")); });
    // The description shows the path with slashes, although it was given with backslashes.
    QCOMPARE(error.number(), Number(2002));
    QCOMPARE(error.source(), QStringLiteral("XFTP::Directory[Let]"));
    QCOMPARE(error.description(),
             QStringLiteral("Cannot Change Directory to /missing/folder. It either doesn't exist, or is protected"));
    // Nothing changed: the property, the server's directory, the login.
    QCOMPARE(client.Directory(), QStringLiteral("plans"));
    QVERIFY(client.PutFile(local(QStringLiteral("a.txt")), QStringLiteral("a.txt")));
    QVERIFY(QFile::exists(m_server.onDisk(QStringLiteral("plans/a.txt"))));
    QCOMPARE(logins() - before, 1);
}

void TestFtp::putFile_data()
{
    // The row names give the transfer types: 0 unspecified, 1 text, 2 binary.
    QTest::addColumn<int>("transferType");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("onServer");
    // The length is passed explicitly so the bytes after the embedded \0 are kept. The \0, \xff
    // and \x80 bytes check that a binary transfer keeps every byte.
    const QByteArray mixed("line one\r\nline two\nbytes \0\xff\x80 end", 29);
    QTest::newRow("unspecified is binary") << 0 << mixed << mixed;
    QTest::newRow("binary") << 2 << mixed << mixed;
    // A text transfer sends every line end as CR LF; this server stores the bytes as they came.
    QTest::newRow("text") << 1 << QByteArray("one\r\ntwo\nthree\n") << QByteArray("one\r\ntwo\r\nthree\r\n");
    QTest::newRow("empty") << 2 << QByteArray() << QByteArray();
}

void TestFtp::putFile()
{
    QFETCH(int, transferType);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, onServer);
    QVERIFY(QDir(m_server.home()).mkpath(QStringLiteral("in")));
    QVERIFY(WriteWholeFile(local(QStringLiteral("plan.txt")), content));
    cFTP client;
    connect(client);
    // An absolute remote path uploads into /in without setting a directory first.
    QVERIFY(client.PutFile(local(QStringLiteral("plan.txt")), QStringLiteral("/in/plan.txt"), transferType));
    QCOMPARE(ReadWholeFile(m_server.onDisk(QStringLiteral("in/plan.txt"))), onServer);
    QVERIFY(QFile::exists(m_server.onDisk(QStringLiteral("in/plan.txt"))));
}

void TestFtp::putFileFailures()
{
    QVERIFY(WriteWholeFile(local(QStringLiteral("plan.txt")), "plan"));
    cFTP client;
    connect(client);

    // The local file is missing: no server reply, a bare line break.
    ftp::Error error = Raised([&] { client.PutFile(local(QStringLiteral("absent.txt")), QStringLiteral("x.txt")); });
    QCOMPARE(error.number(), Number(2003));
    QCOMPARE(error.source(), QStringLiteral("XFTP::PutFile"));
    QCOMPARE(error.description(), QStringLiteral("Couldn't Get File x.txt from Server\r\n"));

    // The server refuses (no such folder): its reply follows a blank line.
    error = Raised([&] { client.PutFile(local(QStringLiteral("plan.txt")), QStringLiteral("/nofolder/x.txt")); });
    QCOMPARE(error.number(), Number(2003));
    QCOMPARE(error.source(), QStringLiteral("XFTP::PutFile"));
    QVERIFY2(error.description().startsWith(QStringLiteral("Couldn't Get File /nofolder/x.txt from Server\r\n\r\n550 ")),
             qPrintable(error.description()));
    // A refused upload leaves the session connected.
    QVERIFY(client.Connected());
}

void TestFtp::getFile_data()
{
    QTest::addColumn<int>("transferType");
    QTest::addColumn<QByteArray>("onServer");
    QTest::addColumn<QByteArray>("fetched");
    const QByteArray mixed("line one\r\nline two\nbytes \0\xff\x80 end", 29);
    QTest::newRow("unspecified is binary") << 0 << mixed << mixed;
    QTest::newRow("binary") << 2 << mixed << mixed;
    // In text mode, a file with LF line ends comes back with the same bytes.
    QTest::newRow("text") << 1 << QByteArray("one\ntwo\n") << QByteArray("one\ntwo\n");
    QTest::newRow("empty") << 2 << QByteArray() << QByteArray();
}

void TestFtp::getFile()
{
    QFETCH(int, transferType);
    QFETCH(QByteArray, onServer);
    QFETCH(QByteArray, fetched);
    QVERIFY(QDir(m_server.home()).mkpath(QStringLiteral("out")));
    QVERIFY(WriteWholeFile(m_server.onDisk(QStringLiteral("out/plan.txt")), onServer));
    // An existing local file is replaced.
    QVERIFY(WriteWholeFile(local(QStringLiteral("plan.txt")), "older and longer local content"));
    cFTP client;
    connect(client);
    client.setDirectory(QStringLiteral("/out"));
    QVERIFY(client.GetFile(QStringLiteral("plan.txt"), local(QStringLiteral("plan.txt")), transferType));
    QCOMPARE(ReadWholeFile(local(QStringLiteral("plan.txt"))), fetched);
}

void TestFtp::getFileFailureKeepsTheLocalFile()
{
    QVERIFY(WriteWholeFile(local(QStringLiteral("plan.txt")), "mine"));
    cFTP client;
    connect(client);
    const ftp::Error error =
        Raised([&] { client.GetFile(QStringLiteral("absent.txt"), local(QStringLiteral("plan.txt"))); });
    // The description has no server reply appended, unlike the refused upload.
    QCOMPARE(error.number(), Number(2006));
    QCOMPARE(error.source(), QStringLiteral("XFTP::GetFile"));
    QCOMPARE(error.description(), QStringLiteral("Couldn't Get File absent.txt from Server"));
    // A failed download leaves an existing local file untouched.
    QCOMPARE(ReadWholeFile(local(QStringLiteral("plan.txt"))), QByteArray("mine"));
}

void TestFtp::renameFile()
{
    QVERIFY(QDir(m_server.home()).mkpath(QStringLiteral("plans")));
    QVERIFY(WriteWholeFile(m_server.onDisk(QStringLiteral("plans/draft.txt")), "draft"));
    cFTP client;
    connect(client);
    client.setDirectory(QStringLiteral("plans"));
    // A target starting with "/" moves the file out of plans into the home root.
    QVERIFY(client.RenameFile(QStringLiteral("draft.txt"), QStringLiteral("/final.txt")));
    QVERIFY(!QFile::exists(m_server.onDisk(QStringLiteral("plans/draft.txt"))));
    QCOMPARE(ReadWholeFile(m_server.onDisk(QStringLiteral("final.txt"))), QByteArray("draft"));

    // Renaming the file that was just moved away fails with the server's 550 reply appended.
    const ftp::Error error = Raised([&] { client.RenameFile(QStringLiteral("draft.txt"), QStringLiteral("b.txt")); });
    QCOMPARE(error.number(), Number(2003));
    QCOMPARE(error.source(), QStringLiteral("XFTP::RenameFile"));
    QVERIFY2(error.description().startsWith(QStringLiteral("Couldn't Rename File draft.txt\r\n\r\n550 ")),
             qPrintable(error.description()));
    QVERIFY(!QFile::exists(m_server.onDisk(QStringLiteral("plans/b.txt"))));
}

void TestFtp::deleteFile()
{
    QVERIFY(WriteWholeFile(m_server.onDisk(QStringLiteral("old.txt")), "old"));
    QVERIFY(WriteWholeFile(m_server.onDisk(QStringLiteral("keep.txt")), "keep"));
    cFTP client;
    connect(client);
    QVERIFY(client.DeleteFile(QStringLiteral("old.txt")));
    QVERIFY(!QFile::exists(m_server.onDisk(QStringLiteral("old.txt"))));
    QVERIFY(QFile::exists(m_server.onDisk(QStringLiteral("keep.txt"))));

    // Deleting the same file a second time fails with a fixed description and no server reply.
    const ftp::Error error = Raised([&] { client.DeleteFile(QStringLiteral("old.txt")); });
    QCOMPARE(error.number(), Number(2004));
    QCOMPARE(error.source(), QStringLiteral("XFTP::DeleteFile"));
    QCOMPARE(error.description(), QStringLiteral("Couldn't Delete File old.txt from Server"));
}

void TestFtp::namesCannotSmuggleCommands()
{
    QVERIFY(WriteWholeFile(m_server.onDisk(QStringLiteral("keep.txt")), "keep"));
    QVERIFY(WriteWholeFile(local(QStringLiteral("a.txt")), "a"));
    cFTP client;
    connect(client);
    // A name carrying CR LF followed by a second FTP command.
    const QString smuggled = QStringLiteral("x.txt\r\nDELE keep.txt");
    // Each call raises its usual error number, and keep.txt still exists afterwards, so the DELE
    // after the line break was not carried out.
    QCOMPARE(Raised([&] { client.RenameFile(smuggled, QStringLiteral("y.txt")); }).number(), Number(2003));
    QCOMPARE(Raised([&] { client.DeleteFile(smuggled); }).number(), Number(2004));
    QCOMPARE(Raised([&] { client.PutFile(local(QStringLiteral("a.txt")), smuggled); }).number(), Number(2003));
    QCOMPARE(Raised([&] { client.GetFile(smuggled, local(QStringLiteral("b.txt"))); }).number(), Number(2006));
    QCOMPARE(Raised([&] { client.setDirectory(smuggled); }).number(), Number(2002));
    QVERIFY(QFile::exists(m_server.onDisk(QStringLiteral("keep.txt"))));
}

void TestFtp::needsAConnection_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<Call>("call");
    const QString a = QStringLiteral("a.txt");
    // Each row pairs a call with the source its error must name.
    QTest::newRow("Directory") << QStringLiteral("XFTP::Directory_Let")
                               << Call([](cFTP& c) { c.setDirectory(QStringLiteral("/")); });
    QTest::newRow("Disconnect") << QStringLiteral("XFTP::Disconnect")
                                << Call([](cFTP& c) { c.Disconnect(); });
    QTest::newRow("GetFile") << QStringLiteral("XFTP::GetFile")
                             << Call([a](cFTP& c) { c.GetFile(a, a); });
    QTest::newRow("PutFile") << QStringLiteral("XFTP::PutFile")
                             << Call([a](cFTP& c) { c.PutFile(a, a); });
    QTest::newRow("RenameFile") << QStringLiteral("XFTP::RenameFile")
                                << Call([a](cFTP& c) { c.RenameFile(a, a); });
    QTest::newRow("DeleteFile") << QStringLiteral("XFTP::DeleteFile")
                                << Call([a](cFTP& c) { c.DeleteFile(a); });
}

void TestFtp::needsAConnection()
{
    QFETCH(QString, source);
    QFETCH(Call, call);
    // Never connected, and connected once then disconnected.
    cFTP fresh;
    cFTP used;
    connect(used);
    QVERIFY(used.Disconnect());
    // Both a client that never connected and one that connected and then disconnected must raise
    // 2005 for each call.
    for (cFTP* client : {&fresh, &used}) {
        const ftp::Error error = Raised([&] { call(*client); });
        QCOMPARE(error.number(), Number(2005));
        QCOMPARE(error.source(), source);
        QCOMPARE(error.description(), QStringLiteral("Not Connected to FTP Site"));
    }
}

void TestFtp::loginPropertiesAreFixedWhileConnected_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<Call>("set");
    QTest::addColumn<Getter>("get");
    // Each row pairs a setter with its getter and the source the setter's error names.
    QTest::newRow("Host") << QStringLiteral("XFTP:Host_Let")
                          << Call([](cFTP& c) { c.setHost(QStringLiteral("other")); })
                          << Getter([](const cFTP& c) { return c.Host(); });
    QTest::newRow("User") << QStringLiteral("XFTP::User_Let")
                          << Call([](cFTP& c) { c.setUser(QStringLiteral("other")); })
                          << Getter([](const cFTP& c) { return c.User(); });
    QTest::newRow("Password") << QStringLiteral("XFTP::Password_Let")
                              << Call([](cFTP& c) { c.setPassword(QStringLiteral("other")); })
                              << Getter([](const cFTP& c) { return c.Password(); });
}

void TestFtp::loginPropertiesAreFixedWhileConnected()
{
    QFETCH(QString, source);
    QFETCH(Call, set);
    QFETCH(Getter, get);
    cFTP client;
    connect(client);
    const QString before = get(client);
    const ftp::Error error = Raised([&] { set(client); });
    // While connected, each setter raises 2007 and leaves the value unchanged.
    QCOMPARE(error.number(), Number(2007));
    QCOMPARE(error.source(), source);
    QCOMPARE(error.description(), QStringLiteral("You cannot change this property while connected to an FTP server"));
    QCOMPARE(get(client), before);
    // Once disconnected the property takes a value again.
    QVERIFY(client.Disconnect());
    set(client);
    QCOMPARE(get(client), QStringLiteral("other"));
}

void TestFtp::abortStopsASubmissionWaitingForTheServer()
{
    // A server that takes the connection and never greets: without the abort the login would
    // wait for the reply timeout.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    SubmissionSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    // The client is pointed at the silent listener instead of the FTP test server.
    settings.port = silent.serverPort();
    settings.user = m_server.user();
    settings.password = m_server.password();
    settings.directory = QStringLiteral("/");
    QVERIFY(WriteWholeFile(local(QStringLiteral("test.txt")), "plan"));
    int raised = 0;
    // SubmitFile blocks, so it runs on a worker thread. The main thread writes nothing to raised,
    // and reads it only after wait() returns, when the worker has finished.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        raised = Raised([&] { SubmitFile(settings, local(QStringLiteral("test.txt")), QStringLiteral("test.txt")); })
                     .number();
    }));
    worker->start();
    // Waiting for the connection ensures the abort arrives while the client waits for the
    // greeting, not before it has connected.
    QVERIFY(silent.waitForNewConnection(10000));
    AbortSubmissions();
    QVERIFY(worker->wait(10000));
    // An aborted submission raises the same number as a failed Connect.
    QCOMPARE(raised, Number(2001));
}

void TestFtp::nothingPrintsThePassword()
{
    // Everything the process writes to its standard output and error while it logs in (rightly
    // and wrongly) and works goes into a file.
    QTemporaryFile capture;
    QVERIFY(capture.open());
    // Flushing before redirecting keeps earlier buffered output out of the capture file.
    std::fflush(stdout);
    std::fflush(stderr);
    // Saves the original stdout and stderr so they can be restored afterwards.
    const int savedOut = dup(STDOUT_FILENO);
    const int savedErr = dup(STDERR_FILENO);
    // Points file descriptors 1 and 2 at the capture file, so output from any layer lands there.
    QVERIFY(dup2(capture.handle(), STDOUT_FILENO) >= 0 && dup2(capture.handle(), STDERR_FILENO) >= 0);
    {
        cFTP wrong;
        // The wrong password is "x" followed by the real one, so printing it would also put the
        // real password into the capture.
        Raised([&] { wrong.Connect(m_server.host(), m_server.user(), QStringLiteral("x") + m_server.password()); });
        cFTP client;
        client.Connect(m_server.host(), m_server.user(), m_server.password());
        WriteWholeFile(local(QStringLiteral("a.txt")), "a");
        client.PutFile(local(QStringLiteral("a.txt")), QStringLiteral("a.txt"));
        Raised([&] { client.setDirectory(QStringLiteral("missing")); });
    }
    // Flushes again before restoring, so everything buffered during the block reaches the capture
    // file.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    // The uploaded file shows that the block really logged in and transferred, so the empty check
    // below has output to search.
    QVERIFY(QFile::exists(m_server.onDisk(QStringLiteral("a.txt"))));
    QVERIFY(!ReadWholeFile(capture.fileName()).contains(m_server.password().toUtf8()));
}

// QTEST_GUILESS_MAIN uses a QCoreApplication, since these tests need networking but no widgets.
QTEST_GUILESS_MAIN(TestFtp)
#include "tst_ftp.moc"
