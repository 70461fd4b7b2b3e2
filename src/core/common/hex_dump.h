#pragma once

#include <QByteArray>
#include <QString>

namespace pelago {

// "FA 30 04 43": two upper-case digits per byte, single blanks between, no trailing blank.
QString hexDump(const QByteArray& bytes);

} // namespace pelago
