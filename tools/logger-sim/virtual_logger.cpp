#include "virtual_logger.h"

namespace pelago::sim {

VirtualLogger::VirtualLogger(const VirtualLoggerOptions& options)
    : options_(options), model_(options.logger, options.memory), loggerResponder_(model_),
      registerResponder_(model_), adapter_(options.adapter), faults_(options.faults),
      loader_(options.loader) {}

QList<QByteArray> VirtualLogger::receive(const QByteArray& bytesFromPc) {
    QList<QByteArray> out;
    for (const ReplyChunk& chunk : receiveChunks(bytesFromPc))
        out.append(chunk.bytes);
    return out;
}

QList<ReplyChunk> VirtualLogger::receiveChunks(const QByteArray& bytesFromPc, int pcBaudRate) {
    if (loader_.isActive()) return toLoader(bytesFromPc, pcBaudRate);
    QList<ReplyChunk> out;
    if (pcBaudRate > 0 && pcBaudRate != model_.baudRate()) {
        reader_.clear();
        model_.setBaudRate(LoggerModel::kBaseBaud);
        return out;
    }
    reader_.append(bytesFromPc);
    for (const SimCommand& command : reader_.takeCommands()) {
        const int baudBefore = model_.baudRate();
        const SimReply reply = answer(command);
        const int baud = reply.baudRate > 0 ? reply.baudRate : baudBefore;
        const QList<QByteArray> pieces = faults_.apply(command.bytes, reply.bytes, reply.delayBeforeMs == 0);
        // A delayed answer (the fast block) leaves the echo as its own piece at the command's speed.
        const bool echoApart = options_.faults.echo && reply.delayBeforeMs > 0 && !pieces.isEmpty();
        if (echoApart) {
            QByteArray line = pieces.join();
            out.append({line.left(command.bytes.size()), 0, baudBefore});
            line.remove(0, command.bytes.size());
            if (!line.isEmpty()) out.append({line, reply.delayBeforeMs, baud});
            continue;
        }
        for (qsizetype i = 0; i < pieces.size(); ++i)
            out.append({pieces[i], i == 0 ? reply.delayBeforeMs : 0, baud});
    }
    return out;
}

QList<ReplyChunk> VirtualLogger::toLoader(const QByteArray& bytesFromPc, int pcBaudRate) {
    QList<ReplyChunk> out;
    // The loader listens at its own speed only; anything else is noise to it.
    if (pcBaudRate > 0 && pcBaudRate != BootLoader::kLoaderBaud) return out;
    for (const SimReply& reply : loader_.receive(bytesFromPc))
        out.append({reply.bytes, reply.delayBeforeMs, reply.baudRate});
    if (!loader_.isActive()) {
        // The new firmware starts: back to the line's speed, with its own version.
        model_.setBaudRate(LoggerModel::kBaseBaud);
        if (const auto version = loader_.takeNewVersion()) model_.setFirmwareVersion(*version);
    }
    return out;
}

SimReply VirtualLogger::answer(const SimCommand& command) {
    if (command.kind == SimCommand::Kind::AdapterText)
        return options_.bluetooth ? SimReply{adapter_.answer(command.bytes)} : SimReply{};
    // Behind an adapter nothing reaches the logger until the radio link is up.
    if (options_.bluetooth && !adapter_.isLinked()) return {};
    // Erasing the memory: the logger hears nothing.
    if (model_.isBusy()) return {};
    switch (command.kind) {
    case SimCommand::Kind::LoggerFrame:
        return loggerResponder_.answer(command.bytes);
    case SimCommand::Kind::RegisterFrame:
        return registerResponder_.answer(command.bytes);
    case SimCommand::Kind::LoaderText: {
        const SimReply reply = loader_.wake();
        if (loader_.isActive()) model_.setBaudRate(BootLoader::kLoaderBaud);
        return reply;
    }
    default:
        return {};
    }
}

} // namespace pelago::sim
