/*
 * Carries the setup window's values between the settings, the instrument state and the settings
 * file. read() fills a SetupValues for the window and store() puts the edited one back. The wave
 * interval travels apart from the others, directly through the file. Text entries are cleaned or
 * converted only when they are stored or checked.
 */
#include "setup_values.h"

#include "link/frame_ranges.h"

#include "common/profile_file.h"
#include "link/instrument_state.h"
#include "shell/app_settings.h"

namespace pelago {

namespace {
const QString kWaveSection = QStringLiteral("Cal_WAVE");
const QString kWaveKey = QStringLiteral("WorkMode");
} // namespace

QStringList SetupValues::waveIntervalMinutes() {
    return {QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("5"), QStringLiteral("10"),
            QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("60")};
}

SetupValues SetupValues::read(const AppSettings& settings, const InstrumentState& instrument,
                              const QString& settingsPath) {
    SetupValues v;
    v.temperatureDecimals = settings.shownTemperatureDecimals();
    v.pressureDecimals = settings.shownPressureDecimals();
    v.rowsText = QString::number(settings.tableRows);
    v.identifierText = instrument.identifierText();
    const int position = readProfileInt(settingsPath, kWaveSection, kWaveKey, 1);
    // Positions count from 1, so a stored 0 becomes 1 and a stored 9 becomes 7.
    v.waveIntervalPosition = qBound(1, position, int(waveIntervalMinutes().size()));
    return v;
}

void SetupValues::store(AppSettings& settings, InstrumentState& instrument,
                        const QString& settingsPath) const {
    // Precisions are held to 1 to 5 decimals: 0 is stored as 1 and 8 as 5.
    settings.temperatureDecimals = qBound(kMinDecimals, temperatureDecimals, kMaxDecimals);
    settings.pressureDecimals = qBound(kMinDecimals, pressureDecimals, kMaxDecimals);
    settings.tableRows = tableRowsFromText(rowsText);
    // An empty entry keeps the identifier read from the logger.
    const QString identifier = identifierWithoutBlanks(identifierText);
    if (!identifier.isEmpty()) instrument.setIdentifierText(identifier);
    // The list position is written, not the minutes: 4 stands for the 10-minute entry.
    writeProfileString(settingsPath, kWaveSection, kWaveKey, QString::number(waveIntervalPosition));
}

bool SetupValues::identifierFits() const {
    // Judged without blanks, because that is the text store() hands on.
    return frame_range::checkPageText(identifierWithoutBlanks(identifierText)) == frame_range::TextFit::Fits;
}

QString identifierWithoutBlanks(const QString& typed) {
    QString text = typed;
    // Only the space character is removed; a tab stays in the text.
    text.remove(u' ');
    return text;
}

int tableRowsFromText(const QString& text) {
    bool ok = false;
    const int rows = text.trimmed().toInt(&ok);
    // Empty text, "12.5" and a number too large for an int all fail to convert and give the
    // default.
    return ok ? rows : AppSettings::kDefaultTableRows;
}

} // namespace pelago
