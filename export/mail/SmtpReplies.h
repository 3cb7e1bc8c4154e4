#pragma once

#include <QByteArray>
#include <optional>

// Collects what a mail server sends into whole replies. A reply is one line, or several when every
// line but the last has a "-" after its three-digit code ("250-first", "250 last"); it is complete
// when its last line has ended. Data may arrive in any pieces: half a line, or several replies at
// once.
class SmtpReplies
{
public:
    void Append(const QByteArray& data);
    // The next complete reply, all its lines with their line ends, or nothing while it is still
    // arriving.
    std::optional<QByteArray> Next();
    // Forgets everything not taken yet (a new conversation starts).
    void Clear();

private:
    QByteArray m_pending;
};
