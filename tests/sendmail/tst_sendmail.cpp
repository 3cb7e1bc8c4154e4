// Email Week as real widgets talking to a real SMTP server on loopback: the dialog's opening rules,
// the exact bytes of a conversation, the server's refusals, broken and refused connections, and the
// attachment read back by an independent decoder from what the server received.
#include "ShownWindow.h"
#include "TestFiles.h"
#include "SmtpServer.h"
#include "TestEnvironment.h"
#include "WeekFixtures.h"
#include "app/ProgressWindow.h"
#include "app/frmMain.h"
#include "export/frmSendMail.h"
#include "export/mail/Winsock.h"
#include "platform/Registry.h"
#include "storage/dao/Dao.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>
#include <memory>

using platform::MsgBoxSink;

namespace {

// The open week; its document on disk is kDocumentName, with a leading "~".
const QString kWeek = QStringLiteral("9-17-2001");
const QString kDocumentName = QStringLiteral("~9-17-2001.doc");
// Milliseconds allowed for one full SMTP conversation to show its boxes.
constexpr int kConversationTimeout = 30000;

struct Teacher
{
    QString name;
    QString email;
    QString host;
};

void writeTeacher(const Teacher& teacher)
{
    // Appends a Teacher row to the current environment's settings database. School and grade are
    // fixed; name, address and SMTP host come from the argument.
    dao::Database database = dao::OpenDatabase(dao::SettingsDatabasePath());
    dao::Recordset record = database.OpenRecordset(QStringLiteral("Teacher"));
    record.AddNew();
    record.SetValue(QStringLiteral("teacher_name"), teacher.name);
    record.SetValue(QStringLiteral("school_name"), QStringLiteral("Hill School"));
    record.SetValue(QStringLiteral("grade"), QStringLiteral("4"));
    record.SetValue(QStringLiteral("teacher_email"), teacher.email);
    record.SetValue(QStringLiteral("smtp_host"), teacher.host);
    record.Update();
    record.Close();
    database.Close();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Fails the current test if the file cannot be opened or is written short.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What the independent decoder makes of the one uuencode block in a received message.
QByteArray decodeReport(const QString& message, const QString& expected)
{
    QProcess decoder;
    // Runs uudecode.py with --crlf on the stored message file and the expected document; the
    // trimmed stdout is the report that tests compare.
    decoder.start(TestEnvironment::systemPython(),
                  {TestEnvironment::supportPath(QStringLiteral("uudecode.py")), QStringLiteral("--crlf"), message,
                   expected});
    // A timeout or non-zero exit returns a text starting with "decoder failed:" followed by
    // stderr, which never equals an expected report.
    if (!decoder.waitForFinished(30000) || decoder.exitCode() != 0)
        return "decoder failed: " + decoder.readAllStandardError();
    return decoder.readAllStandardOutput().trimmed();
}

QString box(const MsgBoxSink::Record& record)
{
    // Formats a box as title|style|text, the form the expected strings use.
    return QStringLiteral("%1|%2|%3").arg(record.title).arg(record.style).arg(record.text);
}

// One Email Week dialog over a fresh program folder: the shipped settings database with a
// teacher record naming the server, the week document in place, and the open week 9-17-2001.
class Fixture
{
public:
    // The default document is the three bytes "abc". A null QByteArray leaves no document on disk,
    // while any non-null one is written, even an empty one.
    explicit Fixture(const QString& host, const QByteArray& document = "abc")
        : grid({{QString(), QStringLiteral("Math\r\n8:00")},
                {QStringLiteral("Mon"), QStringLiteral("Fractions")},
                {QStringLiteral("Tues"), QString()},
                {QStringLiteral("Wed"), QString()},
                {QStringLiteral("Thurs"), QString()},
                {QStringLiteral("Fri"), QStringLiteral("Test")}}),
          mainWindow(kWeek)
    {
        env.installShipped({QStringLiteral("Classes.mdb"), QStringLiteral("mail.avi")});
        // The sender address has surrounding blanks; normalConversation checks that SMTP commands
        // trim them and the From line keeps them.
        writeTeacher({QStringLiteral("Ann Teacher"), QStringLiteral("  ann@school.example "), host});
        if (!document.isNull())
            writeFile(env.path(kDocumentName), document);
    }

    frmSendMail& open()
    {
        // The dialog gets a factory for frmSplash, so tests can look for that window while a send
        // runs.
        dialog.reset(new frmSendMail(mainWindow, grid, [] { return std::make_unique<frmSplash>(); }));
        dialog->show();
        return *dialog;
    }

    // Fills in the recipient and the message and presses Send.
    void send(const QString& recipient = QStringLiteral("head@school.example"),
              const QString& message = QStringLiteral("Hi"))
    {
        dialog->txtRecipient->setText(recipient);
        dialog->txtMessage->setPlainText(message);
        // Send is pressed with a real mouse click, so it goes through the button's signal.
        QTest::mouseClick(dialog->cmdSend, Qt::LeftButton);
    }

    // Waits until the conversation has shown its count of message boxes.
    bool waitForMessages(qsizetype count)
    {
        // Processes events until at least count boxes are recorded or the timeout passes. The
        // conversation advances on the event loop, so waiting this way lets it run.
        return QTest::qWaitFor([&] { return env.messages().records().size() >= count; }, kConversationTimeout);
    }

    QStringList boxes()
    {
        QStringList shown;
        for (const MsgBoxSink::Record& record : env.messages().records())
            shown << box(record);
        return shown;
    }

    // Member order matters: env is built first, so the settings database exists before mainWindow
    // and the dialog are made, and env is destroyed last.
    TestEnvironment env;
    TableGrid grid;
    RecordingMainWindow mainWindow;
    std::unique_ptr<frmSendMail> dialog;
};

// Style-64 box shown once a message has been delivered.
const QString kSent = QStringLiteral("Plandeck|64|Message sent successfuly.");

} // namespace

class TestSendMail : public QObject
{
    Q_OBJECT

private slots:
    void controlsAndCaptions()
    {
        Fixture fixture(QStringLiteral("mail.school.example"));
        frmSendMail& dialog = fixture.open();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Email Week"));
        // Captions as the dialog shows them, spelling included.
        const QList<std::pair<QLabel*, QString>> labels = {
            {dialog.Label1, "SMTP Host:"},
            {dialog.Label2, "Your e-mail address:"},
            {dialog.Label3, "Recipient e-mail address:"},
            {dialog.Label4, "Subject:"},
            {dialog.Label5, "Your name:"},
            {dialog.lblAttach, "Attahment File:"},
        };
        for (const auto& [label, caption] : labels)
            QCOMPARE(label->text(), caption);
        QCOMPARE(dialog.cmdNew->text(), QStringLiteral("&New Message"));
        QCOMPARE(dialog.cmdSend->text(), QStringLiteral("&Send message"));
        QCOMPARE(dialog.cmdClose->text(), QStringLiteral("&Close"));
        // The dialog shows the week's document name without the "~" of the file it attaches.
        QCOMPARE(dialog.lblAttachment->text(), QStringLiteral("9-17-2001.doc"));
    }

