/*
 * Runs one calculation from the data CSV to the two result files. After the parameter checks,
 * WaveInput finds the sampling rate and the mode, and then each window takes the same path: the
 * input fills the engine's pressure array, the engine fills the shared result record and its
 * surface array, and ResultFiles turns both into text. Record and arrays are reused, so a window
 * must be written before the next one is analysed. Failures are reported through the status object
 * and end the run; earlier results are replaced only in the final close.
 */
#include "wave_calculation.h"

#include "real_format.h"
#include "wave_input.h"

#include "common/replacing_file.h"

#include <QFile>

namespace pelago {

namespace {

constexpr int kProgressEvery = 19; // windows between progress reports
// Checked separately for each file's text after every window, so a buffer can exceed this 1 MiB by
// up to one window's text.
constexpr qsizetype kFlushBytes = 1 << 20;

const QString kParameterError =
    QStringLiteral("计算参数错误: 水密度和重力加速度不能为0, 探头海床距离不能小于0.");

QString writeError(const QString& path) {
    return QStringLiteral("文件写入失败: %1").arg(path);
}

// The two result files, written through large buffers under temporary names that replace the
// files of an earlier run only once the whole run succeeded; the first failing file is remembered.
class ResultFiles {
  public:
    // Made again from their data file whenever needed, so not forced to the disk.
    ResultFiles(const QString& wavePath, const QString& seaPath)
        : wave_(wavePath, ReplacingFile::Flush::Skip), sea_(seaPath, ReplacingFile::Flush::Skip),
          wavePath_(wavePath), seaPath_(seaPath) {}

    // The headers only enter the buffers here; they reach the files with the first flush, at the
    // latest in close, so a run without windows still yields files with a header line.
    bool open() {
        if (!wave_.open()) return fail(wavePath_);
        if (!sea_.open()) return fail(seaPath_);
        waveText_ = WaveCalculation::kWaveHeader + "\r\n";
        seaText_ = WaveCalculation::kSeaHeader + "\r\n";
        return true;
    }

    bool addWindow(int number, const WaveInput& input, qint64 start, const WaveResult& r, const double* eta,
                   double rho, double g) {
        const int n = input.windowLength();
        waveText_ += QByteArray::number(number);
        waveText_ += ',';
        // A window is labelled with the time of its last sample, not its first.
        waveText_ += input.timeOf(start + n - 1);
        for (double v : {r.H13, r.T13, r.H110, r.T110}) {
            waveText_ += ',';
            appendReal(waveText_, v);
        }
        waveText_ += ',';
        // HmaxStart is an offset from the window's start. The engine resets it to 0, so a window
        // it could not analyse shows its own start time here.
        waveText_ += input.timeOf(start + qint64(r.HmaxStart));
        for (double v : {r.Hmax, r.THmax, r.Hmean, r.Tmean, r.TideLevel, r.Energy}) {
            waveText_ += ',';
            appendReal(waveText_, v);
        }
        waveText_ += "\r\n";

        for (int i = 0; i < n; ++i) {
            seaText_ += input.timeOf(start + i);
            seaText_ += ',';
            appendReal(seaText_, eta[i]);
            seaText_ += ',';
            // Surface height turned into pressure: 0.5 m at 1025 kg/m³ and 9.8 m/s² gives about
            // 5022.5 Pa.
            appendReal(seaText_, eta[i] * rho * g);
            seaText_ += "\r\n";
        }
        return flush(false);
    }

    // Writes the rest and puts both files in place.
    bool close() {
        if (!flush(true)) return false;
        // Both texts are completely written before either file is committed, and the wave file is
        // replaced only once the sea file is in place.
        if (!sea_.commit()) return fail(seaPath_);
        if (!wave_.commit()) return fail(wavePath_);
        return true;
    }

    QString failedPath() const { return failedPath_; }

  private:
    bool fail(const QString& path) {
        failedPath_ = path;
        return false;
    }

    bool flush(bool all) {
        if ((all || waveText_.size() >= kFlushBytes) && !writeAll(wave_.device(), waveText_))
            return fail(wavePath_);
        if ((all || seaText_.size() >= kFlushBytes) && !writeAll(sea_.device(), seaText_))
            return fail(seaPath_);
        return true;
    }

    // Empties the text even when the write fell short. Nothing is retried: the false result
    // travels up through flush and addWindow and ends the run.
    static bool writeAll(QFileDevice& file, QByteArray& text) {
        const bool ok = file.write(text) == text.size();
        text.clear();
        return ok;
    }

