#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The conductivity calibration polynomial y = A + Bx + Cx^2 + Dx^3 + Ex^4 + Fx^5 the logger holds
// in its registers. A = -500 marks it as not in use.
namespace pelago::cond_polynomial {

using Coefficients = std::array<float, 6>;

constexpr float kNotInUse = -500.0f;
inline constexpr Coefficients kOff{kNotInUse, 0, 0, 0, 0, 0};

// The read coefficients are in use: A differs from -500.
bool inUse(const QList<float>& coefficients);
// The six value labels: the numbers in general format when in use, else empty.
QStringList labelTexts(const QList<float>& coefficients);
// The position (0..5) of the first edit that is not a finite single-precision number, or -1.
int firstUnusableEdit(const QStringList& edits);
// What OK writes: the six edits read as numbers when "Use" is ticked, else the "not in use" set.
// Empty when an edit cannot be read as a finite single-precision number.
std::optional<Coefficients> toWrite(bool use, const QStringList& edits);
// Parses "A,B,C,D,E,F" (the command line's form); empty unless six numbers.
std::optional<Coefficients> parseList(const QString& text);
QString numberText(float value);

} // namespace pelago::cond_polynomial
