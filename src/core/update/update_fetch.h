#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

namespace pelago::update {

// One HTTP GET, given up after 15 s without progress. `done` gets the body, or ok false on any
// failure (no answer, an HTTP error status, the time-out).
void fetch(QNetworkAccessManager& network, const QUrl& url, QObject* context,
           std::function<void(bool ok, const QByteArray& body)> done);

constexpr int kFetchTimeoutMs = 15000;

} // namespace pelago::update
