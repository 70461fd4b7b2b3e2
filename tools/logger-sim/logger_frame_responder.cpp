/*
 * Turns one complete logger frame into its reply by reading or changing the shared LoggerModel.
 * answer() dispatches on the command byte, and page reads branch once more on the fifth byte of
 * the frame. An empty SimReply means that the logger stays silent, which is how refused slots,
 * pages and selectors are reported. Frames must have the full length for their command, because
 * the payload bytes are indexed without a size check; FrameReader delivers them that way.
 */
#include "logger_frame_responder.h"

#include "reply_frame.h"

#include "common/byte_codec.h"

#include <cmath>

namespace pelago::sim {

namespace {
constexpr quint8 kSubPageBase = 100;
constexpr quint8 kFastBlockMarker = 0xC8;

quint8 byteAt(const QByteArray& b, int i) {
    return static_cast<quint8>(b[i]);
}

QByteArray one(quint8 b) {
    return QByteArray(1, static_cast<char>(b));
}

// Rounds to the nearest integer, so 101.325 at factor 100,000 becomes 10132500. The product has to
// fit 32 bits, which limits the value to about ±21,474 at that factor.
QByteArray scaledInt(double value, double factor) {
    return int32ToBytes(static_cast<qint32>(std::llround(value * factor)));
}
} // namespace

SimReply LoggerFrameResponder::answer(const QByteArray& frame) {
    const quint8 command = byteAt(frame, 1);
    switch (command) {
    case 0x30: {
        QByteArray payload = int32ToBytes(static_cast<qint32>(model_.serialNumber()));
        payload.append(one(model_.sensorCode()));
        payload.append(one(0));
        return {loggerReply(command, payload)};
    }
    case 0x45:
        return {loggerReply(command, QByteArray(4, '\0'))};
    case 0x5C:
        return {loggerReply(command, model_.readParam(byteAt(frame, 2)))};
    case 0x5D:
        // Bytes 3 to 7 are the value; the CRC in bytes 8 and 9 must stay out, since the model
        // accepts exactly five bytes.
        if (!model_.writeParam(byteAt(frame, 2), frame.mid(3, 5))) return {};
        return {loggerReply(command, one(byteAt(frame, 2)))};
    case 0x1E: {
        const quint8 slot = byteAt(frame, 2);
        // The model treats any slot other than 0x61 as Var1, so without this check an unknown slot
        // would return or overwrite Var1.
        if (slot != 0x60 && slot != 0x61) return {};
        return {loggerReply(command, floatToBytes(model_.var(slot)))};
    }
    case 0x1F: {
        const quint8 slot = byteAt(frame, 2);
        if (slot != 0x60 && slot != 0x61) return {};
        model_.setVar(slot, readFloat32BE(frame, 3));
        return {loggerReply(command, one(slot))};
    }
    case 0x44:
        return answerPageRead(frame);
    case 0x24: {
        const quint8 high = byteAt(frame, 2);
        const quint8 page = byteAt(frame, 3);
        // The high byte may come from the page mask or from the last page, as the two can differ:
        // for a mask of 0, lastPageFor() gives 8183 (0x1FF7), so both 0x00 and 0x1F are accepted.
        const bool ownPage = high == quint8(model_.pageMask() >> 8) || high == quint8(model_.lastPage() >> 8);
        if (!ownPage || (page != LoggerModel::kIdentifierPage && page != LoggerModel::kNotePage)) return {};
        const int offset = byteAt(frame, 4);
        // The frame has room for two text bytes, at 6 and 7. A larger count would copy the CRC
        // into the page.
        const int count = std::min<int>(byteAt(frame, 5), 2);
        model_.writeInfoPage(page, offset, frame.mid(6, count));
        return {loggerReply(command, one(static_cast<quint8>(offset)))};
    }
    case 0xEF:
        switch (byteAt(frame, 2)) {
        case 0x01: {
            QByteArray payload = floatToBytes(model_.maxPressureKPa());
            payload.append(int32ToBytes(static_cast<qint32>(model_.maxPressureTime())));
            return {loggerReply(command, payload)};
        }
        case 0x25:
            if (!model_.options().answersCombinedReading) return {};
            return {loggerReply(command, combinedReading())};
        case 0x51: {
            // Answered at the old speed; the next command is expected at the fast one.
            SimReply reply{loggerReply(command, one(0)), 0, model_.baudRate()};
            // Has to follow the construction of the reply, which takes the old speed from
            // baudRate().
            model_.setBaudRate(LoggerModel::kFastBaud);
            return reply;
        }
        default:
            return {};
        }
    case 0x49: {
        const quint8 channel = byteAt(frame, 2);
        double value = 0.0;
        switch (channel) {
        case 0x00:
        case 0x01:
            // 250 kPa goes out as 2.5; the pressure calibration under 0x5F multiplies by 100 to
            // get back to kPa.
            value = model_.livePressureKPa() / 100.0;
            break;
        case 0x04:
            value = model_.liveTemperatureC();
            break;
        case 0x05:
            value = model_.liveInternalTemperatureC();
            break;
        // An unknown channel is still answered, with 0.0 and its own number.
        default:
            break;
        }
        QByteArray payload = floatToBytes(static_cast<float>(value));
        payload.append(one(channel));
        return {loggerReply(command, payload)};
    }
    case 0x5F: {
        const float value = readFloat32BE(frame, 3);
        switch (byteAt(frame, 2)) {
        case 0x00:
            model_.setPressureDisplayValue(double(value) * 100.0);
            break;
        case 0x01:
            model_.resetPressureOffset();
            break;
        case 0x02:
            model_.setTemperatureDisplayValue(double(value));
            break;
        case 0x03:
            model_.resetTemperatureOffset();
            break;
        default:
            break;
        }
        // Even a calibration that was applied gets no acknowledgement; its effect shows in the
        // next live reading.
        return {};
    }
    default:
        return {};
    }
}

// Bytes 2 and 3 form the page number, high byte first: 0x01 0x02 is page 258. The kinds are tested
// in order, so the sub-page range starting at 100 stays clear of the fast block's 200 only while a
// page has at most 100 sub-pages.
SimReply LoggerFrameResponder::answerPageRead(const QByteArray& frame) {
    const quint8 high = byteAt(frame, 2);
    const quint8 low = byteAt(frame, 3);
    const quint8 kind = byteAt(frame, 4);
    const FlashMemory& memory = model_.memory();
    const int page = (high << 8) | low;

    if (kind == 0x00) {
        // Page numbers beyond the memory read as erased, as the flash returns them.
        const QByteArray header = page <= memory.lastPage() ? memory.header(page) : QByteArray(8, '\xFF');
        return {loggerReply(0x44, header)};
    }
    if (kind == 0x01) {
        const bool ownPage = high == quint8(model_.pageMask() >> 8) || high == quint8(model_.lastPage() >> 8);
        if (!ownPage || (low != LoggerModel::kIdentifierPage && low != LoggerModel::kNotePage)) return {};
        return {loggerReply(0x44, model_.infoPage(low).left(LoggerModel::kInfoTextBytes))};
    }
    if (kind >= kSubPageBase && kind < kSubPageBase + model_.options().subPagesPerPage) {
        if (page > memory.lastPage()) return {};
        const int size = model_.subPageBytes();
        // With 8 sub-pages of 1,056 bytes, kind 102 reads 1,056 bytes from offset 2,112.
        return {loggerReply(0x44, memory.pageSlice(page, (kind - kSubPageBase) * size, size))};
    }
    if (kind == kFastBlockMarker && high == 0) {
        // At least one page per block, otherwise an option of 0 would send the marker with no
        // data.
        const int pagesPerBlock = std::max(1, model_.options().fastBlockPages);
        // The low byte counts blocks here, not pages: block 3 of 128 pages starts at page 384 and
        // ends at 511.
        const int first = low * pagesPerBlock;
        if (first > memory.lastPage()) return {};
        QByteArray stream;
        stream.reserve(1 + pagesPerBlock * memory.pageBytes());
        stream.append(static_cast<char>(kBlockMarker));
        // Pages past the end are filled with FF so that a block keeps its length: 1 + 128 × 8,448
        // = 1,081,345 bytes for the large memory.
        for (int p = first; p < first + pagesPerBlock; ++p)
            stream.append(p <= memory.lastPage() ? memory.page(p) : QByteArray(memory.pageBytes(), '\xFF'));
        return {stream, kBlockDelayMs, LoggerModel::kBlockBaud};
    }
    return {};
}

QByteArray LoggerFrameResponder::combinedReading() const {
    // Firmware from "1.3.2" on reports pressure and temperature ten times finer.
    const bool fine = model_.firmwareVersionText().left(5) >= QStringLiteral("1.3.2");
    // Applies to pressure and temperature; the other two values use 100,000 with any firmware.
    const double factor = fine ? 100000.0 : 10000.0;
    QByteArray payload = scaledInt(model_.livePressureKPa(), factor);
    payload.append(scaledInt(model_.liveTemperatureC(), factor));
    payload.append(scaledInt(model_.liveConductivity(), 100000.0));
    payload.append(scaledInt(model_.liveTurbidity(), 100000.0));
    return payload;
}

} // namespace pelago::sim
