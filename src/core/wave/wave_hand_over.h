#pragma once

#include "shell/app_folder.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pelago {

struct BuildProfile;

// The main program's side of handing one wave calculation to the calculator: which files belong to
// a local raw file, the checks before a request, the "Cal_WAVE" keys the calculator reads, and
// setting earlier results aside under time-stamped names.
//
// A local raw file is named by its list text "<SN folder>/<name>.hyr"; its results lie in H_recoder
// as "<SN folder>/<name>_wave.csv" and "<SN folder>/<name>_sea.csv" beside its data CSV.
class WaveHandOver {
  public:
    // The four calculation fields of the data page, as typed.
    struct Parameters {
        // The shortest texts that can hold a usable value ("1" is too short for a density).
        static constexpr int kMinDensityChars = 2;
        static constexpr int kMinGravityChars = 3;
        static constexpr int kMinCorrectionChars = 2;
        static constexpr int kMinSeaBedChars = 1;

        QString density;    // g/cm³
        QString gravity;    // m/s²
        QString correction; // kPa, added to every pressure (normally minus the atmosphere)
        QString seaBed;     // m, sensor height above the sea bed
        // The atmospheric pressure series file that takes the place of the correction; empty for none.
        QString barometricSeries;

        bool complete() const;
    };

    // Outcome of the checks, in the order they are made.
    enum class Check {
        Ok,
        NoFile,               // no local file chosen: nothing happens
        IncompleteParameters, // a field is too short
        NoCalculator,         // the calculator program is not installed
        NoRawFile,            // the raw file has gone: nothing happens
        BadFormat,            // the raw file's page mask is below kMinPageMask
    };

    static constexpr quint32 kMinPageMask = 8000;
    static constexpr int kPageMaskOffset = 11; // in the raw file's 1,024-byte header block
    static constexpr int kHeaderReadBytes = 1025;
    static constexpr int kItemExtensionChars = 4; // ".hyr"

    static const QString kCalculatorName;

    explicit WaveHandOver(AppFolder folder) : folder_(std::move(folder)) {}

    const AppFolder& folder() const { return folder_; }
    QString calculatorPath() const { return folder_.program(kCalculatorName); }
    QString rawFilePath(const QString& item) const;
    // H_recoder/<item without its extension>: the results are this path + "_wave.csv" / "_sea.csv".
    QString resultBasePath(const QString& item) const;
    static QString waveFilePath(const QString& basePath) { return basePath + QStringLiteral("_wave.csv"); }
    static QString seaFilePath(const QString& basePath) { return basePath + QStringLiteral("_sea.csv"); }
    static bool resultsPresent(const QString& basePath);
    // The "Source" key: the base path relative to the application folder, starting with a separator.
    static QString sourceText(const QString& item);

    // A compute request's checks (the calculator's presence included). `acceptSmallMask` lets a raw
    // file with a small page mask through (see smallMaskAccepted).
    Check checkCompute(const QString& item, const Parameters& parameters, bool acceptSmallMask) const;
    // The checks before setting results aside: no calculator needed, no small-mask exception.
    Check checkSetAside(const QString& item, const Parameters& parameters) const;
    // The PelagoA build takes files of the early loggers whose serial number contains "094".
    static bool smallMaskAccepted(const BuildProfile& profile, const QString& serialShown);
    // The page mask in a raw file's header; false when the file cannot be read.
    static bool readPageMask(const QString& rawPath, quint32* mask);

    // Writes the "Cal_WAVE" keys the calculator reads ("Self_Sn" carries `processId`, the fields go as
    // typed, "Barometric" names the series file or is empty, "NowState" = 0) and removes the progress and
    // failure keys of an earlier run, so that neither can be taken for this run's. The interval setting
    // "WorkMode" is left alone.
    bool writeKeys(qint64 processId, const QString& item, const Parameters& parameters) const;

    // "<base>_<yyyyMMddhhmm><suffix>" for "_wave.csv" and "_sea.csv".
    static QString setAsideName(const QString& basePath, const QDateTime& now, const QString& suffix);
    // Renames each existing result file to its set-aside name; returns the new names of the files
    // renamed. A file that cannot be renamed (the name is taken) stays where it is.
    static QStringList setAside(const QString& basePath, const QDateTime& now);

  private:
    Check checkCommon(const QString& item, const Parameters& parameters, bool needsCalculator) const;

    AppFolder folder_;
};

} // namespace pelago
