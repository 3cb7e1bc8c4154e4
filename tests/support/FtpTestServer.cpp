/*
 * Runs a Python FTP server script as a child process for tests, and reports where it listens and
 * what it logged. The constructor picks a random password and creates the home folder inside a
 * temporary directory. start launches the script with the home folder, the user, the password and
 * an events file path, then takes the port from the script's first line of output. The destructor
 * stops the child, and events reads the log file that the script writes.
 */
#include "FtpTestServer.h"
#include "TestFiles.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtDebug>

FtpTestServer::FtpTestServer()
    : m_password(QStringLiteral("pw%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')))
{
    QDir().mkpath(home());
}

FtpTestServer::~FtpTestServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The child's input is closed first and the destructor waits up to five seconds; only a child
    // still running after that is killed.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool FtpTestServer::start()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(TestEnvironment::systemPython(),
                    {TestEnvironment::supportPath(QStringLiteral("ftpserver.py")), home(), user(), m_password,
                     m_dir.path() + QStringLiteral("/events.txt")});
    if (!m_process.waitForStarted(10000)) {
        qWarning() << "FTP test server did not start:" << m_process.errorString();
        return false;
    }
    // The first line is the port; python and pyftpdlib need a moment to load.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(20000)) {
    }
    // readLine returns whatever arrived even when the wait ran out before a full line; toInt gives
    // 0 for empty or non-numeric text, so any such failure makes start return false.
    m_port = m_process.readLine().trimmed().toInt();
    if (m_port <= 0)
        qWarning() << "FTP test server gave no port";
    return m_port > 0;
}

QString FtpTestServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString FtpTestServer::home() const
{
    return m_dir.path() + QStringLiteral("/home");
}

QString FtpTestServer::onDisk(const QString& relativePath) const
{
    return home() + QLatin1Char('/') + relativePath;
}

void FtpTestServer::clearHome() const
{
    QDir(home()).removeRecursively();
    QDir().mkpath(home());
}

QStringList FtpTestServer::events() const
{
    return QString::fromUtf8(ReadWholeFile(m_dir.path() + QStringLiteral("/events.txt")))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

