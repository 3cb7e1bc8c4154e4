#pragma once

#include <QString>
#include <optional>

// The mail server as the host box names it: "host" or "host:port", the port 25 when none is given.
// An IPv6 address goes in brackets when it carries a port ("[::1]:2525"); without a port it may
// stand bare ("::1").
struct MailHost
{
    static constexpr quint16 kDefaultPort = 25;

    QString host;
    quint16 port = kDefaultPort;
};

// The host and port of the box's text (leading and trailing blanks ignored), or nothing when the
// port is not a number from 1 to 65535.
std::optional<MailHost> ParseMailHost(const QString& text);
