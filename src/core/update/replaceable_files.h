#pragma once

#include <QString>

namespace pelago::update {

// Whether an update may put a file of this name into the application folder: only the programs'
// own files are ever replaced (the programs, the language files, the pictures), never the
// settings, the saved state, a folder or a data file, whatever a signed info file names.
// Entry 00 is the new main program itself and must name one of the programs.
bool isReplaceableFileName(const QString& name, int entry);

} // namespace pelago::update
