/*
 * Fetches the info file, then its signature, and turns the pair into one result that is emitted
 * once. The signature is checked over the raw bytes before anything is parsed, so an unverified
 * file never contributes a version or file names. The remaining functions word the outcome for the
 * user in the current language.
 */
#include "update_check.h"

#include "signature_check.h"
#include "update_addresses.h"
#include "update_fetch.h"
#include "update_version.h"

#include "lang/language_table.h"

namespace pelago::update {

CheckResult CheckResult::fromInfoText(const QByteArray& text, const QString& runningVersion) {
    CheckResult result;
    result.runningVersion = runningVersion;
    result.info = UpdateInfo::parse(QString::fromUtf8(text));
    // "Vabc.def" is no version: nothing could ever be compared with it.
    if (!result.info.hasVersion || versionNumbers(result.info.version).isEmpty())
        result.state = State::NoVersion;
    else
        result.state = isLaterVersion(result.info.version, runningVersion) ? State::Offered : State::NotLater;
    return result;
}

CheckResult CheckResult::fromSignedInfo(const QByteArray& text, const QByteArray& signature,
                                        const QString& signerKeyBase64, const QString& runningVersion) {
    // Every verdict but Valid ends as Unsigned, including a missing or unreadable signer. `info`
    // stays empty in that result, so callers find no files to install in it.
    if (signature::verify(text, signature, signerKeyBase64) != signature::Verdict::Valid) {
        CheckResult ignored;
        ignored.state = State::Unsigned;
        ignored.runningVersion = runningVersion;
        return ignored;
    }
    return fromInfoText(text, runningVersion);
}

QString verdictLine(const CheckResult& result, const LanguageTable& language) {
    const auto text = [&language](const char* key) {
        return language.text(QStringLiteral("UPDATE"), QString::fromLatin1(key));
    };
    switch (result.state) {
    case State::Offered:
        return text("ud_verdict_offered").arg(result.info.version, result.runningVersion);
    case State::NotLater:
        return text("ud_verdict_not_later").arg(result.info.version, result.runningVersion);
    case State::NoVersion:
        return text("ud_verdict_no_version");
    case State::Unsigned:
        return text("ud_verdict_unsigned");
    // FetchFailed lands here and yields no line.
    default:
        return {};
    }
}

QString packageManagerLine(const QString& offered, const LanguageTable& language) {
    return language.text(QStringLiteral("UPDATE"), QStringLiteral("ud_package_manager")).arg(offered);
}

UpdateCheck::UpdateCheck(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), network_(network) {}

void UpdateCheck::start(const UpdateAddresses& addresses, const QString& runningVersion,
                        const QString& signerKeyBase64) {
    // The callbacks run after start() has returned, so they hold copies of the arguments and not
    // references. `this` is the connection's context: once this object is destroyed, neither
    // callback runs.
    fetch(network_, addresses.infoFile(), this,
          [this, addresses, runningVersion, signerKeyBase64](bool ok, const QByteArray& info) {
              if (!ok) {
                  // A new CheckResult already has the state FetchFailed, so only the running
                  // version is filled in.
                  CheckResult failed;
                  failed.runningVersion = runningVersion;
                  emit finished(failed);
                  return;
              }
              // A missing signature file is no signature.
              fetch(network_, UpdateAddresses::signatureOf(addresses.infoFile()), this,
                    [this, info, runningVersion, signerKeyBase64](bool, const QByteArray& signature) {
                        emit finished(
                            CheckResult::fromSignedInfo(info, signature, signerKeyBase64, runningVersion));
                    });
          });
}

} // namespace pelago::update
