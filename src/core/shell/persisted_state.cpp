/*
 * Converts the settings and the live history to and from the fixed byte layout of dororo.d.
 * Loading reads the layout's bytes, decodes them only when they are complete, then replaces zero
 * water constants. Saving encodes a full image, adds whatever an existing file holds beyond the
 * layout and writes the result in one go. The head and tail readers are shared by the whole-file
 * decoder and the ones that take a separate piece, so both apply the same range checks.
 */
#include "persisted_state.h"

#include "../common/atomic_file.h"
#include "../common/text_codec.h"
#include "water_constants.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace pelago {

using namespace persisted_layout;

namespace {

constexpr int kLanguageChars = 100;
constexpr int kDecimalChars = 50;

// Neither this nor writeLE checks bounds: callers make sure beforehand that the buffer reaches
// past the last byte of the value.
template <typename T> T readLE(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<T>(b.constData() + at);
}
template <typename T> void writeLE(QByteArray& b, qsizetype at, T value) {
    qToLittleEndian<T>(value, b.data() + at);
}

QString readShortString(const QByteArray& b, qsizetype at, int capacity) {
    // The length byte can hold up to 255, so it is capped at the field's size; a stored 200 in a
    // decimal field reads 50 bytes and stays out of the next field.
    const int length = qMin<int>(static_cast<quint8>(b[at]), capacity);
    return decodeText(b.mid(at + 1, length));
}

void writeShortString(QByteArray& b, qsizetype at, int capacity, const QString& text) {
    QByteArray bytes = text.toUtf8();
    // The first cut counts characters, the second bytes, because one character can take several in
    // UTF-8: 100 two-byte letters make 200 bytes and are cut to 100. The length byte then never
    // exceeds the field.
    if (bytes.size() > capacity) bytes = text.left(capacity).toUtf8().left(capacity);
    b[at] = static_cast<char>(bytes.size());
    std::memcpy(b.data() + at + 1, bytes.constData(), bytes.size());
}

// Fills the vector in place, so it must already hold kCapacity elements. One block takes 8 *
// 100000 = 800000 bytes, which is the distance between the history offsets.
void readDoubles(const QByteArray& b, qsizetype at, std::vector<double>& out) {
    for (int i = 0; i < LiveHistory::kCapacity; ++i)
        out[i] = readLE<double>(b, at + 8 * qsizetype(i));
}
void writeDoubles(QByteArray& b, qsizetype at, const std::vector<double>& values) {
    for (int i = 0; i < LiveHistory::kCapacity; ++i)
        writeLE<double>(b, at + 8 * qsizetype(i), values[i]);
}

} // namespace

QString decimalText(double value) {
    // Fifteen significant digits bring a typed 1.025 back as 1.025, without the tail of its binary
    // form.
    return QString::number(value, 'g', 15);
}

namespace {

void readHead(const QByteArray& b, AppSettings& s) {
    s.windowLeft = readLE<qint32>(b, kWindowLeft);
    s.windowTop = readLE<qint32>(b, kWindowTop);
    s.windowHeight = readLE<qint32>(b, kWindowHeight);
    s.windowWidth = readLE<qint32>(b, kWindowWidth);
    s.windowRectLoaded = true;
    s.languageName = readShortString(b, kLanguage, kLanguageChars);
    s.density = waterConstantValue(WaterConstant::Density, readShortString(b, kDensity, kDecimalChars));
    s.gravity = waterConstantValue(WaterConstant::Gravity, readShortString(b, kGravity, kDecimalChars));
    s.pressureCorrection =
        waterConstantValue(WaterConstant::Correction, readShortString(b, kCorrection, kDecimalChars));
    s.temperatureDecimals = readLE<qint32>(b, kTemperatureDecimals);
    s.pressureDecimals = readLE<qint32>(b, kPressureDecimals);
    LiveHistory& h = s.liveHistory;
    h.position = readLE<qint32>(b, kRingPosition);
    // A position outside the ring restarts at 0, which keeps the range that LiveHistory states for
    // it.
    if (h.position < 0 || h.position >= LiveHistory::kCapacity) h.position = 0;
}

// `at` is where the tail starts in `b`.
void readTail(const QByteArray& b, qsizetype at, AppSettings& s) {
    const qint32 rows = readLE<qint32>(b, at);
    s.tableRows = rows > 0 ? rows : AppSettings::kDefaultTableRows;
    // The distance is taken relative to the tail's start, 5300290 - 5300286 = 4, so the same code
    // works at the tail's place in the full file and at 0 in a separate 8-byte piece.
    const float distance = readLE<float>(b, at + (kProbeToSeabed - kTableRows));
    // NaN, infinity and negative heights fall back to the default; zero is accepted.
    s.probeToSeabed =
        std::isfinite(distance) && distance >= 0.0f ? distance : AppSettings::kDefaultProbeToSeabed;
}

} // namespace

