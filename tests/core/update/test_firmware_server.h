/*
 * Answers HTTP requests from files held in memory, driven by the event loop of the test's own
 * thread. A test calls listen before baseUrl, since the system picks the port, and stores its
 * files with put. Each accepted socket collects bytes in its own buffer until the blank line that
 * ends the headers; the path is then looked up, answered and recorded in order of arrival, found
 * or not.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace pelago::test {

// A small HTTP/1.0 file server on 127.0.0.1 (any free port) for the update tests: GET of a stored
// path answers 200 with its bytes, anything else 404; every connection closes after its answer.
class FileServer : public QObject {
  public:
    FileServer() {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
    }
    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    void put(const QString& path, const QByteArray& bytes) { files_.insert(path, bytes); }
    const QStringList& requests() const { return requests_; }

  private:
    void serve(QTcpSocket* socket) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            buffers_[socket] += socket->readAll();
            const QByteArray& request = buffers_[socket];
            if (!request.contains("\r\n\r\n")) return;
            const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
            const QString path = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
            // This ends the life of what request refers to; line and path hold copies, so only
            // they may be used from here on.
            buffers_.remove(socket);
            requests_ << path;
            const auto found = files_.constFind(path);
            const QByteArray body = found != files_.cend() ? *found : QByteArray("not here");
            const QByteArray status = found != files_.cend() ? "200 OK" : "404 Not Found";
            socket->write("HTTP/1.0 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                          "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" + body);
            // The socket closes only after the bytes written above have been sent.
            socket->disconnectFromHost();
        });
    }

    QTcpServer server_;
    QHash<QString, QByteArray> files_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QStringList requests_;
};

} // namespace pelago::test