    void keyboardReachesEveryControlInOrder()
    {
        Fixture fixture(QStringLiteral("mail.school.example"));
        frmSendMail& dialog = fixture.open();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.txtHost->setFocus();
        QStringList order{QApplication::focusWidget()->objectName()};
        // Eight Tab presses starting from txtHost must visit the nine controls in this order.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, QStringList({"txtHost", "txtSenderEmail", "txtRecipient", "txtSubject", "txtSenderName",
                                     "txtMessage", "cmdNew", "cmdSend", "cmdClose"}));
        // Each field label must have a buddy that carries an accessible name.
        for (QLabel* label : {dialog.Label1, dialog.Label2, dialog.Label3, dialog.Label4, dialog.Label5})
            QVERIFY(label->buddy() && !label->buddy()->accessibleName().isEmpty());
        QVERIFY(!dialog.txtMessage->accessibleName().isEmpty());
    }

    void opensWithTheTeacherRecord_data()
    {
        QTest::addColumn<bool>("hasDatabase");
        QTest::addColumn<bool>("hasRecord");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("host");
        QTest::newRow("full record") << true << true << "ann@school.example" << "mail.school.example";
        QTest::newRow("no address, no host") << true << true << "" << "";
        QTest::newRow("no record") << true << false << "" << "";
        // With no database the dialog must still open, with empty sender fields and no box.
        QTest::newRow("no database") << false << false << "" << "";
    }

    void opensWithTheTeacherRecord()
    {
        QFETCH(bool, hasDatabase);
        QFETCH(bool, hasRecord);
        QFETCH(QString, email);
        QFETCH(QString, host);
        TestEnvironment env;
        if (hasDatabase)
            env.installShipped({QStringLiteral("Classes.mdb")});
        if (hasRecord)
            writeTeacher({QStringLiteral("Ann Teacher"), email, host});
        RecordingMainWindow mainWindow(kWeek);
        TableGrid grid({});
        // The dialog is only constructed here, not shown; the splash factory is never called.
        frmSendMail dialog(mainWindow, grid, [] { return std::make_unique<QWidget>(); });

        // The subject is built from the open week even without a teacher record.
        QCOMPARE(dialog.txtSubject->text(), QStringLiteral("Lesson Plan for Week 9-17-2001"));
        QCOMPARE(dialog.txtSenderName->text(), hasRecord ? QStringLiteral("Ann Teacher") : QString());
        QCOMPARE(dialog.txtSenderEmail->text(), email);
        QCOMPARE(dialog.txtHost->text(), host);
        QVERIFY(dialog.txtRecipient->text().isEmpty());
        QVERIFY(dialog.txtMessage->toPlainText().isEmpty());
        QVERIFY(env.messages().records().isEmpty());
    }

    void newMessageKeepsTheSenderAndHost()
    {
        Fixture fixture(QStringLiteral("mail.school.example"));
        frmSendMail& dialog = fixture.open();
        dialog.txtRecipient->setText(QStringLiteral("head@school.example"));
        dialog.txtMessage->setPlainText(QStringLiteral("Hi"));
        // New Message clears recipient, subject and message, but keeps host, sender address
        // (blanks included) and name.
        QTest::mouseClick(dialog.cmdNew, Qt::LeftButton);
        QVERIFY(dialog.txtRecipient->text().isEmpty());
        QVERIFY(dialog.txtSubject->text().isEmpty());
        QVERIFY(dialog.txtMessage->toPlainText().isEmpty());
        QCOMPARE(dialog.txtHost->text(), QStringLiteral("mail.school.example"));
        QCOMPARE(dialog.txtSenderEmail->text(), QStringLiteral("  ann@school.example "));
        QCOMPARE(dialog.txtSenderName->text(), QStringLiteral("Ann Teacher"));
    }

    // The whole conversation, byte for byte. The sender address carries blanks: the commands trim
    // it, the From line keeps it. The document already there is sent as it is, not rebuilt.
    void normalConversation()
    {
        SmtpServer server(QStringLiteral("accept"));
        // Fails early if the script never reported a port.
        QVERIFY(server.isListening());
        Fixture fixture(server.hostBox());
        frmSendMail& dialog = fixture.open();
        // The message's LF is sent as CR LF.
        fixture.send(QStringLiteral("head@school.example"), QStringLiteral("Hi\nsee you"));
        // The splash window is up while the conversation runs.
        QVERIFY(ShownWindow<frmSplash>());
        QVERIFY(fixture.waitForMessages(1));

        QCOMPARE(fixture.boxes(), QStringList{kSent});
        // HELO carries the part of the trimmed address before @. The body is followed by the
        // uuencoded three-byte document, two empty lines, the terminating dot line and QUIT.
        QCOMPARE(server.sent(1), QByteArray("HELO ann\r\n"
                                            "MAIL FROM:ann@school.example\r\n"
                                            "RCPT TO:head@school.example\r\n"
                                            "DATA\r\n"
                                            "From: \"Ann Teacher\" <  ann@school.example >\r\n"
                                            "Subject:Lesson Plan for Week 9-17-2001\r\n"
                                            "\r\n"
                                            "Hi\r\n"
                                            "see you\r\n"
                                            "\r\n"
                                            "begin 664 ~9-17-2001.doc\r\n"
                                            "#86)C\r\n"
                                            "`\r\n"
                                            "end\r\n"
                                            "\r\n"
                                            "\r\n"
                                            ".\r\n"
                                            "QUIT\r\n"));
        // SendState is 6 after a full conversation; other tests expect 3 after a refused recipient
        // and 5 after a broken connection.
        QCOMPARE(dialog.SendState(), 6);
        QVERIFY(dialog.Winsock1->IsClosed());
        QVERIFY(!ShownWindow<frmSplash>());
        // The document on disk is left as it was.
        QCOMPARE(ReadWholeFile(fixture.env.path(kDocumentName)), QByteArray("abc"));
    }

    void refusedRecipient()
    {
        SmtpServer server(QStringLiteral("refuse-recipient"));
        QVERIFY(server.isListening());
        Fixture fixture(server.hostBox());
        frmSendMail& dialog = fixture.open();
        fixture.send();
        QVERIFY(fixture.waitForMessages(1));

        QCOMPARE(fixture.boxes(),
                 QStringList{"SMTP Error|64|SMTP Error: 550 5.1.1 <head@school.example>: Recipient address rejected\r\n"});
        QVERIFY(dialog.Winsock1->IsClosed());
        QCOMPARE(dialog.SendState(), 3);
        // Nothing is sent after the refused RCPT.
        QVERIFY(server.sent(1).endsWith("RCPT TO:head@school.example\r\n"));
        // After a refusal the splash window stays shown.
        QVERIFY(ShownWindow<frmSplash>());
    }

    // A Send after a refused one carries the document once, and the splash window goes at last.
    void sendAfterARefusalCarriesTheDocumentOnce()
    {
        // This mode refuses the recipient only on the first connection, so the second Send
        // succeeds.
        SmtpServer server(QStringLiteral("refuse-recipient-once"));
        QVERIFY(server.isListening());
        Fixture fixture(server.hostBox());
        fixture.open();
        fixture.send();
        QVERIFY(fixture.waitForMessages(1));
        fixture.send();
        QVERIFY(fixture.waitForMessages(2));

        QCOMPARE(fixture.boxes().last(), kSent);
        // Connection 2 holds exactly one begin line, so the attachment from the refused attempt is
        // not carried over.
        QCOMPARE(server.sent(2).count("begin 664 "), 1);
        // The decoder must report one block with mode 664 and the document's name, matching the
        // file on disk.
        QCOMPARE(decodeReport(server.messagePath(2), fixture.env.path(kDocumentName)),
                 QByteArray("1 664 ~9-17-2001.doc same pads:spaces layout:ok"));
        QVERIFY(!ShownWindow<frmSplash>());
    }

    void serverClosesInTheMiddleOfData()
    {
        SmtpServer server(QStringLiteral("close-in-data"));
        QVERIFY(server.isListening());
        Fixture fixture(server.hostBox());
        frmSendMail& dialog = fixture.open();
        fixture.send();
        QVERIFY(fixture.waitForMessages(1));

        const MsgBoxSink::Record shown = fixture.env.messages().records().first();
        QCOMPARE(shown.title, QStringLiteral("Winsock Error"));
        QCOMPARE(shown.style, int(platform::vbExclamation));
        // Error number 10054 heads the text and a description must follow: the whole text is
        // longer than the 28 characters of the number line with its CR LF.
        QVERIFY2(shown.text.startsWith(QStringLiteral("Winsock Error number 10054\r\n")) &&
                     shown.text.size() > 28,
                 qPrintable(shown.text));
        // SendState stops at 5 and the splash window stays shown.
        QCOMPARE(dialog.SendState(), 5);
        QVERIFY(ShownWindow<frmSplash>());
    }

    // A server that drops the connection after it took the message and QUIT has delivered it.
    void serverDroppingAtQuitStillDelivered()
    {
        SmtpServer server(QStringLiteral("close-at-quit"));
        QVERIFY(server.isListening());
        Fixture fixture(server.hostBox());
        fixture.open();
        fixture.send();
        QVERIFY(fixture.waitForMessages(1));
        // Success is reported and the server stored the message, even though it dropped the
        // connection at QUIT.
        QCOMPARE(fixture.boxes(), QStringList{kSent});
        QVERIFY(!server.message(1).isEmpty());
        QVERIFY(!ShownWindow<frmSplash>());
    }

    void serverNotReached_data()
    {
        QTest::addColumn<bool>("emptyHostBox");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing listens on the port")
            << false << "Winsock Error|48|Winsock Error number 10061\r\nConnection refused";
        QTest::newRow("empty host box") << true << "Winsock Error|48|Winsock Error number 11001\r\nHost not found";
    }

    void serverNotReached()
    {
        QFETCH(bool, emptyHostBox);
        QFETCH(QString, shown);
        QTcpServer probe;
        // Binds a free loopback port and closes it again, so nothing should be listening there
        // when the dialog connects.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        // An empty host box fails name lookup instead of being refused by a port.
        Fixture fixture(emptyHostBox ? QString() : QStringLiteral("127.0.0.1:%1").arg(port));
        fixture.open();
        fixture.send();
        QVERIFY(fixture.waitForMessages(1));
        QCOMPARE(fixture.boxes(), QStringList{shown});
        QVERIFY(ShownWindow<frmSplash>());
    }

    // Send pressed again while a conversation runs is refused; the running one goes on.
    void sendDuringAConversationIsRefused()
    {
        SmtpServer server(QStringLiteral("accept"));
        QVERIFY(server.isListening());
        Fixture fixture(server.hostBox());
        fixture.open();
        fixture.send();
        // The second click comes while the first conversation runs, giving one refusal box before
        // the success box.
        fixture.send();
        QVERIFY(fixture.waitForMessages(2));
        QCOMPARE(fixture.boxes(), QStringList({"Send Mail Error|16|The connection to the mail server is still in use: "
                                               "a message is being sent. Wait until it is done.",
                                               kSent}));
        // Only one attachment reached the server.
        QCOMPARE(server.sent(1).count("begin 664 "), 1);
    }

    // The last uuencode line of a 14-byte remainder begins with "."; dot-stuffing carries it.
    void documentWithADotLineArrivesIntact()
    {
        SmtpServer server(QStringLiteral("accept"));
        QVERIFY(server.isListening());
        // A fixed seed makes the document's bytes the same on every run.
        QRandomGenerator random(14);
        QByteArray document(45 * 20 + 14, Qt::Uninitialized);
        for (char& byte : document)
            byte = char(random.bounded(256));
        Fixture fixture(server.hostBox(), document);
        fixture.open();
        fixture.send();
        QVERIFY(fixture.waitForMessages(1));

        QCOMPARE(fixture.boxes(), QStringList{kSent});
        // A line starting with two dots on the wire is the stuffed form of a line that starts with
        // one dot.
        QVERIFY(server.sent(1).contains("\r\n..")); // the stuffed line on the wire
        QCOMPARE(decodeReport(server.messagePath(1), fixture.env.path(kDocumentName)),
                 QByteArray("1 664 ~9-17-2001.doc same pads:spaces layout:ok"));
    }

    // Without a document, Send builds the week's document first; the server receives that file.
    void missingDocumentIsBuiltAndArrivesByteForByte()
    {
        SmtpServer server(QStringLiteral("accept"));
        QVERIFY(server.isListening());
        // A null document leaves no file on disk, so Send must build it.
        Fixture fixture(server.hostBox(), QByteArray());
        // Registers Word.Document.8 as Word's current document class, so Send builds the document
        // instead of showing the Word Not Found box seen in sendStopsWithSendMailError.
        platform::RegSetString(platform::RegRoot::ClassesRoot, QStringLiteral("Word.Document\\CurVer"), QString(),
                               QStringLiteral("Word.Document.8"));
        fixture.open();
        fixture.send();
        QVERIFY(fixture.waitForMessages(1));

        QCOMPARE(fixture.boxes(), QStringList{kSent});
        // The built document is RTF.
        QVERIFY(ReadWholeFile(fixture.env.path(kDocumentName)).startsWith("{\\rtf1"));
        QCOMPARE(decodeReport(server.messagePath(1), fixture.env.path(kDocumentName)),
                 QByteArray("1 664 ~9-17-2001.doc same pads:spaces layout:ok"));
    }

    // CR LF in the teacher's name and in the subject stay inside their header lines.
    void headerFieldsCannotAddHeaders()
    {
        SmtpServer server(QStringLiteral("accept"));
        QVERIFY(server.isListening());
        Fixture fixture(server.hostBox());
        frmSendMail& dialog = fixture.open();
        dialog.txtSenderName->setText(QStringLiteral("Ann\r\nBcc: all@example.org"));
        dialog.txtSubject->setText(QStringLiteral("Week\r\nBcc: all@example.org"));
        fixture.send();
        QVERIFY(fixture.waitForMessages(1));

        const QByteArray message = server.message(1);
        // The headers are everything before the first empty line. Exactly one LF inside them means
        // two header lines, so the CR LF in name and subject did not start new headers.
        const QByteArray headers = message.left(message.indexOf("\r\n\r\n"));
        QCOMPARE(headers.split('\n').size(), 2);
        QVERIFY(headers.startsWith("From: \"AnnBcc: all@example.org\" <"));
        QVERIFY(headers.endsWith("\r\nSubject:WeekBcc: all@example.org"));
    }

    void sendStopsWithSendMailError_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("documentThere");
        QTest::addColumn<QString>("firstBox");
        QTest::addColumn<QString>("lastBoxContains");
        QTest::newRow("host box with a bad port")
            << "127.0.0.1:smtp" << true << "" << "does not end in a port number from 1 to 65535";
        QTest::newRow("no document and no word processor")
            << "127.0.0.1:25" << false << "Word Not Found!|16|Microsoft Word is not installed on your computer"
            << "~9-17-2001.doc: No such file or directory";
    }

    void sendStopsWithSendMailError()
    {
        QFETCH(QString, host);
        QFETCH(bool, documentThere);
        QFETCH(QString, firstBox);
        QFETCH(QString, lastBoxContains);
        Fixture fixture(host, documentThere ? QByteArray("abc") : QByteArray());
        frmSendMail& dialog = fixture.open();
        fixture.send();
        // Boxes are read straight after the click without waiting, so these errors must be shown
        // before the click returns.
        const QStringList boxes = fixture.boxes();
        QVERIFY(!boxes.isEmpty());
        if (!firstBox.isEmpty())
            QCOMPARE(boxes.first(), firstBox);
        QVERIFY2(boxes.last().startsWith(QStringLiteral("Send Mail Error|16|")) &&
                     boxes.last().contains(lastBoxContains),
                 qPrintable(boxes.last()));
        // The socket stays closed and Send stays enabled for another try.
        QVERIFY(dialog.Winsock1->IsClosed());
        QVERIFY(dialog.cmdSend->isEnabled());
    }

    void emailWeekOpensTheDialog()
    {
        TestEnvironment env;
        env.installShipped({QStringLiteral("Classes.mdb")});
        frmMain window;
        window.WeekOpened(kWeek);
        window.mnuSend->trigger();
        // The menu opens the dialog for the open week without showing any box.
        QPointer<frmSendMail> dialog = ShownWindow<frmSendMail>();
        QVERIFY(dialog);
        QCOMPARE(dialog->lblAttachment->text(), QStringLiteral("9-17-2001.doc"));
        QVERIFY(env.messages().records().isEmpty());
        // Asking again brings the same window forward.
        window.mnuSend->trigger();
        int shown = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            shown += qobject_cast<frmSendMail*>(widget) && widget->isVisible();
        QCOMPARE(shown, 1);
        dialog->close();
        // Closing must delete the dialog; the QPointer turns null once it is destroyed.
        QTRY_VERIFY(dialog.isNull());
    }
};

QTEST_MAIN(TestSendMail)
#include "tst_sendmail.moc"
