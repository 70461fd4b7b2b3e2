#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace pelago::test {

// A minimal HTTP/1.1 server on 127.0.0.1 and a free port, for the update tests: GET of a published
// path answers 200 with its bytes, anything else 404. One request per connection.
class UpdateTestServer : public QObject {
    Q_OBJECT
  public:
    UpdateTestServer();

    bool listen();
    QString baseAddress() const; // "http://127.0.0.1:PORT"
    void publish(const QString& path, const QByteArray& body) { files_.insert(path, body); }
    void withdraw(const QString& path) { files_.remove(path); }
    QStringList requested() const { return requested_; }

  private:
    void answer(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, QByteArray> files_;
    QStringList requested_;
};

} // namespace pelago::test
