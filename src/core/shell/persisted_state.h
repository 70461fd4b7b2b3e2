#pragma once

#include "app_settings.h"

#include <QByteArray>
#include <QString>

namespace pelago {

// dororo.d: the window, language, water constants, precisions and live history kept between runs.
// Fixed little-endian layout without a header; the offsets are the file format and never move.
namespace persisted_layout {
constexpr qsizetype kWindowLeft = 0;
constexpr qsizetype kWindowTop = 4;
constexpr qsizetype kWindowHeight = 8;
constexpr qsizetype kWindowWidth = 12;
constexpr qsizetype kLanguage = 16; // length byte + 100 characters
constexpr qsizetype kDensity = 117; // length byte + 50 characters of decimal text
constexpr qsizetype kGravity = 168;
constexpr qsizetype kCorrection = 219;
constexpr qsizetype kTemperatureDecimals = 270;
constexpr qsizetype kPressureDecimals = 274;
constexpr qsizetype kSamplingInterval = 278; // written for the record, skipped when read
constexpr qsizetype kRingPosition = 282;
constexpr qsizetype kTemperatureHistory = 286;
constexpr qsizetype kPressureHistory = 800286;
constexpr qsizetype kReservedHistory = 1600286; // never filled
constexpr qsizetype kThirdHistory = 2400286;
constexpr qsizetype kStamps = 3200286; // kStampBytes each: length byte + 20 characters
constexpr qsizetype kStampBytes = 21;
constexpr qsizetype kTableRows = 5300286;
constexpr qsizetype kProbeToSeabed = 5300290;
constexpr qsizetype kFileSize = 5300294;
constexpr qsizetype kTailBytes = kFileSize - kTableRows;
} // namespace persisted_layout

// Fills `settings` from the file. A missing or unreadable file keeps the built-in values (returns
// false). A decimal text that does not convert, or whose value is out of range, takes its default. Afterwards
// a gravity of exactly 0 becomes 9.81 and a density of exactly 0 becomes 1.025.
bool loadPersistedState(const QString& path, AppSettings& settings);
void decodePersistedState(const QByteArray& bytes, AppSettings& settings);
// The parts that reader takes apart, each from bytes of its own: the head (window to ring position,
// the file's first kTemperatureHistory bytes), one time stamp of the history (21 bytes) and the tail
// (table rows and probe height, the last 8 bytes). Too few bytes leave `settings` as they are and
// give an empty stamp.
void decodePersistedHead(const QByteArray& head, AppSettings& settings);
QString decodePersistedStamp(const QByteArray& stamp);
void decodePersistedTail(const QByteArray& tail, AppSettings& settings);

// The file's bytes for `settings`; `samplingInterval` is the task page's field at closing time.
QByteArray encodePersistedState(const AppSettings& settings, qint32 samplingInterval);
// Writes the file through a temporary file and a rename. Bytes beyond the layout that an existing
// file already holds are kept, as an in-place overwrite would have kept them.
bool savePersistedState(const QString& path, const AppSettings& settings, qint32 samplingInterval);

// The standard float-to-text form used for the decimal fields ("1.025", "9.8", "-100").
QString decimalText(double value);

} // namespace pelago
