#include "page_walk.h"

#include "page_layout.h"
#include "record_tag.h"

#include <algorithm>
#include <cstring>

namespace pelago {

namespace {

using page_layout::kHeaderBytes;
using page_layout::kWordBytes;
// The channel search looks at words 2..19 and at most three words after the one it picks.
constexpr int kChannelSearchBytes = 24 * kWordBytes;
// A page's successor is told by its bytes 1..4.
constexpr int kFollowingBytes = 5;

} // namespace

PageWalk::PageWalk(const QString& rawFilePath) : file_(rawFilePath) {
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        errorText_ = file_.errorString();
        return;
    }
    open_ = true;
    header_ = HeaderBlock::parse(file_.read(HeaderBlock::kSize));
    const qint64 inFile = std::max<qint64>(0, file_.size() - HeaderBlock::kSize);
    dataBytes_ = std::min<qint64>(header_.dataLength, inFile);
    available_ = dataBytes_;
    std::vector<uchar> start(size_t(std::max(kChannelSearchBytes, header_.pageBytes())));
    readData(start.data(), 0, qint64(start.size()));
    channels_ = channelCodes(start.data(), header_.dataLength);
    firstPageTime_ = (qint64(start[2]) << 24) | (start[3] << 16) | (start[4] << 8) | start[5];
}

void PageWalk::readData(uchar* into, qint64 pos, qint64 length) {
    qint64 got = 0;
    const qint64 wanted = std::clamp<qint64>(available_ - pos, 0, length);
    if (wanted > 0 && file_.seek(HeaderBlock::kSize + pos)) {
        got = std::max<qint64>(0, file_.read(reinterpret_cast<char*>(into), wanted));
        if (got < wanted) available_ = pos + got; // the file ended (or failed) early: the rest reads as zero
    }
    std::memset(into + got, 0, size_t(length - got));
}

PageWalk::~PageWalk() = default;

bool PageWalk::next(PageChunk& chunk, int maxPages) {
    const int pageBytes = header_.pageBytes();
    chunk.pageBytes = pageBytes;
    chunk.wordsPerPage = (pageBytes - kHeaderBytes) / kWordBytes;
    chunk.pageCount = 0;
    if (!open_ || ended_ || position_ >= available_) return false;
    // The pages and the first bytes of the page after them, read straight into the chunk.
    const qint64 pages = std::min<qint64>(maxPages, (available_ - position_ + pageBytes - 1) / pageBytes);
    const qint64 length = pages * pageBytes + kFollowingBytes;
    chunk.bytes.resize(size_t(length));
    readData(chunk.bytes.data(), position_, length);
    while (!ended_ && chunk.pageCount < pages && position_ < available_) {
        const uchar* page = chunk.page(chunk.pageCount++);
        const qint64 wordBytes = std::max<qint64>(0, available_ - position_ - kHeaderBytes);
        chunk.lastPageWords = int(std::min<qint64>(chunk.wordsPerPage, wordBytes / kWordBytes));
        const uchar* following = page + pageBytes;
        ended_ = (following[1] | following[2] | following[3] | following[4]) == 0;
        position_ += pageBytes;
    }
    return chunk.pageCount > 0;
}

ChannelCodes PageWalk::channelCodes(const uchar* firstBytes, qint64 dataLength) {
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
