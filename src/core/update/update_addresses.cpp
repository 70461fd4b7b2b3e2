/*
 * Builds the server addresses by joining text onto one folder, which each file address shares.
 */
#include "update_addresses.h"

#include "signature_check.h"

namespace pelago::update {

UpdateAddresses::UpdateAddresses(QString base, QString programName)
    : base_(std::move(base)), programName_(std::move(programName)) {
    // A base made only of slashes ends up empty and so counts as not configured.
    while (base_.endsWith(u'/'))
        base_.chop(1);
}

QString UpdateAddresses::folder() const {
    return base_ + QStringLiteral("/media/KV520/") + programName_ + u'/';
}

QUrl UpdateAddresses::infoFile() const {
    return QUrl(folder() + QStringLiteral("Pelago_ud.zip")); // one name for both builds
}

QUrl UpdateAddresses::programFile(const QString& fileName) const {
    return QUrl(folder() + baseNameOf(fileName) + QStringLiteral(".zip"));
}

// The suffix follows the whole address: "tool.bin" is published as "tool.zip" and signed by
// "tool.zip.sig".
QUrl UpdateAddresses::signatureOf(const QUrl& file) {
    return QUrl(file.toString() + QLatin1String(signature::kSuffix));
}

QString baseNameOf(const QString& fileName) {
    return fileName.section(u'.', 0, 0);
}

} // namespace pelago::update
