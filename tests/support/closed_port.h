#pragma once

#include <QHostAddress>
#include <QTcpSocket>

namespace KSTest {

// A loopback port that refuses connections for as long as this object lives:
// the port is bound without listening and without address sharing, so no
// other test running at the same time can start listening on it.
class ClosedPort
{
public:
    ClosedPort() { m_socket.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress); }
    quint16 port() const { return m_socket.localPort(); }
    bool isValid() const { return m_socket.state() == QAbstractSocket::BoundState && port() != 0; }

private:
    QTcpSocket m_socket;
};

} // namespace KSTest
