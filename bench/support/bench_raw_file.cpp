/*
 * Fills a simulated flash memory with one continuous recording, gathers its pages in the memory's
 * own order, and passes them with a matching header to the raw file writer.
 */
#include "bench_raw_file.h"

#include "flash_memory.h"
#include "memory_builder.h"

#include "download/header_block.h"
#include "download/raw_data_file.h"

#include <QByteArrayView>
#include <QList>

namespace pelago::bench {

QString buildRawFile(const QString& home, qint64 megabytes) {
    sim::FlashMemory memory(sim::FlashMemory::kLargeMask, sim::FlashMemory::kLargeMask);
    sim::MemoryBuilder builder(memory);
    sim::RecordedFilePlan plan;
    plan.kind = sim::RecordedFilePlan::Kind::Waves;
    plan.startTime = kRawFileStart;
    plan.sampleRateHz = 2;
    plan.burstSeconds = 0; // continuous
    // Each page gives up 8 bytes; the rest is 4-byte values, two to a record.
    const qint64 recordsPerPage = (memory.pageBytes() - 8) / 4 / 2;
    const qint64 pages = megabytes * 1000000 / memory.pageBytes() + 1;
    // The extra minute is there so that pageLimit, not the duration, ends the recording.
    plan.durationSeconds = pages * recordsPerPage / plan.sampleRateHz + 60;
    plan.pageLimit = int(pages);
    const sim::BuiltFile file = builder.append(plan);

    QList<QByteArray> pageBytes;
    // These views own no bytes, so pageBytes must live until the write returns.
    QList<QByteArrayView> pieces;
    for (int p = file.firstPage, k = 0; k < file.pageCount; ++k, p = memory.nextPage(p))
        pageBytes << memory.page(p);
    for (const QByteArray& b : pageBytes)
        pieces << QByteArrayView(b);
    HeaderBlock header;
    header.pageMask = HeaderBlock::kLargePageMask;
    header.dataLength = quint32(qint64(file.pageCount) * memory.pageBytes());
    header.serialNumber = "PB0042";
    const QString path = home + QStringLiteral("/bakhyr/PB0042/bench.hyr");
    return RawDataFile::write(path, header, pieces) ? path : QString();
}

} // namespace pelago::bench
