#pragma once

#include "common/barometric_series.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace pelago {

struct AppSettings;

// Where the atmospheric pressure of an export comes from: the constant correction, or a series file
// chosen on the data page (AppSettings::barometricSeriesPath) or given with --baro.
namespace barometric_source {

// Reads a series: a raw file (".hyr") of a logger kept in air gives the pressure of each record, any
// other file is read as a CSV of time and kPa (BarometricSeries::fromCsv). Null with `error` set
// when the file cannot be read or holds no usable series.
std::shared_ptr<const BarometricSeries> load(const QString& path, QString* error);

// Why an export was refused on account of its series (`why`: load()'s error or a coverage problem).
QString refusal(const QString& why);

// The series `settings` chooses, read for an export: false with `refusalText` set when it cannot be
// read; true with `series` null when none is chosen (the constant applies).
bool loadChosen(const AppSettings& settings, std::shared_ptr<const BarometricSeries>* series,
                QString* refusalText);

// What tells one series file from another for the data CSV cache: its absolute path, size and
// time of last change. Empty for an empty path.
QByteArray identity(const QString& path);

// Names the atmosphere a data CSV made with `settings` subtracts: the series file, or the constant
// ("constant 100 kPa"). For results files that record their barometric source.
QString describe(const AppSettings& settings);

} // namespace barometric_source

} // namespace pelago
