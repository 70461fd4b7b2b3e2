/*
 * Stores a FlashMemory in a QDataStream file and reads it back. Six 32-bit fields come first,
 * ending with the page count, then one entry per written page: its number and its bytes. save and
 * load must keep the same fields in the same order. Loading fills a scratch memory first, so the
 * caller's memory changes only after the whole file has been read.
 */
#include "memory_file.h"

#include "flash_memory.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace pelago::sim {

namespace {
constexpr quint32 kMagic = 0x504D454D; // "PMEM"
constexpr quint32 kVersion = 1;
} // namespace

bool MemoryFile::save(const FlashMemory& memory, const QString& path, QString* error) {
    // The data goes to a temporary file that replaces the old one at commit(), so an early return
    // leaves an existing memory file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QDataStream out(&file);
    // Sorting makes the order of the entries independent of the order in which the map keeps its
    // keys.
    QList<int> pages = memory.writtenPageMap().keys();
    std::sort(pages.begin(), pages.end());
    out << kMagic << kVersion << qint32(memory.pageMask()) << qint32(memory.lastPage())
        << qint32(memory.pagePointer()) << qint32(pages.size());
    for (int page : pages)
        out << qint32(page) << memory.writtenPageMap().value(page);
    if (out.status() != QDataStream::Ok || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool MemoryFile::load(FlashMemory& memory, const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QDataStream in(&file);
    quint32 magic = 0, version = 0;
    qint32 pageMask = 0, lastPage = 0, pointer = 0, count = 0;
    in >> magic >> version >> pageMask >> lastPage >> pointer >> count;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion || count < 0) {
        *error = QStringLiteral("%1 is not a memory file").arg(path);
        return false;
    }
    if (pageMask != memory.pageMask() || lastPage != memory.lastPage()) {
        *error = QStringLiteral("%1 holds a memory of page mask 0x%2 and last page %3")
                     .arg(path)
                     .arg(pageMask, 4, 16, QLatin1Char('0'))
                     .arg(lastPage);
        return false;
    }
    FlashMemory loaded(pageMask, lastPage);
    for (qint32 i = 0; i < count; ++i) {
        qint32 page = 0;
        QByteArray bytes;
        in >> page >> bytes;
        // Each entry must hold exactly one page; a file cut short shows up in the stream status.
        if (in.status() != QDataStream::Ok || bytes.size() != memory.pageBytes()) {
            *error = QStringLiteral("%1 is damaged").arg(path);
            return false;
        }
        loaded.writePage(page, bytes);
    }
    memory.eraseAll();
    for (auto it = loaded.writtenPageMap().cbegin(); it != loaded.writtenPageMap().cend(); ++it)
        memory.writePage(it.key(), it.value());
    memory.setPagePointer(pointer);
    return true;
}

} // namespace pelago::sim
