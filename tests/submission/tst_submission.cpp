// The submission settings file and the Submit Lesson Plan button, end to end against a real FTP
// server on loopback.

#include "FtpTestServer.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "WordFixtures.h"
#include "app/frmMain.h"
#include "export/SubmissionSettings.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

// The length of 41 is given so the NUL and the bytes after it are kept. With CR LF, a bare LF and
// a NUL inside, a byte-for-byte match shows the upload changed nothing, line ends included.
const QByteArray kPlan("Monday: fractions\r\nTuesday: decimals\n\0end", 41);

// Writes first, then sets the mode. The default owner read and write keeps others out, so the
// reader reports the file as not readable by others.
bool WriteSettings(const QString& path, const QByteArray& content,
                   QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    return WriteWholeFile(path, content) && QFile::setPermissions(path, permissions);
}

} // namespace

class TestSubmission : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void settingsAsWritten_data();
    void settingsAsWritten();
    void settingsProblems_data();
    void settingsProblems();
    void settingsReadableByOthers();
    void serverPathAndHost();

    void submitUploadsTheFileAndShowsNothing();
    void submitUploadsTheOpenWeeksDocumentBuiltAfresh();
    void submitWithoutUsableSettingsConnectsNowhere_data();
    void submitWithoutUsableSettingsConnectsNowhere();
    void submitShowsTheErrorWithoutThePassword_data();
    void submitShowsTheErrorWithoutThePassword();
    void submitWarnsWhenOthersCanReadTheSettings();
    void submitSurvivesTheWindowClosing();

private:
    QByteArray settingsFor(const QString& directory, const QString& password) const;
    // The server lives through all the tests, so this is a running total; callers compare it with
    // a count taken earlier.
    int logins() const { return int(m_server.events().count(QStringLiteral("login teacher"))); }
    // A real mouse click, so the button's own signal path runs.
    static void clickSubmit(frmMain& window) { QTest::mouseClick(window.cmdSubmit, Qt::LeftButton); }

    // One FTP server for the whole run, started in initTestCase; its home is emptied before each
    // test.
    FtpTestServer m_server;
};

void TestSubmission::initTestCase()
{
    QVERIFY(m_server.start());
}

void TestSubmission::init()
{
    // Each test gets the same server tree, so a file left by an earlier test cannot satisfy a
    // later check.
    m_server.clearHome();
    QVERIFY(QDir(m_server.home()).mkpath(QStringLiteral("plans/incoming")));
}

QByteArray TestSubmission::settingsFor(const QString& directory, const QString& password) const
{
    // Points at the test server on loopback. There is no upload key, so upload takes its default.
    return QStringLiteral("[submission]\nhost = 127.0.0.1\nport = %1\nuser = %2\npassword = %3\ndirectory = %4\n")
        .arg(m_server.port())
        .arg(m_server.user(), password, directory)
        .toUtf8();
}

void TestSubmission::settingsAsWritten_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected"); // host, port, user, password, directory, upload
    QTest::newRow("all keys") << QByteArray("[submission]\nhost = ftp.school.example\nport = 2121\nuser = teacher\n"
                                            "password = s3cret\ndirectory = /plans/\nupload = plan.txt\n")
                              << QStringList{"ftp.school.example", "2121", "teacher", "s3cret", "/plans/", "plan.txt"};
    // Comment signs count only at the start of a line, so the password p;#=x keeps them. Keys and
    // group names match in any case and only the [submission] group is read. Port defaults to 21
    // and upload to test.txt, a CR before the LF is dropped, and backslashes stay as typed.
    QTest::newRow("defaults, other groups, comments, any case")
        << QByteArray("; upload settings\n[other]\nhost = wrong\n\n[Submission]\n# the school's server\nHOST=10.0.0.5\n"
                      "User = t\nPassword = p;#=x\nDirectory = \\plans\\\r\n[after]\nuser = wrong\n")
        << QStringList{"10.0.0.5", "21", "t", "p;#=x", "\\plans\\", "test.txt"};
    // The quotes are removed and the blanks inside them stay.
    QTest::newRow("quoted password keeps its spaces")
        << QByteArray("[submission]\nhost = h\nuser = u\npassword = \" two words \"\ndirectory = /\nupload = week\n")
        << QStringList{"h", "21", "u", " two words ", "/", "week"};
}

