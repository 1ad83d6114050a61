// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/analysis/trajectory_analysis.h"

#include "walk/analysis/fft.h"
#include "walk/analysis/two_threads.h"
#include "walk/particle/line_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Flat doubles per block: 128 KiB, so a block and its nearer shifted copies stay in the cache.
constexpr std::size_t block_doubles = 1 << 14;
// Below this many flat doubles one thread is quicker than starting a second.
constexpr std::size_t threaded_doubles = 1 << 17;

// Two lanes of SSE2 (the baseline of x86-64), four of them: eight partial sums in flight.
typedef double Lanes __attribute__((vector_size(16)));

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

// Σ u[m] u[m + shift] for m in [start, start + n), u the increments read from the positions p
// (u[m] = p[m] - p[m - d], the origin before the first record): the walk's length again in a
// second array would cost more in fresh pages than the subtractions do.
double increment_product_sum(const double* p, std::size_t d, std::size_t start, std::size_t n, std::size_t shift)
{
    auto u = [&](std::size_t m) { return m < d ? p[m] : p[m] - p[m - d]; };
    const std::size_t end = start + n;
    std::size_t m = start;
    double head = 0.0;
    for (; m < end && m < d; ++m) head += u(m) * u(m + shift);
    Lanes s0{}, s1{};
    for (; m + 4 <= end; m += 4) {
        s0 += (load(p + m) - load(p + m - d)) * (load(p + m + shift) - load(p + m + shift - d));
        s1 += (load(p + m + 2) - load(p + m + 2 - d)) * (load(p + m + shift + 2) - load(p + m + shift + 2 - d));
    }
    const Lanes s = s0 + s1;
    double sum = head + (s[0] + s[1]);
    for (; m < end; ++m) sum += u(m) * u(m + shift);
    return sum;
}

bool use_two_threads(std::size_t doubles, int threads)
{
    return threads == 0 ? doubles >= threaded_doubles && std::thread::hardware_concurrency() > 1 : threads >= 2;
}

}  // namespace

std::vector<std::size_t> log_spaced_lags(std::size_t steps, int per_decade)
{
    std::vector<std::size_t> lags;
    const std::size_t last = steps / 4;
    if (last < 1 || per_decade < 1) return lags;
    const double top = std::log10(double(last));
    const int count = int(std::ceil(top * per_decade));
    for (int i = 0; i <= count; ++i) {
        const double exact = std::pow(10.0, std::min(top, double(i) / per_decade));
        const auto lag = std::clamp<std::size_t>(std::size_t(std::llround(exact)), 1, last);
        if (lags.empty() || lag > lags.back()) lags.push_back(lag);
    }
    return lags;
}

namespace {

// δ² of the lags numbered in `todo` by the direct sum, into result.
void direct_msd(std::span<const double> flat, std::size_t d, std::span<const std::size_t> lags,
                const std::vector<std::size_t>& todo, bool two_threads, std::vector<double>& result)
{
    if (todo.empty()) return;
    const std::size_t records = flat.size() / d;
    const std::size_t blocks = (records * d + block_doubles - 1) / block_doubles;
    // partial[b][t]: the sum over flat indices k of block b of (p[k + τd] - p[k])², record pairs only.
    std::vector<double> partial(blocks * todo.size(), 0.0);
    over_halves(blocks, two_threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t b = first; b < last; ++b)
            for (std::size_t t = 0; t < todo.size(); ++t) {
                const std::size_t lag = lags[todo[t]];
                if (lag >= records) continue;
                const std::size_t end = (records - lag) * d, start = b * block_doubles;
                if (start >= end) continue;
                const std::size_t n = std::min(end, start + block_doubles) - start;
                partial[b * todo.size() + t] =
                    squared_difference_sum(flat.data() + start + lag * d, flat.data() + start, n);
            }
    });
    for (std::size_t t = 0; t < todo.size(); ++t) {
        const std::size_t lag = lags[todo[t]];
        // The window that starts at the origin: |p(τ)|², the record τ - 1.
        double sum = 0.0;
        for (std::size_t c = 0; c < d; ++c) sum += flat[(lag - 1) * d + c] * flat[(lag - 1) * d + c];
        for (std::size_t b = 0; b < blocks; ++b) sum += partial[b * todo.size() + t];
        result[todo[t]] = sum / double(records + 1 - lag);
    }
}

