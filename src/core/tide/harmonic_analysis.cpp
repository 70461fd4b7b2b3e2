/*
 * Fits a mean level and a set of tidal sinusoids to an averaged water level by linear least
 * squares, then turns each cosine and sine pair into an amplitude and a Greenwich phase lag.
 * Checks on frequency spacing, sample count and matrix rank come first, and a failed one leaves
 * the result empty. The residual of the fit feeds a periodogram that yields the confidence
 * intervals, so it must be complete before the spectrum is built. Design times count from the
 * middle of the record, the same instant the astronomical arguments are taken at, and the phases
 * depend on that shared origin.
 */
#include "harmonic_analysis.h"

#include "tide_constituents.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/FFT>

#include <cmath>
#include <complex>

namespace pelago {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;
constexpr double kHoursPerDay = 24.0;
// Half-width of the noise band around each species, cycles per day.
constexpr double kBandHalfWidthCpd = 0.25;
// Two-sided 95 % point of the normal distribution.
constexpr double kZ95 = 1.96;

// fmod keeps the sign of its dividend: −30 stays −30 and is lifted to 330.
double wrapped(double deg) {
    deg = std::fmod(deg, 360.0);
    return deg < 0 ? deg + 360.0 : deg;
}

// The amplitude an interval mean keeps of a sinusoid of `radPerSecond`.
double boxcarGain(double radPerSecond, double intervalSeconds) {
    // Half the phase swept during one interval. M2 over one hour gives 0.253 rad and a gain of
    // about 0.989.
    const double x = radPerSecond * intervalSeconds / 2;
    return x < 1e-12 ? 1.0 : std::sin(x) / x;
}

// Variance of the cosine or sine coefficient of a sinusoid fitted to `residual`, estimated from
// its periodogram over [lowCph, highCph]: for each frequency X = (2/n)·Σ r·e^(−iωt), whose mean
// |X|²/2 that variance is for noise of that colour.
class ResidualSpectrum {
  public:
    // Needs a non-empty series in ascending order and one residual for each time.
    ResidualSpectrum(const WaterLevelSeries& series, const std::vector<double>& residual) {
        const qint64 step = series.intervalSeconds;
        // Both ends count: times 0 to 3600 at a step of 600 make 7 slots, padded below to 8.
        const qint64 slotCount = (series.times.back() - series.times.front()) / step + 1;
        size_t n = 1;
        while (n < size_t(slotCount))
            n *= 2;
        std::vector<double> grid(n, 0.0);
        // The time picks the slot, so gaps in the record stay zero instead of shifting later
        // samples.
        for (size_t i = 0; i < series.times.size(); ++i)
            grid[size_t((series.times[i] - series.times.front()) / step)] = residual[i];
        Eigen::FFT<double> fft;
        fft.fwd(spectrum_, grid);
        binCph_ = kSecondsPerHour / (double(n) * double(step));
        // Scaled by the number of samples, not the grid length, because the zeros of gaps and
        // padding add nothing to the sum.
        scale_ = 2.0 / double(series.times.size());
        double sum = 0;
        for (double r : residual)
            sum += r * r;
        // For white noise the variance is 2σ²/n, with σ² the mean square of the residual.
        whiteVariance_ = 2.0 * sum / double(residual.size()) / double(residual.size());
    }

    double coefficientVariance(double lowCph, double highCph) const {
        double sum = 0;
        int count = 0;
        const size_t half = spectrum_.size() / 2;
        // Bin 0, the mean, is left out, and the loop ends at the Nyquist bin since the upper half
        // mirrors the lower for real input.
        for (size_t k = size_t(std::max(1.0, std::ceil(lowCph / binCph_)));
             k <= half && k * binCph_ <= highCph; ++k) {
            sum += std::norm(spectrum_[k] * scale_) / 2;
            ++count;
        }
        // A band too narrow to contain a bin falls back to the white-noise estimate.
        return count ? sum / count : whiteVariance_;
    }

  private:
    std::vector<std::complex<double>> spectrum_;
    double binCph_ = 1;
    double scale_ = 1;
    double whiteVariance_ = 0;
};

} // namespace

