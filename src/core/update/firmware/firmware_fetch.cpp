/*
 * Downloads an image and then its signature, one request after the other, and writes to disk only
 * when both have come. onFinished() serves both replies: while image_ is empty the body is the
 * image, afterwards it is the signature. A failed request drops the image and begins again with
 * it, until the attempts are used up. A body too small or a failed write ends the fetch at once.
 */
#include "firmware_fetch.h"

#include "firmware_image.h"

#include "update/signature_check.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace pelago::firmware {

FirmwareFetch::FirmwareFetch(QObject* parent) : QObject(parent) {}

void FirmwareFetch::start(const QString& url, const QString& targetPath) {
    if (reply_) return;
    if (!network_) network_ = new QNetworkAccessManager(this);
    url_ = url;
    targetPath_ = targetPath;
    attempt_ = 0;
    image_.clear();
    request(url_);
}

void FirmwareFetch::request(const QString& url) {
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(attemptTimeoutMs_);
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::finished, this, &FirmwareFetch::onFinished);
}

void FirmwareFetch::onFinished() {
    QNetworkReply* reply = reply_;
    // Cleared first, because isRunning() and start() go by this pointer; request() sets it again
    // when the fetch goes on.
    reply_ = nullptr;
    reply->deleteLater();
    const bool ok = reply->error() == QNetworkReply::NoError;
    const QByteArray body = ok ? reply->readAll() : QByteArray();
    if (!ok) return attemptFailed();
    if (image_.isEmpty()) {
        // Nothing this small is an image: no second request for its signature.
        if (body.size() <= kMinBytes) {
            emit failed();
            return;
        }
        image_ = body;
        request(url_ + QLatin1String(signature::kSuffix));
        return;
    }
    // Both arrived: the image is saved with its signature beside it; the update checks the pair.
    QFile image(targetPath_);
    QFile sig(targetPath_ + QLatin1String(signature::kSuffix));
    const bool written = image.open(QIODevice::WriteOnly) && image.write(image_) == image_.size() &&
                         sig.open(QIODevice::WriteOnly) && sig.write(body) == body.size();
    image.close();
    sig.close();
    if (written)
        emit saved(targetPath_);
    else
        emit failed();
}

void FirmwareFetch::attemptFailed() {
    image_.clear();
    // Failures of image and signature requests share this count, so the tenth of either kind gives
    // up.
    if (++attempt_ >= kAttempts) {
        emit failed();
        return;
    }
    request(url_);
}

} // namespace pelago::firmware
