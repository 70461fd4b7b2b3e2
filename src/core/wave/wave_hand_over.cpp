/*
 * Turns the list text of a raw file into its paths, decides whether a calculation or a
 * setting-aside may go ahead, writes the request into the settings file and renames earlier
 * results. Both public checks run checkCommon first and then judge the page mask from the raw
 * file's header. writeKeys and setAside do not repeat these checks, so a caller runs the matching
 * one beforehand. The application folder is the one piece of state; the rest comes in as
 * arguments.
 */
#include "wave_hand_over.h"

#include "hand_over_code.h"

#include "common/byte_codec.h"
#include "common/profile_file.h"
#include "shell/build_profile.h"

#include <QFile>
#include <QFileInfo>

namespace pelago {

namespace {
const QString kCalWave = QStringLiteral("Cal_WAVE");
const QString kProcedure = QStringLiteral("Procedure");
// The first two endings are spelled out again in waveFilePath and seaFilePath and must stay equal
// to them, or setAside would leave behind files that resultsPresent still finds.
const QString kWaveSuffix = QStringLiteral("_wave.csv");
const QString kSeaSuffix = QStringLiteral("_sea.csv");
const QString kSpectralSuffix = QStringLiteral("_spectral.csv");
const QString kSpectrumSuffix = QStringLiteral("_spectrum.csv");

// Cuts a fixed four characters without looking at them, so "A1/run.hyr" becomes "A1/run"; a
// shorter text gives an empty string.
QString withoutExtension(const QString& item) {
    return item.size() >= WaveHandOver::kItemExtensionChars ? item.chopped(WaveHandOver::kItemExtensionChars)
                                                            : QString();
}
} // namespace

const QString WaveHandOver::kCalculatorName = QStringLiteral("Seastat");

// Judges length alone: "9.8" passes as a gravity and "10" does not. barometricSeries is left out
// because it may be empty.
bool WaveHandOver::Parameters::complete() const {
    return density.size() >= kMinDensityChars && gravity.size() >= kMinGravityChars &&
           correction.size() >= kMinCorrectionChars && seaBed.size() >= kMinSeaBedChars;
}

QString WaveHandOver::rawFilePath(const QString& item) const {
    return folder_.rawFolder() + u'/' + item;
}

QString WaveHandOver::resultBasePath(const QString& item) const {
    return folder_.exportFolder() + u'/' + withoutExtension(item);
}

QString WaveHandOver::sourceText(const QString& item) {
    return QStringLiteral("/H_recoder/") + withoutExtension(item);
}

bool WaveHandOver::resultsPresent(const QString& basePath) {
    return QFileInfo::exists(waveFilePath(basePath)) && QFileInfo::exists(seaFilePath(basePath));
}

bool WaveHandOver::smallMaskAccepted(const BuildProfile& profile, const QString& serialShown) {
    return profile.model == LoggerModel::PelagoA && serialShown.contains(QStringLiteral("094"));
}

// When the file does not open, *mask stays untouched, so callers test the return value first. The
// number is taken as unsigned: one with its top bit set counts as large, not negative.
bool WaveHandOver::readPageMask(const QString& rawPath, quint32* mask) {
    QFile file(rawPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // A short header reads its missing bytes as 0, so a truncated file fails the mask check.
    *mask = quint32(readInt32BE(file.read(kHeaderReadBytes), kPageMaskOffset));
    return true;
}

// The order decides which outcome is reported when several checks would fail: a short field is
// named before a missing calculator.
WaveHandOver::Check WaveHandOver::checkCommon(const QString& item, const Parameters& parameters,
                                              bool needsCalculator) const {
    if (item.isEmpty()) return Check::NoFile;
    if (!parameters.complete()) return Check::IncompleteParameters;
    if (needsCalculator && !QFileInfo(calculatorPath()).isFile()) return Check::NoCalculator;
    if (!QFileInfo(rawFilePath(item)).isFile()) return Check::NoRawFile;
    return Check::Ok;
}

WaveHandOver::Check WaveHandOver::checkCompute(const QString& item, const Parameters& parameters,
                                               bool acceptSmallMask) const {
    const Check check = checkCommon(item, parameters, true);
    if (check != Check::Ok) return check;
    quint32 mask = 0;
    if (!readPageMask(rawFilePath(item), &mask)) return Check::NoRawFile;
    // A mask of 8000 passes and 7999 gives BadFormat unless acceptSmallMask is set; the flag
    // excuses the value, not a file that cannot be opened.
    return mask >= kMinPageMask || acceptSmallMask ? Check::Ok : Check::BadFormat;
}

WaveHandOver::Check WaveHandOver::checkSetAside(const QString& item, const Parameters& parameters) const {
    const Check check = checkCommon(item, parameters, false);
    if (check != Check::Ok) return check;
    quint32 mask = 0;
    if (!readPageMask(rawFilePath(item), &mask)) return Check::NoRawFile;
    return mask >= kMinPageMask ? Check::Ok : Check::BadFormat;
}

bool WaveHandOver::writeKeys(qint64 processId, const QString& item, const Parameters& parameters) const {
    // One read and one atomic write: the calculator is not running yet, and a half-written hand-over
    // must never be seen.
    ProfileDocument doc = ProfileDocument::load(folder_.settingsPath());
    doc.writeString(kCalWave, QStringLiteral("Self_Sn"), QString::number(HandOverCode::encode(processId)));
    doc.writeString(kCalWave, QStringLiteral("Source"), sourceText(item));
    doc.writeString(kCalWave, QStringLiteral("SeaBed"), parameters.seaBed);
    doc.writeString(kCalWave, QStringLiteral("Density"), parameters.density);
    doc.writeString(kCalWave, QStringLiteral("Gravity"), parameters.gravity);
    doc.writeString(kCalWave, QStringLiteral("Offset"), parameters.correction);
    doc.writeString(kCalWave, QStringLiteral("Barometric"), parameters.barometricSeries);
    doc.writeString(kCalWave, QStringLiteral("NowState"), QStringLiteral("0"));
    for (const char* key : {"frequency", "WorkMode", "WaveNumber", "MError"})
        doc.removeKey(kProcedure, QString::fromLatin1(key));
    return doc.save(folder_.settingsPath());
}

QString WaveHandOver::setAsideName(const QString& basePath, const QDateTime& now, const QString& suffix) {
    return basePath + u'_' + now.toString(QStringLiteral("yyyyMMddhhmm")) + suffix;
}

// One time serves all four names, so the files of one result share a stamp. A failed rename does
// not stop the others.
QStringList WaveHandOver::setAside(const QString& basePath, const QDateTime& now) {
    QStringList renamed;
    for (const QString& suffix : {kWaveSuffix, kSeaSuffix, kSpectralSuffix, kSpectrumSuffix}) {
        const QString from = basePath + suffix;
        const QString to = setAsideName(basePath, now, suffix);
        // QFile::rename never replaces an existing file: a result set aside in the same minute stays.
        if (QFileInfo::exists(from) && QFile::rename(from, to)) renamed << to;
    }
    return renamed;
}

} // namespace pelago
