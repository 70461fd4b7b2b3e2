#pragma once

#include <QString>

namespace pelago {

// The filter of the decimal number fields (water parameters, event thresholds), applied on every
// change: keeps only 0-9, "+", "-", ".", "E" and "e"; the first "." or "," becomes the decimal point
// and any later one is dropped; puts "0" in front of a leading "."; keeps one "+" at the place of the
// first. The caret stays at its
// position (clamped to the new length).
class NumberFilter {
  public:
    struct Result {
        QString text;
        int caret = 0;
    };

    static QString apply(const QString& text);
    static Result apply(const QString& text, int caret);
    // The value of a filtered field, or `fallback` when the text is not a number.
    static double parse(const QString& text, double fallback);
};

} // namespace pelago
