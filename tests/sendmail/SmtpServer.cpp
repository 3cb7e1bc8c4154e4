/*
 * Starts smtpserver.py under the system Python, records each connection into a temporary folder,
 * and reads the listening port from the first line the script prints. The accessors then read the
 * per-connection sent and message files from that folder.
 */
#include "SmtpServer.h"

#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDeadlineTimer>

SmtpServer::SmtpServer(const QString& mode)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(TestEnvironment::systemPython(),
                    {TestEnvironment::supportPath(QStringLiteral("smtpserver.py")), m_records.path(), mode});
    // Waits up to 30 s for the first line and stops early if the process exits. If that line does
    // not start with "PORT ", the port stays 0 and isListening reports false.
    const QDeadlineTimer deadline(30000);
    while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning)
        m_process.waitForReadyRead(int(deadline.remainingTime()));
    const QByteArray line = m_process.readLine().trimmed();
    if (line.startsWith("PORT "))
        m_port = quint16(line.mid(5).toUInt());
}

SmtpServer::~SmtpServer()
{
    // The server stops when its input closes.
    m_process.closeWriteChannel();
    // Gives the server 10 s to exit after its input closes, then kills it.
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString SmtpServer::hostBox() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QByteArray SmtpServer::sent(int connection) const
{
    return ReadWholeFile(m_records.filePath(QStringLiteral("sent-%1.bin").arg(connection)));
}

QString SmtpServer::messagePath(int connection) const
{
    return m_records.filePath(QStringLiteral("message-%1.bin").arg(connection));
}

QByteArray SmtpServer::message(int connection) const
{
    return ReadWholeFile(messagePath(connection));
}
