/*
 * Looks up a message text and keeps its section and key beside it.
 */
#include "task_message.h"

#include "lang/language_table.h"

namespace pelago {

TaskMessage taskMessage(const LanguageTable& language, const QString& key, const QString& section) {
    return {section, key, language.text(section, key)};
}

} // namespace pelago
