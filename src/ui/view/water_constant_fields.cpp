#include "water_constant_fields.h"

#include "pages/view_page.h"
#include "shell/app_settings.h"
#include "shell/persisted_state.h"
#include "view/number_filter.h"

#include <QLineEdit>

namespace pelago {

WaterConstantFields::WaterConstantFields(ViewPage& page, AppSettings& settings, QObject* parent)
    : QObject(parent), page_(page), settings_(settings) {
    watch(page.densityField(), WaterConstant::Density, [this](double v) { settings_.density = v; });
    watch(page.gravityField(), WaterConstant::Gravity, [this](double v) { settings_.gravity = v; });
    watch(page.correctionField(), WaterConstant::Correction,
          [this](double v) { settings_.pressureCorrection = v; });
    watch(page.probeDistanceField(), WaterConstant::ProbeDistance,
          [this](double v) { settings_.probeToSeabed = float(v); });
}

void WaterConstantFields::showSettings() {
    // All texts first: each setText stores its field's value at once.
    const QString texts[] = {decimalText(settings_.density), decimalText(settings_.gravity),
                             decimalText(settings_.pressureCorrection),
                             QString::number(double(settings_.probeToSeabed), 'f', 3)};
    page_.densityField()->setText(texts[0]);
    page_.gravityField()->setText(texts[1]);
    page_.correctionField()->setText(texts[2]);
    page_.probeDistanceField()->setText(texts[3]);
}

void WaterConstantFields::watch(QLineEdit* field, WaterConstant constant, std::function<void(double)> store) {
    connect(field, &QLineEdit::textChanged, this,
            [field, constant, store = std::move(store)](const QString& text) {
                const QString filtered = NumberFilter::apply(text);
                if (filtered != text) {
                    // The caret stays behind the character it was behind: after a leading "." it
                    // is behind the "0." the filter makes of it, not between the two.
                    const int caret = int(NumberFilter::apply(text.left(field->cursorPosition())).size());
                    field->setText(filtered); // changes again, with the filtered text
                    field->setCursorPosition(caret);
                    return;
                }
                // A refused text stays for the user to mend, marked; the default counts meanwhile.
                const bool refused = !waterConstantUsable(constant, text);
                field->setProperty(kRefusedProperty, refused);
                field->setStyleSheet(refused ? QStringLiteral("QLineEdit { background: #ffd0d0; }")
                                             : QString());
                store(waterConstantValue(constant, text));
            });
}

} // namespace pelago
