/*
 * Completes a chosen path with the csv extension, leaving an empty path empty.
 */
#include "csv_save_path.h"

#include <QFileInfo>

namespace pelago {

QString withCsvExtension(const QString& chosenPath) {
    if (chosenPath.isEmpty() || !QFileInfo(chosenPath).suffix().isEmpty()) return chosenPath;
    // "run1." becomes "run1.csv", not "run1..csv".
    return chosenPath.endsWith(u'.') ? chosenPath + QStringLiteral("csv")
                                     : chosenPath + QStringLiteral(".csv");
}

} // namespace pelago
