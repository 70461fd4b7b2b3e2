#include "raw_file_decoder.h"

#include "record_tag.h"

#include <QFile>

#include <cstring>
#include <vector>

namespace pelago {

namespace {

constexpr int kPageHeaderBytes = 8;
constexpr int kWordBytes = 4;
// The channel search looks at words 2..19 and at most three words after the one it picks.
constexpr int kChannelSearchBytes = 24 * kWordBytes;

quint32 bigEndian32(const uchar* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// A single from three bytes and a fourth byte 0x00; three 0xFF bytes mark an unset value.
float singleOf(const uchar* value)
{
    if (value[0] == 0xFF && value[1] == 0xFF && value[2] == 0xFF)
        return 0.0f;
    const quint32 bits = (quint32(value[0]) << 24) | (quint32(value[1]) << 16) | (quint32(value[2]) << 8);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Sequential windows onto the data area through one fixed buffer. Bytes past the data read as 0.
class DataWindow {
public:
    DataWindow(QFile& file, qint64 available, int capacity) : file_(file), available_(available), buffer_(capacity) {}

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

// The running state of the record walk across pages.
class RecordWalker {
public:
    RecordWalker(quint8 recordStart, const RawFileDecoder::RecordSink& sink) : recordStart_(recordStart), sink_(sink) {}

    void walkPage(const uchar* page, int wordCount)
    {
        qint64 running = bigEndian32(page + 2);
        const uchar* word = page + kPageHeaderBytes;
        for (int i = 0; i < wordCount; ++i, word += kWordBytes) {
            const quint8 tag = word[0];
            if (tag == record_tag::kEmpty)
                continue;
            const quint32 value24 = (quint32(word[1]) << 16) | (quint32(word[2]) << 8) | quint32(word[3]);
            if (tag == record_tag::kTimeJump) {
                running += value24;
                continue;
            }
            if (record_tag::channelOf(tag) == recordStart_) {
                if (started_)
                    sink_(record_);
                started_ = true;
                running += record_tag::secondsOf(tag);
                record_.reset(record_.number + 1, running);
            }
            if (started_) // words before the first record start are dropped
                decodeWord(tag, value24, word + 1);
        }
    }

    // Hands on the last record; returns the number of records.
    qint64 finish()
    {
        if (started_)
            sink_(record_);
        return started_ ? record_.number : 0;
    }

private:
    void decodeWord(quint8 tag, quint32 value24, const uchar* valueBytes)
    {
        DataValue value{tag, value24, 0.0};
        switch (record_tag::channelOf(tag)) {
        case record_tag::kPressureFloat:
            value.value = double(singleOf(valueBytes)) * 100.0;
            break;
        case record_tag::kConductivity:
        case record_tag::kTemperaturePositive:
            value.value = value24 / 100000.0;
            break;
        case record_tag::kTemperatureNegative:
            value.value = -(value24 / 100000.0);
            break;
        case record_tag::kPressureInteger:
            value.value = value24 / 1000.0;
            break;
        case record_tag::kTurbidity:
        case record_tag::kTemperatureFloat:
        case record_tag::kInternal:
            value.value = double(singleOf(valueBytes));
            break;
        default:
            if (!record_tag::repeatsPrevious(tag) || !hasPrevious_)
                return;
            value = previous_;
            break;
        }
        record_.values.push_back(value);
        previous_ = value;
        hasPrevious_ = true;
        switch (record_tag::channelOf(value.tag)) {
        case record_tag::kPressureFloat:
        case record_tag::kPressureInteger:
            record_.pressureKPa = value.value;
            break;
        case record_tag::kConductivity:
            record_.conductivityMsPerCm = value.value;
            break;
        case record_tag::kTemperatureFloat:
        case record_tag::kTemperaturePositive:
        case record_tag::kTemperatureNegative:
            record_.temperatureC = value.value;
            break;
        case record_tag::kInternal:
            record_.internalValue = value.value;
            break;
        default:
            break;
        }
    }

    quint8 recordStart_;
    const RawFileDecoder::RecordSink& sink_;
    DataRecord record_;
    bool started_ = false;
    DataValue previous_;
    bool hasPrevious_ = false;
};

} // namespace

ChannelCodes RawFileDecoder::channelCodes(const uchar* firstBytes, qint64 dataLength)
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
        channels.codes[k] = record_tag::channelOf(firstBytes[(first + k) * kWordBytes]);
    return channels;
}

DecodeResult RawFileDecoder::decode(const QString& rawFilePath, const StartSink& onStart, const RecordSink& onRecord,
                                    const ProgressSink& onProgress, const std::atomic_bool* cancelRequested)
{
    DecodeResult result;
    QFile file(rawFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        result.errorText = file.errorString();
        return result;
    }
    result.opened = true;
    result.header = HeaderBlock::parse(file.read(HeaderBlock::kSize));
    const qint64 inFile = std::max<qint64>(0, file.size() - HeaderBlock::kSize);
    result.dataBytes = std::min<qint64>(result.header.dataLength, inFile);

    const int pageBytes = result.header.pageBytes();
    const int wordsPerPage = (pageBytes - kPageHeaderBytes) / kWordBytes;
    // Room for a read of whole pages plus the next page's header bytes.
    DataWindow data(file, result.dataBytes, (kPagesPerRead + 1) * pageBytes);

    const uchar* start = data.view(0, std::max(kChannelSearchBytes, pageBytes));
    result.channels = channelCodes(start, result.header.dataLength);
    result.firstPageTime = bigEndian32(start + 2);
    if (onStart)
        onStart(result);

    RecordWalker walker(result.channels.recordStart(), onRecord);
    qint64 pos = 0;
    int pagesSinceProgress = 0;
    while (pos < data.available()) {
        if (cancelRequested && cancelRequested->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return result;
        }
        const uchar* page = data.view(pos, pageBytes + 5);
        const qint64 wordBytes = std::max<qint64>(0, data.available() - pos - kPageHeaderBytes);
        walker.walkPage(page, int(std::min<qint64>(wordsPerPage, wordBytes / kWordBytes)));
        if (onProgress && ++pagesSinceProgress == kPagesPerRead) {
            pagesSinceProgress = 0;
            onProgress(std::min(pos + pageBytes, result.dataBytes), result.dataBytes);
        }
        const uchar* next = page + pageBytes;
        if ((next[1] | next[2] | next[3] | next[4]) == 0)
            break;
        pos += pageBytes;
    }
    result.recordCount = walker.finish();
    if (onProgress)
        onProgress(result.dataBytes, result.dataBytes);
    return result;
}

} // namespace pelago
