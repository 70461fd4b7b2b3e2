#pragma once

#include <QByteArray>
#include <optional>

namespace pelago {

// A page request is FA 44 page-high page-low kind CRC CRC; the kind byte says what comes back.
struct PageRequest {
    static constexpr qsizetype kBytes = 7;
    static constexpr int kKindIndex = 4;

    static constexpr quint8 kHeader = 0x00;      // the page's eight header bytes
    static constexpr quint8 kInfoText = 0x01;    // a text page (its number is the high byte, then F8 or F9)
    static constexpr quint8 kFirstSubPage = 100; // sub-pages 0 to 7 are kinds 100 to 107
    static constexpr int kSubPages = 8;
    static constexpr quint8 kFastBlock = 0xC8; // a high-speed block (its number is the low byte)

    // The reply to a header request: FA 44, the eight header bytes, CRC.
    static constexpr qsizetype kHeaderReplyBytes = 12;
    static constexpr int kHeaderOffset = 2;

    // The kind byte of a page request; none for any other frame.
    static std::optional<quint8> kindOf(const QByteArray& frame);
    static bool isHeaderRequest(const QByteArray& frame) { return kindOf(frame) == kHeader; }
};

} // namespace pelago