void TestSubmission::settingsAsWritten()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    TestEnvironment env;
    QVERIFY(WriteSettings(env.path(QStringLiteral("submission.ini")), content));
    const SubmissionSettingsFile read = ReadSubmissionSettings(env.path(QStringLiteral("submission.ini")));
    // If reading fails, the problem text becomes the failure message.
    QVERIFY2(read.settings, qPrintable(read.problem));
    QCOMPARE(read.problem, QString());
    const SubmissionSettings& s = *read.settings;
    // The port is compared as text so all six fields fit one list.
    QCOMPARE((QStringList{s.host, QString::number(s.port), s.user, s.password, s.directory, s.upload}), expected);
}

void TestSubmission::settingsProblems_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no group") << QByteArray("host = h\n[other]\nuser = u\n") << "has no [submission] group";
    // An empty value counts as missing, and the problem lists the missing keys in the order host,
    // user, password, directory.
    QTest::newRow("keys missing or empty") << QByteArray("[submission]\nhost = h\npassword =\n")
                                           << "is missing user, password, directory.";
    QTest::newRow("empty group") << QByteArray("[submission]\n") << "is missing host, user, password, directory.";
    const QByteArray complete("[submission]\nhost = h\nuser = u\npassword = p\ndirectory = /\n");
    // complete has every required key, so the one added line alone causes the problem, and the
    // problem only has to name that setting.
    QTest::newRow("port 0") << complete + "port = 0\n" << "port";
    QTest::newRow("port too large") << complete + "port = 65536\n" << "port";
    QTest::newRow("port not a number") << complete + "port = ftp\n" << "port";
    // upload must be a bare file name: no folder part, not .. and not empty.
    QTest::newRow("upload into a folder") << complete + "upload = sub/plan.txt\n" << "upload setting";
    QTest::newRow("upload out of the folder") << complete + "upload = ..\n" << "upload setting";
    QTest::newRow("upload empty") << complete + "upload =\n" << "upload setting";
    QTest::newRow("not a setting") << QByteArray("[submission]\nhost = h\nuser u\n") << "Line 3 of";
}

void TestSubmission::settingsProblems()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("submission.ini"));
    QVERIFY(WriteSettings(path, content));
    const SubmissionSettingsFile read = ReadSubmissionSettings(path);
    QVERIFY(!read.settings);
    QVERIFY2(read.problem.contains(problem), qPrintable(read.problem));
    // Every problem names the file's full path.
    QVERIFY(read.problem.contains(path));
}

