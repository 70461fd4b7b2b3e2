/*
 * Answers update downloads from memory, entirely through socket signals, so the thread that owns
 * the server must run an event loop. A new connection is wired to answer(), which gathers the
 * request, looks its path up among the published files, replies and closes. listen() has to
 * succeed before baseAddress() is of use, since the port is chosen there.
 */
#include "update_test_server.h"

#include <QTcpSocket>

namespace pelago::test {

UpdateTestServer::UpdateTestServer() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool UpdateTestServer::listen() {
    // Port 0 lets the system pick a free one, so parallel test runs do not collide.
    return server_.listen(QHostAddress::LocalHost, 0);
}

QString UpdateTestServer::baseAddress() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void UpdateTestServer::answer(QTcpSocket* socket) {
    // The request may arrive in pieces. They are collected in a property of the socket until the
    // blank line that ends the headers, and this flag keeps later bytes from causing a second
    // reply.
    if (socket->property("answered").toBool()) return;
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n")) return;
    socket->setProperty("answered", true);
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() >= 2 ? QString::fromUtf8(words.at(1)) : QString();
    // Recorded before the lookup, so paths answered with 404 are listed too.
    requested_.append(path);
    const bool found = words.value(0) == "GET" && files_.contains(path);
    const QByteArray body = found ? files_.value(path) : QByteArray("not found");
    socket->write((found ? QByteArray("HTTP/1.1 200 OK\r\n") : QByteArray("HTTP/1.1 404 Not Found\r\n")) +
                  "Content-Type: application/octet-stream\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Closes only after the pending reply has been written.
    socket->disconnectFromHost();
}

} // namespace pelago::test
