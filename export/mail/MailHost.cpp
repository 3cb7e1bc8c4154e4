/*
 * Splits the host box's text into the host and port of the mail server. A box that starts with "["
 * takes the host from inside the brackets and an optional ":port" after them. Otherwise a single
 * colon separates host and port. Two or more colons mean a bare IPv6 address on the default port.
 */
#include "export/mail/MailHost.h"

namespace {

std::optional<quint16> parsePort(const QString& text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok);
    // Callers pass only non-empty text, so front() exists. The digit test rejects a leading sign
    // or blank that toUInt would let through. For example, "+25" yields nothing.
    if (!ok || port == 0 || port > 65535 || !text.front().isDigit())
        return std::nullopt;
    return static_cast<quint16>(port);
}

} // namespace

std::optional<MailHost> ParseMailHost(const QString& text)
{
    const QString box = text.trimmed();
    MailHost result;
    QString portText;
    if (box.startsWith(QLatin1Char('['))) {
        const qsizetype close = box.indexOf(QLatin1Char(']'));
        if (close < 0) {
            result.host = box;
            return result;
        }
        result.host = box.mid(1, close - 1);
        const QString rest = box.mid(close + 1);
        if (rest.isEmpty())
            return result;
        if (!rest.startsWith(QLatin1Char(':')))
            return std::nullopt;
        portText = rest.mid(1);
    } else {
        const qsizetype colon = box.indexOf(QLatin1Char(':'));
        // "mail:2525" gives host "mail" and port 2525, while "fe80::1" keeps the whole text as
        // host with port 25.
        if (colon < 0 || box.indexOf(QLatin1Char(':'), colon + 1) >= 0) {
            // No port, or a bare IPv6 address.
            result.host = box;
            return result;
        }
        result.host = box.left(colon);
        portText = box.mid(colon + 1);
    }
    // "mail:" names no port and is refused rather than falling back to 25.
    if (portText.isEmpty())
        return std::nullopt;
    const std::optional<quint16> port = parsePort(portText);
    if (!port)
        return std::nullopt;
    result.port = *port;
    return result;
}
