#pragma once

#include "lang/language_table.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"

#include <QString>
#include <QStringList>

namespace pelago {

class CliOptions;
struct BuildProfile;

// What the commands start from: the application folder, its settings (Dororo.ini, then dororo.d)
// and the texts of the language in use.
class CliContext {
  public:
    explicit CliContext(const CliOptions& options);

    // Reads the settings and the texts. False when the language asked for has no file, with the reason.
    bool load(QString* error);

    const AppFolder& folder() const { return folder_; }
    const AppSettings& settings() const { return settings_; }
    const LanguageTable& texts() const { return texts_; }
    // The build whose rules apply (--model).
    const BuildProfile& profile() const;

  private:
    const CliOptions& options_;
    AppFolder folder_;
    AppSettings settings_;
    LanguageTable texts_;
};

// The language file for `name`: in the first of `folders` that holds one; empty when none does.
QString findLanguageFile(const QStringList& folders, const QString& name);

} // namespace pelago
