#pragma once

#include "bluetooth_adapter.h"
#include "boot_loader.h"
#include "fault_injector.h"
#include "frame_reader.h"
#include "logger_frame_responder.h"
#include "logger_model.h"
#include "logger_options.h"
#include "memory_builder.h"
#include "register_responder.h"

#include <QByteArray>
#include <QList>

namespace pelago::sim {

struct VirtualLoggerOptions {
    LoggerOptions logger;
    MemoryPlan memory;
    FaultOptions faults;
    bool bluetooth = false; // a Bluetooth adapter sits in front of the logger
    AdapterOptions adapter;
    LoaderOptions loader;
};

// One piece of the answer as it travels back over the line.
struct ReplyChunk {
    QByteArray bytes;
    int delayBeforeMs = 0; // pause before this piece (the logger's own pause, not the split gap)
    int baudRate = 0;      // line speed of this piece
};

// The virtual logger as seen from the PC's side of the line: bytes in, reply pieces out. No
// timers and no threads: the caller decides when the pieces arrive, so tests run synchronously.
class VirtualLogger {
  public:
    explicit VirtualLogger(const VirtualLoggerOptions& options = {});

    // Feeds what the PC wrote (whole, partial or several commands) and returns the pieces to
    // deliver, faults applied; an empty list means no answer.
    QList<QByteArray> receive(const QByteArray& bytesFromPc);
    // The same with line details. `pcBaudRate` is the PC port's speed (0 = assume it matches): bytes
    // sent at another speed than the logger listens at are noise to it; a logger left at a fast
    // speed falls back to 9,600 when it hears such noise, as after an abandoned fast transfer.
    QList<ReplyChunk> receiveChunks(const QByteArray& bytesFromPc, int pcBaudRate = 0);

    int baudRate() const { return model_.baudRate(); }
    void setBaudRate(int baud) { model_.setBaudRate(baud); }
    // Forgets a partial frame (the logger's receive time-out after a quiet line).
    void discardPartialInput() { reader_.clear(); }
    bool hasPartialInput() const { return reader_.hasPartialInput(); }

    LoggerModel& model() { return model_; }
    const LoggerModel& model() const { return model_; }
    FlashMemory& memory() { return model_.memory(); }
    const QList<BuiltFile>& files() const { return model_.files(); }
    const BluetoothAdapter& adapter() const { return adapter_; }
    const FaultInjector& faults() const { return faults_; }
    const FrameReader& reader() const { return reader_; }
    const BootLoader& bootLoader() const { return loader_; }

  private:
    SimReply answer(const SimCommand& command);
    QList<ReplyChunk> toLoader(const QByteArray& bytesFromPc, int pcBaudRate);

    VirtualLoggerOptions options_;
    LoggerModel model_;
    FrameReader reader_;
    LoggerFrameResponder loggerResponder_;
    RegisterResponder registerResponder_;
    BluetoothAdapter adapter_;
    FaultInjector faults_;
    BootLoader loader_;
};

} // namespace pelago::sim
