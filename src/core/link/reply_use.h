#pragma once

namespace pelago {

// What the decoding of a reply may do while an exchange runs: update the instrument state as
// usual, do so without its log line, or leave the reply to the exchange alone.
enum class ReplyUse { Apply, ApplyQuietly, Own };

} // namespace pelago
