/*
 * Wraps one QTcpSocket that the object owns. readyRead becomes DataArrival, carrying the byte
 * count waiting at that moment. errorOccurred becomes Error, carrying a number from ErrorNumberOf
 * and the socket's own text. Connect works only from the unconnected state, and Close aborts the
 * socket.
 */
#include "export/mail/Winsock.h"

#include <QTcpSocket>

Winsock::Refusal::Refusal(int number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

Winsock::Winsock(QObject* parent) : QObject(parent), m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { emit DataArrival(m_socket->bytesAvailable()); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, &Winsock::socketError);
}

void Winsock::Connect(const QString& remoteHost, quint16 remotePort)
{
    // Connecting, looking up the host, or being connected all count as open, so a second Send
    // during a conversation is refused with 40020 instead of restarting the socket.
    if (!IsClosed())
        throw Refusal(kInvalidOperation, QStringLiteral("Invalid operation at current state"));
    m_socket->connectToHost(remoteHost, remotePort);
}

QByteArray Winsock::GetData()
{
    return m_socket->readAll();
}

void Winsock::SendData(const QByteArray& data)
{
    m_socket->write(data);
}

void Winsock::Close()
{
    // abort drops the connection at once and discards bytes still queued for sending, unlike a
    // graceful disconnect.
    m_socket->abort();
}

bool Winsock::IsClosed() const
{
    return m_socket->state() == QAbstractSocket::UnconnectedState;
}

int Winsock::ErrorNumberOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return kConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError:
        return kConnectionReset;
    case QAbstractSocket::HostNotFoundError:
        return kHostNotFound;
    case QAbstractSocket::SocketAccessError:
        return kAccessDenied;
    case QAbstractSocket::SocketResourceError:
        return kNoBufferSpace;
    case QAbstractSocket::SocketTimeoutError:
        return kTimedOut;
    case QAbstractSocket::NetworkError:
        return kNetworkDown;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return kAddressFamilyNotSupported;
    case QAbstractSocket::TemporaryError:
        return kWouldBlock;
    default:
        // Any socket error without its own number, such as a proxy or SSL failure, reports 10000.
        return kUnspecified;
    }
}

void Winsock::socketError(QAbstractSocket::SocketError error)
{
    emit Error(ErrorNumberOf(error), m_socket->errorString());
}
