#pragma once

#include "shell/water_constants.h"

#include <QObject>

#include <functional>

class QLineEdit;

namespace pelago {

class ViewPage;
struct AppSettings;

// The water constants of the data page. Each field filters its text on every change (the caret
// stays) and puts its value into the settings, where the next export reads it and the close saves
// it to dororo.d; a text that gives no usable value is marked as refused and puts the constant's
// default there.
class WaterConstantFields : public QObject {
    Q_OBJECT
  public:
    WaterConstantFields(ViewPage& page, AppSettings& settings, QObject* parent = nullptr);

    // The field property that is true while the field's text is refused (and shown so).
    static constexpr const char* kRefusedProperty = "refused";

    // Shows the settings' values (start-up).
    void showSettings();

  private:
    void watch(QLineEdit* field, WaterConstant constant, std::function<void(double)> store);

    ViewPage& page_;
    AppSettings& settings_;
};

} // namespace pelago
