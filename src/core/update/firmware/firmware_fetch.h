#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace pelago::firmware {

// Fetches an image and its detached signature from the update server: up to 10 attempts, each
// given 15 s, stopping at the first that brings both. Saves them only when the image is larger
// than 1,024 bytes. Asynchronous: the caller's event loop carries it.
class FirmwareFetch : public QObject {
    Q_OBJECT
  public:
    static constexpr int kAttempts = 10;
    static constexpr int kAttemptTimeoutMs = 15000;

    explicit FirmwareFetch(QObject* parent = nullptr);

    // Fetches `url` and `url` + ".sig" into `targetPath` and `targetPath` + ".sig".
    void start(const QString& url, const QString& targetPath);
    bool isRunning() const { return reply_ != nullptr; }
    void setAttemptTimeoutMs(int ms) { attemptTimeoutMs_ = ms; }

  signals:
    void saved(const QString& path);
    // Every attempt failed, or the file was too small to be an image.
    void failed();

  private:
    void request(const QString& url);
    void onFinished();
    void attemptFailed();

    QNetworkAccessManager* network_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    QString url_;
    QString targetPath_;
    QByteArray image_;
    int attempt_ = 0;
    int attemptTimeoutMs_ = kAttemptTimeoutMs;
};

} // namespace pelago::firmware
