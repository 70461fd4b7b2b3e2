/*
 * Both renderings come ready from the caller; --json decides here which one goes to writeOut, as
 * UTF-8 bytes.
 */
#include "cli_result.h"

#include "cli_options.h"
#include "cli_output.h"

#include <QJsonDocument>

namespace pelago::cli {

void writeResult(const CliOptions& options, const QJsonObject& object, const QString& text) {
    writeOut(options.json() ? QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n' : text.toUtf8());
}

} // namespace pelago::cli
