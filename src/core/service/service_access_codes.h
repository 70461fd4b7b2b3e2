#pragma once

#include <QString>
#include <QStringList>

namespace pelago {

// The entries the service prompt accepts. A speed bump against accidental use by field staff, not a
// secret: the list is a setting of the installation (Dororo.ini, section SYSTEM, key SERVICEACCESSCODES,
// entries separated by ";"), with a built-in list when the key is missing or empty.
class ServiceAccessCodes {
  public:
    static constexpr const char* kSection = "SYSTEM";
    static constexpr const char* kKey = "SERVICEACCESSCODES";

    static QStringList defaults();
    // The codes of the settings file at `settingsPath`.
    static ServiceAccessCodes load(const QString& settingsPath);

    ServiceAccessCodes() : codes_(defaults()) {}
    explicit ServiceAccessCodes(QStringList codes);

    // "Please type : " and the first entry.
    QString promptText() const;
    // Exact and case-sensitive.
    bool accepts(const QString& entry) const { return codes_.contains(entry); }
    QStringList codes() const { return codes_; }

  private:
    QStringList codes_;
};

} // namespace pelago
