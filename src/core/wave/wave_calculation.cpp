/*
 * Carries one calculation from data file to result files. The constants, barometric coverage,
 * sampling rate and mode are settled first, and a failure there ends the run before a result file
 * is opened. Windows then pass one at a time through analysis and writing. The engine, the result
 * record and the spectrum hold just the current window, so it must be written before the next is
 * analysed. Text gathers in buffers, goes to temporary files, and replaces the earlier results in
 * the final close.
 */
#include "wave_calculation.h"

#include "real_format.h"
#include "wave_input.h"
#include "wave_spectrum.h"

#include "common/replacing_file.h"

#include <QFile>

#include <array>
#include <memory>

namespace pelago {

namespace {

constexpr int kProgressEvery = 19; // windows between progress reports
// Checked after a window is added, so a buffer can pass this 1,048,576-byte mark by up to one
// window's text.
constexpr qsizetype kFlushBytes = 1 << 20;

const QString kParameterError =
    QStringLiteral("计算参数错误: 水密度和重力加速度不能为0, 探头海床距离不能小于0.");

QString writeError(const QString& path) {
    return QStringLiteral("文件写入失败: %1").arg(path);
}

// The result files, written through large buffers under temporary names that replace the files of
// an earlier run only once the whole run succeeded; the first failing file is remembered.
class ResultFiles {
  public:
    // The order matters: the values index the arrays, and Spectral, being 2, also serves as the
    // count that leaves out both spectral files.
    enum Kind { Wave, Sea, Spectral, Spectrum, kKinds };

    // Made again from their data file whenever needed, so not forced to the disk.
    // `kinds` 2: the zero-crossing files alone.
    ResultFiles(const std::array<QString, kKinds>& paths, int kinds) : paths_(paths), kinds_(kinds) {
        // Slots from kinds_ on stay null, so loops over files_ must stop there.
        for (int i = 0; i < kinds_; ++i)
            files_[size_t(i)] =
                std::make_unique<ReplacingFile>(paths_[size_t(i)], ReplacingFile::Flush::Skip);
    }

    bool open() {
        for (int i = 0; i < kinds_; ++i)
            if (!files_[size_t(i)]->open()) return fail(i);
        // All four buffers get a header, but flush passes over those without a file. The header
        // waits here and leaves with the first block written.
        text_[Wave] = WaveCalculation::kWaveHeader + "\r\n";
        text_[Sea] = WaveCalculation::kSeaHeader + "\r\n";
        text_[Spectral] = WaveCalculation::kSpectralHeader + "\r\n";
        text_[Spectrum] = WaveCalculation::kSpectrumHeader + "\r\n";
        return true;
    }

    // Needs eta to hold the n samples of this same window; false means a buffer could not be
    // written out.
    bool addWindow(int number, const WaveInput& input, qint64 start, const WaveResult& r, const double* eta,
                   double rho, double g) {
        const int n = input.windowLength();
        QByteArray& waveText = text_[Wave];
        waveText += QByteArray::number(number);
        waveText += ',';
        waveText += input.timeOf(start + n - 1);
        for (double v : {r.H13, r.T13, r.H110, r.T110}) {
            waveText += ',';
            appendReal(waveText, v);
        }
        waveText += ',';
        // HmaxStart counts samples from the window's start, so adding start turns it into a line
        // of the data file.
        waveText += input.timeOf(start + qint64(r.HmaxStart));
        for (double v : {r.Hmax, r.THmax, r.Hmean, r.Tmean, r.TideLevel, r.Energy}) {
            waveText += ',';
            appendReal(waveText, v);
        }
        waveText += "\r\n";

        QByteArray& seaText = text_[Sea];
        for (int i = 0; i < n; ++i) {
            seaText += input.timeOf(start + i);
            seaText += ',';
            appendReal(seaText, eta[i]);
            seaText += ',';
            // Height times density times gravity gives pascals: 0.5 m at 1025 kg/m³ and 9.8 m/s²
            // is 5022.5 Pa.
            appendReal(seaText, eta[i] * rho * g);
            seaText += "\r\n";
        }
        return flush(false);
    }