    ReplacingFile wave_;
    ReplacingFile sea_;
    QString wavePath_;
    QString seaPath_;
    QByteArray waveText_;
    QByteArray seaText_;
    QString failedPath_;
};

} // namespace

const QByteArray WaveCalculation::kWaveHeader =
    QStringLiteral("序号,时间,1/3波高,1/3周期,1/10波高,1/"
                   "10周期,最大波高时间,最大波高,最大波高周期,平均波高,平均周期,潮位,能密(J/h)")
        .toUtf8();
const QByteArray WaveCalculation::kSeaHeader = QStringLiteral("时间,高度(m),压力(Pa)").toUtf8();

WaveCalculation::Outcome WaveCalculation::run(const Parameters& prm, CalculationStatus& status) {
    windowCount_ = 0;
    // Both paths are set before any check, so after a failed run or one without data they are
    // names only and do not show that the files exist.
    waveFilePath_ = prm.basePath + QStringLiteral("_wave.csv");
    seaFilePath_ = prm.basePath + QStringLiteral("_sea.csv");

    // The settings arrive as g/cm³; a zero density or gravity would divide by zero, a negative
    // sensor height has no meaning. Reported, so the waiting main program sees the end.
    const double rho = prm.densityGcm3 * 1000;
    // Density is now in kg/m³ (1.025 g/cm³ becomes 1025), the unit that setWater and the pressure
    // column expect.
    const double g = prm.gravity;
    if (g == 0 || rho == 0 || prm.seaBedM < 0) {
        status.failed(kParameterError);
        return Outcome::Failed;
    }

    WaveInput input;
    input.open(prm.csvPath);
    // No status call is made here: the caller learns of missing data from the return value alone.
    if (!input.hasFirstLines()) return Outcome::NoData;
    // The returned text is both signal and message: empty means success, anything else is shown to
    // the user as it stands.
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
        status.modeFound(input.burstText());
    }

    WaveEngine engine;
    engine.setWater(rho, g);
    engine.setLogPath(prm.logPath);
    engine.setSurfaceMethod(prm.surfaceMethod);
    WaveResult result; // one record for the whole run
    const int n = input.windowLength();
    const double dt = input.sampleInterval();
    ResultFiles files(waveFilePath_, seaFilePath_);

    // Reads the window straight into the engine's own array. A false result from analyseWindow can
    // only mean that the log was not written, hence the log path in the message.
    const auto analyse = [&](qint64 start) {
        input.fillPressure(start, prm.offsetKPa, engine.pressure());
        if (!engine.analyseWindow(n, result, dt, prm.seaBedM)) {
            status.failed(writeError(prm.logPath));
            return false;
        }
        // Counted before the window is written, because addWindow takes this count as the line's
        // number; the first line is therefore 1.
        ++windowCount_;
        return true;
    };
    const auto write = [&](qint64 start) {
        if (files.addWindow(windowCount_, input, start, result, engine.surface(), rho, g)) return true;
        status.failed(writeError(files.failedPath()));
        return false;
    };
    // Progress is reported at windows 19, 38, 57 and so on, after the analysis but before the
    // window's text is added.
    const auto process = [&](qint64 start) {
        if (!analyse(start)) return false;
        if (windowCount_ % kProgressEvery == 0) status.windowsDone(windowCount_);
        return write(start);
    };
    const auto openFiles = [&] {
        if (files.open()) return true;
        status.failed(writeError(files.failedPath()));
        return false;
    };

    if (mode == WaveInput::Mode::Burst) {
        if (!openFiles()) return Outcome::Failed;
        status.windowsDone(0);
        for (qint64 start : input.burstWindows(prm.intervalSetting, prm.lineCount))
            if (!process(start)) return Outcome::Failed;
    } else {
        // The first window is analysed before the files exist.
        if (!analyse(1) || !openFiles() || !write(1)) return Outcome::Failed;
        // Reports 1 at once, as the next report comes only at window 19.
        status.windowsDone(windowCount_);
        // A start of 0 or less ends the run; each start is derived from the one before it.
        for (qint64 start = input.nextContinuousStart(1, prm.intervalSetting); start > 0;
             start = input.nextContinuousStart(start, prm.intervalSetting))
            if (!process(start)) return Outcome::Failed;
    }
    // Reached only when each window succeeded. The earlier returns skip it, so nothing they leave
    // behind is committed.
    if (!files.close()) {
        status.failed(writeError(files.failedPath()));
        return Outcome::Failed;
    }
    return Outcome::Done;
}

} // namespace pelago
