#pragma once

#include <QByteArrayView>

namespace pelago {

// Readers for the fields of a data CSV line and for its time stamps.
namespace wave_text {

// Only this many characters of a data line are used.
constexpr qsizetype kLineLength = 86;
// A field's closing comma is looked for within this many characters after the opening one.
constexpr qsizetype kFieldSearch = 50;

// Field 2 (the time stamp) and field 3 (the pressure in kPa); empty when the commas are missing.
QByteArrayView timeField(QByteArrayView line);
QByteArrayView pressureField(QByteArrayView line);

// Seconds since 0001-01-01 of a "yyyy-MM-dd hh:mm:ss" text (the time part may be shorter or
// missing); false when the text does not convert.
bool parseTimeStamp(QByteArrayView text, qint64* seconds);
// The whole seconds between two time stamps, or −1 when either is shorter than 5 characters or
// does not convert.
qint64 secondsBetween(QByteArrayView a, QByteArrayView b);

// A decimal number with optional sign, fraction and exponent, blanks around it allowed; false for
// anything else.
bool parseReal(QByteArrayView text, double* value);

} // namespace wave_text
} // namespace pelago
