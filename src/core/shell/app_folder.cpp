/*
 * Builds paths below one root folder and looks after what lies in it. The root is fixed at
 * construction, while the disk is looked at afresh on each call.
 */
#include "app_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace pelago {

AppFolder::AppFolder(QString root) : root_(QDir::cleanPath(std::move(root))) {}

AppFolder AppFolder::fromEnvironment() {
    const QString home = qEnvironmentVariable("PELAGO_HOME");
    // Made absolute now, so a relative PELAGO_HOME keeps its meaning if the working directory
    // changes later.
    if (!home.isEmpty()) return AppFolder(QDir(home).absolutePath());
    return AppFolder(QCoreApplication::applicationDirPath());
}

QString AppFolder::file(const QString& name) const {
    return root_ + QDir::separator() + name;
}

void AppFolder::ensureFolders() const {
    QDir dir(root_);
    dir.mkpath(QStringLiteral("bakhyr"));
    dir.mkpath(QStringLiteral("H_recoder"));
}

void AppFolder::deleteFirmwareImages() const {
    const QDir dir(root_);
    for (const QString& name : dir.entryList({QStringLiteral("*.obt")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

QStringList AppFolder::languageNames() const {
    QStringList names;
    const QDir dir(root_);
    for (const QString& fileName : dir.entryList({QStringLiteral("*.lag")}, QDir::Files, QDir::Name)) {
        // Both "abc.lag" and "abc.x.lag" give "abc", which is then listed twice; ".lag" gives an
        // empty name and is skipped.
        const QString name = fileName.section(u'.', 0, 0);
        if (!name.isEmpty()) names << name;
    }
    return names;
}

} // namespace pelago
