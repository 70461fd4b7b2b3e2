#pragma once

#include <QString>

namespace pelago {

// The water constants that turn pressure into depth, edited on the data page and kept in dororo.d.
enum class WaterConstant { Density, Gravity, Correction, ProbeDistance };

// The value a constant takes when its text is unusable: 1.025 g/cm³, 9.8 m/s², -100 kPa, 0.8 m.
double waterConstantDefault(WaterConstant constant);

// The value of a constant's text ("." or "," as the decimal separator). A text that is no number, or
// whose value no water or mooring can have (not finite; a negative density, gravity or distance),
// gives the default, so a damaged file or a slip of the keyboard never stops the program.
double waterConstantValue(WaterConstant constant, const QString& text);

} // namespace pelago
