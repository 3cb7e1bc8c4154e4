// The mail sender's SMTP pieces on their own: how server data becomes whole replies, how the host
// box is read, the exact bytes of a message, and the steps of the conversation.
#include "export/mail/MailHost.h"
#include "export/mail/SmtpConversation.h"
#include "export/mail/SmtpReplies.h"

#include <QTest>

using Step = SmtpConversation::Step;

namespace {

// Attachment text with LF line ends. The message tests expect each LF to become CR LF, and Begin
// is expected to add one CR LF after it, as PendingAttachment shows.
const QByteArray kBlock = "begin 664 ~9-17-2001.doc\n#86)C\n`\nend\n";

// Fields in the order sender name, sender address, recipient, subject, text; the tests below copy
// it and change single fields.
MailMessage plainMessage()
{
    return MailMessage{QStringLiteral("Ann Teacher"), QStringLiteral("ann@school.example"),
                       QStringLiteral("head@school.example"), QStringLiteral("Lesson Plan for Week 9-17-2001"),
                       QStringLiteral("Hi")};
}

} // namespace

class TestSmtp : public QObject
{
    Q_OBJECT

private slots:
    // The pieces are fed one at a time, and every whole reply is drained after each piece. A reply
    // handed out twice, too early or not at all changes the list compared with replies.
    void repliesAreWholeAndCountedOnce_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QList<QByteArray>>("replies");
        using L = QList<QByteArray>;
        QTest::newRow("one line") << L{"220 ready\r\n"} << L{"220 ready\r\n"};
        QTest::newRow("split line") << L{"22", "0 rea", "dy\r\n"} << L{"220 ready\r\n"};
        // Held back without its line end, even though code and text are both there.
        QTest::newRow("line without its end waits") << L{"250 ok"} << L{};
        QTest::newRow("two replies at once") << L{"250 a\r\n354 b\r\n"} << L{"250 a\r\n", "354 b\r\n"};
        // A dash after the code continues the reply; only a line with a space after the code ends
        // it, and all its lines come out as one block.
        QTest::newRow("multi-line reply") << L{"250-first\r\n250-second\r\n250 last\r\n"}
                                          << L{"250-first\r\n250-second\r\n250 last\r\n"};
        QTest::newRow("multi-line reply in pieces") << L{"250-first\r\n", "250-sec", "ond\r\n250 last\r\n"}
                                                    << L{"250-first\r\n250-second\r\n250 last\r\n"};
        QTest::newRow("multi-line reply not finished") << L{"250-first\r\n250-second\r\n"} << L{};
        // A code with nothing after it still ends the reply.
        QTest::newRow("code only") << L{"221\r\n"} << L{"221\r\n"};
        // A bare LF ends a line as well as CR LF.
        QTest::newRow("bare line feed") << L{"220 ready\n250 ok\n"} << L{"220 ready\n", "250 ok\n"};
        // The dash continues a reply only after a code; abc is none, so this line is a whole reply
        // by itself.
        QTest::newRow("dash after a non-code") << L{"abc-text\r\n"} << L{"abc-text\r\n"};
    }

    void repliesAreWholeAndCountedOnce()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QList<QByteArray>, replies);
        SmtpReplies reader;
        QList<QByteArray> got;
        for (const QByteArray& piece : pieces) {
            reader.Append(piece);
            // Next gives an empty optional once no whole reply is buffered, which ends the loop.
            while (const std::optional<QByteArray> reply = reader.Next())
                got << *reply;
        }
        QCOMPARE(got, replies);
    }

    void clearForgetsAHalfReply()
    {
        SmtpReplies reader;
        // Leaves a continued line and the start of another in the buffer; only if Clear drops both
        // does the 220 line come out alone.
        reader.Append("250-first\r\n25");
        reader.Clear();
        reader.Append("220 fresh\r\n");
        QCOMPARE(reader.Next(), std::optional<QByteArray>("220 fresh\r\n"));
    }

    void hostBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        // A host with no port takes the SMTP default of 25.
        QTest::newRow("name") << "mail.school.example" << true << "mail.school.example" << 25;
        QTest::newRow("name and port") << "mail.school.example:2525" << true << "mail.school.example" << 2525;
        // Blanks around the whole text are trimmed before host and port are split.
        QTest::newRow("blanks around") << "  127.0.0.1:587 " << true << "127.0.0.1" << 587;
        // Without brackets ::1 is taken whole as the host, not split at a colon.
        QTest::newRow("bare IPv6") << "::1" << true << "::1" << 25;
        QTest::newRow("bracketed IPv6") << "[::1]" << true << "::1" << 25;
        QTest::newRow("bracketed IPv6 and port") << "[::1]:2525" << true << "::1" << 2525;
        // The port must be plain decimal digits from 1 to 65535. An empty, zero, too large,
        // lettered or signed port rejects the whole text.
        QTest::newRow("empty port") << "host:" << false << "" << 0;
        QTest::newRow("port zero") << "host:0" << false << "" << 0;
        QTest::newRow("port too large") << "host:65536" << false << "" << 0;
        QTest::newRow("port not a number") << "host:smtp" << false << "" << 0;
        QTest::newRow("signed port") << "host:+25" << false << "" << 0;
        // After the closing bracket only a colon and a port may follow.
        QTest::newRow("text after brackets") << "[::1]x" << false << "" << 0;
    }

    void hostBox()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, host);
        QFETCH(int, port);
        const std::optional<MailHost> parsed = ParseMailHost(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(parsed->host, host);
            // Host and port are compared only for valid rows; the values in the invalid rows are
            // not read.
            QCOMPARE(int(parsed->port), port);
        }
    }

    void messageBytes_data()
    {
        QTest::addColumn<MailMessage>("message");
        QTest::addColumn<QByteArray>("attachment");
        QTest::addColumn<QByteArray>("expected");

        // From quotes the name and brackets the address, Subject has no blank after its colon, and
        // an empty line ends the headers.
        const QByteArray headers = "From: \"Ann Teacher\" <ann@school.example>\r\n"
                                   "Subject:Lesson Plan for Week 9-17-2001\r\n\r\n";
        // The attachment as it has to appear on the wire, with each LF turned into CR LF.
        const QByteArray block = "begin 664 ~9-17-2001.doc\r\n#86)C\r\n`\r\nend\r\n";
        // The layout is: headers, the text ending in CR LF, an empty line, the attachment lines
        // (the CR LF passed with it becomes one more empty line), a CR LF, and the lone dot line
        // that ends the data.
        QTest::newRow("text and document") << plainMessage() << kBlock + "\r\n"
                                           << headers + "Hi\r\n\r\n" + block + "\r\n\r\n.\r\n";

        MailMessage lines = plainMessage();
        lines.text = QStringLiteral("first\nsecond\r\nthird\rfourth");
        // LF, CR LF and a lone CR each end a line and each comes out as CR LF; the last line gets
        // one too.
        QTest::newRow("every typed line ends in CR LF")
            << lines << QByteArray() << headers + "first\r\nsecond\r\nthird\r\nfourth\r\n\r\n\r\n.\r\n";

        MailMessage dots = plainMessage();
        dots.text = QStringLiteral(".\n..two\n.end\nmid.dle");
        // Every line starting with a dot gains one more, in the text and the attachment alike, so
        // no line looks like the ending dot line; a dot inside a line stays.
        QTest::newRow("dot-stuffing") << dots << QByteArray(".last\n")
                                      << headers + "..\r\n...two\r\n..end\r\nmid.dle\r\n\r\n..last\r\n\r\n.\r\n";

        MailMessage injected = plainMessage();
        injected.senderName = QStringLiteral("Ann\r\nBcc: all@example.org");
        injected.senderAddress = QStringLiteral("ann@school.example\n");
        injected.subject = QStringLiteral("Week\r\nBcc: all@example.org\r\n\r\nbody");
        injected.text = QString();
        // CR and LF are removed, not replaced, from name, address and subject, so typed text
        // cannot begin a header of its own; the rest of the text stays.
        QTest::newRow("CR and LF leave the header fields")
            << injected << QByteArray()
            << QByteArray("From: \"AnnBcc: all@example.org\" <ann@school.example>\r\n"
                          "Subject:WeekBcc: all@example.orgbody\r\n\r\n\r\n\r\n\r\n.\r\n");

        MailMessage spaced = plainMessage();
        spaced.senderAddress = QStringLiteral("  ann@school.example ");
        spaced.text = QStringLiteral("Gr\u00fc\u00dfe");
        // Blanks around the address stay in From, unlike the commands, which trim it; the text
        // goes out as UTF-8.
        QTest::newRow("From keeps the typed address, text in UTF-8")
            << spaced << QByteArray()
            << QByteArray("From: \"Ann Teacher\" <  ann@school.example >\r\n"
                          "Subject:Lesson Plan for Week 9-17-2001\r\n\r\nGr\xc3\xbc\xc3\x9f" "e\r\n\r\n\r\n.\r\n");
    }

    void messageBytes()
    {
        QFETCH(MailMessage, message);
        QFETCH(QByteArray, attachment);
        QFETCH(QByteArray, expected);
        QCOMPARE(Smtp::Message(message, attachment), expected);
    }

    void commandsCarryTrimmedSingleLineAddresses_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QByteArray>("commands");
        // HELO carries the sender up to the @, or the whole sender when it has none.
        QTest::newRow("plain") << "ann@school.example" << "head@school.example"
                               << QByteArray("HELO ann\r\nMAIL FROM:ann@school.example\r\n"
                                             "RCPT TO:head@school.example\r\n");
        QTest::newRow("blanks around") << "  ann@school.example  " << " head@school.example "
                                       << QByteArray("HELO ann\r\nMAIL FROM:ann@school.example\r\n"
                                                     "RCPT TO:head@school.example\r\n");
        // CR and LF are removed from both addresses, so the RSET and DATA text stays inside its
        // own command line.
        QTest::newRow("line breaks inside") << "ann@school.example\r\nRSET" << "head@school.example\r\nDATA"
                                            << QByteArray("HELO ann\r\nMAIL FROM:ann@school.exampleRSET\r\n"
                                                          "RCPT TO:head@school.exampleDATA\r\n");
        QTest::newRow("no @ in the sender") << "ann" << "head@school.example"
                                            << QByteArray("HELO ann\r\nMAIL FROM:ann\r\n"
                                                          "RCPT TO:head@school.example\r\n");
    }

    void commandsCarryTrimmedSingleLineAddresses()
    {
        QFETCH(QString, sender);
        QFETCH(QString, recipient);
        QFETCH(QByteArray, commands);
        QCOMPARE(Smtp::Helo(sender) + Smtp::MailFrom(sender) + Smtp::RcptTo(recipient), commands);
    }

    // Walks the exchange greeting, HELO, MAIL FROM, RCPT TO, DATA, message, QUIT, giving each
    // server reply and checking the bytes that are to be sent next.
    void normalConversation()
    {
        SmtpConversation conversation;
        conversation.Begin(plainMessage(), kBlock);
        const QList<std::pair<QByteArray, QByteArray>> steps = {
            {"220 ready\r\n", "HELO ann\r\n"},
            {"250 hello\r\n", "MAIL FROM:ann@school.example\r\n"},
            {"250 ok\r\n", "RCPT TO:head@school.example\r\n"},
            {"250 ok\r\n", "DATA\r\n"},
            {"354 go on\r\n", Smtp::Message(plainMessage(), kBlock + "\r\n")},
            {"250 queued\r\n", "QUIT\r\n"},
        };
        // Each reply yields exactly the next command as a Send step.
        for (const auto& [reply, sent] : steps) {
            const Step step = conversation.Reply(reply);
            QCOMPARE(step.action, Step::Send);
            QCOMPARE(step.bytes, sent);
        }
        // Six sends make SendState six, and the attachment has gone out with the message, so none
        // is pending.
        QCOMPARE(conversation.SendState(), 6);
        QVERIFY(conversation.PendingAttachment().isEmpty());
        // The 221 after QUIT ends in success. Any later reply only asks for the connection to
        // close, and the peer closing after success still reports success.
        QCOMPARE(conversation.Reply("221 bye\r\n").action, Step::Succeeded);
        QCOMPARE(conversation.Reply("250 again\r\n").action, Step::Close);
        QCOMPARE(conversation.PeerClosed().action, Step::Succeeded);
    }

    // The code decides only between going on and stopping; it is not matched against the step.
    void anyGoOnCodeAdvances()
    {
        SmtpConversation conversation;
        conversation.Begin(plainMessage(), kBlock);
        // Three go-on codes in an order no server would send still advance three steps.
        for (const QByteArray reply : {"354 x\r\n", "220 y\r\n", "354 z\r\n"})
            QCOMPARE(conversation.Reply(reply).action, Step::Send);
        QCOMPARE(conversation.SendState(), 3);
    }

    void refusalKeepsTheStateAndANewSendCarriesOneDocument()
    {
        SmtpConversation conversation;
        conversation.Begin(plainMessage(), kBlock);
        conversation.Reply("220 ready\r\n");
        conversation.Reply("250 hello\r\n");
        conversation.Reply("250 ok\r\n");
        // A refusal after RCPT TO fails the send and leaves SendState at the three steps done; the
        // peer closing afterwards adds no further outcome.
        QCOMPARE(conversation.Reply("550 no such user\r\n").action, Step::Failed);
        QCOMPARE(conversation.SendState(), 3);
        QCOMPARE(conversation.PeerClosed().action, Step::Nothing);

        // A new Begin resets the steps and sets the attachment afresh, with one CR LF added rather
        // than a second copy on top of the first.
        conversation.Begin(plainMessage(), kBlock);
        QCOMPARE(conversation.SendState(), 0);
        QCOMPARE(conversation.PendingAttachment(), kBlock + "\r\n");
    }
};

// No GUI application is needed, since nothing here uses widgets.
QTEST_GUILESS_MAIN(TestSmtp)
#include "tst_smtp.moc"
