#include "reply_receiver.h"

#include "battery_policy.h"
#include "command_echo.h"
#include "command_set.h"
#include "connection_state.h"
#include "instrument_state.h"
#include "logger_link.h"
#include "logger_reply_decoders.h"
#include "logger_reply_processor.h"
#include "recording_task.h"
#include "register_map.h"

#include "common/hex_dump.h"
#include "lang/language_table.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

namespace pelago {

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
        if (!isFastRequestEcho(chunk, lastCommand)) emit fastStreamReceived(chunk);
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
    chunk = dropEcho(chunk, command::identify());
    const std::optional<Identity> identity = decodeIdentity(chunk);
    if (!identity) return false;
    if (!profile_.searchSensorCodes.contains(identity->sensorCode)) {
        // A logger this build does not serve: the caller can say which one answered.
        emit foreignLoggerAnswered(identity->sensorCode);
        return false;
    }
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
    const QByteArray chunk = dropEcho(received, lastCommand);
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
    bool lowBattery = false;
    const ReplyKind kind = applyRegisterReply(lastCommand, reply, lowBattery);
    emit replyMatched(kind, reply);
    // The box is modal: shown only after the exchange moved on, and once per connection.
    if (lowBattery && !lowBatteryWarned_) {
        lowBatteryWarned_ = true;
        emit lowBatteryWarning(QStringLiteral("仪器内部电池电量即将耗尽.       "));
    }
}

// The register asked for tells the reply apart; a reply its decoder refuses is ignored.
ReplyKind ReplyReceiver::applyRegisterReply(const QByteArray& lastCommand, const QByteArray& reply,
                                            bool& lowBattery) {
    if (lastCommand == command::readSerialNumber()) {
        // A refused number repeats the step after its wait.
        if (const auto serial = decodeSerialNumber(reply)) {
            instrument_.setSerialText(serial->text());
            return ReplyKind::SerialNumber;
        }
    } else if (lastCommand == command::readWorkCounter()) {
        if (const auto counter = decodeWorkCounter(reply)) {
            applyWorkCounter(*counter);
            return ReplyKind::WorkCounter;
        }
    } else if (lastCommand == command::readHardwareVersion()) {
        if (const auto version = decodeRegisterVersion(reply)) {
            instrument_.setHardwareVersion(version->text());
            return ReplyKind::HardwareVersion;
        }
    } else if (lastCommand == command::readFirmwareVersion()) {
        if (const auto version = decodeRegisterVersion(reply)) {
            instrument_.setFirmwareVersion(version->text());
            return ReplyKind::FirmwareVersion;
        }
    } else if (lastCommand == command::readSupply()) {
        if (const auto supply = decodeSupply(reply)) {
            lowBattery = applySupply(*supply);
            return ReplyKind::Supply;
        }
    } else if (lastCommand == command::readCondCoefficients()) {
        if (const auto coefficients = decodeCondCoefficients(reply)) {
            emit condCoefficientsReceived(
                QList<float>(coefficients->values.begin(), coefficients->values.end()));
            return ReplyKind::CondCoefficients;
        }
    }
    if (reply == command::condCoefficientsWritten()) {
        emit calibrationWriteAcknowledged();
        return ReplyKind::CondCoefficientsWritten;
    }
    return ReplyKind::Ignored;
}

void ReplyReceiver::applyWorkCounter(const WorkCounter& counter) {
    instrument_.setWorkCount(counter.count);
    if (!reportsBatteryByVoltage(instrument_.sensorConfig()))
        reportBattery(batteryPercentFromWorkCount(counter.count));
    // A logger has answered since connecting: the task's stop moment can now be used.
    task_.stopAvailable = true;
    task_.notifyChanged();
}

bool ReplyReceiver::applySupply(const SupplyReading& supply) {
    const QString volts =
        language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_vol_work"));
    // The two-register answer carries no voltage: it counts as an empty battery.
    const double v = supply.volts.value_or(0.0);
    if (supply.workVolts) {
        log(volts + u' ' + QString::number(*supply.workVolts, 'f', 3) + QStringLiteral(" V"));
        log(QStringLiteral("Voltage Battery: ") + QString::number(v, 'f', 3) + QStringLiteral(" V"));
        log(QStringLiteral("Internal Temperature: ") +
            QString::number(double(supply.internalTemperature.value_or(0.0f)), 'f', 2) +
            QStringLiteral(" ℃"));
        log(QStringLiteral("Internal Humidity: ") +
            QString::number(double(supply.humidity.value_or(0.0f)), 'f', 1) + QStringLiteral(" %RH"));
    } else if (supply.volts) {
        log(volts + u' ' + QString::number(v, 'f', 3) + u'V');
    }
    if (reportsBatteryByVoltage(instrument_.sensorConfig())) reportBattery(batteryPercentFromVolts(v));
    return isLowInternalBattery(v, instrument_.serialText());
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
