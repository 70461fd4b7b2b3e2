/*
 * Turns the logger's coefficients into label texts and typed texts into the set to be written,
 * with the first coefficient alone deciding whether the polynomial is in use.
 */
#include "cond_polynomial.h"

#include "link/frame_ranges.h"

#include <charconv>

namespace pelago::cond_polynomial {

// An empty list counts as not in use, and that test must come first because first() needs an
// element.
bool inUse(const QList<float>& coefficients) {
    return !coefficients.isEmpty() && coefficients.first() != kNotInUse;
}

QString numberText(float value) {
    // The shortest text that reads back as the same single-precision value.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the length is taken from result.ptr.
    return QString::fromLatin1(text, result.ptr - text);
}

QStringList labelTexts(const QList<float>& coefficients) {
    QStringList labels;
    const bool used = inUse(coefficients);
    for (qsizetype i = 0; i < 6; ++i)
        labels << (used && i < coefficients.size() ? numberText(coefficients.at(i)) : QString());
    return labels;
}

// Past the end of a short list value(i) gives an empty text, which fails to convert, so four good
// edits return 4.
int firstUnusableEdit(const QStringList& edits) {
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        // NaN and infinity read as numbers but are no coefficient the logger could use.
        const double value = edits.value(i).toDouble(&ok);
        if (!ok || !frame_range::fitsFloat(value)) return i;
    }
    return -1;
}

std::optional<Coefficients> toWrite(bool use, const QStringList& edits) {
    if (!use) return kOff;
    // The size test also turns away a seventh edit, which firstUnusableEdit never looks at.
    if (edits.size() != 6 || firstUnusableEdit(edits) >= 0) return std::nullopt;
    Coefficients c{};
    for (int i = 0; i < 6; ++i)
        c[i] = float(edits.at(i).toDouble());
    return c;
}

std::optional<Coefficients> parseList(const QString& text) {
    return toWrite(true, text.split(u','));
}

} // namespace pelago::cond_polynomial
