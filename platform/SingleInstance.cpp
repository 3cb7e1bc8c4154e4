#include "platform/SingleInstance.h"

#include "platform/FileLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <unistd.h>

namespace platform {

namespace {

// Bounds for talking to a running instance, which answers from its event loop.
constexpr int kConnectMilliseconds = 2000;
// Two starts at the same moment settle who runs under this lock; a start takes milliseconds.
constexpr std::chrono::seconds kStartLockWait{10};

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_name(serverName(key))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString& key)
{
    const QFileInfo folder(key);
    const QString canonical = folder.exists() ? folder.canonicalFilePath() : QDir::cleanPath(key);
    const QByteArray digest =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    // Socket names live in a folder all users share: the user id keeps each user's programs apart.
    return QStringLiteral("plandeck-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

bool SingleInstance::claim()
{
    // Without this lock, two processes that both found nobody listening could both listen, the
    // second removing the first one's socket.
    FileLock starting(QDir::tempPath() + u'/' + m_name + QStringLiteral(".start-lock"));
    starting.lock(kStartLockWait);

    QLocalSocket running;
    running.connectToServer(m_name);
    if (running.waitForConnected(kConnectMilliseconds)) {
        running.write("raise\n");
        running.waitForBytesWritten(kConnectMilliseconds);
        running.disconnectFromServer();
        return false;
    }

    // Nobody answers: a socket file left there belongs to a process that ended without removing it.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // Running twice is better than not running at all.
        qWarning("Later starts cannot find this Plandeck: %s", qPrintable(m_server->errorString()));
        return true;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* caller = m_server->nextPendingConnection()) {
            connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            emit activationRequested();
        }
    });
    return true;
}

void BringToFront(QWidget& window)
{
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace platform