    // Reads the density left in the spectrum object, so it must run after that object analysed
    // window w and before it takes another.
    bool addSpectrum(const WaveCalculation::WindowFigures& w, const SpectralRule& rule,
                     const WaveSpectrum& spectrum) {
        QByteArray& line = text_[Spectral];
        line += QByteArray::number(w.number);
        line += ',';
        line += w.endTime;
        const SpectralResult& s = w.spectral;
        for (double v : {s.hm0, s.tp, s.tm01, s.tm02, s.te, s.cutOffHz, s.depth}) {
            line += ',';
            appendReal(line, v);
        }
        line += ',' + rule.ruleName() + ',';
        appendReal(line, rule.ruleValue());
        line += ',' + rule.tailName() + "\r\n";

        QByteArray& bins = text_[Spectrum];
        const QByteArray number = QByteArray::number(w.number) + ',';
        const std::vector<double>& density = spectrum.density();
        for (size_t k = 0; k < density.size(); ++k) {
            bins += number;
            // Bin k lies at k times the bin width, which puts the first line of each window at 0
            // Hz.
            appendReal(bins, double(k) * spectrum.binWidthHz());
            bins += ',';
            appendReal(bins, density[k]);
            bins += "\r\n";
        }
        return flush(false);
    }

    // Writes the rest and puts the files in place, the zero-crossing results last.
    bool close() {
        // Everything is written out before the first commit, so a failed write here leaves the
        // earlier files in place.
        if (!flush(true)) return false;
        // With Wave last, a new wave file means the others of this run were already replaced. The
        // kinds_ test must come first, as it keeps commit off the null slots.
        for (int i : {Spectrum, Spectral, Sea, Wave})
            if (i < kinds_ && !files_[size_t(i)]->commit()) return fail(i);
        return true;
    }

    QString failedPath() const { return failedPath_; }

  private:
    bool fail(int kind) {
        failedPath_ = paths_[size_t(kind)];
        return false;
    }

    bool flush(bool all) {
        for (int i = 0; i < kinds_; ++i) {
            QByteArray& text = text_[size_t(i)];
            // A buffer below the mark is left to grow unless `all` is set, which spares a write
            // per window.
            if ((all || text.size() >= kFlushBytes) && !writeAll(files_[size_t(i)]->device(), text))
                return fail(i);
        }
        return true;
    }

    // A short write counts as failure. The text is dropped either way, so it cannot be sent twice.
    static bool writeAll(QFileDevice& file, QByteArray& text) {
        const bool ok = file.write(text) == text.size();
        text.clear();
        return ok;
    }

