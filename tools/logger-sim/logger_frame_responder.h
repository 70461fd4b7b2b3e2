#pragma once

#include "logger_model.h"
#include "sim_reply.h"

namespace pelago::sim {

// Answers the logger's own frames (FA cmd …, CRC already checked). The reply of every command is
// FA, the command byte, the payload and the CRC high byte first:
//   30 Identify          FA 30 serial(u32) code 00                      10 bytes
//   45 Wake              FA 45 00 00 00 00                               8 bytes
//   5C ReadParam p       FA 5C v1..v5                                    9 bytes
//   5D WriteParam p v…   FA 5D p                                         5 bytes
//   1E ReadVar s         FA 1E float                                     8 bytes
//   1F WriteVar s f      FA 1F s                                         5 bytes
//   44 ph pl 00          FA 44 header(8)                                12 bytes
//   44 nh F8|F9 01       FA 44 text(64)                                 68 bytes
//   44 ph pl 100+i       FA 44 sub-page data                 1,028 / 1,060 / 2,116 bytes
//   44 00 b C8           0x61 and the raw block, no frame, at 691,200 baud after 400 ms
//   24 ph F8|F9 o 02 c c FA 24 o                                         5 bytes
//   EF 01                FA EF pressure(float kPa) time(u32)            12 bytes
//   EF 25                FA EF a b c d (i32 × 100,000 or × 10,000)      20 bytes
//   EF 51                FA EF 00, then the logger listens at 115,200     5 bytes
//   49 c                 FA 49 float c                                   9 bytes
//   5F …                 no answer
class LoggerFrameResponder {
  public:
    explicit LoggerFrameResponder(LoggerModel& model) : model_(model) {}
    SimReply answer(const QByteArray& frame);

    static constexpr int kBlockDelayMs = 400;
    static constexpr quint8 kBlockMarker = 0x61;

  private:
    SimReply answerPageRead(const QByteArray& frame);
    QByteArray combinedReading() const;

    LoggerModel& model_;
};

} // namespace pelago::sim
