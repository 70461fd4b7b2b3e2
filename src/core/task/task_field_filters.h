#pragma once

#include <QString>

namespace pelago {

// A field's text and caret after its input filter ran on a change.
struct FilteredField {
    QString text;
    int caret = 0;

    bool operator==(const FilteredField&) const = default;
};

inline constexpr int kDigitFieldMaxLength = 9;
inline constexpr int kBurstSecondsMaxLength = 5;
inline constexpr int kPauseSecondsMaxLength = 6;
inline constexpr int kVarFieldMaxLength = 10;

// Interval and count fields: the first nine characters, digits only, then at most `maxLength`
// (5 for burst seconds, 6 for pause seconds). The caret stays between the same characters it was
// between, minus those removed before it.
FilteredField filterDigitField(const QString& text, int caret, int maxLength = kDigitFieldMaxLength);

// Var1 and Var2: the first ten characters through the number filter of the decimal fields.
FilteredField filterVarField(const QString& text, int caret);

// The task name: its first 64 characters.
FilteredField filterTaskName(const QString& text, int caret);

} // namespace pelago
