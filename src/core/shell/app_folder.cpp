/*
 * Settles which folder the program keeps its files in and builds the paths below it. The root is
 * chosen when the object is made, from the environment variable, the install layout or the
 * executable's place. Lookups of pictures and languages walk the search folders in order, root
 * first, so a user's own file wins over an installed one of the same name.
 */
#include "app_folder.h"

#include "lang/language_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pelago {

AppFolder::AppFolder(QString root) : root_(QDir::cleanPath(std::move(root))) {}

AppFolder AppFolder::fromEnvironment(const QString& build) {
    // Detected even when PELAGO_HOME is set: the override moves only the root, while shared
    // pictures and sibling programs are still looked up in the installation.
    std::optional<InstallLayout> layout = InstallLayout::ofRunningProgram();
    const QString home = qEnvironmentVariable("PELAGO_HOME");
    QString root;
    if (!home.isEmpty()) {
        root = QDir(home).absolutePath();
    } else if (layout) {
        root = InstallLayout::userDataRoot();
        if (!build.isEmpty()) {
            root += u'/' + build;
            QDir().mkpath(root);
        }
    } else {
        root = QCoreApplication::applicationDirPath();
    }
    AppFolder folder(root);
    folder.setInstallLayout(std::move(layout));
    return folder;
}

QString AppFolder::buildName(bool secondModel) {
    return secondModel ? QStringLiteral("PelagoB") : QStringLiteral("PelagoA");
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
    // Hidden is included so that images with a leading dot go too; a file that cannot be removed
    // is passed over.
    for (const QString& name : dir.entryList({QStringLiteral("*.obt")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

QStringList AppFolder::languageNames() const {
    QStringList names;
    const QStringList folders = searchFolders();
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& fileName : dir.entryList({QStringLiteral("*.lag")}, QDir::Files, QDir::Name)) {
            // Cuts at the first dot, so english.v2.lag is listed as english.
            const QString name = fileName.section(u'.', 0, 0);
            if (!name.isEmpty()) names << name;
        }
    }
    // A language in both folders is listed once; the lists of two folders are merged in order.
    if (folders.size() > 1) {
        names.removeDuplicates();
        names.sort();
    }
    return names;
}

QString AppFolder::languageFile(const QString& name) const {
    for (const QString& folder : searchFolders()) {
        const QString path = languageFilePath(folder, name);
        if (!path.isEmpty()) return path;
    }
    return {};
}

QString AppFolder::resource(const QString& name) const {
    for (const QString& folder : searchFolders()) {
        const QString path = folder + QDir::separator() + name;
        if (QFileInfo::exists(path)) return path;
    }
    // A name found nowhere still yields a path in the root, so a caller that needs the file must
    // test for it.
    return file(name);
}

QStringList AppFolder::searchFolders() const {
    QStringList folders{root_};
    // Both paths were cleaned when stored, so a text comparison is enough to keep one folder from
    // being searched twice.
    if (layout_ && layout_->dataFolder() != root_) folders << layout_->dataFolder();
    return folders;
}

QString AppFolder::program(const QString& folderName) const {
    return layout_ ? layout_->programPath(folderName) : file(folderName);
}

} // namespace pelago
