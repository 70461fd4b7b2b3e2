#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace pelago::test {

// The staged application folder of a build (its pictures and language files), as the build made it.
inline QString stagedAppFolder(bool pelagoB = true) {
    return qEnvironmentVariable(pelagoB ? "PELAGO_APP_B" : "PELAGO_APP_A");
}

// Copies the staged pictures and language files (not the programs) into `target`.
inline bool copyAppAssets(const QString& target, const QStringList& skip = {}) {
    const QDir source(stagedAppFolder());
    const QStringList patterns{QStringLiteral("*.svd"), QStringLiteral("*.sdv"), QStringLiteral("*.lag"),
                               QStringLiteral("mainico.png")};
    bool ok = true;
    for (const QString& name : source.entryList(patterns, QDir::Files)) {
        if (skip.contains(name)) continue;
        ok &= QFile::copy(source.filePath(name), QDir(target).filePath(name));
    }
    return ok;
}

} // namespace pelago::test
