/*
 * Reads the accepted entries from the settings file and falls back to the built-in list, so that
 * an object never holds an empty list.
 */
#include "service_access_codes.h"

#include "common/profile_file.h"

namespace pelago {

QStringList ServiceAccessCodes::defaults() {
    return {QStringLiteral("HARBORLIGHT"), QStringLiteral("5830"), QStringLiteral("SV")};
}

ServiceAccessCodes::ServiceAccessCodes(QStringList codes) {
    // An empty setting splits into one empty entry, which is removed here and so leads to the
    // defaults. The fallback also keeps first() in promptText() valid.
    codes.removeAll(QString());
    codes_ = codes.isEmpty() ? defaults() : codes;
}

ServiceAccessCodes ServiceAccessCodes::load(const QString& settingsPath) {
    const QString value =
        readProfileString(settingsPath, QString::fromLatin1(kSection), QString::fromLatin1(kKey));
    QStringList codes;
    for (const QString& code : value.split(u';'))
        codes << code.trimmed();
    return ServiceAccessCodes(codes);
}

QString ServiceAccessCodes::promptText() const {
    return QStringLiteral("Please type : ") + codes_.first();
}

} // namespace pelago
