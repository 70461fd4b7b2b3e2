#pragma once

#include <QDateTime>
#include <QString>

// What the logger can hold in each kind of frame field. Every value typed, loaded or parsed is held
// against these before a frame carries it: a value outside them would be cut, wrapped or turned
// into infinity on the wire, and the logger would keep something nobody asked for.
namespace pelago::frame_range {

// Single-precision floats (offsets, thresholds, polynomial coefficients): finite and within the
// largest single, so the four bytes never carry an infinity or a NaN.
bool fitsFloat(double value);

// Unsigned integer fields: 0 to 65535 (u16), 0 to 255 (count byte), 0 to 4294967295 (u32).
constexpr qint64 kU8Max = 0xFF;
constexpr qint64 kU16Max = 0xFFFF;
constexpr qint64 kU32Max = 0xFFFFFFFFLL;
// A digit text the frame reads: empty (the frame's default) or a whole number 0..`max`.
bool fitsDigits(const QString& text, qint64 max);

// The logger's clock counts seconds since 2000-01-01 00:00:00 and answers them as a signed 32-bit
// number: it holds 2000-01-01 00:00:00 to 2068-01-19 03:14:07.
QDateTime firstClockTime();
QDateTime lastClockTime();
bool fitsClock(const QDateTime& localTime);

// The text pages (task name, identifier) keep this many bytes of UTF-8 before their terminator.
constexpr qsizetype kPageTextBytes = 64;
enum class TextFit {
    Fits,
    TooLong,          // more UTF-8 bytes than the page keeps
    ControlCharacter, // a control or a direction-format character (NUL, newline, tab, U+202E …)
};
TextFit checkPageText(const QString& text);

} // namespace pelago::frame_range
