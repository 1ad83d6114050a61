/*
 * Computes statistics of a walk from its flat position records: mean squared displacements at
 * log-spaced lags, local exponents between neighbouring lags, a slope from the single increments,
 * and a velocity autocorrelation summed into a second slope. analyse_trajectory() runs these in
 * turn, and kept_time_averages() repeats the displacement average for stored ensemble paths. The
 * long sums are cut into fixed blocks whose partial sums go to separate slots and are added in
 * block order afterwards, so one or two threads give the same result. The other functions are
 * small estimators and predictions that share no state.
 */
#include "walk/trajectory_analysis.h"

#include "walk/ensemble_statistics.h"
#include "walk/line_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Flat doubles per block: 128 KiB, so a block and its nearer shifted copies stay in the cache.
constexpr std::size_t block_doubles = 1 << 14;
// Below this many flat doubles one thread is quicker than starting a second.
constexpr std::size_t threaded_doubles = 1 << 17;

// Two lanes of SSE2 (the baseline of x86-64), four of them: eight partial sums in flight.
typedef double Lanes __attribute__((vector_size(16)));

// memcpy permits any alignment. A copy shifted by an odd number of doubles is not on a 16-byte
// boundary, which reading through a Lanes pointer would assume.
Lanes load(const double* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Σ (a[k] - b[k])² for k < n.
double squared_difference_sum(const double* a, const double* b, std::size_t n)
{
    Lanes s0{}, s1{}, s2{}, s3{};
    std::size_t k = 0;
    // Four separate accumulators let the additions overlap instead of each waiting for the last.
    // For n = 19, two passes cover 16 entries and the scalar loop below adds the other three.
    for (; k + 8 <= n; k += 8) {
        const Lanes d0 = load(a + k) - load(b + k), d1 = load(a + k + 2) - load(b + k + 2);
        const Lanes d2 = load(a + k + 4) - load(b + k + 4), d3 = load(a + k + 6) - load(b + k + 6);
        s0 += d0 * d0;
        s1 += d1 * d1;
        s2 += d2 * d2;
        s3 += d3 * d3;
    }
    const Lanes s = (s0 + s1) + (s2 + s3);
    double sum = s[0] + s[1];
    for (; k < n; ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
    return sum;
}

// Σ a[k] b[k] for k < n. Both pointers may name the same data, which gives a squared length; with
// n below 4 only the scalar loop runs.
double product_sum(const double* a, const double* b, std::size_t n)
{
    Lanes s0{}, s1{};
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        s0 += load(a + k) * load(b + k);
        s1 += load(a + k + 2) * load(b + k + 2);
    }
    const Lanes s = s0 + s1;
    double sum = s[0] + s[1];
    for (; k < n; ++k) sum += a[k] * b[k];
    return sum;
}

// Runs body(first_block, last_block) over `blocks` blocks on one or two threads.
template <class Body>
void over_blocks(std::size_t blocks, bool two_threads, Body body)
{
    if (!two_threads || blocks < 2) {
        body(std::size_t(0), blocks);
        return;
    }
    // With 5 blocks the caller takes 0 and 1 and the other thread 2 to 4. Both halves run at once,
    // so body may write only to slots of its own blocks.
    const std::size_t half = blocks / 2;
    std::thread other([&] { body(half, blocks); });
    body(std::size_t(0), half);
    // Joining before the return keeps the reference captures valid and makes every partial sum
    // complete when the caller adds them.
    other.join();
}

// 0 lets the size decide, 2 or more forces two threads, and any other value means one.
// hardware_concurrency() may report 0 when unknown, which also gives one.
bool use_two_threads(std::size_t doubles, int threads)
{
    return threads == 0 ? doubles >= threaded_doubles && std::thread::hardware_concurrency() > 1 : threads >= 2;
}

}  // namespace

// Strictly increasing lags from 1 to a quarter of the steps. For 100 steps and 5 per decade, last
// is 25 and the result is 1, 2, 3, 4, 6, 10, 16, 25.
std::vector<std::size_t> log_spaced_lags(std::size_t steps, int per_decade)
{
    std::vector<std::size_t> lags;
    const std::size_t last = steps / 4;
    // Fewer than four steps leave no lag, and log10 below must not see 0.
    if (last < 1 || per_decade < 1) return lags;
    const double top = std::log10(double(last));
    const int count = int(std::ceil(top * per_decade));
    for (int i = 0; i <= count; ++i) {
        // Capping the exponent at top makes the final entry land on last instead of beyond it.
        const double exact = std::pow(10.0, std::min(top, double(i) / per_decade));
        const auto lag = std::clamp<std::size_t>(std::size_t(std::llround(exact)), 1, last);
        // Small lags can round to the same integer: at 10 per decade, 1 and 1.26 both give 1.
        // Skipping repeats also keeps the ratio of neighbouring lags above 1 for the exponents.
        if (lags.empty() || lag > lags.back()) lags.push_back(lag);
    }
    return lags;
}