// The relative error a spectral δ² may carry, by the bound in spectral_msd, before its lag is
// summed directly instead.
constexpr double spectral_tolerance = 1e-10;

// From this many flat doubles and dimensions on, the automatic choice sums the long lags by FFT:
// below them the direct sum of every lag measured quicker (the positions stay in the cache, or one
// or two coordinates' transforms cost more than their few streams through memory).
constexpr std::size_t spectral_doubles = std::size_t(1) << 20;
constexpr std::size_t spectral_dimension = 4;

// The spectral sums' work arrays, kept from one call to the next while the transform size stays:
// on a fresh mapping every page costs a fault, which for the 10⁶-record walks is more than the
// transforms themselves. Two shares of three arrays of the transform's size; used under the lock.
struct SpectralWorkspace {
    std::mutex mutex;
    std::size_t size = 0;
    std::vector<double> arrays[2][3];
};

SpectralWorkspace& spectral_workspace()
{
    static SpectralWorkspace workspace;
    return workspace;
}

// δ² by the autocorrelation, NaN for the lags whose error bound is above spectral_tolerance.
//
// Per coordinate, with y_i = x_i - (b i + a) (b the slope from point 0 to the last point, a the
// mean of the rest, so that a drift does not inflate the sums) and W = n - τ windows,
//   Σ_{i<W} (x_{i+τ} - x_i)² = Q(τ) - 2 A(τ) + 2 b τ D(τ) + W b² τ²,
// Q(τ) = Σ_{i≥τ} y_i² + Σ_{i<W} y_i², A(τ) = Σ_{i<W} y_i y_{i+τ}, D(τ) = Σ_{i≥τ} y_i - Σ_{i<W} y_i.
// Q and D come from long-double prefix sums at the lags' cuts; A, summed over the coordinates, from
// one inverse FFT of Σ |Y(k)|², two coordinates a transform as y_a + i y_b: the cross terms
// Im(conj(Y_a) Y_b) are odd in k and leave the real part of the inverse alone. The zero padding to
// P ≥ n + τ keeps the circular correlation from wrapping at the lags asked for.
//
// Error: a radix-2 FFT with twiddles good to an ulp has ‖ΔY‖₂ ≤ L η ‖Y‖₂, L = log₂ P,
// η = u + γ₄ (√2 + u) ≈ 6.7 u (Higham, Accuracy and Stability of Numerical Algorithms, 2nd ed.,
// Theorem 24.2). Through |Y|² and the inverse, taking its error spread over the P outputs rather
// than piled on one, |ΔA(τ)| ≤ 3 L η Σ y². The rounding of y itself (three operations on values up
// to `reach`) moves the sum by at most 12 u · reach · √(W · sum) (Cauchy–Schwarz). So the relative
// error of δ²(τ) is below (6 L η Σ y² + 12 u reach √(W sum)) / sum. For a diffusive walk Σ y² / sum
// is about n / (6 τ): at n = 10⁶ the bound is about 1.5·10⁻⁸ / τ, so lags below ~150 steps are summed
// directly, where they are cheap because their shifted copies are still in the cache.
std::vector<double> spectral_msd(std::span<const double> flat, std::size_t d, std::span<const std::size_t> lags,
                                 bool two_threads)
{
    std::vector<double> result(lags.size(), not_a_number);
    const std::size_t records = flat.size() / d, n = records + 1;
    std::size_t longest = 0;
    for (std::size_t lag : lags)
        if (lag >= 1 && lag <= records) longest = std::max(longest, lag);
    if (longest == 0) return result;
    std::size_t size = 2;
    while (size < n + longest) size *= 2;
    const std::shared_ptr<const Fft> fft = Fft::shared(size);
    auto x = [&](std::size_t i, std::size_t c) { return i == 0 ? 0.0 : flat[(i - 1) * d + c]; };

    std::vector<double> slope(d), offset(d);
    double reach = 0.0;
    for (std::size_t c = 0; c < d; ++c) {
        slope[c] = x(records, c) / double(records);
        long double sum = 0.0L;
        double largest = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            sum += x(i, c) - slope[c] * double(i);
            largest = std::max(largest, std::fabs(x(i, c)));
        }
        offset[c] = double(sum / (long double)n);
        reach = std::max(reach, largest + std::fabs(offset[c]) + std::fabs(slope[c]) * double(records));
    }

    // Prefix sums of y per coordinate and of y² per pair of coordinates, at every cut a lag needs.
    std::vector<std::size_t> cuts{n};
    for (std::size_t lag : lags)
        if (lag >= 1 && lag <= records) {
            cuts.push_back(lag);
            cuts.push_back(n - lag);
        }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    const std::size_t cut_count = cuts.size(), pairs = (d + 1) / 2, first_share = (pairs + 1) / 2;
    std::vector<long double> head_y(d * cut_count), head_q(pairs * cut_count);
    SpectralWorkspace& workspace = spectral_workspace();
    std::lock_guard lock(workspace.mutex);
    if (workspace.size != size) {
        for (auto& arrays : workspace.arrays)
            for (std::vector<double>& array : arrays) array = std::vector<double>();
        workspace.size = size;
    }

    // Σ |Y(k)|² of the pairs [first, last), at the transform's (bit-reversed) positions.
    auto share = [&](int which, std::size_t first, std::size_t last) {
        if (first >= last) return;
        std::vector<double>& re = workspace.arrays[which][0];
        std::vector<double>& im = workspace.arrays[which][1];
        std::vector<double>& spectrum = workspace.arrays[which][2];
        re.resize(size);
        im.resize(size);
        spectrum.assign(size, 0.0);
        for (std::size_t p = first; p < last; ++p) {
            const std::size_t ca = 2 * p, cb = 2 * p + 1;
            const bool has_b = cb < d;
            long double sum_a = 0.0L, sum_b = 0.0L, sum_q = 0.0L;
            std::size_t k = 0;
            for (std::size_t i = 0; i < n; ++i) {
                for (; cuts[k] == i; ++k) {
                    head_y[ca * cut_count + k] = sum_a;
                    if (has_b) head_y[cb * cut_count + k] = sum_b;
                    head_q[p * cut_count + k] = sum_q;
                }
                const double a = x(i, ca) - slope[ca] * double(i) - offset[ca];
                const double b = has_b ? x(i, cb) - slope[cb] * double(i) - offset[cb] : 0.0;
                re[i] = a;
                im[i] = b;
                sum_a += a;
                sum_b += b;
                sum_q += (long double)a * a + (long double)b * b;
            }
            head_y[ca * cut_count + k] = sum_a;
            if (has_b) head_y[cb * cut_count + k] = sum_b;
            head_q[p * cut_count + k] = sum_q;
            std::fill(re.begin() + std::ptrdiff_t(n), re.end(), 0.0);
            std::fill(im.begin() + std::ptrdiff_t(n), im.end(), 0.0);
            fft->forward(re.data(), im.data());
            for (std::size_t j = 0; j < size; ++j) spectrum[j] += re[j] * re[j] + im[j] * im[j];
        }
    };
    run_halves(
        two_threads && pairs > 1, [&] { share(0, 0, first_share); }, [&] { share(1, first_share, pairs); });
    std::vector<double>& correlation = workspace.arrays[0][2];
    if (first_share < pairs)
        for (std::size_t j = 0; j < size; ++j) correlation[j] += workspace.arrays[1][2][j];
    std::vector<double>& imaginary = workspace.arrays[0][1];
    std::fill(imaginary.begin(), imaginary.end(), 0.0);
    fft->inverse(correlation.data(), imaginary.data(), two_threads);

    auto cut = [&](std::size_t position) {
        return std::size_t(std::lower_bound(cuts.begin(), cuts.end(), position) - cuts.begin());
    };
    const std::size_t all = cut_count - 1;  // the cut at n
    long double total_q = 0.0L;
    for (std::size_t p = 0; p < pairs; ++p) total_q += head_q[p * cut_count + all];
    int log_size = 0;
    while ((std::size_t(1) << log_size) < size) ++log_size;
    const double u = std::numeric_limits<double>::epsilon() / 2.0, eta = 6.7 * u;
    for (std::size_t j = 0; j < lags.size(); ++j) {
        const std::size_t lag = lags[j];
        if (lag < 1 || lag > records) continue;
        const std::size_t windows = n - lag, at_lag = cut(lag), at_windows = cut(windows);
        long double sum = -2.0L * (long double)correlation[lag] / (long double)size;
        for (std::size_t p = 0; p < pairs; ++p)
            sum += head_q[p * cut_count + all] - head_q[p * cut_count + at_lag] + head_q[p * cut_count + at_windows];
        for (std::size_t c = 0; c < d; ++c) {
            const long double drift = (long double)slope[c] * (long double)lag;
            const long double difference =
                head_y[c * cut_count + all] - head_y[c * cut_count + at_lag] - head_y[c * cut_count + at_windows];
            sum += 2.0L * drift * difference + (long double)windows * drift * drift;
        }
        if (!(sum > 0.0L)) continue;
        const double bound =
            6.0 * log_size * eta * double(total_q) + 12.0 * u * reach * std::sqrt(double(windows) * double(sum));
        if (bound <= spectral_tolerance * double(sum)) result[j] = double(sum / (long double)windows);
    }
    return result;
}

}  // namespace

