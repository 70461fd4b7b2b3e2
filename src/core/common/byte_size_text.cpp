/*
 * Picks the largest unit that divides the byte count exactly, so nothing is rounded.
 */
#include "byte_size_text.h"

namespace pelago {

QString byteSizeText(const QString& bytesText) {
    bool ok = false;
    const qint64 bytes = bytesText.toLongLong(&ok);
    if (!ok || bytes < 0) return bytesText;
    constexpr qint64 kKiB = 1024;
    constexpr qint64 kMiB = kKiB * kKiB;
    // 1572864 is 1.5 MiB, so it becomes "1536 KiB"; zero stays "0 B".
    if (bytes > 0 && bytes % kMiB == 0) return QStringLiteral("%1 MiB").arg(bytes / kMiB);
    if (bytes > 0 && bytes % kKiB == 0) return QStringLiteral("%1 KiB").arg(bytes / kKiB);
    return QStringLiteral("%1 B").arg(bytes);
}

} // namespace pelago
