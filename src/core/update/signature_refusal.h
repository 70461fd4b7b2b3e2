#pragma once

#include "signature_check.h"

#include <QString>

namespace pelago {

class LanguageTable;

namespace signature {

// The message that says why `file` was not used, in the current language; empty for Valid.
QString refusalText(const LanguageTable& language, Verdict verdict, const QString& file);

} // namespace signature
} // namespace pelago