std::vector<double> time_averaged_msd(std::span<const double> flat, int dimension, std::span<const std::size_t> lags,
                                      int threads, MsdMethod method)
{
    std::vector<double> result(lags.size(), not_a_number);
    if (dimension < 1) return result;
    const std::size_t d = std::size_t(dimension);
    const std::size_t records = flat.size() / d;
    const bool two_threads = use_two_threads(flat.size(), threads);
    const bool spectral = method == MsdMethod::spectral || (method == MsdMethod::automatic &&
                                                            records * d >= spectral_doubles && d >= spectral_dimension);
    if (spectral) result = spectral_msd(flat.first(records * d), d, lags, two_threads);
    std::vector<std::size_t> todo;
    for (std::size_t j = 0; j < lags.size(); ++j)
        if (lags[j] >= 1 && lags[j] <= records && std::isnan(result[j])) todo.push_back(j);
    direct_msd(flat.first(records * d), d, lags, todo, two_threads, result);
    return result;
}

TrajectoryAnalysis analyse_trajectory(std::span<const double> flat, int dimension, double dt, int threads)
{
    TrajectoryAnalysis a;
    a.dimension = dimension;
    a.dt = dt;
    if (dimension < 1 || !(dt > 0.0)) return a;
    const std::size_t d = std::size_t(dimension);
    const std::size_t n = flat.size() / d;
    a.steps = n;
    a.lags = log_spaced_lags(n);
    a.msd = time_averaged_msd(flat, dimension, a.lags, threads);
    for (std::size_t j = 0; j + 1 < a.lags.size(); ++j) {
        if (!(a.msd[j] > 0.0) || !(a.msd[j + 1] > 0.0)) continue;
        const double l0 = double(a.lags[j]), l1 = double(a.lags[j + 1]);
        a.exponent_lags.push_back(std::sqrt(l0 * l1));
        a.exponent.push_back(std::log(a.msd[j + 1] / a.msd[j]) / std::log(l1 / l0));
    }
    if (n < 2) return a;

    // |Δr|² of increment i, read from the positions.
    auto squared_step = [&](std::size_t i) {
        double s = 0.0;
        for (std::size_t c = 0; c < d; ++c) {
            const double step = flat[i * d + c] - (i == 0 ? 0.0 : flat[(i - 1) * d + c]);
            s += step * step;
        }
        return s;
    };
    // |Δr|² per increment: mean, then the sum of squared deviations (two passes: no cancellation).
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += squared_step(i);
    const double mean = sum / double(n);
    double deviations = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double q = squared_step(i) - mean;
        deviations += q * q;
    }
    const double se = std::sqrt(deviations / double(n - 1) / double(n));
    a.increments = SlopeInterval{mean / dt, se / dt, student_t_95(double(n - 1)) * se / dt};

    const std::size_t lags = std::min(velocity_lags, n - 1);
    const std::size_t blocks = (n * d + block_doubles - 1) / block_doubles;
    std::vector<double> partial(blocks * (lags + 1), 0.0);
    over_halves(blocks, use_two_threads(flat.size(), threads), [&](std::size_t first, std::size_t last) {
        for (std::size_t b = first; b < last; ++b)
            for (std::size_t k = 0; k <= lags; ++k) {
                const std::size_t end = (n - k) * d, start = b * block_doubles;
                if (start >= end) continue;
                partial[b * (lags + 1) + k] =
                    increment_product_sum(flat.data(), d, start, std::min(end, start + block_doubles) - start, k * d);
            }
    });
    a.velocity_autocorrelation.assign(lags + 1, 0.0);
    for (std::size_t k = 0; k <= lags; ++k) {
        double s = 0.0;
        for (std::size_t b = 0; b < blocks; ++b) s += partial[b * (lags + 1) + k];
        a.velocity_autocorrelation[k] = s / double(n - k) / (dt * dt);
    }
    double kubo = a.velocity_autocorrelation[0];
    for (std::size_t k = 1; k <= lags; ++k) kubo += 2.0 * a.velocity_autocorrelation[k];
    a.green_kubo_slope = dt * kubo;
    return a;
}

