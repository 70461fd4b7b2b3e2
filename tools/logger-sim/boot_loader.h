#pragma once

#include "sim_reply.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

namespace pelago::sim {

struct LoaderOptions {
    enum class Fault {
        None,
        Silent,    // never wakes: "uploadiap" goes unanswered
        NoVerdict, // takes the whole stream and then says nothing (a cable pulled at the end)
        WrongOnce, // the first upload is reported wrong, the next one is taken
    };
    Fault fault = Fault::None;
    int wakeDelayMs = 300; // from "uploadiap" to the first "getsize:"
};

// The logger's firmware boot loader: woken by 01 09 "uploadiap" at 9,600 baud, it talks at 57,600:
// "getsize:", then "readyup:" once "upsize=" + u32 + "2" arrived, then takes that many bytes (the
// payload and its u32 sum) and answers "uploadisright" or "uploadiswrong" followed by "readyup:".
// The new firmware's version is read from the first four payload bytes, where the test images
// carry a copy of it.
class BootLoader {
  public:
    static constexpr int kLoaderBaud = 57600;

    explicit BootLoader(const LoaderOptions& options = {}) : options_(options) {}

    bool isActive() const { return phase_ != Phase::Off; }
    // "uploadiap" arrived.
    SimReply wake();
    // Bytes from the PC while the loader is active.
    QList<SimReply> receive(const QByteArray& bytes);
    // The version of a firmware taken in, once per upload.
    std::optional<std::array<quint8, 4>> takeNewVersion();
    int uploadsTaken() const { return uploads_; }
    qsizetype bytesReceived() const { return received_.size(); }

  private:
    enum class Phase { Off, AwaitSize, Streaming, Done };
    SimReply say(const char* text) const;
    QList<SimReply> finishUpload();

    LoaderOptions options_;
    Phase phase_ = Phase::Off;
    QByteArray received_;
    qsizetype expected_ = 0;
    int uploads_ = 0;
    int attempts_ = 0;
    std::optional<std::array<quint8, 4>> newVersion_;
};

} // namespace pelago::sim
