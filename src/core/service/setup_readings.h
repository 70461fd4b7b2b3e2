#pragma once

#include "live_value_request.h"

#include <QObject>
#include <QString>

namespace pelago {

struct AppSettings;
class Session;

// The current pressure and temperature readings as the setup window shows them: once a second it
// asks for one of the two, in turn, and keeps the texts of the latest replies. Empty texts mean no
// logger has answered since the view was cleared.
class SetupReadings : public QObject {
    Q_OBJECT
  public:
    static constexpr double kKPaPerUnit = 100.0; // the pressure channel answers in units of 100 kPa

    SetupReadings(Session& session, const AppSettings& settings, QObject* parent = nullptr);

    // One second of the setup window: the next request, pressure and temperature in turn.
    void requestNext();
    void restartAlternation() { nextIsPressure_ = true; }
    // Forgets the readings (the setup window opens blank and fills as replies come).
    void forget();

    QString pressureText() const { return pressure_; }
    QString temperatureText() const { return temperature_; }
    bool shown() const { return !pressure_.isEmpty() && !temperature_.isEmpty(); }
    LiveValueRequest& request() { return request_; }

  signals:
    void readingsChanged();

  private:
    Session& session_;
    const AppSettings& settings_;
    LiveValueRequest request_;
    QString pressure_;
    QString temperature_;
    bool nextIsPressure_ = true;
};

} // namespace pelago
