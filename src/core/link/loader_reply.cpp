/*
 * Finds the loader's texts by searching one chunk on its own, without keeping earlier bytes, so a
 * text must lie whole within the chunk.
 */
#include "loader_reply.h"

namespace pelago {

LoaderReply parseLoaderReply(const QByteArray& chunk) {
    const QByteArray mark = QByteArrayLiteral("!\x0F");
    if (chunk.contains(mark + "getsize:")) return LoaderReply::GetSize;
    if (chunk.contains(mark + "readyup:")) return LoaderReply::ReadyUp;
    if (chunk.contains(mark + "uploadiswrong")) return LoaderReply::UploadWrong;
    if (chunk.contains(mark + "uploadisright")) return LoaderReply::UploadRight;
    return LoaderReply::None;
}

} // namespace pelago
