/*
 * Buffers received bytes and hands them out as whole replies. Next scans lines from the buffer's
 * start and removes everything up to the first line that does not continue the reply.
 */
#include "export/mail/SmtpReplies.h"

namespace {

// True for a line that another line of the same reply follows: "ddd-...".
bool continues(const char* line, qsizetype length)
{
    if (length < 4 || line[3] != '-')
        return false;
    for (int i = 0; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return false;
    }
    return true;
}

} // namespace

void SmtpReplies::Append(const QByteArray& data)
{
    m_pending.append(data);
}

std::optional<QByteArray> SmtpReplies::Next()
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype lineEnd = m_pending.indexOf('\n', start);
        if (lineEnd < 0)
            return std::nullopt;
        // A "250-" line leaves the buffer untouched and scanning moves past its LF. Nothing is
        // removed until the reply's last line has arrived.
        if (!continues(m_pending.constData() + start, lineEnd - start)) {
            QByteArray reply = m_pending.left(lineEnd + 1);
            m_pending.remove(0, lineEnd + 1);
            return reply;
        }
        start = lineEnd + 1;
    }
}

void SmtpReplies::Clear()
{
    m_pending.clear();
}
