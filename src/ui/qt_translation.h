#pragma once

#include <QString>

namespace pelago {

// Qt's own texts (the buttons of message boxes, the file dialogs) in the program's language, from
// the Qt translations the distribution installs. A language Qt has no translation for leaves Qt's
// English texts.
void followLanguageInQtTexts(const QString& languageName);

} // namespace pelago
