#pragma once

#include <QJsonObject>
#include <QString>

namespace pelago {

class CliOptions;

namespace cli {

// A command's result on stdout: with --json `object` as one compact line, else `text` as it is.
void writeResult(const CliOptions& options, const QJsonObject& object, const QString& text);

} // namespace cli
} // namespace pelago
