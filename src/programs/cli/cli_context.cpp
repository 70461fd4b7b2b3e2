/*
 * Settles which application folder a run uses, then fills the settings and the texts. The
 * constructor only picks the folder; load() does the reading and has to run before settings() or
 * texts() are of use. The options are kept by reference, so they must outlive the context.
 */
#include "cli_context.h"

#include "cli_output.h"

#include "shell/build_profile.h"

#include "cli_options.h"

#include "shell/persisted_state.h"
#include "shell/settings_file.h"

#include <QCoreApplication>
#include <QDir>

namespace pelago {

namespace {

AppFolder folderOf(const CliOptions& options) {
    const QString build = AppFolder::buildName(options.model() == CliOptions::Model::B);
    // Only a folder from --home is made absolute and given its install layout here; without one
    // the environment decides.
    if (options.home().isEmpty()) return AppFolder::fromEnvironment(build);
    AppFolder folder(QDir(options.home()).absolutePath());
    folder.setInstallLayout(InstallLayout::ofRunningProgram());
    return folder;
}

} // namespace

CliContext::CliContext(const CliOptions& options) : options_(options), folder_(folderOf(options)) {}

const BuildProfile& CliContext::profile() const {
    return options_.model() == CliOptions::Model::A ? BuildProfile::pelagoA() : BuildProfile::pelagoB();
}

bool CliContext::load(QString* error) {
    loadSettings(folder_, settings_);
    loadPersistedState(folder_.persistedStatePath(), settings_);

    // A scripted application folder often holds no language files: those beside the program serve
    // then, and without any the built-in texts do.
    const QStringList folders = folder_.searchFolders() << QCoreApplication::applicationDirPath();
    QString path;
    // A language asked for by name must have a file, or load() fails; the saved language is only a
    // preference and gives way to the default one.
    if (!options_.language().isEmpty()) {
        path = findLanguageFile(folders, options_.language());
        if (path.isEmpty()) {
            *error = QStringLiteral("no language file %1.lag in %2")
                         .arg(options_.language(), folders.join(" or "));
            return false;
        }
    } else {
        path = findLanguageFile(folders, settings_.languageName);
        if (path.isEmpty())
            path = findLanguageFile(folders, QString::fromLatin1(LanguageTable::kDefaultLanguage));
    }
    texts_.load(path);
    if (!texts_.loadWarning().isEmpty()) cli::note(texts_.loadWarning());
    return true;
}

// The order of the folders is the precedence: load() puts the program's directory last, so a file
// found earlier wins over the one beside the program.
QString findLanguageFile(const QStringList& folders, const QString& name) {
    for (const QString& folder : folders) {
        const QString path = languageFilePath(folder, name);
        if (!path.isEmpty()) return path;
    }
    return {};
}

} // namespace pelago