void decodePersistedState(const QByteArray& b, AppSettings& s) {
    // A short buffer changes nothing, so settings are never left half filled from a truncated
    // file.
    if (b.size() < kFileSize) return;
    readHead(b, s);
    LiveHistory& h = s.liveHistory;
    readDoubles(b, kTemperatureHistory, h.temperature);
    readDoubles(b, kPressureHistory, h.pressure);
    readDoubles(b, kThirdHistory, h.third);
    // The stamps take 21 * 100000 = 2100000 bytes and end at 5300286, exactly where the tail
    // begins.
    for (int i = 0; i < LiveHistory::kCapacity; ++i)
        h.stamps[i] = readShortString(b, kStamps + kStampBytes * qsizetype(i), LiveHistory::kStampLength);
    readTail(b, kTableRows, s);
}

void decodePersistedHead(const QByteArray& head, AppSettings& s) {
    if (head.size() >= kTemperatureHistory) readHead(head, s);
}

QString decodePersistedStamp(const QByteArray& stamp) {
    return stamp.size() >= kStampBytes ? readShortString(stamp, 0, LiveHistory::kStampLength) : QString();
}

void decodePersistedTail(const QByteArray& tail, AppSettings& s) {
    if (tail.size() >= kTailBytes) readTail(tail, 0, s);
}

bool loadPersistedState(const QString& path, AppSettings& s) {
    QFile file(path);
    bool loaded = false;
    if (file.open(QIODevice::ReadOnly)) {
        // Reading stops at the layout's end, so a longer file still counts as loaded and its extra
        // bytes are ignored here.
        const QByteArray bytes = file.read(kFileSize);
        loaded = bytes.size() == kFileSize;
        decodePersistedState(bytes, s);
    }
    // Runs whether or not the file was read. The 9.81 put in for a zero differs from the built-in
    // default of 9.8.
    if (s.gravity == 0.0) s.gravity = 9.81;
    if (s.density == 0.0) s.density = AppSettings::kDefaultDensity;
    return loaded;
}

QByteArray encodePersistedState(const AppSettings& s, qint32 samplingInterval) {
    // Zero filling matters: the reserved history and the unused ends of the text fields are not
    // written below and keep these zeros.
    QByteArray b(kFileSize, '\0');
    writeLE<qint32>(b, kWindowLeft, s.windowLeft);
    writeLE<qint32>(b, kWindowTop, s.windowTop);
    writeLE<qint32>(b, kWindowHeight, s.windowHeight);
    writeLE<qint32>(b, kWindowWidth, s.windowWidth);
    writeShortString(b, kLanguage, kLanguageChars, s.languageName);
    writeShortString(b, kDensity, kDecimalChars, decimalText(s.density));
    writeShortString(b, kGravity, kDecimalChars, decimalText(s.gravity));
    writeShortString(b, kCorrection, kDecimalChars, decimalText(s.pressureCorrection));
    writeLE<qint32>(b, kTemperatureDecimals, s.temperatureDecimals);
    writeLE<qint32>(b, kPressureDecimals, s.pressureDecimals);
    writeLE<qint32>(b, kSamplingInterval, samplingInterval);
    const LiveHistory& h = s.liveHistory;
    writeLE<qint32>(b, kRingPosition, h.position);
    writeDoubles(b, kTemperatureHistory, h.temperature);
    writeDoubles(b, kPressureHistory, h.pressure);
    writeDoubles(b, kThirdHistory, h.third);
    for (int i = 0; i < LiveHistory::kCapacity; ++i)
        writeShortString(b, kStamps + kStampBytes * qsizetype(i), LiveHistory::kStampLength, h.stamps[i]);
    writeLE<qint32>(b, kTableRows, s.tableRows);
    writeLE<float>(b, kProbeToSeabed, s.probeToSeabed);
    return b;
}

bool savePersistedState(const QString& path, const AppSettings& s, qint32 samplingInterval) {
    QByteArray bytes = encodePersistedState(s, samplingInterval);
    QFile existing(path);
    // A missing file has size 0 and skips this. The extra bytes must be collected before the
    // write, which replaces the whole file.
    if (existing.size() > kFileSize && existing.open(QIODevice::ReadOnly)) {
        existing.seek(kFileSize);
        bytes += existing.readAll();
    }
    return writeFileAtomically(path, bytes);
}

} // namespace pelago
