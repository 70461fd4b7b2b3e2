#pragma once

#include <QByteArray>

namespace pelago {

// Number texts of the wave result files and the run log.

// The general form: the shortest decimal text of the value rounded to 15 significant digits, with
// "." as separator; magnitudes below 0.00001 (or of 10^15 and more) take the exponent form "1.5E-7";
// zero is "0".
void appendReal(QByteArray& out, double value);
QByteArray realText(double value);

// A fixed number of decimals, as the patterns "0.0" and "0.0000" give.
void appendFixed(QByteArray& out, double value, int decimals);

} // namespace pelago
