#pragma once

#include <QString>
#include <vector>

namespace pelago {

// The ring of the last live readings, kept across runs in the persisted state.
struct LiveHistory {
    static constexpr int kCapacity = 100000;
    static constexpr int kStampLength = 20; // "yyyy-mm-dd hh:mm:ss" and one spare

    std::vector<double> temperature = std::vector<double>(kCapacity, 0.0);
    std::vector<double> pressure = std::vector<double>(kCapacity, 0.0);
    std::vector<double> third = std::vector<double>(kCapacity, 0.0);
    std::vector<QString> stamps = std::vector<QString>(kCapacity);
    int position = 0; // 0 .. kCapacity - 1
};

} // namespace pelago
