#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

// Decoders of the register (Modbus read) replies, one per register: from a reply as the register
// assembler hands it on (echo dropped; bytes beyond the reply may still follow it) to its values.
// Each checks the length the reply must have and reads nothing but its argument.
namespace pelago {

// A programmed serial number.
struct SerialNumber {
    qint32 value = 0;
    // As the logger's label shows it: with a leading 0.
    QString text() const { return u'0' + QString::number(value); }
};
// None also for what an unprogrammed board answers and for numbers too small to be serials.
std::optional<SerialNumber> decodeSerialNumber(const QByteArray& reply);

// The work counter: samples taken since the battery was changed.
struct WorkCounter {
    quint32 count = 0;
};
std::optional<WorkCounter> decodeWorkCounter(const QByteArray& reply);

// The hardware or firmware version: four numbers.
struct RegisterVersion {
    std::array<quint8, 4> parts{};
    QString text() const; // "2.1.0.12"
};
std::optional<RegisterVersion> decodeRegisterVersion(const QByteArray& reply);

// The supply register. The one-register answer carries the supply voltage; the long answer the
// battery and work voltages and the climate inside the housing; the two-register answer nothing
// this program reads.
struct SupplyReading {
    std::optional<double> volts; // the battery's voltage
    std::optional<double> workVolts;
    std::optional<float> internalTemperature; // ℃
    std::optional<float> humidity;            // %RH
};
std::optional<SupplyReading> decodeSupply(const QByteArray& reply);

// The six conductivity coefficients; the first equal to -500 means "not used".
struct CondCoefficients {
    std::array<float, 6> values{};
};
std::optional<CondCoefficients> decodeCondCoefficients(const QByteArray& reply);

} // namespace pelago
