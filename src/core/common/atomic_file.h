#pragma once

#include <QByteArray>
#include <QString>

namespace pelago {

// Writes `bytes` to a temporary file beside `path`, flushes it and renames it over `path`, so a
// reader (or a crash) sees either the old content or the new one, never a torn file.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace pelago
