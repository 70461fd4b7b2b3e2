#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <vector>

namespace pelago {

// Text written through a plain pointer (`out`) into a buffer that is kept from use to use and
// grows before a write that might not fit: reserve the most a write can take, then write at out.
class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    char* out = nullptr; // where the next byte goes

    const char* data() const { return bytes_.data(); }
    qint64 size() const { return out - bytes_.data(); }
    void clear() { out = bytes_.data(); }

    // Makes room for `bytes` more after out.
    void reserve(qint64 bytes)
    {
        if (limit_ - out < bytes)
            grow(bytes);
    }
    void append(const char* text, qint64 bytes)
    {
        reserve(bytes);
        std::memcpy(out, text, size_t(bytes));
        out += bytes;
    }

private:
    void grow(qint64 bytes)
    {
        const qint64 used = size();
        bytes_.resize(size_t(std::max({2 * qint64(bytes_.size()), used + bytes, qint64(4096)})));
        out = bytes_.data() + used;
        limit_ = bytes_.data() + bytes_.size();
    }

    std::vector<char> bytes_;
    char* limit_ = nullptr;
};

} // namespace pelago
