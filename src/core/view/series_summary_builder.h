#pragma once

#include <QString>

#include <atomic>
#include <functional>

namespace pelago {

class SeriesSummary;

// Makes the summary of a data CSV on all cores: a first pass counts each part's lines, so that
// every thread knows the record number its part starts with; the second parses the parts, each
// thread filling the first-level buckets that start in its part (reading on past its end to finish
// its last bucket). Memory: the summary and a read buffer per thread.
class SeriesSummaryBuilder {
  public:
    // A file is cut into parts of at least this size, at most one a thread.
    static constexpr qint64 kMinPartBytes = 16 << 20;

    static bool build(const QString& csvPath, SeriesSummary& summary, QString* errorText = nullptr,
                      const std::function<void(qint64, qint64)>& progress = {},
                      const std::atomic_bool* cancel = nullptr, int threads = 0,
                      qint64 minPartBytes = kMinPartBytes);
};

} // namespace pelago