void TestSubmission::settingsReadableByOthers()
{
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("submission.ini"));
    // A file that does not exist is not counted as readable by others, and its problem says that
    // it does not exist.
    QVERIFY(!ReadSubmissionSettings(path).readableByOthers);
    QVERIFY(ReadSubmissionSettings(path).problem.contains(QStringLiteral("does not exist")));
    const QByteArray content = settingsFor(QStringLiteral("/"), QStringLiteral("p"));
    QVERIFY(WriteSettings(path, content, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(!ReadSubmissionSettings(path).readableByOthers);
    // Group read alone, or other read alone, is enough to mark the file readable by others.
    QVERIFY(WriteSettings(path, content, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(ReadSubmissionSettings(path).readableByOthers);
    QVERIFY(WriteSettings(path, content, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    QVERIFY(ReadSubmissionSettings(path).readableByOthers);
}

void TestSubmission::serverPathAndHost()
{
    SubmissionSettings settings;
    settings.host = QStringLiteral("10.0.0.5");
    settings.directory = QStringLiteral("/plans/");
    // Host and port are joined with a colon, and the port is 21 when not set.
    QCOMPARE(settings.FtpHost(), QStringLiteral("10.0.0.5:21"));
    QCOMPARE(settings.ServerPath(QStringLiteral("test.txt")), QStringLiteral("/plans/test.txt"));
    // Backslashes become slashes, and a slash is added between directory and file name when the
    // directory has no trailing one.
    settings.directory = QStringLiteral("\\plans\\week");
    QCOMPARE(settings.ServerPath(QStringLiteral("test.txt")), QStringLiteral("/plans/week/test.txt"));
    settings.host = QStringLiteral("::1");
    settings.port = 2121;
    // An IPv6 address goes in brackets so its colons cannot be taken for the port separator.
    QCOMPARE(settings.FtpHost(), QStringLiteral("[::1]:2121"));
}

void TestSubmission::submitUploadsTheFileAndShowsNothing()
{
    TestEnvironment env;
    QVERIFY(WriteSettings(env.path(QStringLiteral("submission.ini")),
                          settingsFor(QStringLiteral("/plans/incoming/"), m_server.password())));
    QVERIFY(WriteWholeFile(env.path(QStringLiteral("test.txt")), kPlan));
    const int before = logins();
    frmMain window;
    window.show();
    clickSubmit(window);
    // Disabled while the transfer runs, enabled again when it is done.
    QVERIFY(!window.cmdSubmit->isEnabled());
    // The button coming back marks the end of the transfer; 30 s covers the loopback FTP exchange.
    QTRY_VERIFY_WITH_TIMEOUT(window.cmdSubmit->isEnabled(), 30000);
    // The default upload, test.txt, arrives in the configured directory byte for byte.
    QCOMPARE(ReadWholeFile(m_server.onDisk(QStringLiteral("plans/incoming/test.txt"))), kPlan);
    // A successful submit shows no message box at all.
    QCOMPARE(env.messages().records().size(), 0);
    // Exactly one login, so the transfer connected only once.
    QCOMPARE(logins() - before, 1);
    // QTRY because the logout may be recorded after the button comes back.
    QTRY_COMPARE(m_server.events().last(), QStringLiteral("logout teacher"));
}

void TestSubmission::submitUploadsTheOpenWeeksDocumentBuiltAfresh()
{
    TestEnvironment env;
    PrepareWordFolder(env);
    QVERIFY(WriteSettings(env.path(QStringLiteral("submission.ini")),
                          settingsFor(QStringLiteral("/plans/incoming/"), m_server.password()) + "upload = week\n"));
    // A document left from an earlier build is not what goes.
    QVERIFY(WriteWholeFile(env.path(QStringLiteral("~9-17-2001.doc")), "stale"));
    frmMain window;
    // A small grid whose lesson text in row 1 has to appear in the uploaded document.
    window.MSFlexGrid1->SetRows(6);
    window.MSFlexGrid1->SetCols(2);
    window.MSFlexGrid1->SetTextMatrix(0, 1, QStringLiteral("Math\r\n8:00"));
    window.MSFlexGrid1->SetTextMatrix(1, 1, QStringLiteral("Fractions, page 12"));
    // The local document for week 9-17-2001 is ~9-17-2001.doc; the server copy is named without
    // the tilde.
    window.WeekOpened(QStringLiteral("9-17-2001"));
    clickSubmit(window);
    QTRY_VERIFY_WITH_TIMEOUT(window.cmdSubmit->isEnabled(), 30000);
    QCOMPARE(env.messages().records().size(), 0);
    const QByteArray uploaded = ReadWholeFile(m_server.onDisk(QStringLiteral("plans/incoming/9-17-2001.doc")));
    // The upload equals the local document after the submit and starts as RTF with the lesson
    // text, so it is the new build, not the stale bytes written above.
    QCOMPARE(uploaded, ReadWholeFile(env.path(QStringLiteral("~9-17-2001.doc"))));
    QVERIFY(uploaded.startsWith("{\\rtf"));
    QVERIFY(uploaded.contains("Fractions, page 12"));
}

void TestSubmission::submitWithoutUsableSettingsConnectsNowhere_data()
{
    QTest::addColumn<QByteArray>("settings"); // empty: no settings file
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QStringList>("said");
    // In the first two rows test.txt exists, so only the settings can stop the submit.
    QTest::newRow("no settings file") << QByteArray() << true << QStringList{"submission.ini", "does not exist"};
    QTest::newRow("incomplete") << QByteArray("[submission]\nhost = 127.0.0.1\nuser = teacher\n") << true
                                << QStringList{"submission.ini", "is missing password, directory"};
    QTest::newRow("no file to upload") << QByteArray("[submission]\nhost = 127.0.0.1\nuser = u\npassword = p\n"
                                                     "directory = /\nupload = plan.txt\n")
                                       << false << QStringList{"plan.txt", "does not exist"};
    // upload = week with no week opened stops before any connection.
    QTest::newRow("week, but none open") << QByteArray("[submission]\nhost = 127.0.0.1\nuser = u\npassword = p\n"
                                                       "directory = /\nupload = week\n")
                                         << false << QStringList{"No week is open"};
}

void TestSubmission::submitWithoutUsableSettingsConnectsNowhere()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, withFile);
    QFETCH(QStringList, said);
    TestEnvironment env;
    if (!settings.isEmpty())
        QVERIFY(WriteSettings(env.path(QStringLiteral("submission.ini")), settings));
    if (withFile)
        QVERIFY(WriteWholeFile(env.path(QStringLiteral("test.txt")), kPlan));
    const int eventsBefore = int(m_server.events().size());
    frmMain window;
    clickSubmit(window);
    // Checked straight after the click with no wait: these problems are found before any transfer
    // and shown as one exclamation box.
    QCOMPARE(env.messages().records().size(), 1);
    const platform::MsgBoxSink::Record& message = env.messages().records().first();
    for (const QString& words : said)
        QVERIFY2(message.text.contains(words), qPrintable(message.text));
    QCOMPARE(message.style, int(platform::vbExclamation));
    // The button stays enabled and the server records no new event, so nothing connected.
    QVERIFY(window.cmdSubmit->isEnabled());
    QCOMPARE(m_server.events().size(), eventsBefore);
}

void TestSubmission::submitShowsTheErrorWithoutThePassword_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<QStringList>("said");
    // The message must contain each listed piece: error numbers, source, description and, for the
    // login, the server's 530 reply.
    QTest::newRow("wrong password") << "/plans/incoming/" << false
                                    << QStringList{"-2147219503", "800407D1", "XFTP::Connect", "Cannot Connect to", "530"};
    QTest::newRow("missing directory") << "/plans/missing/" << true
                                       << QStringList{"-2147219502", "XFTP::Directory[Let]",
                                                      "Cannot Change Directory to /plans/missing/."};
}

void TestSubmission::submitShowsTheErrorWithoutThePassword()
{
    QFETCH(QString, directory);
    QFETCH(bool, rightPassword);
    QFETCH(QStringList, said);
    TestEnvironment env;
    // The wrong password is the right one with a prefix, and it is the text that the message and
    // title checks look for.
    const QString password = rightPassword ? m_server.password() : QStringLiteral("Wrong-%1").arg(m_server.password());
    QVERIFY(WriteSettings(env.path(QStringLiteral("submission.ini")), settingsFor(directory, password)));
    QVERIFY(WriteWholeFile(env.path(QStringLiteral("test.txt")), kPlan));
    frmMain window;
    clickSubmit(window);
    QTRY_VERIFY_WITH_TIMEOUT(window.cmdSubmit->isEnabled(), 30000);
    QCOMPARE(env.messages().records().size(), 1);
    const platform::MsgBoxSink::Record& message = env.messages().records().first();
    for (const QString& words : said)
        QVERIFY2(message.text.contains(words), qPrintable(message.text));
    QCOMPARE(message.style, int(platform::vbCritical));
    // Neither the text nor the title of the box may contain the password in use.
    QVERIFY(!message.text.contains(password));
    QVERIFY(!message.title.contains(password));
    // No test.txt reached the server's home folder.
    QVERIFY(QDir(m_server.home()).entryList({QStringLiteral("test.txt")}, QDir::Files).isEmpty());
}

void TestSubmission::submitWarnsWhenOthersCanReadTheSettings()
{
    TestEnvironment env;
    // Group and others may read the file, which raises the warning.
    QVERIFY(WriteSettings(env.path(QStringLiteral("submission.ini")),
                          settingsFor(QStringLiteral("/plans/incoming"), m_server.password()),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(WriteWholeFile(env.path(QStringLiteral("test.txt")), kPlan));
    frmMain window;
    clickSubmit(window);
    // The warning shows at once on the click, before the transfer ends.
    QCOMPARE(env.messages().records().size(), 1);
    // The warning gives the chmod command to run and leaves the password out.
    QVERIFY(env.messages().records().first().text.contains(QStringLiteral("chmod 600 submission.ini")));
    QVERIFY(!env.messages().records().first().text.contains(m_server.password()));
    // The warning does not stop the submission.
    QTRY_VERIFY_WITH_TIMEOUT(window.cmdSubmit->isEnabled(), 30000);
    QCOMPARE(ReadWholeFile(m_server.onDisk(QStringLiteral("plans/incoming/test.txt"))), kPlan);
    // Still one message, so the successful upload added none.
    QCOMPARE(env.messages().records().size(), 1);
}

void TestSubmission::submitSurvivesTheWindowClosing()
{
    TestEnvironment env;
    QVERIFY(WriteSettings(env.path(QStringLiteral("submission.ini")),
                          settingsFor(QStringLiteral("/plans/missing"), m_server.password())));
    QVERIFY(WriteWholeFile(env.path(QStringLiteral("test.txt")), kPlan));
    const int before = logins();
    auto* window = new frmMain;
    clickSubmit(*window);
    // The window goes right after the click while the transfer is still under way.
    delete window;
    // The transfer goes on to its failure; its message has no window left to go to.
    QTRY_COMPARE_WITH_TIMEOUT(logins() - before, 1, 30000);
    QTRY_COMPARE(m_server.events().last(), QStringLiteral("logout teacher"));
    // A short wait lets a late message box be recorded before the count is checked.
    QTest::qWait(50);
    QCOMPARE(env.messages().records().size(), 0);
}

// QTEST_MAIN sets up a full application, which frmMain's widgets need.
QTEST_MAIN(TestSubmission)
#include "tst_submission.moc"