std::vector<double> time_averaged_msd(std::span<const double> flat, int dimension, std::span<const std::size_t> lags,
                                      int threads)
{
    std::vector<double> result(lags.size(), not_a_number);
    if (dimension < 1) return result;
    const std::size_t d = std::size_t(dimension);
    const std::size_t records = flat.size() / d;
    const std::size_t blocks = (records * d + block_doubles - 1) / block_doubles;
    // partial[b][j]: the sum over flat indices k of block b of (p[k + τd] - p[k])², record pairs only.
    std::vector<double> partial(blocks * lags.size(), 0.0);
    over_blocks(blocks, use_two_threads(flat.size(), threads), [&](std::size_t first, std::size_t last) {
        for (std::size_t b = first; b < last; ++b)
            for (std::size_t j = 0; j < lags.size(); ++j) {
                const std::size_t lag = lags[j];
                // A lag equal to records has no pair of records, only the window from the origin,
                // so it is skipped here but accepted in the summing loop below.
                if (lag == 0 || lag >= records) continue;
                // Only the first (records - lag) * d doubles have a partner lag records later.
                // Stopping at end keeps the shifted read inside flat, though it may reach past the
                // block.
                const std::size_t end = (records - lag) * d, start = b * block_doubles;
                if (start >= end) continue;
                const std::size_t n = std::min(end, start + block_doubles) - start;
                partial[b * lags.size() + j] = squared_difference_sum(flat.data() + start + lag * d, flat.data() + start, n);
            }
    });
    for (std::size_t j = 0; j < lags.size(); ++j) {
        const std::size_t lag = lags[j];
        if (lag == 0 || lag > records) continue;
        // The window that starts at the origin: |p(τ)|², the record τ - 1.
        double sum = 0.0;
        for (std::size_t c = 0; c < d; ++c) sum += flat[(lag - 1) * d + c] * flat[(lag - 1) * d + c];
        for (std::size_t b = 0; b < blocks; ++b) sum += partial[b * lags.size() + j];
        // Counting the origin there are records + 1 positions: 100 records at lag 25 give 76
        // windows, 75 between records and one from the origin.
        result[j] = sum / double(records + 1 - lag);
    }
    return result;
}

