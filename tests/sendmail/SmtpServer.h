#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real SMTP server on 127.0.0.1 for one test (tests/support/smtpserver.py over aiosmtpd),
// recording the exact bytes every connection sent. It stops when the object goes.
class SmtpServer
{
public:
    // mode: "accept", "refuse-recipient", "refuse-recipient-once" or "close-in-data".
    explicit SmtpServer(const QString& mode);
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // The host box text that reaches this server.
    QString hostBox() const;
    // What connection k (from 1) sent, byte for byte.
    QByteArray sent(int connection) const;
    // The message text the server took on connection k (dot-stuffing undone); where it is stored.
    QString messagePath(int connection) const;
    QByteArray message(int connection) const;

private:
    QTemporaryDir m_records;
    QProcess m_process;
    quint16 m_port = 0;
};
