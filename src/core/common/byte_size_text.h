#pragma once

#include <QString>

namespace pelago {

// A size in bytes for people: whole mebibytes as "256 MiB", else whole kibibytes as "12 KiB", else
// "100 B". A text that is no count of bytes is returned as it is.
QString byteSizeText(const QString& bytesText);

} // namespace pelago
