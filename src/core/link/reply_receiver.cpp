#include "reply_receiver.h"

#include "command_set.h"
#include "connection_state.h"
#include "instrument_state.h"
#include "logger_link.h"
#include "logger_reply_processor.h"
#include "recording_task.h"
#include "register_map.h"

#include "common/byte_codec.h"
#include "common/hex_dump.h"
#include "lang/language_table.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

#include <cmath>

namespace pelago {

namespace {

const QByteArray kIdentifyEcho = QByteArray::fromHex("FA300443");
constexpr int kIdentityCodeIndex = 6;

// A reply that starts with the command's echo carries it in front: drop as many bytes as it has.
QByteArray dropLeadingEcho(QByteArray chunk, const QByteArray& lastCommand) {
    if (!lastCommand.isEmpty() && chunk.contains(lastCommand)) chunk.remove(0, lastCommand.size());
    return chunk;
}

// Sensor configurations that report their battery by voltage instead of the work counter.
bool reportsBatteryByVoltage(int sensorConfig) {
    return sensorConfig >= 13 && sensorConfig <= 15;
}

// The work counter runs down a 36,000,000-sample battery, 1 % per 360,000 samples.
int batteryPercentFromWorkCount(quint32 count) {
    const double percent = std::nearbyint((36'000'000.0 - double(count)) / 360'000.0); // halves to even
    return int(std::clamp(percent, 0.0, 100.0));
}

// The lithium cell's discharge curve.
int batteryPercentFromVolts(double v) {
    if (v > 4.12) return 100;
    if (v > 4.08) return 99;
    if (v > 4.03) return 98;
    if (v < 3.3) return 0;
    const int p = int(std::trunc(40.062 * v * v * v - 736.05 * v * v + 4107.8 * v - 7137.5));
    if (p < 10) return 0;
    return std::min(p, 100);
}

QString versionText(const QByteArray& reply) {
    return QStringList{QString::number(quint8(reply.at(3))), QString::number(quint8(reply.at(4))),
                       QString::number(quint8(reply.at(5))), QString::number(quint8(reply.at(6)))}
        .join(u'.');
}

} // namespace

ReplyReceiver::ReplyReceiver(const BuildProfile& profile, const LanguageTable& language, LoggerLink& link,
                             LoggerReplyProcessor& processor, const ConnectionState& connection,
                             InstrumentState& instrument, RecordingTask& task, Journal& journal,
                             QObject* parent)
    : QObject(parent), profile_(profile), language_(language), link_(link), processor_(processor),
      connection_(connection), instrument_(instrument), task_(task), journal_(journal) {}

void ReplyReceiver::setDiagnosticMode(bool on) {
    diagnosticMode_ = on;
    processor_.setDiagnosticMode(on);
}

void ReplyReceiver::onReceive(const QByteArray& received) {
    if (received.isEmpty()) return;
    QByteArray chunk = received;
    const QByteArray& lastCommand = link_.lastCommand();

    // A high-speed block is raw data without a frame; only the request's echo is told apart.
    if (fastBlockExpected_ && fastBlockExpected_()) {
        const bool echo = chunk.size() >= 6 && chunk.size() <= 9 && chunk.contains(lastCommand);
        if (!echo) emit fastStreamReceived(chunk);
        return;
    }

    if (diagnosticMode_)
        log(hexDump(chunk) + QStringLiteral(" (") + QString::number(chunk.size()) + QStringLiteral(") ") +
            hexDump(lastCommand));

    if (takeSearchReply(chunk)) return;
    if (connection_.bluetoothTurn) noteAdapterText(chunk);
    if (lastCommand == command::setFastBaud()) {
        takeFastBaudReply(chunk);
        return;
    }

    // The rest of a reply that came in pieces: a chunk that starts a new reply is not joined.
    const QByteArray registerStart = QByteArray::fromHex("0103");
    if (!processor_.pendingFragment().isEmpty() && !chunk.startsWith(registerStart) &&
        !chunk.startsWith(lastCommand.left(2))) {
        chunk = processor_.pendingFragment() + chunk;
        // An identity reply that came in pieces still answers the search once it is whole.
        if (takeSearchReply(chunk)) {
            processor_.clearPendingFragment();
            return;
        }
    }

    if (lastCommand.startsWith(char(kLoggerAddress)) && chunk.startsWith(char(kLoggerAddress))) {
        processor_.process(chunk, link_.pending());
        emit loggerReplyHandled();
        return;
    }
    processRegisterReply(chunk);
}

// Step of the search: an identity reply (possibly behind its command's echo) with a known code.
bool ReplyReceiver::takeSearchReply(QByteArray& chunk) {
    const bool manual = connection_.scan == ScanState::ManualConnecting;
    const bool scanning = connection_.isScanning() && (chunk.size() == 10 || chunk.size() == 14);
    if (!manual && !scanning) return false;
    if (chunk.contains(kIdentifyEcho)) chunk.remove(0, kIdentifyEcho.size());
    if (chunk.size() <= kIdentityCodeIndex || !chunk.startsWith(kIdentifyEcho.left(2))) return false;
    if (!profile_.searchSensorCodes.contains(quint8(chunk.at(kIdentityCodeIndex)))) return false;
    if (!connection_.isConnected()) emit loggerFound();
    return true;
}

// The port scan keeps the adapter's state; only the diagnostic lines are written here.
void ReplyReceiver::noteAdapterText(const QByteArray& chunk) {
    const AdapterState state = connection_.adapter;
    if (diagnosticMode_ && state == AdapterState::Named && chunk.contains("+INQ:"))
        log(QString::fromLatin1(chunk) + u' ' +
            QString::fromLatin1(chunk.mid(chunk.indexOf("+INQ:") + 5, 1)));
    else if (diagnosticMode_ && state == AdapterState::FoundLogger)
        log(QString::fromLatin1(chunk));
    emit adapterTextReceived(chunk);
}

bool ReplyReceiver::takeFastBaudReply(const QByteArray& received) {
    const QByteArray& lastCommand = link_.lastCommand();
    const QByteArray chunk = dropLeadingEcho(received, lastCommand);
    if (!chunk.startsWith(lastCommand.left(2) + '\0')) return false;
    emit replyMatched(ReplyKind::FastBaudAck, chunk);
    return true;
}

void ReplyReceiver::processRegisterReply(const QByteArray& received) {
    lastReply_ = received;
    const QByteArray& lastCommand = link_.lastCommand();
    const RegisterReplyAssembler::Outcome outcome = registerReply_.feed(received, lastCommand);
    if (outcome == RegisterReplyAssembler::Outcome::Incomplete ||
        outcome == RegisterReplyAssembler::Outcome::Damaged)
        return;
    const QByteArray reply = registerReply_.reply();
    const qsizetype n = reply.size();

    ReplyKind kind = ReplyKind::Ignored;
    bool lowBattery = false;
    if (lastCommand == command::readSerialNumber() && n >= 9) {
        if (applySerialNumber(reply)) kind = ReplyKind::SerialNumber;
    } else if (lastCommand == command::readWorkCounter() && n >= 9) {
        applyWorkCounter(reply);
        kind = ReplyKind::WorkCounter;
    } else if (lastCommand == command::readHardwareVersion() && n == 9) {
        applyVersion(reply, true);
        kind = ReplyKind::HardwareVersion;
    } else if (lastCommand == command::readFirmwareVersion() && n == 9) {
        applyVersion(reply, false);
        kind = ReplyKind::FirmwareVersion;
    } else if (lastCommand == command::readSupply() && (n == 7 || n == 9 || n == 21)) {
        lowBattery = applySupply(reply);
        kind = ReplyKind::Supply;
    } else if (lastCommand == command::readCondCoefficients() && n == 29) {
        QList<float> coefficients;
        for (int i = 0; i < 6; ++i)
            coefficients << readFloat32BE(reply, 3 + 4 * i);
        emit condCoefficientsReceived(coefficients);
        kind = ReplyKind::CondCoefficients;
    } else if (reply == command::condCoefficientsWritten()) {
        emit calibrationWriteAcknowledged();
        kind = ReplyKind::CondCoefficientsWritten;
    }
    emit replyMatched(kind, reply);
    // The box is modal: shown only after the exchange moved on, and once per connection.
    if (lowBattery && !lowBatteryWarned_) {
        lowBatteryWarned_ = true;
        emit lowBatteryWarning(QStringLiteral("仪器内部电池电量即将耗尽.       "));
    }
}

bool ReplyReceiver::applySerialNumber(const QByteArray& reply) {
    // 0x0200026E is what an unprogrammed board answers; small numbers are not serial numbers either.
    constexpr qint32 kUnprogrammed = 33'554'542;
    constexpr qint32 kSmallest = 180'000'000;
    const qint32 n = readInt32BE(reply, 3);
    if (n < kSmallest || n == kUnprogrammed) return false; // the step repeats after its wait
    instrument_.setSerialText(u'0' + QString::number(n));
    return true;
}

void ReplyReceiver::applyWorkCounter(const QByteArray& reply) {
    const quint32 count = quint32(readInt32BE(reply, 3));
    instrument_.setWorkCount(count);
    if (!reportsBatteryByVoltage(instrument_.sensorConfig()))
        reportBattery(batteryPercentFromWorkCount(count));
    // A logger has answered since connecting: the task's stop moment can now be used.
    task_.stopAvailable = true;
    task_.notifyChanged();
}

void ReplyReceiver::applyVersion(const QByteArray& reply, bool hardware) {
    if (hardware)
        instrument_.setHardwareVersion(versionText(reply));
    else
        instrument_.setFirmwareVersion(versionText(reply));
}

bool ReplyReceiver::applySupply(const QByteArray& reply) {
    const QString volts =
        language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_vol_work"));
    double v = 0.0;
    if (reply.size() == 7) {
        v = readUInt16BE(reply, 3) / 1000.0;
        log(volts + u' ' + QString::number(v, 'f', 3) + u'V');
    } else if (reply.size() == 21) {
        const double work = readUInt16BE(reply, 5) / 1000.0;
        log(volts + u' ' + QString::number(work, 'f', 3) + QStringLiteral(" V"));
        v = readUInt16BE(reply, 3) / 1000.0;
        log(QStringLiteral("Voltage Battery: ") + QString::number(v, 'f', 3) + QStringLiteral(" V"));
        log(QStringLiteral("Internal Temperature: ") +
            QString::number(double(readFloat32BE(reply, 7)), 'f', 2) + QStringLiteral(" ℃"));
        log(QStringLiteral("Internal Humidity: ") +
            QString::number(double(readFloat32BE(reply, 11)), 'f', 1) + QStringLiteral(" %RH"));
    }
    if (reportsBatteryByVoltage(instrument_.sensorConfig())) reportBattery(batteryPercentFromVolts(v));

    // Only boards from serial number …201 on have the internal cell this warns about.
    bool numeric = false;
    int serialTail = instrument_.serialText().right(3).toInt(&numeric);
    if (!numeric) serialTail = 99;
    return v < kLowBatteryVolts && serialTail > 200;
}

void ReplyReceiver::reportBattery(int percent) {
    instrument_.setBatteryPercent(percent);
    log(language_.text(QStringLiteral("SUB"), QStringLiteral("sub_bat_left")) + u' ' +
        QString::number(percent) + u'%');
}

void ReplyReceiver::log(const QString& line) {
    journal_.append(line);
}

} // namespace pelago
