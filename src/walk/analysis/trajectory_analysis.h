// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One trajectory read by time averages: the time-averaged squared displacement δ²(τ), the
// increments' estimate of the slope of ⟨r²⟩ with its standard error, the local exponent, the
// velocity autocorrelation with its Green–Kubo sum, the page's straight-line fit with the interval
// a spreadsheet prints for it, and the laws' exact values to hold them against.
//
// Slopes, not D: every estimate here is of the slope of ⟨r²⟩ against time, ⟨v²⟩ dt exactly for
// independent steps (length² per time unit). The page's box shows slope ÷ 2 in every dimension;
// the d-dimensional diffusion coefficient of r² = 2 d D t is slope ÷ 2d (exact_diffusion).
//
// A trajectory is the records of a walk that starts at the origin: `records` positions of
// `dimension` doubles each, flat, the position after each step (Walk::trajectory_flat, the
// ensemble's kept paths). With the origin as point 0 there are records + 1 points and `records`
// increments; lags are counted in steps.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// Lags for a walk of `steps` steps: about `per_decade` per decade spaced evenly on a log scale,
// rounded to distinct whole steps, from 1 to steps / 4 (none below 4 steps).
std::vector<std::size_t> log_spaced_lags(std::size_t steps, int per_decade = 10);

// How time_averaged_msd sums. direct: each lag by its own pass over the positions,
// O(records × dimension × lags), in blocks that stay in the cache. spectral: every lag through the
// autocorrelation by FFT, O(records × dimension × log records), except the lags whose stated error
// bound exceeds 10⁻¹⁰ of their value (the short ones of a long walk, where δ² is small beside the
// sums it is the difference of), which are summed directly. automatic: spectral from 2²⁰ flat
// doubles and 4 dimensions on, where the long lags' shifted copies no longer stay in the cache.
// The spectral sums keep their work arrays (six of the transform's size, up to 2²¹ doubles each at
// 10⁶ records) for the next call of the same size.
enum class MsdMethod { automatic, direct, spectral };

// δ²(τ) = mean over the points i of |p(i + τ) - p(i)|², for each lag (each below the point count;
// larger ones and 0 give NaN), on up to `threads` threads (0: two when the walk is long enough to
// gain from it). Direct sums are taken over fixed blocks and added in block order, the transforms
// over fixed shares of the coordinates, so the result is the same bits for any thread count.
std::vector<double> time_averaged_msd(std::span<const double> flat, int dimension, std::span<const std::size_t> lags,
                                      int threads = 0, MsdMethod method = MsdMethod::automatic);

// An estimate with its standard error and 95 % half-width (Student's t).
struct SlopeInterval {
    double slope = 0.0;
    double standard_error = 0.0;
    double half_width_95 = 0.0;
};

// What analyse_trajectory computes.
struct TrajectoryAnalysis {
    int dimension = 1;
    double dt = 0.0;
    std::size_t steps = 0;
    std::vector<std::size_t> lags;  // steps
    std::vector<double> msd;        // δ²(τ), length²
    // α(τ) = d ln δ² / d ln τ between consecutive lags, at their geometric mean (steps).
    std::vector<double> exponent_lags, exponent;
    // ⟨|Δr|²⟩ / dt over the increments, whose squares are independent here: the error is the
    // sample standard deviation of |Δr|² over √n, divided by dt. Needs 2 steps.
    std::optional<SlopeInterval> increments;
    // C(k) = mean over i of v(i)·v(i + k), v = Δr / dt, for k = 0 .. velocity_lags (length² / time²).
    std::vector<double> velocity_autocorrelation;
    // Green–Kubo in discrete time: E r²(n dt) = dt² Σ_{i,j<n} C(i - j), whose growth per unit time
    // is dt (C(0) + 2 Σ_{k≥1} C(k)); summed up to the last lag computed. Same units as the slope.
    double green_kubo_slope = 0.0;
};

