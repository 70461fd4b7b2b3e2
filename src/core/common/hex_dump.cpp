/*
 * Formats bytes as hex text; empty input gives an empty string.
 */
#include "hex_dump.h"

namespace pelago {

QString hexDump(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace pelago
