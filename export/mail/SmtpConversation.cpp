#include "export/mail/SmtpConversation.h"

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

QByteArray line(const QByteArray& text)
{
    return text + kCrLf;
}

// Appends every line of text to out, ended by CR LF: CR LF, a bare LF and a bare CR all end a
// line, and a line that begins with "." gets another "." in front so that it cannot end the
// message early. The text after the last line end is a line too, even when empty.
void appendBodyLines(const QByteArray& text, QByteArray& out)
{
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        if (end > start && text[start] == '.')
            out.append('.');
        out.append(text.constData() + start, end - start);
        out.append(kCrLf);
        if (end == text.size())
            return;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

} // namespace

namespace Smtp {

QString OneLine(const QString& text)
{
    QString result = text;
    result.remove(QLatin1Char('\r'));
    result.remove(QLatin1Char('\n'));
    return result;
}

QString CommandAddress(const QString& address)
{
    return OneLine(address).trimmed();
}

QByteArray Helo(const QString& senderAddress)
{
    // The part before the "@"; an address without one names itself.
    const QString address = CommandAddress(senderAddress);
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    return line("HELO " + (at < 0 ? address : address.left(at)).toUtf8());
}

QByteArray MailFrom(const QString& senderAddress)
{
    return line("MAIL FROM:" + CommandAddress(senderAddress).toUtf8());
}

QByteArray RcptTo(const QString& recipient)
{
    return line("RCPT TO:" + CommandAddress(recipient).toUtf8());
}

QByteArray Data()
{
    return line("DATA");
}

QByteArray Quit()
{
    return line("QUIT");
}

QByteArray Message(const MailMessage& message, const QByteArray& attachment)
{
    QByteArray out;
    out += line("From: \"" + OneLine(message.senderName).toUtf8() + "\" <" +
                OneLine(message.senderAddress).toUtf8() + '>');
    out += line("Subject:" + OneLine(message.subject).toUtf8());
    out += kCrLf;
    appendBodyLines(message.text.toUtf8() + kCrLf + kCrLf + attachment, out);
    out += line(".");
    return out;
}

} // namespace Smtp

void SmtpConversation::Begin(const MailMessage& message, const QByteArray& attachmentBlock)
{
    m_message = message;
    m_pendingAttachment = attachmentBlock + kCrLf;
    m_sendState = 0;
}

SmtpConversation::Step SmtpConversation::Reply(const QByteArray& reply)
{
    const QByteArray code = reply.left(3);
    if (code != "220" && code != "250" && code != "354")
        return {m_sendState == 6 ? Step::Succeeded : Step::Failed, {}};

    switch (m_sendState) {
    case 0:
        m_sendState = 1;
        return {Step::Send, Smtp::Helo(m_message.senderAddress)};
    case 1:
        m_sendState = 2;
        return {Step::Send, Smtp::MailFrom(m_message.senderAddress)};
    case 2:
        m_sendState = 3;
        return {Step::Send, Smtp::RcptTo(m_message.recipient)};
    case 3:
        m_sendState = 4;
        return {Step::Send, Smtp::Data()};
    case 4: {
        m_sendState = 5;
        Step step{Step::Send, Smtp::Message(m_message, m_pendingAttachment)};
        m_pendingAttachment.clear();
        return step;
    }
    case 5:
        m_sendState = 6;
        return {Step::Send, Smtp::Quit()};
    case 6:
        return {Step::Close, {}};
    default:
        return {Step::Nothing, {}};
    }
}

SmtpConversation::Step SmtpConversation::PeerClosed() const
{
    return {m_sendState == 6 ? Step::Succeeded : Step::Nothing, {}};
}
