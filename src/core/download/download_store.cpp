/*
 * Turns fetched bytes into raw files and memory images, and tells which listed files are already
 * on disk. Both raw file writers take a path from rawFilePath(), fill a header from the instrument
 * and the recording task, and hand header and data to RawDataFile::write. The paged writer passes
 * its bytes on as they are, while the high-speed writer first picks the entry's pages out of the
 * blocks. Images built from blocks go through writeImage(), which the high-speed writer also uses
 * for the image beside its raw file. A writer that fails to produce its main file logs the error
 * and returns an empty path.
 */
#include "download_store.h"

#include "download_geometry.h"
#include "raw_data_file.h"

#include "lang/language_table.h"
#include "link/instrument_state.h"
#include "link/recording_task.h"
#include "shell/app_folder.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QSaveFile>

namespace pelago {

namespace {
QByteArray textBytes(const QString& text) {
    return text.toUtf8();
}
} // namespace

DownloadStore::DownloadStore(const AppFolder& folder, const BuildProfile& profile,
                             const InstrumentState& instrument, const RecordingTask& task,
                             const LanguageTable& language, Journal& journal)
    : folder_(folder), profile_(profile), instrument_(instrument), task_(task), language_(language),
      journal_(journal) {}

QString DownloadStore::rawFolder() const {
    return RawDataFile::folderFor(folder_, instrument_.serialText());
}

// Each call takes a new time from the clock and remembers it, so the writers call this once and
// reuse the path. That way lastDownloadTime() agrees with the time in the file name.
QString DownloadStore::rawFilePath(const InstrumentFileEntry& entry) {
    lastDownloadTime_ = RawDataFile::downloadTimePart(now_());
    return rawFolder() + RawDataFile::fileName(RawDataFile::startTimePart(entry.displayText()),
                                               instrument_.identifierText(), lastDownloadTime_,
                                               task_.taskName);
}

// Reads every raw file's header once and then looks the entries up, instead of scanning the folder
// for each entry. If a kept file holds 84480 bytes in pages of 8448, it counts as 10 pages: an
// entry with that start time and 10 pages is marked, one with 12 is not.
QList<bool> DownloadStore::downloadedEntries(const QList<InstrumentFileEntry>& entries) const {
    // Pages kept per start time part of the name.
    QMultiHash<QString, qint64> kept;
    const QDir dir(rawFolder());
    const QString extension = QLatin1String(RawDataFile::kExtension);
    for (const QFileInfo& info : dir.entryInfoList({u'*' + extension}, QDir::Files)) {
        const std::optional<HeaderBlock> header = RawDataFile::readHeader(info.filePath());
        // Files whose header cannot be read are passed over, so their entries still count as new.
        if (!header) continue;
        const qint64 pageBytes = header->pageBytes();
        // Data that does not end on a page boundary has no page count to compare.
        if (header->dataLength % pageBytes != 0) continue;
        // The name up to the first underscore is the start time part. Several downloads of one
        // file share it with different lengths, hence the multi-hash.
        kept.insert(info.fileName().section(u'_', 0, 0), header->dataLength / pageBytes);
    }
    QList<bool> out;
    out.reserve(entries.size());
    for (const InstrumentFileEntry& entry : entries) {
        const qint64 pages = entry.pageCount(instrument_.lastPage());
        out << kept.values(RawDataFile::startTimePart(entry.displayText())).contains(pages);
    }
    return out;
}

QString DownloadStore::writePagedFile(const InstrumentFileEntry& entry, const QByteArray& data) {
    const QString path = rawFilePath(entry);
    HeaderBlock header;
    // The kind follows the model text the logger reported, unlike writeFastFile(), which goes by
    // the build's model.
    header.kind =
        instrument_.modelText().contains(QLatin1String("60A")) ? HeaderBlock::kPaged60A : HeaderBlock::kPaged;
    header.dataLength = quint32(data.size());
    header.pageMask = quint32(instrument_.pageMask());
    // Only modes 0 to 7 are stored as they are; any other value becomes the "no work mode" mark
    // instead of being squeezed into 16 bits.
    header.workModeIndex =
        task_.workMode >= 0 && task_.workMode <= 7 ? quint16(task_.workMode) : HeaderBlock::kNoWorkMode;
    header.serialNumber = textBytes(instrument_.serialText());
    header.loggerId = textBytes(instrument_.identifierText());
    header.taskName = textBytes(task_.taskName);
    if (!RawDataFile::write(path, header, {QByteArrayView(data)})) {
        journal_.append(
            language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_error_filecreate")));
        return {};
    }
    return path;
}

QString DownloadStore::writeFastFile(const InstrumentFileEntry& entry, const FastBlocks& blocks,
                                     const DownloadGeometry& geometry, int mibCount) {
    const QString path = rawFilePath(entry);
    const bool modelB = profile_.model == LoggerModel::PelagoB;
    // The PelagoA build always keeps the memory image beside the file; PelagoB only in diagnostic mode.
    if (!modelB || diagnosticMode_) {
        // Swaps the last four characters, so it relies on an extension of a dot and three letters.
        // The image then shares the raw file's name and download time.
        QString imagePath = path;
        imagePath.replace(imagePath.size() - 4, 4, QStringLiteral(".bak"));
        writeImage(imagePath, blocks, geometry.blockBytes(), mibCount + 1);
    }

    const int lastUsable = instrument_.lastPage();
    QList<int> pages;
    // A last page below the first means the recording ran past the end of memory and went on at
    // page 0. With first 100, last 3 and last usable page 102 the order is 100, 101, 102, 0, 1, 2,
    // 3.
    if (entry.lastPage < entry.firstPage) {
        for (int p = entry.firstPage; p <= lastUsable; ++p)
            pages << p;
        for (int p = 0; p <= entry.lastPage; ++p)
            pages << p;
    } else {
        for (int p = entry.firstPage; p <= entry.lastPage; ++p)
            pages << p;
    }
    // The pieces are views that own nothing, so this buffer and the blocks must stay alive and
    // unchanged until the raw file is written.
    const QByteArray zeros(geometry.blockPageBytes, '\0');
    QList<QByteArrayView> pieces;
    pieces.reserve(pages.size());
    for (int p : pages) {
        // With 128 pages per block, page 300 lies in block 2 as its page 44, at offset 44 × 8448 =
        // 371712.
        const auto it = blocks.constFind(p / geometry.pagesPerBlock);
        const qint64 offset = qint64(p % geometry.pagesPerBlock) * geometry.blockPageBytes;
        // The end test must come first, as the iterator may not be dereferenced there. A page from
        // a missing or short block becomes zeros, so the pages after it keep their positions.
        if (it == blocks.constEnd() || it->size() < offset + geometry.blockPageBytes)
            pieces << QByteArrayView(zeros);
        else
            pieces << QByteArrayView(it->constData() + offset, geometry.blockPageBytes);
    }

    HeaderBlock header;
    header.kind = modelB ? HeaderBlock::kHighSpeed : HeaderBlock::kPaged60A;
    // Zero-filled pages count too, so the length always matches the entry's page list: 7 pages of
    // 8448 bytes give 59136.
    header.dataLength = quint32(qint64(pages.size()) * geometry.blockPageBytes);
    header.pageMask = quint32(instrument_.pageMask());
    header.workModeIndex =
        task_.workMode >= 0 && task_.workMode <= 7 ? quint16(task_.workMode) : HeaderBlock::kNoWorkMode;
    if (modelB) {
        header.highSpeedMark = true;
        header.hardwareVersion = textBytes(instrument_.hardwareVersion());
        header.firmwareVersion = textBytes(instrument_.firmwareVersion());
    }
    header.serialNumber = textBytes(instrument_.serialText());
    header.loggerId = textBytes(instrument_.identifierText());
    header.taskName = textBytes(task_.taskName);
    if (!RawDataFile::write(path, header, pieces)) {
        journal_.append(
            language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_error_filecreate")));
        return {};
    }
    return path;
}

QString DownloadStore::writeMemoryImage(const QByteArray& bytes) {
    const QString path =
        QDir(folder_.rawFolder())
            .filePath(now_().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".bak"));
    // QSaveFile does not create folders, so the folder has to exist before the open.
    QDir().mkpath(folder_.rawFolder());
    QSaveFile file(path);
    // The final name appears only with commit(). If an earlier step fails, commit() is not reached
    // and the temporary file is discarded with the object.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        journal_.append(
            language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_error_filecreate")));
        return {};
    }
    logImage(path);
    return path;
}

QString DownloadStore::writeMemoryImage(const FastBlocks& blocks, qint64 blockBytes, int mibCount) {
    const QString path =
        QDir(folder_.rawFolder())
            .filePath(now_().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".bak"));
    // The + 1 turns the highest block number into a block count. For mibCount 16 and blocks of
    // 1048576 bytes, 17 blocks and the closing byte make 17825793 bytes.
    if (!writeImage(path, blocks, blockBytes, mibCount + 1)) {
        journal_.append(
            language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_error_filecreate")));
        return {};
    }
    logImage(path);
    return path;
}

// Reports failure only through its result and logs nothing; the message is up to the caller.
bool DownloadStore::writeImage(const QString& path, const FastBlocks& blocks, qint64 blockBytes,
                               int blockCount) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // One shared block of zeros stands in for every gap, so a sparse download does not need memory
    // for the blocks it lacks.
    const QByteArray zeros(blockBytes, '\0');
    for (int b = 0; b < blockCount; ++b) {
        const auto it = blocks.constFind(b);
        // A block of the wrong size is replaced as a whole, not padded, so block b always starts
        // at b × blockBytes in the image. Both choices are existing objects, so the reference
        // copies nothing.
        const QByteArray& block = (it != blocks.constEnd() && it->size() == blockBytes) ? *it : zeros;
        if (file.write(block) != block.size()) {
            // Drops the temporary file, leaving an earlier image at this path as it was.
            file.cancelWriting();
            return false;
        }
    }
    if (file.write(QByteArray(1, '\0')) != 1) {
        file.cancelWriting();
        return false;
    }
    // Only here does the image take its final name, and a failure at this point is reported like a
    // failed write.
    return file.commit();
}

void DownloadStore::logImage(const QString& path) {
    journal_.append(QStringLiteral("获取所有保存为文件：   ") + path);
}

} // namespace pelago
