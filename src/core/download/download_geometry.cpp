/*
 * Works out sub-page and block sizes from the logger model and page mask; for a large memory,
 * model B reads 8 × 1056 = 8448 bytes per page, others 4 × 2112.
 */
#include "download_geometry.h"

#include "shell/build_profile.h"

namespace pelago {

DownloadGeometry DownloadGeometry::forMemory(LoggerModel model, int pageMask) {
    DownloadGeometry g;
    g.largeMemory = pageMask == kLargeMemoryMask;
    const bool modelB = model == LoggerModel::PelagoB;
    g.subPagesPerPage = (modelB && g.largeMemory) ? 8 : 4;
    g.subPageBytes = g.largeMemory ? kLargePageBytes / g.subPagesPerPage : 1024;
    g.pagesPerBlock = modelB ? 128 : 256;
    g.blockPageBytes = modelB ? kLargePageBytes : kSmallPageBytes;
    return g;
}

} // namespace pelago
