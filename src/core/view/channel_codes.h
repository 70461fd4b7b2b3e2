#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>

namespace pelago {

// The channel codes (high nibbles of the tags) of the first four words of a file's first record.
// The first code marks the start of every record.
struct ChannelCodes {
    std::array<quint8, 4> codes{};

    quint8 recordStart() const { return codes[0]; }
    bool contains(quint8 code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
    // Whether codes[index] repeats an earlier code (its column gets no title).
    bool repeatsEarlier(int index) const {
        return std::find(codes.begin(), codes.begin() + index, codes[index]) != codes.begin() + index;
    }
};

} // namespace pelago
