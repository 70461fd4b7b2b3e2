#include "update_check.h"

#include "update_addresses.h"
#include "update_fetch.h"
#include "update_version.h"

namespace pelago::update {

CheckResult CheckResult::fromInfoText(const QByteArray& text, const QString& runningVersion) {
    CheckResult result;
    result.info = UpdateInfo::parse(QString::fromUtf8(text));
    // "Vabc.def" is no version: nothing could ever be compared with it.
    if (!result.info.hasVersion || versionNumbers(result.info.version).isEmpty())
        result.state = State::NoVersion;
    else
        result.state = isLaterVersion(result.info.version, runningVersion) ? State::Offered : State::NotLater;
    return result;
}

UpdateCheck::UpdateCheck(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), network_(network) {}

void UpdateCheck::start(const UpdateAddresses& addresses, const QString& runningVersion) {
    fetch(network_, addresses.infoFile(), this, [this, runningVersion](bool ok, const QByteArray& body) {
        emit finished(ok ? CheckResult::fromInfoText(body, runningVersion) : CheckResult{});
    });
}

} // namespace pelago::update
