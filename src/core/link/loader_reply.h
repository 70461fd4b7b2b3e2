#pragma once

#include <QByteArray>

namespace pelago {

// What the logger's firmware loader said. Its texts start with "!" and the byte 0F and may sit
// anywhere in a chunk.
enum class LoaderReply {
    None,
    GetSize,     // asks for the image size
    ReadyUp,     // ready for the first block
    UploadWrong, // the upload failed; it starts over
    UploadRight, // the new firmware is in place
};

// The first of the loader's texts found in the chunk, in the order above.
LoaderReply parseLoaderReply(const QByteArray& chunk);

} // namespace pelago
