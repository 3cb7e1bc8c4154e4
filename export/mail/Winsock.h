#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <stdexcept>

class QTcpSocket;

// The socket control of the mail sender: one TCP connection with the control's vocabulary. Connect
// asks for a connection, DataArrival says that received data waits, GetData takes all of it,
// SendData sends bytes as they are, Close drops the connection. Failures of the connection
// (refused, unreachable, name not found, broken by the peer) arrive as Error events carrying the
// classic socket error number and the system's description.
class Winsock : public QObject
{
    Q_OBJECT

public:
    // Error numbers, with the values the socket control reported.
    enum ErrorNumber : int
    {
        kUnspecified = 10000,
        kAccessDenied = 10013,
        kWouldBlock = 10035,
        kAddressFamilyNotSupported = 10047,
        kNetworkDown = 10050,
        kConnectionReset = 10054,
        kNoBufferSpace = 10055,
        kTimedOut = 10060,
        kConnectionRefused = 10061,
        kHostNotFound = 11001,
        kInvalidOperation = 40020,
    };

    // A request the control refuses at once, such as connecting while a connection is open.
    class Refusal : public std::runtime_error
    {
    public:
        Refusal(int number, const QString& description);
        int number() const { return m_number; }
        QString description() const { return m_description; }

    private:
        int m_number;
        QString m_description;
    };

    explicit Winsock(QObject* parent = nullptr);

    // Starts connecting to host:port; the outcome arrives as events. Throws Refusal while a
    // connection is open or being made.
    void Connect(const QString& remoteHost, quint16 remotePort);
    // All received data not yet taken.
    QByteArray GetData();
    // Queues bytes for sending, unchanged.
    void SendData(const QByteArray& data);
    // Drops the connection at once; no events follow for it.
    void Close();
    // True when there is no connection and none is being made.
    bool IsClosed() const;

    // The number the control reports for a failure of the connection.
    static int ErrorNumberOf(QAbstractSocket::SocketError error);

signals:
    void DataArrival(qint64 bytesTotal);
    void Error(int number, const QString& description);

private:
    void socketError(QAbstractSocket::SocketError error);

    QTcpSocket* m_socket;
};
