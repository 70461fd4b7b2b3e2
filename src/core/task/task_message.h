#pragma once

#include <QString>

namespace pelago {

class LanguageTable;

// A user message of the task rules: its language section and key, and the text the current language
// gives it. An empty key means no message.
struct TaskMessage {
    QString section;
    QString key;
    QString text;

    bool isEmpty() const { return key.isEmpty(); }
    bool operator==(const TaskMessage&) const = default;
};

inline constexpr auto kTaskMessageSection = "SYSTEMINFORMATION";

TaskMessage taskMessage(const LanguageTable& language, const QString& key,
                        const QString& section = QString::fromLatin1(kTaskMessageSection));

} // namespace pelago
