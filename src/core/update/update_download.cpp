/*
 * Downloads the accepted files one after another and installs them together. Each file passes
 * through fetchNext(), fileFetched() and signatureFetched(), with `next_` marking the current
 * entry throughout; it moves on only once that file has verified. When it reaches the end of the
 * list, install() swaps the files in. Errors in any stage go through fail(), which clears the
 * temporaries before it reports, so a run ends with a single finished().
 */
#include "update_download.h"

#include "lang/language_table.h"

#include "replaceable_files.h"
#include "signature_check.h"
#include "signature_refusal.h"
#include "update_fetch.h"

#include <QFile>

namespace pelago::update {

namespace {

constexpr auto kPreviousSuffix = ".previous";

// The flush matters: write() may only fill QFile's buffer, and a full disk would then show up only
// later.
bool writeWhole(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.flush();
}

// For "Pelago" the download is "Pelagobak" and this gives "Pelagobak.sig", the very path
// verifyFile() derives for itself.
QString signatureOf(const QString& path) {
    return path + QLatin1String(signature::kSuffix);
}

} // namespace

UpdateDownload::UpdateDownload(QNetworkAccessManager& network, UpdateAddresses addresses, QString signerKey,
                               const LanguageTable& language, QDir folder, QObject* parent)
    : QObject(parent), network_(network), addresses_(std::move(addresses)), signerKey_(std::move(signerKey)),
      language_(language), folder_(std::move(folder)) {}

QString UpdateDownload::destinationOf(const NewFile& file) {
    return file.number == 0 ? QLatin1String(kHandOverName) : file.name;
}

// Built from the entry's own name, not its destination: entry 0 named "Pelago" waits as
// "Pelagobak" and is later renamed to "updtrun".
QString UpdateDownload::temporaryOf(const NewFile& file) const {
    return folder_.filePath(file.name + QLatin1String(kTemporarySuffix));
}

void UpdateDownload::start(const QList<NewFile>& files) {
    files_.clear();
    // Names that may not be replaced are dropped without an error, as are those whose base name is
    // empty and would give no usable address. If nothing is left, fetchNext() goes straight to
    // install() and finished(true) is emitted before start() returns.
    for (const NewFile& file : files)
        if (isReplaceableFileName(file.name, file.number) && !baseNameOf(file.name).isEmpty())
            files_.append(file);
    next_ = 0;
    fetchNext();
}

void UpdateDownload::fetchNext() {
    if (next_ == files_.size()) {
        QString failure;
        if (install(&failure))
            emit finished(true, QString());
        else
            fail(failure);
        return;
    }
    fetch(network_, addresses_.programFile(files_.at(next_).name), this,
          [this](bool ok, const QByteArray& body) { fileFetched(ok, body); });
}

void UpdateDownload::fileFetched(bool ok, const QByteArray& body) {
    const NewFile& file = files_.at(next_);
    if (!ok) return fail(text("ud_download_failed").arg(file.name));
    if (!writeWhole(temporaryOf(file), body)) return fail(text("ud_cannot_write").arg(temporaryOf(file)));
    fetch(network_, UpdateAddresses::signatureOf(addresses_.programFile(file.name)), this,
          [this](bool ok, const QByteArray& body) { signatureFetched(ok, body); });
}

void UpdateDownload::signatureFetched(bool ok, const QByteArray& body) {
    const NewFile& file = files_.at(next_);
    const QString temporary = temporaryOf(file);
    if (!ok) return fail(signature::refusalText(language_, signature::Verdict::NoSignature, file.name));
    if (!writeWhole(signatureOf(temporary), body))
        return fail(text("ud_cannot_write").arg(signatureOf(temporary)));
    // Named by the server's file name: the temporary name means nothing to the user.
    const signature::Verdict verdict = signature::verifyFile(temporary, signerKey_);
    if (verdict != signature::Verdict::Valid)
        return fail(signature::refusalText(language_, verdict, file.name));
    emit fileArrived(file.number);
    ++next_;
    fetchNext();
}

QString UpdateDownload::text(const char* key) const {
    return language_.text(QStringLiteral("UPDATE"), QString::fromLatin1(key));
}

void UpdateDownload::fail(const QString& failure) {
    removeTemporaries();
    emit finished(false, failure);
}

// Walks the whole list, including entries not fetched yet; removing a file that does not exist
// merely returns false.
void UpdateDownload::removeTemporaries() {
    for (const NewFile& file : std::as_const(files_)) {
        QFile::remove(temporaryOf(file));
        QFile::remove(signatureOf(temporaryOf(file)));
    }
}

// Works in three passes: move the installed files aside, move the new ones in, then delete the old
// ones. `movedAside` and `placed` record how far it got, as indexes into `files_`, so that a
// rollback undoes just those steps.
bool UpdateDownload::install(QString* failure) {
    // The installed files step aside first, so that a rename failing half-way can put every one
    // of them back.
    QList<qsizetype> movedAside, placed;
    const auto rollBack = [&] {
        // New files must go first, because QFile::rename() refuses to overwrite an existing target
        // and the old ones could not return.
        for (qsizetype i : std::as_const(placed))
            QFile::remove(folder_.filePath(destinationOf(files_.at(i))));
        for (qsizetype i : std::as_const(movedAside)) {
            const QString target = folder_.filePath(destinationOf(files_.at(i)));
            QFile::rename(target + QLatin1String(kPreviousSuffix), target);
        }
    };
    for (qsizetype i = 0; i < files_.size(); ++i) {
        const QString target = folder_.filePath(destinationOf(files_.at(i)));
        // A file that is new to the folder has nothing to set aside and is not recorded, so a
        // rollback just removes it.
        if (!QFile::exists(target)) continue;
        // A backup left by an earlier run would make the rename fail.
        QFile::remove(target + QLatin1String(kPreviousSuffix));
        if (!QFile::rename(target, target + QLatin1String(kPreviousSuffix))) {
            *failure = text("ud_cannot_replace").arg(target);
            rollBack();
            return false;
        }
        movedAside.append(i);
    }
    for (qsizetype i = 0; i < files_.size(); ++i) {
        const NewFile& file = files_.at(i);
        const QString target = folder_.filePath(destinationOf(file));
        const QString previous = target + QLatin1String(kPreviousSuffix);
        if (!QFile::rename(temporaryOf(file), target)) {
            *failure = text("ud_cannot_place").arg(target);
            rollBack();
            return false;
        }
        placed.append(i);
        // A replaced file keeps its permissions; the new main program must be startable.
        QFileDevice::Permissions permissions =
            QFile::exists(previous) ? QFile::permissions(previous) : QFile::permissions(target);
        if (file.number == 0)
            permissions |=
                QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QFile::setPermissions(target, permissions);
    }
    // The backups may go only once every file is in place, as no rollback is possible after this.
    for (qsizetype i : std::as_const(movedAside))
        QFile::remove(folder_.filePath(destinationOf(files_.at(i))) + QLatin1String(kPreviousSuffix));
    // The downloads themselves have been renamed away; this clears their ".sig" files.
    removeTemporaries();
    return true;
}

} // namespace pelago::update
