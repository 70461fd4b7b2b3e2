#pragma once

// The layout of a page of recorded data: an 8-byte header (page field, page time in seconds since
// 2000, 00 00), then 4-byte words (a tag byte and a 24-bit value).
namespace pelago::page_layout {

constexpr int kHeaderBytes = 8;
constexpr int kWordBytes = 4;

} // namespace pelago::page_layout