std::optional<SlopeInterval> naive_line_fit(std::span<const double> times, std::span<const double> values,
                                            std::size_t first)
{
    const std::size_t size = std::min(times.size(), values.size());
    if (size < first + 3) return std::nullopt;
    LineFit fit;
    for (std::size_t i = first; i < size; ++i) fit.add(times[i], values[i]);
    const double slope = fit.slope(), intercept = fit.intercept();
    const double m = double(size - first);
    double mean_t = 0.0;
    for (std::size_t i = first; i < size; ++i) mean_t += times[i];
    mean_t /= m;
    double ssr = 0.0, sxx = 0.0;
    for (std::size_t i = first; i < size; ++i) {
        const double r = values[i] - (slope * times[i] + intercept);
        ssr += r * r;
        sxx += (times[i] - mean_t) * (times[i] - mean_t);
    }
    if (!(sxx > 0.0)) return std::nullopt;
    const double se = std::sqrt(ssr / (m - 2.0) / sxx);
    return SlopeInterval{slope, se, student_t_95(m - 2.0) * se};
}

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
    for (std::size_t i = m; i-- > 0;) {
        const std::size_t k = first + i;
        const long double w = ((long double)k - mean_k) / sxx;
        const long double steps_done = (long double)(k + 1);
        const long double var_r2 =
            steps_done * (b - a * a) + 2.0L * steps_done * (steps_done - 1.0L) * a * a / dimension;
        variance += var_r2 * (w * w + 2.0L * w * suffix);
        suffix += w;
    }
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
    return deviations / double(values.size() - 1) / (mean * mean);
}

double brownian_ergodicity_breaking(std::size_t lag, std::size_t steps, int dimension)
{
    if (lag < 1 || lag > steps || dimension < 1) return not_a_number;
    const long double tau = (long double)lag, windows = (long double)(steps + 1 - lag);
    long double sum = windows * tau * tau;
    const std::size_t reach = std::min<std::size_t>(lag, steps + 1 - lag);
    for (std::size_t k = 1; k < reach; ++k) sum += 2.0L * (windows - k) * (tau - k) * (tau - k);
    return double(2.0L * sum / (windows * windows * tau * tau * dimension));
}

std::optional<double> ergodicity_breaking_standard_error(double eb, std::size_t walkers)
{
    if (walkers < 2) return std::nullopt;
    return eb * std::sqrt(2.0 / double(walkers - 1));
}
