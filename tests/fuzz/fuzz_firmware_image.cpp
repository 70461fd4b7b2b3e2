// A firmware image through its checks and the data streamed to the boot loader: as it arrives, and
// with its payload sum and CRC made to match so that the serial number and version checks are
// reached. Checked against a logger it was made for and a foreign one.
#include "fuzz_support.h"

#include "common/byte_codec.h"
#include "common/crc16.h"
#include "update/firmware/firmware_image.h"

#include <cstdlib>

using namespace pelago;
using namespace pelago::firmware;

namespace {

void check(const QByteArray& image) {
    const ImageCheck own = checkImage(image, imageSerial(image), QStringLiteral("V0.0.0.1"));
    checkImage(image, QStringLiteral("0000000123"), QStringLiteral("1.2.3.4"));
    const QByteArray stream = streamData(image);
    // What is streamed lies inside the image: the payload and its sum, never the header or the CRC.
    if (own == ImageCheck::Passed && stream != image.mid(kHeaderBytes, image.size() - kHeaderBytes - 2))
        std::abort();
    compareVersions(imageVersion(image), QStringLiteral("V3.4.55"));
    serialGroup(imageSerial(image), -1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    QByteArray image(reinterpret_cast<const char*>(data), qsizetype(size));
    check(image);
    if (image.size() < kHeaderBytes + kTrailerBytes) return 0;
    const qsizetype sumAt = image.size() - kTrailerBytes;
    quint32 sum = 0;
    for (qsizetype i = kHeaderBytes; i < sumAt; ++i)
        sum += quint8(image[i]);
    image.replace(sumAt, kSumBytes, int32ToBytes(qint32(sum)));
    const quint16 crc = crc16(image.left(image.size() - 2));
    image[image.size() - 2] = char(crc & 0xFF);
    image[image.size() - 1] = char(crc >> 8);
    check(image);
    return 0;
}
