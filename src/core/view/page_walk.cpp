#include "page_walk.h"

#include "page_layout.h"
#include "record_tag.h"

#include <cstring>

namespace pelago {

namespace {

using page_layout::kWordBytes;
using page_layout::kHeaderBytes;
// The channel search looks at words 2..19 and at most three words after the one it picks.
constexpr int kChannelSearchBytes = 24 * kWordBytes;
// Pages read from the file at a time.
constexpr int kPagesPerRead = 64;

} // namespace

// Sequential windows onto the data area through one fixed buffer. Bytes past the data read as 0.
class PageWalk::Window {
public:
    Window(QFile& file, qint64 available, int capacity) : file_(file), available_(available), buffer_(capacity) {}

    // `length` bytes from data offset `pos`; pos never moves backwards, length ≤ capacity.
    const uchar* view(qint64 pos, int length)
    {
        if (pos >= start_ && pos + length <= start_ + filled_)
            return buffer_.data() + (pos - start_);
        const qint64 keep = std::max<qint64>(0, start_ + filled_ - pos);
        if (keep > 0)
            std::memmove(buffer_.data(), buffer_.data() + (pos - start_), size_t(keep));
        start_ = pos;
        filled_ = keep;
        const qint64 fileEnd = std::max(start_ + filled_, available_);
        const qint64 wanted = std::min<qint64>(qint64(buffer_.size()) - filled_, fileEnd - (start_ + filled_));
        if (wanted > 0 && readPos_ == start_ + filled_) {
            const qint64 got = file_.read(reinterpret_cast<char*>(buffer_.data()) + filled_, wanted);
            if (got > 0) {
                filled_ += got;
                readPos_ += got;
            }
            if (got < wanted)
                available_ = readPos_; // the file ended (or failed) early: the rest reads as zero
        }
        if (filled_ < length) {
            std::memset(buffer_.data() + filled_, 0, size_t(length - filled_));
            filled_ = length;
        }
        return buffer_.data() + (pos - start_);
    }

    qint64 available() const { return available_; }

private:
    QFile& file_;
    qint64 available_;
    std::vector<uchar> buffer_;
    qint64 start_ = 0;
    qint64 filled_ = 0;
    qint64 readPos_ = 0;
};

PageWalk::PageWalk(const QString& rawFilePath) : file_(rawFilePath)
{
    if (!file_.open(QIODevice::ReadOnly)) {
        errorText_ = file_.errorString();
        return;
    }
    open_ = true;
    header_ = HeaderBlock::parse(file_.read(HeaderBlock::kSize));
    const qint64 inFile = std::max<qint64>(0, file_.size() - HeaderBlock::kSize);
    dataBytes_ = std::min<qint64>(header_.dataLength, inFile);
    const int pageBytes = header_.pageBytes();
    // Room for a read of whole pages plus the next page's header bytes.
    window_ = std::make_unique<Window>(file_, dataBytes_, (kPagesPerRead + 1) * pageBytes);
    const uchar* start = window_->view(0, std::max(kChannelSearchBytes, pageBytes));
    channels_ = channelCodes(start, header_.dataLength);
    firstPageTime_ = (qint64(start[2]) << 24) | (start[3] << 16) | (start[4] << 8) | start[5];
}

PageWalk::~PageWalk() = default;

bool PageWalk::next(PageChunk& chunk, int maxPages)
{
    const int pageBytes = header_.pageBytes();
    chunk.pageBytes = pageBytes;
    chunk.wordsPerPage = (pageBytes - kHeaderBytes) / kWordBytes;
    chunk.pageCount = 0;
    chunk.bytes.resize(size_t(maxPages) * size_t(pageBytes));
    while (open_ && !ended_ && chunk.pageCount < maxPages && position_ < window_->available()) {
        const uchar* page = window_->view(position_, pageBytes + 5);
        const qint64 wordBytes = std::max<qint64>(0, window_->available() - position_ - kHeaderBytes);
        chunk.lastPageWords = int(std::min<qint64>(chunk.wordsPerPage, wordBytes / kWordBytes));
        std::memcpy(chunk.bytes.data() + qsizetype(chunk.pageCount++) * pageBytes, page, size_t(pageBytes));
        const uchar* following = page + pageBytes;
        ended_ = (following[1] | following[2] | following[3] | following[4]) == 0;
        position_ += pageBytes;
    }
    return chunk.pageCount > 0;
}

ChannelCodes PageWalk::channelCodes(const uchar* firstBytes, qint64 dataLength)
{
    int first = 2; // word index (4-byte units from the start of the data): the first word of the page
    if (dataLength > kShortDataBytes) {
        first = 20;
        for (int i = 2; i <= 19; ++i) {
            const quint8 tag = firstBytes[i * kWordBytes];
            if (tag == record_tag::kTimeJump) {
                first = i + 1;
                break;
            }
            if (record_tag::secondsOf(tag) != 0) {
                first = i;
                break;
            }
        }
    }
    ChannelCodes channels;
    for (int k = 0; k < 4; ++k)
        channels.codes[size_t(k)] = record_tag::channelOf(firstBytes[(first + k) * kWordBytes]);
    return channels;
}

} // namespace pelago
