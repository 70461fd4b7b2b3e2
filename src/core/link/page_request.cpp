/*
 * Recognises a page request by length, address and command; the length comes first so the indexed
 * reads stay valid.
 */
#include "page_request.h"

#include "register_map.h"

namespace pelago {

std::optional<quint8> PageRequest::kindOf(const QByteArray& frame) {
    if (frame.size() != kBytes || quint8(frame.at(0)) != kLoggerAddress ||
        quint8(frame.at(1)) != quint8(LoggerCommand::ReadPage))
        return std::nullopt;
    return quint8(frame.at(kKindIndex));
}

} // namespace pelago
