#pragma once

#include <QByteArray>
#include <QString>

namespace pelago {

// Text files we read may come from older installations written in the Chinese ANSI code page:
// valid UTF-8 (with or without a byte-order mark) is read as UTF-8, anything else as GB18030.
QString decodeText(const QByteArray& bytes);

} // namespace pelago
