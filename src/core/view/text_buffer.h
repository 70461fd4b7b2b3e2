#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <memory>

namespace pelago {

// Text written through a plain pointer (`out`) into a buffer that is kept from use to use and
// grows before a write that might not fit: reserve the most a write can take, then write at out.
// The storage is left uninitialised, so room reserved but never written costs no memory.
class TextBuffer {
  public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    char* out = nullptr; // where the next byte goes

    const char* data() const { return bytes_.get(); }
    qint64 size() const { return out - bytes_.get(); }
    void clear() { out = bytes_.get(); }

    // Makes room for `bytes` more after out.
    void reserve(qint64 bytes) {
        if (limit_ - out < bytes) grow(bytes);
    }
    void append(const char* text, qint64 bytes) {
        reserve(bytes);
        std::memcpy(out, text, size_t(bytes));
        out += bytes;
    }

  private:
    void grow(qint64 bytes) {
        const qint64 used = size();
        const qint64 capacity = std::max({2 * capacity_, used + bytes, qint64(4096)});
        auto grown = std::make_unique_for_overwrite<char[]>(size_t(capacity));
        if (used > 0) std::memcpy(grown.get(), bytes_.get(), size_t(used));
        bytes_ = std::move(grown);
        capacity_ = capacity;
        out = bytes_.get() + used;
        limit_ = bytes_.get() + capacity;
    }

    std::unique_ptr<char[]> bytes_;
    qint64 capacity_ = 0;
    char* limit_ = nullptr;
};

} // namespace pelago
