#pragma once

#include <QJsonObject>
#include <QStringList>

namespace pelago {

// The fields of a written task that the logger holds, in the task command's form (TaskReport), that
// differ between what was written and what the logger reports afterwards. Thresholds come back
// with three decimals; the start moment is left out when the task started at once (the logger
// got the moment of the write), and the name when none was written (the logger keeps its own).
QStringList differingTaskFields(const QJsonObject& written, const QJsonObject& readBack);

} // namespace pelago
