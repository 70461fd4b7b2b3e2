#pragma once

#include "update_info.h"
#include "update_state.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace pelago::update {

class UpdateAddresses;

// What a check of the update server found.
struct CheckResult {
    State state = State::FetchFailed; // Offered, NotLater, NoVersion or FetchFailed
    UpdateInfo info;

    // The verdict on an info file fetched for a program running `runningVersion`.
    static CheckResult fromInfoText(const QByteArray& text, const QString& runningVersion);
};

// Fetches the info file and compares its version with the running one; `finished` follows once.
class UpdateCheck : public QObject {
    Q_OBJECT
  public:
    UpdateCheck(QNetworkAccessManager& network, QObject* parent = nullptr);

    void start(const UpdateAddresses& addresses, const QString& runningVersion);

  signals:
    void finished(const pelago::update::CheckResult& result);

  private:
    QNetworkAccessManager& network_;
};

} // namespace pelago::update