    std::array<QString, kKinds> paths_;
    int kinds_;
    std::array<std::unique_ptr<ReplacingFile>, kKinds> files_;
    std::array<QByteArray, kKinds> text_;
    QString failedPath_;
};

} // namespace

// The column order here and in the headers below must match the order in which addWindow and
// addSpectrum append their values.
const QByteArray WaveCalculation::kWaveHeader =
    QStringLiteral("序号,时间,1/3波高,1/3周期,1/10波高,1/"
                   "10周期,最大波高时间,最大波高,最大波高周期,平均波高,平均周期,潮位,能密(J/h)")
        .toUtf8();
const QByteArray WaveCalculation::kSeaHeader = QStringLiteral("时间,高度(m),压力(Pa)").toUtf8();
const QByteArray WaveCalculation::kSpectralHeader = "window,end time,Hm0 (m),Tp (s),Tm01 (s),Tm02 (s),Te (s),"
                                                    "cut-off (Hz),depth (m),cut-off rule,rule value,tail";
const QByteArray WaveCalculation::kSpectrumHeader = "window,frequency (Hz),density (m2/Hz)";

WaveCalculation::Outcome WaveCalculation::run(const Parameters& prm, CalculationStatus& status) {
    // Set before any check, so that after a failed run the getters show this run's paths and no
    // figures of an earlier one.
    windowCount_ = 0;
    waveFilePath_ = prm.basePath + QStringLiteral("_wave.csv");
    seaFilePath_ = prm.basePath + QStringLiteral("_sea.csv");
    spectralFilePath_ = prm.basePath + QStringLiteral("_spectral.csv");
    spectrumFilePath_ = prm.basePath + QStringLiteral("_spectrum.csv");
    figures_.clear();

    // The settings arrive as g/cm³; a zero density or gravity would divide by zero, a negative
    // sensor height has no meaning. Reported, so the waiting main program sees the end.
    const double rho = prm.densityGcm3 * 1000;
    const double g = prm.gravity;
    if (g == 0 || rho == 0 || prm.seaBedM < 0) {
        status.failed(kParameterError);
        return Outcome::Failed;
    }

    WaveInput input;
    input.open(prm.csvPath);
    // The one early end that sends no status text; the caller learns of it from the outcome alone.
    if (!input.hasFirstLines()) return Outcome::NoData;
    if (prm.atmosphere) {
        double first = 0, last = 0;
        input.secondsOf(1, &first);
        input.secondsOf(input.lastTimedLine(), &last);
        // The two times are put in order first, so the covered span is tested whichever line is
        // the earlier.
        const QString problem = prm.atmosphere->coverageProblem(std::min(first, last), std::max(first, last));
        if (!problem.isEmpty()) {
            status.failed(QStringLiteral("barometric series refused: %1").arg(problem));
            return Outcome::Failed;
        }
    }
    // An empty text means success, here and for findBursts below.
    QString failure = input.detectRate();
    if (!failure.isEmpty()) {
        status.failed(failure);
        return Outcome::Failed;
    }
    status.rateFound(input.samplesPerSecond());
    const WaveInput::Mode mode = input.decideMode();
    status.modeFound(input.modeText());
    if (mode == WaveInput::Mode::Burst) {
        failure = input.findBursts();
        if (!failure.isEmpty()) {
            status.failed(failure);
            return Outcome::Failed;
        }
        // Burst mode reports its mode text twice, the second time with what findBursts found.
        status.modeFound(input.burstText());
    }

    WaveEngine engine;
    engine.setWater(rho, g);
    engine.setLogPath(prm.logPath);
    engine.setSurfaceMethod(prm.surfaceMethod);
    WaveResult result; // one record for the whole run
    const int n = input.windowLength();
    const double dt = input.sampleInterval();
    ResultFiles files({waveFilePath_, seaFilePath_, spectralFilePath_, spectrumFilePath_},
                      prm.spectral ? ResultFiles::kKinds : ResultFiles::Spectral);
    WaveSpectrum spectrum;

    // Leaves the window's figures in result, the engine's surface, spectrum and figures_.back(),
    // where write picks them up.
    const auto analyse = [&](qint64 start) {
        if (prm.atmosphere)
            input.fillPressure(start, *prm.atmosphere, engine.pressure());
        else
            input.fillPressure(start, prm.offsetKPa, engine.pressure());
        // False comes only from the run log, which is why the message names its path; a window
        // that cannot be analysed still returns true with zeroed statistics.
        if (!engine.analyseWindow(n, result, dt, prm.seaBedM)) {
            status.failed(writeError(prm.logPath));
            return false;
        }
        ++windowCount_;
        WindowFigures figures;
        figures.number = windowCount_;
        figures.endTime = input.timeOf(start + n - 1).toByteArray();
        figures.waves = result;
        // The pressures filled in above serve a second time, since the engine transforms its own
        // separate arrays. Without the spectral part, figures.spectral keeps its zeros.
        if (prm.spectral)
            figures.spectral =
                spectrum.analyse(engine.pressure(), n, dt, prm.seaBedM, rho, g, prm.spectralRule);
        figures_.push_back(figures);
        return true;
    };
    const auto write = [&](qint64 start) {
        // The order of the tests matters: addSpectrum is skipped when its files were not made.
        if (files.addWindow(windowCount_, input, start, result, engine.surface(), rho, g) &&
            (!prm.spectral || files.addSpectrum(figures_.back(), prm.spectralRule, spectrum)))
            return true;
        status.failed(writeError(files.failedPath()));
        return false;
    };
    const auto process = [&](qint64 start) {
        if (!analyse(start)) return false;
        // Reports at windows 19, 38, 57 and so on, after the analysis but before that window is
        // written.
        if (windowCount_ % kProgressEvery == 0) status.windowsDone(windowCount_);
        return write(start);
    };
    const auto openFiles = [&] {
        if (files.open()) return true;
        status.failed(writeError(files.failedPath()));
        return false;
    };

    if (mode == WaveInput::Mode::Burst) {
        // Opened before any window, so a burst file without a usable window still ends as Done
        // with files holding only their headers.
        if (!openFiles()) return Outcome::Failed;
        status.windowsDone(0);
        for (qint64 start : input.burstWindows(prm.intervalSetting, prm.lineCount))
            if (!process(start)) return Outcome::Failed;
    } else {
        // The first window is analysed before the files exist.
        if (!analyse(1) || !openFiles() || !write(1)) return Outcome::Failed;
        status.windowsDone(windowCount_);
        // Each start is derived from the one before; a result of 0 or less ends the run of
        // windows.
        for (qint64 start = input.nextContinuousStart(1, prm.intervalSetting); start > 0;
             start = input.nextContinuousStart(start, prm.intervalSetting))
            if (!process(start)) return Outcome::Failed;
    }
    // Until this succeeds the results exist only in buffers and under temporary names, so Done
    // must not be returned earlier.
    if (!files.close()) {
        status.failed(writeError(files.failedPath()));
        return Outcome::Failed;
    }
    return Outcome::Done;
}

} // namespace pelago