TrajectoryAnalysis analyse_trajectory(std::span<const double> flat, int dimension, double dt, int threads)
{
    TrajectoryAnalysis a;
    a.dimension = dimension;
    a.dt = dt;
    // Written as a negation so that a NaN dt returns here too, with only dimension and dt filled
    // in.
    if (dimension < 1 || !(dt > 0.0)) return a;
    const std::size_t d = std::size_t(dimension);
    const std::size_t n = flat.size() / d;
    a.steps = n;
    a.lags = log_spaced_lags(n);
    a.msd = time_averaged_msd(flat, dimension, a.lags, threads);
    for (std::size_t j = 0; j + 1 < a.lags.size(); ++j) {
        // The logarithm needs positive values, and the negated tests also reject NaN. Skipped
        // pairs leave exponent shorter than lags, so its points must be read with exponent_lags.
        if (!(a.msd[j] > 0.0) || !(a.msd[j + 1] > 0.0)) continue;
        const double l0 = double(a.lags[j]), l1 = double(a.lags[j + 1]);
        // The local log-log slope is placed at the geometric mean of its lags: msd 8 at lag 4 and
        // 32 at lag 16 give exponent 1 at lag 8.
        a.exponent_lags.push_back(std::sqrt(l0 * l1));
        a.exponent.push_back(std::log(a.msd[j + 1] / a.msd[j]) / std::log(l1 / l0));
    }
    // The variance below divides by n - 1.
    if (n < 2) return a;

    // The increments, flat: u[m] = p[m] - p[m - d] with the origin before the first record.
    std::vector<double> u(n * d);
    for (std::size_t c = 0; c < d; ++c) u[c] = flat[c];
    for (std::size_t m = d; m < n * d; ++m) u[m] = flat[m] - flat[m - d];

    // |Δr|² per increment: mean, then the sum of squared deviations (two passes: no cancellation).
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += product_sum(&u[i * d], &u[i * d], d);
    const double mean = sum / double(n);
    double deviations = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double q = product_sum(&u[i * d], &u[i * d], d) - mean;
        deviations += q * q;
    }
    // The sample variance over n is the variance of the mean, provided the increments are
    // uncorrelated.
    const double se = std::sqrt(deviations / double(n - 1) / double(n));
    a.increments = SlopeInterval{mean / dt, se / dt, student_t_95(double(n - 1)) * se / dt};

    // n - 1 is the largest lag that still has a pair, so the divisor n - k stays at least 1.
    const std::size_t lags = std::min(velocity_lags, n - 1);
    const std::size_t blocks = (n * d + block_doubles - 1) / block_doubles;
    std::vector<double> partial(blocks * (lags + 1), 0.0);
    over_blocks(blocks, use_two_threads(flat.size(), threads), [&](std::size_t first, std::size_t last) {
        for (std::size_t b = first; b < last; ++b)
            for (std::size_t k = 0; k <= lags; ++k) {
                // Increment m has a partner k steps later only for m < n - k, so this bound covers
                // both reads.
                const std::size_t end = (n - k) * d, start = b * block_doubles;
                if (start >= end) continue;
                partial[b * (lags + 1) + k] = product_sum(&u[start], &u[start + k * d], std::min(end, start + block_doubles) - start);
            }
    });
    a.velocity_autocorrelation.assign(lags + 1, 0.0);
    for (std::size_t k = 0; k <= lags; ++k) {
        double s = 0.0;
        for (std::size_t b = 0; b < blocks; ++b) s += partial[b * (lags + 1) + k];
        a.velocity_autocorrelation[k] = s / double(n - k) / (dt * dt);
    }
    double kubo = a.velocity_autocorrelation[0];
    // Each positive lag also stands for its negative twin, hence the factor 2. If all lags above 0
    // were zero, the slope would be dt times entry 0, which is mean / dt, the same as the
    // increments' slope.
    for (std::size_t k = 1; k <= lags; ++k) kubo += 2.0 * a.velocity_autocorrelation[k];
    a.green_kubo_slope = dt * kubo;
    return a;
}

std::optional<SlopeInterval> naive_line_fit(std::span<const double> times, std::span<const double> values,
                                            std::size_t first)
{
    const std::size_t size = std::min(times.size(), values.size());
    // Two fitted parameters leave m - 2 degrees of freedom, so three points are the least.
    if (size < first + 3) return std::nullopt;
    LineFit fit;
    for (std::size_t i = first; i < size; ++i) fit.add(times[i], values[i]);
    const double slope = fit.slope(), intercept = fit.intercept();
    const double m = double(size - first);
    // LineFit does not expose its mean or its squared deviations, so they are computed again here.
    double mean_t = 0.0;
    for (std::size_t i = first; i < size; ++i) mean_t += times[i];
    mean_t /= m;
    double ssr = 0.0, sxx = 0.0;
    for (std::size_t i = first; i < size; ++i) {
        const double r = values[i] - (slope * times[i] + intercept);
        ssr += r * r;
        sxx += (times[i] - mean_t) * (times[i] - mean_t);
    }
    // Equal times have no spread and would divide by zero in the standard error.
    if (!(sxx > 0.0)) return std::nullopt;
    // The usual standard error of a fitted slope, which holds for independent residuals of equal
    // spread.
    const double se = std::sqrt(ssr / (m - 2.0) / sxx);
    return SlopeInterval{slope, se, student_t_95(m - 2.0) * se};
}

