#pragma once

#include <QString>
#include <QStringList>

namespace pelago {

struct AppSettings;
class InstrumentState;

// The values the system setup window edits: display precisions, rows per table page, the logger's
// identifier text (written to the logger with the next task) and the wave-calculation interval,
// which the wave calculator reads from Dororo.ini.
struct SetupValues {
    static constexpr int kMinDecimals = 1;
    static constexpr int kMaxDecimals = 5;

    int temperatureDecimals = 2;
    int pressureDecimals = 2;
    QString rowsText;
    QString identifierText;
    int waveIntervalPosition = 1; // 1 to 7, into waveIntervalMinutes()

    // The interval list's entries, in minutes.
    static QStringList waveIntervalMinutes();

    // What the window shows on opening.
    static SetupValues read(const AppSettings& settings, const InstrumentState& instrument,
                            const QString& settingsPath);
    // OK: stores the values into the settings, the identifier into the instrument state and the
    // interval into Dororo.ini. The caller saves the persisted state.
    void store(AppSettings& settings, InstrumentState& instrument, const QString& settingsPath) const;
    // The typed identifier (blanks removed) fits the logger's text page: not cut, no control
    // character. An empty entry fits: it keeps the logger's own.
    bool identifierFits() const;
};

// The identifier as stored: every blank removed.
QString identifierWithoutBlanks(const QString& typed);
// The rows per table page; 10000 when the text is no whole number.
int tableRowsFromText(const QString& text);

} // namespace pelago
