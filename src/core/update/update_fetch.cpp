#include "update_fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace pelago::update {

void fetch(QNetworkAccessManager& network, const QUrl& url, QObject* context,
           std::function<void(bool ok, const QByteArray& body)> done) {
    QNetworkRequest request(url);
    request.setTransferTimeout(kFetchTimeoutMs);
    // A cached or redirected copy of a program file is still checked against its signature, but
    // the server is asked for exactly what it publishes.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, done = std::move(done)] {
        reply->deleteLater();
        const bool ok = reply->error() == QNetworkReply::NoError;
        done(ok, ok ? reply->readAll() : QByteArray());
    });
}

} // namespace pelago::update
