#pragma once

#include <QByteArray>
#include <QString>

// What one mail carries, as the user typed it.
struct MailMessage
{
    QString senderName;    // shown in the From line
    QString senderAddress; // as typed: the From line keeps it, the commands trim it
    QString recipient;
    QString subject;
    QString text; // the user's message; any line breaks
};

// The mail sender's side of one SMTP conversation, without the connection: every reply the server
// completes is one step of the send state,
//   0 greeting  -> HELO            1 -> MAIL FROM         2 -> RCPT TO
//   3 -> DATA                      4 -> the message       5 -> QUIT
//   6 -> close, nothing to report  7 and above: nothing
// as long as the reply's code is 220, 250 or 354, whatever step it answers. Any other code ends the
// conversation: in state 6 the message went through, before it the server refused something.
// The state is not reset when a conversation ends; Begin starts it again at 0.
class SmtpConversation
{
public:
    struct Step
    {
        enum Action
        {
            Send,      // send `bytes`
            Close,     // drop the connection, nothing to report
            Succeeded, // drop the connection and report the message sent
            Failed,    // drop the connection and report the server's reply
            Nothing,   // the reply needs no answer
        };
        Action action = Nothing;
        QByteArray bytes;
    };

    // Starts a conversation for message with the document's uuencode block. The block replaces
    // whatever an earlier, unfinished conversation still held, so every message carries its
    // document once.
    void Begin(const MailMessage& message, const QByteArray& attachmentBlock);
    // The step for one complete reply of the server.
    Step Reply(const QByteArray& reply);
    // The step when the server closes the connection: after the message was accepted and QUIT sent
    // the mail went through; before that the caller reports the broken connection (Nothing).
    Step PeerClosed() const;

    int SendState() const { return m_sendState; }
    // The attachment text not yet taken into a message.
    QByteArray PendingAttachment() const { return m_pendingAttachment; }

private:
    MailMessage m_message;
    QByteArray m_pendingAttachment;
    int m_sendState = 0;
};

// The wire texts of the conversation. Every line ends in CR LF; CR and LF are removed from the
// fields that go into commands and header lines, so that no field can add a command or a header.
namespace Smtp {

// text without any CR or LF.
QString OneLine(const QString& text);
// The address as commands carry it: one line, leading and trailing blanks removed.
QString CommandAddress(const QString& address);

QByteArray Helo(const QString& senderAddress);
QByteArray MailFrom(const QString& senderAddress);
QByteArray RcptTo(const QString& recipient);
QByteArray Data();
QByteArray Quit();

// Everything sent after the server's 354: the From and Subject header lines, an empty line, the
// body (the message text, an empty line, the attachment text), every line ended by CR LF and every
// line that begins with "." dot-stuffed, then the line ".".
QByteArray Message(const MailMessage& message, const QByteArray& attachment);

} // namespace Smtp
