#pragma once

#include "install_layout.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace pelago {

// The application folder holds everything the program keeps. It is the folder of the running
// executable; the environment variable PELAGO_HOME overrides it (tests, packaging, the command line).
// An installed program cannot write its own folder: its application folder is the user's
// $XDG_DATA_HOME/pelago/<build>, and the pictures and language files it finds there first, then in
// the installation's shared data folder.
class AppFolder {
  public:
    explicit AppFolder(QString root);
    // PELAGO_HOME when set; else, for an installed program, the user's folder for `build` (made when
    // missing; the per-user root itself when `build` is empty); else the folder of the executable.
    static AppFolder fromEnvironment(const QString& build = QString());
    // The per-user folder name of a build: "PelagoA" or "PelagoB".
    static QString buildName(bool secondModel);

    QString root() const { return root_; }
    QString file(const QString& name) const; // a path directly inside the folder
    QString settingsPath() const { return file(QStringLiteral("Dororo.ini")); }
    QString persistedStatePath() const { return file(QStringLiteral("dororo.d")); }
    QString selfNamePath() const { return file(QStringLiteral("selfname.ini")); }
    QString rawFolder() const { return file(QStringLiteral("bakhyr")); }
    QString exportFolder() const { return file(QStringLiteral("H_recoder")); }

    // Creates bakhyr and H_recoder when missing.
    void ensureFolders() const;
    // Removes every fetched firmware image ("*.obt").
    void deleteFirmwareImages() const;
    // Language names: every "*.lag" file's name up to its first dot, when that is not empty, from
    // every folder searched.
    QStringList languageNames() const;
    // The file of language `name` in the first folder searched that has one; empty when none has.
    QString languageFile(const QString& name) const;

    // Pictures and language files: the path in the first folder searched that holds `name`, else
    // the path in the application folder.
    QString resource(const QString& name) const;
    // The application folder, then the installation's shared data folder (when installed).
    QStringList searchFolders() const;
    // Another program, known in the application folder as `folderName` ("Seastat",
    // "PelagoB/Pelago2"): installed, its file in the installation's bin folder.
    QString program(const QString& folderName) const;
    bool installed() const { return layout_.has_value(); }
    void setInstallLayout(std::optional<InstallLayout> layout) { layout_ = std::move(layout); }

  private:
    QString root_;
    std::optional<InstallLayout> layout_;
};

} // namespace pelago
