// A task file (.tsk) loaded onto a recording task, as it arrives and with its CRC made to match (so
// that the fields behind the check are reached). An accepted record must survive writing it back.
#include "fuzz_support.h"

#include "common/crc16.h"
#include "link/recording_task.h"
#include "task/task_file.h"

#include <QDateTime>

#include <cstdlib>

using namespace pelago;

namespace {

// The record's CRC follows its first 505 bytes, low byte first.
constexpr qsizetype kCrcAt = 505;

void loadAndWriteBack(const QByteArray& bytes) {
    const QString path = fuzz::writeScratchFile(QStringLiteral("fuzz.tsk"), bytes);
    RecordingTask task;
    if (!task_file::load(path, task)) return;
    const QDateTime writtenAt(QDate(2024, 6, 1), QTime(12, 0));
    const QByteArray record = task_file::encode(task, writtenAt, QStringLiteral("PB0042"));
    RecordingTask again;
    if (!task_file::decode(record, again)) std::abort();
    if (task_file::encode(again, writtenAt, QStringLiteral("PB0042")) != record) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    loadAndWriteBack(bytes);
    if (bytes.size() >= kCrcAt + 2) {
        const quint16 crc = crc16(bytes.left(kCrcAt));
        bytes[kCrcAt] = char(crc & 0xFF);
        bytes[kCrcAt + 1] = char(crc >> 8);
        loadAndWriteBack(bytes);
    }
    return 0;
}
