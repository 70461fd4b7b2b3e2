#pragma once

#include "virtual_logger.h"

#include <QString>

#include <csignal>
#include <functional>

namespace pelago::sim {

struct RunnerOptions {
    QString linkPath;    // a symbolic link to the terminal, made at start and removed at the end
    int chunkGapMs = 40; // pause between the pieces of a split reply (longer than the PC's 20 ms quiet time)
    bool checkBaud = true;   // bytes sent at another speed than the logger's are noise
    int quietResetMs = 500;  // a partial frame is forgotten after this much quiet
    int stallLimitMs = 2000; // a reply nobody reads is abandoned after this long
    // When above 0: replies leave no faster than a real line would carry them, at the speed the
    // logger sends at (9,600, 115,200 or 691,200 baud, 10 bits a byte), and never above this rate.
    int lineRateBaud = 0;
};

// Serves a VirtualLogger on a pseudo-terminal. It keeps its own descriptor of the terminal's PC
// side open, so the PC may close and reopen the device without the logger side ever seeing a
// hang-up.
class PtyRunner {
  public:
    PtyRunner(VirtualLogger& logger, const RunnerOptions& options);
    ~PtyRunner();
    PtyRunner(const PtyRunner&) = delete;
    PtyRunner& operator=(const PtyRunner&) = delete;

    bool open(QString* error);
    // Called after each piece of input has been answered (the memory may have changed).
    void setAfterInput(std::function<void()> afterInput) { afterInput_ = std::move(afterInput); }
    QString devicePath() const { return devicePath_; }
    // Runs until `stop` becomes non-zero; returns the exit status.
    int run(const volatile std::sig_atomic_t& stop);

  private:
    void sendReply(const QList<ReplyChunk>& chunks, const volatile std::sig_atomic_t& stop);
    bool writeAll(const QByteArray& bytes, const volatile std::sig_atomic_t& stop);
    // writeAll() at the pace of a line of `baud`.
    bool writePaced(const QByteArray& bytes, int baud, const volatile std::sig_atomic_t& stop);

    VirtualLogger& logger_;
    RunnerOptions options_;
    int master_ = -1;
    int heldSlave_ = -1;
    QString devicePath_;
    bool linkMade_ = false;
    std::function<void()> afterInput_;
};

} // namespace pelago::sim
