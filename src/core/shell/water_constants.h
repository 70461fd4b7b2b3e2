#pragma once

#include <QString>

namespace pelago {

// The water constants that turn pressure into depth, edited on the data page and kept in dororo.d.
enum class WaterConstant { Density, Gravity, Correction, ProbeDistance };

// The value a constant takes when its text is unusable: 1.025 g/cm³, 9.8 m/s², -100 kPa, 0.85 m (the
// probe-to-sea-bed distance a new folder starts with).
double waterConstantDefault(WaterConstant constant);

// The value of a constant's text ("." or "," as the decimal separator). A text that is no number, or
// whose value no water or mooring can have (not finite; a negative density, gravity or distance),
// gives the default, so a damaged file or a slip of the keyboard never stops the program.
double waterConstantValue(WaterConstant constant, const QString& text);

// Whether a constant's text gives its own value (rather than the default): the field shows the
// refusal.
bool waterConstantUsable(WaterConstant constant, const QString& text);

} // namespace pelago