// Lags of the velocity autocorrelation (and of its Green–Kubo sum): correlation beyond a step or two
// would mean a memory the model's walks do not have.
inline constexpr std::size_t velocity_lags = 10;

TrajectoryAnalysis analyse_trajectory(std::span<const double> flat, int dimension, double dt, int threads = 0);

// The page's fit (least squares of the squared distance against time over the records from
// `first` on, the same LineFit the page uses) with the interval that assumes independent
// residuals: slope ± t(m - 2) · √(SSR / (m - 2) / Sxx). Needs 3 records from `first` on.
std::optional<SlopeInterval> naive_line_fit(std::span<const double> times, std::span<const double> values,
                                            std::size_t first);

// --- exact values of independent isotropic steps, E|Δr|² = v2 dt², E|Δr|⁴ = v4 dt⁴ ------------------

// E δ²(τ) = v2 dt² τ exactly: every window of τ steps is a sum of τ independent steps of zero mean.
inline double expected_time_averaged_msd(double v2, double dt, double lag) { return v2 * dt * dt * lag; }

// The standard deviation of the page's fitted slope, exactly, for records k = first .. steps - 1 at
// t_k = k dt (after k + 1 steps). The slope is Σ w_k r²_k with w_k = (t_k - t̄) / Sxx, so
// Var = Σ_j Σ_k w_j w_k Cov(r²_j, r²_k). For n ≤ n' steps r(n') = r(n) + s with s independent of
// r(n) and of zero mean, so Cov(r²(n), r²(n')) = Var r²(n). With a = v2 dt², b = v4 dt⁴ and
// E(ξ_i·ξ_j)² = a² / d for independent isotropic steps,
//   E r⁴(n) = n b + n (n - 1) a² (1 + 2 / d),   Var r²(n) = n (b - a²) + 2 n (n - 1) a² / d.
// (1D check: the ±1 walk has Var S_n² = 2 n² - 2 n.) Summed in O(steps) with suffix sums of w.
double page_fit_slope_sd(double v2, double v4, double dt, int dimension, std::size_t steps, std::size_t first);

// --- ergodicity breaking ------------------------------------------------------------------------

// EB = Var(δ²) / ⟨δ²⟩² over walkers' values at one lag (sample variance with n - 1); none with fewer
// than 2 values or a mean of 0.
std::optional<double> ergodicity_breaking(std::span<const double> values);

// The standard error of that estimate from n walkers, taking their δ² as normal (δ² averages many
// nearly independent windows): the sample variance s² of n normal values has Var s² = 2 σ⁴ / (n - 1)
// (Cramér, Mathematical Methods of Statistics, 27.4), and the mean's own error adds a share of order
// √(EB / n), small beside it while EB ≪ 1; so EB · √(2 / (n - 1)). None with fewer than 2 walkers.
std::optional<double> ergodicity_breaking_standard_error(double eb, std::size_t walkers);

// EB of a walk of `steps` steps with independent Gaussian increments at lag τ, exactly. With W =
// steps + 1 - τ windows X_i = p(i + τ) - p(i), each coordinate's X_i and X_j are jointly normal with
// covariance σ² (τ - |i - j|)₊, so Cov(X_i², X_j²) = 2 σ⁴ (τ - |i - j|)₊², and the d coordinates are
// independent with equal shares, which divides the one-coordinate value by d:
//   EB = 2 [W τ² + 2 Σ_{k=1}^{min(τ, W)-1} (W - k)(τ - k)²] / (W² τ² d)  →  4 τ / (3 d T)
// for 1 ≪ τ ≪ T (T = steps; the 1D limit of He, Burov, Metzler, Barkai, PRL 101, 058101 (2008), and
// Deng, Barkai, PRE 79, 011112 (2009)). The model's steps are not Gaussian; their excess kurtosis
// adds a term of relative order 1/τ.
double brownian_ergodicity_breaking(std::size_t lag, std::size_t steps, int dimension);
