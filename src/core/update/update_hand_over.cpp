/*
 * Puts the waiting "updtrun" in place of the program's usual file. It is copied, not moved, so it
 * stays on disk until removeLeftover() deletes it.
 */
#include "update_hand_over.h"

#include "common/profile_file.h"
#include "update_download.h"
#include "update_info.h"

#include <QFile>
#include <QFileInfo>

namespace pelago::update {

namespace {
constexpr int kShortestName = 5;
} // namespace

QString HandOver::updaterPath() const {
    return folder_.filePath(QLatin1String(UpdateDownload::kHandOverName));
}

QString HandOver::targetName(const QString& programName) const {
    QString name = ProfileDocument::load(folder_.filePath(QStringLiteral("selfname.ini")))
                       .readString(QStringLiteral("SELF"), QStringLiteral("NAME"))
                       .trimmed();
    // Older installations wrote the name with a leading separator.
    if (name.startsWith(u'\\') || name.startsWith(u'/')) name.remove(0, 1);
    // Measured after trimming and dropping one leading separator: "\tool" leaves four characters
    // and falls back to programName, while "\tools" is accepted.
    if (name.size() < kShortestName || !isPlainFileName(name)) return programName;
    return name;
}

QString HandOver::replaceProgram(const QString& targetName) const {
    const QString target = folder_.filePath(targetName);
    const QString copy = target + QStringLiteral(".new");
    // QFile::copy() refuses to overwrite, so a ".new" file from an earlier attempt has to go
    // first.
    QFile::remove(copy);
    if (!QFile::copy(updaterPath(), copy)) return {};
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    // QFile::rename() does not overwrite either; the target is removed only once the copy is
    // complete.
    QFile::remove(target);
    if (!QFile::rename(copy, target)) {
        QFile::remove(copy);
        return {};
    }
    return target;
}

bool HandOver::removeLeftover() const {
    return QFile::remove(updaterPath());
}

} // namespace pelago::update