// The fitted slope is a weighted sum of squared distances. For independent, isotropic steps the
// covariance of an earlier with a later squared distance equals the variance of the earlier one,
// so each record needs only its own variance and the sum of the later weights.
double page_fit_slope_sd(double v2, double v4, double dt, int dimension, std::size_t steps, std::size_t first)
{
    if (steps < first + 2 || dimension < 1) return 0.0;
    const long double a = (long double)v2 * dt * dt, b = (long double)v4 * dt * dt * dt * dt;
    const std::size_t m = steps - first;
    // Weights of k = first .. steps - 1 in units of 1 / dt: (k - k̄) / Σ (k - k̄)².
    const long double mean_k = (long double)(first + steps - 1) / 2.0L;
    long double sxx = 0.0L;
    for (std::size_t k = first; k < steps; ++k) sxx += ((long double)k - mean_k) * ((long double)k - mean_k);
    long double variance = 0.0L, suffix = 0.0L;  // suffix: Σ_{j > k} w_j
    // Runs backwards so that suffix already holds the weights of all later records when record k
    // is handled.
    for (std::size_t i = m; i-- > 0;) {
        const std::size_t k = first + i;
        const long double w = ((long double)k - mean_k) / sxx;
        const long double steps_done = (long double)(k + 1);
        // Variance of the squared distance after steps_done steps, with a and b the second and
        // fourth moments of the step length. Two steps of ±1 in 1D (a = b = 1) give 0 + 4,
        // matching the outcomes 0 and 4 with equal chance.
        const long double var_r2 = steps_done * (b - a * a) + 2.0L * steps_done * (steps_done - 1.0L) * a * a / dimension;
        variance += var_r2 * (w * w + 2.0L * w * suffix);
        suffix += w;
    }
    // Rounding could leave a tiny negative variance, which sqrt must not see. The weights were per
    // step, so dividing by dt makes the slope per time.
    return double(std::sqrt(std::max(0.0L, variance))) / dt;
}

std::optional<double> ergodicity_breaking(std::span<const double> values)
{
    if (values.size() < 2) return std::nullopt;
    double mean = 0.0;
    for (double v : values) mean += v;
    mean /= double(values.size());
    if (!(mean != 0.0)) return std::nullopt;
    double deviations = 0.0;
    for (double v : values) deviations += (v - mean) * (v - mean);
    // Sample variance relative to the squared mean: 1, 2, 3 have variance 1 and mean 2, giving
    // 0.25.
    return deviations / double(values.size() - 1) / (mean * mean);
}

double brownian_ergodicity_breaking(std::size_t lag, std::size_t steps, int dimension)
{
    if (lag < 1 || lag > steps || dimension < 1) return not_a_number;
    const long double tau = (long double)lag, windows = (long double)(steps + 1 - lag);
    long double sum = windows * tau * tau;
    const std::size_t reach = std::min<std::size_t>(lag, steps + 1 - lag);
    // Windows whose starts lie k apart share lag - k steps, and each such pair counts twice. The
    // loop ends where windows no longer overlap or no pair is left. For lag 1, 100 steps and 2D no
    // term is added, and the result is 0.01.
    for (std::size_t k = 1; k < reach; ++k) sum += 2.0L * (windows - k) * (tau - k) * (tau - k);
    return double(2.0L * sum / (windows * windows * tau * tau * dimension));
}

std::optional<double> ergodicity_breaking_standard_error(double eb, std::size_t walkers)
{
    if (walkers < 2) return std::nullopt;
    // The relative error of a sample variance of normal values, with the mean taken as exact: 201
    // walkers give 10 %.
    return eb * std::sqrt(2.0 / double(walkers - 1));
}

// One value per kept walker, in walker order; j must be a valid index into lags.
std::vector<double> KeptTimeAverages::at_lag(std::size_t j) const
{
    std::vector<double> values;
    for (const std::vector<double>& msd : walker_msd) values.push_back(msd[j]);
    return values;
}

KeptTimeAverages kept_time_averages(const EnsembleStatistics& statistics)
{
    KeptTimeAverages kept;
    kept.lags = log_spaced_lags(std::size_t(statistics.steps()));
    // Only paths of this full length are averaged, so every walker has the same windows at each
    // lag.
    const std::size_t wanted = std::size_t(statistics.steps()) * std::size_t(statistics.dimension());
    for (const std::vector<double>& path : statistics.paths())
        if (path.size() == wanted && wanted > 0)
            kept.walker_msd.push_back(time_averaged_msd(path, statistics.dimension(), kept.lags, 1));
    // Without a complete path the mean stays empty while lags is filled, and the division below
    // never sees zero walkers.
    if (kept.walker_msd.empty()) return kept;
    kept.mean.assign(kept.lags.size(), 0.0);
    for (const std::vector<double>& msd : kept.walker_msd)
        for (std::size_t j = 0; j < msd.size(); ++j) kept.mean[j] += msd[j];
    for (double& m : kept.mean) m /= double(kept.walker_msd.size());
    return kept;
}
