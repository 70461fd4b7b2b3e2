#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every harness shares: one application object, one scratch folder per process.
namespace pelago::fuzz {

// The application object that timers and text codecs need; Qt's own messages are silenced so that
// they do not slow the runs down (a fatal message still aborts).
void ensureApplication();
// A folder made on first use and removed when the process ends; harnesses write nowhere else.
const QString& scratchFolder();
// Writes `bytes` to `relativePath` inside the scratch folder, replacing what was there, and
// returns the absolute path (parent folders are made as needed).
QString writeScratchFile(const QString& relativePath, QByteArrayView bytes);

inline QByteArrayView bytesOf(const uint8_t* data, size_t size) {
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace pelago::fuzz
