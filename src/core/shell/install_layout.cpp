/*
 * Recognises an installed copy from the folder its program runs in and maps the application
 * folder's program names to files in the bin folder. Callers get a layout only through detection,
 * so holding one means the shared data folder existed at that moment. The per-user root is worked
 * out separately and needs no layout.
 */
#include "install_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pelago {

std::optional<InstallLayout> InstallLayout::detect(const QString& programFolder) {
    const QDir bin(programFolder);
    if (bin.dirName() != QLatin1String("bin")) return std::nullopt;
    // For /usr/bin this gives /usr/share/pelago; the step up is resolved in the text, without
    // following symbolic links.
    const QString data = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/pelago")));
    if (!QFileInfo(data).isDir()) return std::nullopt;
    return InstallLayout(QDir::cleanPath(bin.absolutePath()), data);
}

std::optional<InstallLayout> InstallLayout::ofRunningProgram() {
    return detect(QCoreApplication::applicationDirPath());
}

QString InstallLayout::installedName(const QString& folderName) {
    // The application folder's names (kept for the build tree and the updater) and their
    // installed ones.
    static const struct {
        const char* folder;
        const char* installed;
    } kPrograms[] = {
        {"Pelago", "pelago"},   {"PelagoB/Pelago2", "pelago2"},   {"Pelago2", "pelago2"},
        {"Seastat", "seastat"}, {"PelagoA_B", "pelago-launcher"},
    };
    for (const auto& p : kPrograms)
        if (folderName == QLatin1String(p.folder)) return QString::fromLatin1(p.installed);
    // An unlisted name loses its folders as well as its capitals: Tools/Viewer becomes viewer.
    return QFileInfo(folderName).fileName().toLower();
}

QString InstallLayout::programPath(const QString& folderName) const {
    return QDir(bin_).filePath(installedName(folderName));
}

QString InstallLayout::userDataRoot() {
    // An empty or relative XDG_DATA_HOME is to be ignored.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/pelago"));
}

} // namespace pelago
