#pragma once

#include "update_info.h"
#include "update_state.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace pelago {
class LanguageTable;
}

namespace pelago::update {

class UpdateAddresses;

// What a check of the update server found.
struct CheckResult {
    State state = State::FetchFailed; // Offered, NotLater, NoVersion, Unsigned or FetchFailed
    UpdateInfo info;
    QString runningVersion;

    // The verdict on an info file fetched for a program running `runningVersion`.
    static CheckResult fromInfoText(const QByteArray& text, const QString& runningVersion);
    // The same for an info file whose detached signature `signature` must verify against the signer
    // of the program files: the file names what gets installed, so an unsigned one is ignored.
    static CheckResult fromSignedInfo(const QByteArray& text, const QByteArray& signature,
                                      const QString& signerKeyBase64, const QString& runningVersion);
};

// The log line that gives a check's verdict (empty when the info file could not be fetched).
QString verdictLine(const CheckResult& result, const LanguageTable& language);
// An installed program belongs to the system's package manager, which alone replaces it: the line
// that sends the user there for the version `offered`.
QString packageManagerLine(const QString& offered, const LanguageTable& language);

// Fetches the info file and its signature and compares its version with the running one;
// `finished` follows once.
class UpdateCheck : public QObject {
    Q_OBJECT
  public:
    UpdateCheck(QNetworkAccessManager& network, QObject* parent = nullptr);

    void start(const UpdateAddresses& addresses, const QString& runningVersion,
               const QString& signerKeyBase64);

  signals:
    void finished(const pelago::update::CheckResult& result);

  private:
    QNetworkAccessManager& network_;
};

} // namespace pelago::update
