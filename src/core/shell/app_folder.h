#pragma once

#include <QString>
#include <QStringList>

namespace pelago {

// The application folder holds everything the program keeps. It is the folder of the running
// executable; the environment variable PELAGO_HOME overrides it (tests, packaging, the command line).
class AppFolder {
  public:
    explicit AppFolder(QString root);
    // PELAGO_HOME when set, otherwise the folder of the running executable.
    static AppFolder fromEnvironment();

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
    // Language names: every "*.lag" file's name up to its first dot, when that is not empty.
    QStringList languageNames() const;

  private:
    QString root_;
};

} // namespace pelago
