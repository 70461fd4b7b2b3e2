// Received bytes through the chunker, the reply receiver and the logger reply processor, as the
// session wires them. Input: byte 0 picks the last command sent, byte 1 the link's situation,
// byte 2 the reply length the chunker is told to expect; the rest are arrivals, each a length byte
// and that many bytes, where a length of 0 stands for the quiet time passing.
#include "fuzz_support.h"

#include "lang/language_table.h"
#include "link/command_set.h"
#include "link/connection_state.h"
#include "link/instrument_state.h"
#include "link/loader_reply.h"
#include "link/logger_link.h"
#include "link/logger_reply_processor.h"
#include "link/recording_task.h"
#include "link/reply_chunker.h"
#include "link/reply_receiver.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

#include <QDateTime>
#include <QList>

using namespace pelago;

namespace {

// Byte 0 of the input selects an entry by position, modulo the list's size. Adding, removing or
// reordering entries makes a saved input pick another command.
QList<QByteArray> lastCommands() {
    QList<QByteArray> c{
        command::identify(),
        command::wake(),
        command::readRunControl(),
        command::readWorkState(),
        command::readMemorySize(),
        command::readClock(),
        command::readStartTime(),
        command::readTiming(),
        command::readWorkMode(),
        command::readChannels(),
        command::readInterval(),
        command::readStopTime(),
        command::readWorkCount(),
        command::writeParam(LoggerParam::Timing, QByteArray::fromHex("0001000201")),
        command::setClock(QDateTime(QDate(2024, 6, 1), QTime(12, 0))),
        command::stopRecording(),
        command::startTask(),
        command::readVar(FloatSlot::Var1),
        command::readVar(FloatSlot::Var2),
        command::writeVar(FloatSlot::Var1, 1.5f),
        command::readPageHeader(0x0010),
        command::readInfoBlock(InfoBlock::Identifier, 0x0FFF),
        command::readInfoBlock(InfoBlock::Note, 0x0FFF),
        command::readSubPage(0x0010, 3),
        command::readBlockFast(7),
        command::readMaxPressure(),
        command::readLive(),
        command::setFastBaud(),
        command::readLiveChannel(LiveChannel::Pressure),
        command::readLiveChannel(LiveChannel::PressureNoHistory),
        command::readLiveChannel(LiveChannel::Temperature),
        command::readLiveChannel(LiveChannel::Third),
        command::writeCalOffset(CalOffset::SetPressure, 0.25f),
        command::readSerialNumber(),
        command::readHardwareVersion(),
        command::readFirmwareVersion(),
        command::readWorkCounter(),
        command::readSupply(),
        command::readCondCoefficients(),
        command::writeCondCoefficients({1, 2, 3, 4, 5, 6}),
        command::setClockRegisters(QDateTime(QDate(2024, 6, 1), QTime(12, 0))),
        command::formatMemory(),
        command::adapterName(),
        command::adapterInquire(),
        command::adapterConnect(),
        command::enterLoader(),
    };
    // Only the first frame of the block write is added, as one more entry; first() needs the
    // returned list to be non-empty.
    c += command::writeInfoBlockFrames(InfoBlock::Note, 0x0FFF, "TASK").first();
    return c;
}

// Bits of the situation byte.
enum : quint8 {
    // The bits combine freely, except that manual connect wins over scanning: 0x83 expects an echo
    // and connects manually, and its scanning bit has no effect.
    kScanning = 0x01,
    kManualConnect = 0x02,
    kBluetoothTurn = 0x04,
    kLoaderActive = 0x08,
    kFastBlock = 0x10,
    kDiagnostic = 0x20,
    kPelagoA = 0x40,
    kEchoExpected = 0x80,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    static const QList<QByteArray> commands = lastCommands();
    static const LanguageTable language;
    // Three control bytes are required. An input of exactly three has no arrivals and still
    // reaches the final flush.
    if (size < 3) return 0;
    const QByteArray& lastCommand = commands[data[0] % commands.size()];
    const quint8 situation = data[1];
    const qsizetype expected = data[2];

    const BuildProfile& profile = (situation & kPelagoA) ? BuildProfile::pelagoA() : BuildProfile::pelagoB();
    // These objects are made anew for each run, so no state carries over from one input to the
    // next and a failing input can be replayed alone. They are declared before the processor and
    // receiver built from them, and so are destroyed after them.
    InstrumentState instrument;
    RecordingTask task;
    Journal journal;
    ConnectionState connection;
    LoggerLink link;
    LoggerReplyProcessor processor(profile, language, instrument, task, journal);
    ReplyReceiver receiver(profile, language, link, processor, connection, instrument, task, journal);
    ReplyChunker chunker;
    // Chunks go either to the receiver or to the loader's reader, never to both. Everything lives
    // on one thread, so the default connection is direct: the slot runs inside append() or
    // flush(), before the loop reads the next arrival.
    if (!(situation & kLoaderActive))
        QObject::connect(&chunker, &ReplyChunker::chunkReady, &receiver, &ReplyReceiver::onReceive);
    // A fixed time keeps the outcome of an input independent of the moment it is run.
    processor.setClock([] { return QDateTime(QDate(2024, 6, 1), QTime(12, 0)); });
    processor.setReplyUse([](ReplyKind) { return ReplyUse::Apply; });
    receiver.setDiagnosticMode(situation & kDiagnostic);
    // While the firmware update holds the line its chunks go to the loader's reader instead.
    if (situation & kLoaderActive)
        QObject::connect(&chunker, &ReplyChunker::chunkReady,
                         [](const QByteArray& chunk) { parseLoaderReply(chunk); });
    receiver.setFastBlockProbe([situation] { return bool(situation & kFastBlock); });
    connection.bluetoothTurn = situation & kBluetoothTurn;
    // Only the last branch, with neither bit set, names a held port; the other two leave that
    // field as constructed.
    if (situation & kManualConnect) {
        connection.scan = ScanState::ManualConnecting;
    } else if (situation & kScanning) {
        connection.scan = ScanState::Searching;
    } else {
        connection.scan = ScanState::Found;
        connection.heldPort = QStringLiteral("ttyUSB0");
    }

    // The link and the chunker are told about the command before the first byte arrives, as the
    // reply is judged against it. Without the echo bit the chunker gets an empty array in place of
    // the command.
    link.recordSent(lastCommand);
    chunker.expectReply(expected, (situation & kEchoExpected) ? lastCommand : QByteArray());
    // Each round consumes at least the length byte, so the loop ends. After the control bytes, 02
    // 41 42 00 05 43 appends two bytes, flushes, then appends the one byte left although 5 were
    // announced; the min() keeps the read inside the input.
    for (size_t at = 3; at < size;) {
        const size_t length = data[at++];
        if (length == 0) {
            chunker.flush();
            continue;
        }
        const size_t take = std::min(length, size - at);
        chunker.append(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(take)));
        at += take;
    }
    // No event loop runs here, so the quiet time is played by explicit flush calls. This last one
    // hands on what is still held when the input does not end with a zero length.
    chunker.flush();
    return 0;
}