bool HarmonicAnalysis::analyse(const WaterLevelSeries& series, const Options& options, TideAnalysis* analysis,
                               QString* error) {
    *analysis = TideAnalysis();
    const qsizetype n = qsizetype(series.times.size());
    const double recordHours =
        n > 1 ? double(series.times.back() - series.times.front()) / kSecondsPerHour : 0.0;
    const QList<int> chosen = options.constituents.isEmpty()
                                  ? rayleighSelection(recordHours, options.rayleigh)
                                  : options.constituents;
    // Constituents closer than the record resolves would trade amplitude between them at random.
    const QList<TideConstituent>& table = tideConstituents();
    const double resolvedCph = recordHours > 0 ? options.rayleigh / recordHours : 0.0;
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        const TideConstituent& a = table[chosen[i]];
        // j = −1 stands for the mean level at frequency zero, so slow constituents are tested
        // against it too.
        for (qsizetype j = -1; j < i; ++j) {
            const double other = j < 0 ? 0.0 : table[chosen[j]].frequencyCph();
            // M2 and S2 lie 0.00282 cycles per hour apart: at a Rayleigh factor of 1, 15 days
            // (0.00278) separate them and 14 days (0.00298) do not.
            if (recordHours > 0 && std::abs(a.frequencyCph() - other) >= resolvedCph) continue;
            *error = QStringLiteral("a record of %1 days cannot tell %2 from %3: they are %4 cycles per hour "
                                    "apart, the record separates %5 or more")
                         .arg(recordHours / kHoursPerDay, 0, 'f', 1)
                         .arg(a.name, j < 0 ? QStringLiteral("the mean level") : table[chosen[j]].name)
                         .arg(std::abs(a.frequencyCph() - other), 0, 'g', 3)
                         .arg(resolvedCph, 0, 'g', 3);
            return false;
        }
    }
    const qsizetype unknowns = 1 + 2 * chosen.size();
    // Two samples are required per unknown: 8 constituents make 17 unknowns and need 34 levels.
    if (n < 2 * unknowns) {
        *error = QStringLiteral("%1 averaged levels over %2 h are too few for %3 constituents")
                     .arg(n)
                     .arg(recordHours, 0, 'f', 1)
                     .arg(chosen.size());
        return false;
    }

    // The reference time: the middle of the record, UTC.
    const double middle = 0.5 * double(series.times.front() + series.times.back());
    const double middleUtc = middle - double(options.utcOffsetSeconds);
    const AstronomicalArguments args = AstronomicalArguments::at(middleUtc);

    Eigen::MatrixXd design(n, unknowns);
    Eigen::VectorXd observed(n);
    std::vector<double> omega, gain;
    for (int index : chosen) {
        omega.push_back(table[index].speedDegPerHour() * kRad / kSecondsPerHour);
        gain.push_back(boxcarGain(omega.back(), double(series.intervalSeconds)));
    }
    for (qsizetype row = 0; row < n; ++row) {
        // The clock offset cancels in this difference, so local times serve here.
        const double t = double(series.times[size_t(row)]) - middle;
        design(row, 0) = 1.0;
        for (qsizetype j = 0; j < chosen.size(); ++j) {
            const double phase = omega[size_t(j)] * t;
            // With the gain in the columns, the solution describes the instantaneous tide while
            // design·x stays averaged like the observations.
            design(row, 1 + 2 * j) = gain[size_t(j)] * std::cos(phase);
            design(row, 2 + 2 * j) = gain[size_t(j)] * std::sin(phase);
        }
        observed(row) = series.levelsM[size_t(row)];
    }
    // Column pivoting reveals the rank, which drops when the sampling makes columns dependent even
    // though the frequencies passed the spacing check.
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(design);
    if (qr.rank() < unknowns) {
        *error =
            QStringLiteral("the levels of a record of %1 days cannot tell the constituents asked for apart")
                .arg(recordHours / kHoursPerDay, 0, 'f', 1);
        return false;
    }
    const Eigen::VectorXd x = qr.solve(observed);
    const Eigen::VectorXd fitted = design * x;

    analysis->meanLevelM = x(0);
    analysis->predictedM.assign(fitted.data(), fitted.data() + n);
    analysis->residualM.resize(size_t(n));
    double squares = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double r = observed(i) - fitted(i);
        analysis->residualM[size_t(i)] = r;
        squares += r * r;
    }
    analysis->residualRmsM = std::sqrt(squares / double(n));

    const ResidualSpectrum spectrum(series, analysis->residualM);
    for (qsizetype j = 0; j < chosen.size(); ++j) {
        const TideConstituent& c = table[chosen[j]];
        const NodalCorrection nodal = c.nodal(args);
        // x·cos θ + y·sin θ = Re[(x − iy)·e^(iθ)] = f·A·cos(θ + V + u − g).
        const std::complex<double> z(x(1 + 2 * j), -x(2 + 2 * j));
        ConstituentFit fit;
        fit.name = c.name;
        fit.frequencyCph = c.frequencyCph();
        fit.amplitudeM = std::abs(z) / nodal.f;
        // arg z equals V + u − g, so g = V + u − arg z. With V + u = 30 and arg z = 50, −20 wraps
        // to 340.
        fit.phaseDeg = wrapped(c.argumentDeg(args) + nodal.uDeg - std::arg(z) / kRad);

        // M2 at 1.93 cycles per day rounds to species 2, band 1.75 to 2.25. Species 0 starts at
        // one cycle per record instead of a negative frequency.
        const double speciesCpd = std::round(fit.frequencyCph * kHoursPerDay);
        const double lowCph = speciesCpd < 0.5 ? 1.0 / std::max(recordHours, 1.0)
                                               : (speciesCpd - kBandHalfWidthCpd) / kHoursPerDay;
        const double highCph = (speciesCpd + kBandHalfWidthCpd) / kHoursPerDay;
        // The residual is averaged too, so its noise is divided by the gain to match the
        // amplitudes.
        const double sigma = std::sqrt(spectrum.coefficientVariance(lowCph, highCph)) / gain[size_t(j)];
        const double amplitudeSigma = sigma / nodal.f;
        fit.amplitudeCiM = kZ95 * amplitudeSigma;
        // Small-angle estimate: an amplitude of 0.5 m with a sigma of 0.01 m gives 0.0392 rad,
        // about 2.2°. An undefined phase gets the full 180°.
        fit.phaseCiDeg =
            std::min(180.0, fit.amplitudeM > 0 ? kZ95 * amplitudeSigma / fit.amplitudeM / kRad : 180.0);
        fit.snr = amplitudeSigma > 0 ? std::pow(fit.amplitudeM / amplitudeSigma, 2) : 0.0;
        analysis->constituents.append(fit);
    }
    return true;
}

} // namespace pelago
