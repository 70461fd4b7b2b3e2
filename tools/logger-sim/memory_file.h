#pragma once

#include <QString>

namespace pelago::sim {

class FlashMemory;

// The logger's flash kept in a file between runs of the virtual logger, so that a stopped and
// restarted logger still holds what it held (and what changed, such as a format).
class MemoryFile {
  public:
    // Writes the page pointer and every written page; false with `error` when that fails.
    static bool save(const FlashMemory& memory, const QString& path, QString* error);
    // Replaces the memory's content with the file's. False with `error` when the file cannot be
    // read or was saved from a memory of another geometry; the memory is then left as it was.
    static bool load(FlashMemory& memory, const QString& path, QString* error);
};

} // namespace pelago::sim
