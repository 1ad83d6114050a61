// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/ensemble/condition_theory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

constexpr double pi = std::numbers::pi;
constexpr double inf = std::numeric_limits<double>::infinity();

void require(bool ok, const char* what)
{
    if (!ok) throw std::invalid_argument(std::string("condition theory: ") + what);
}

void check_dimension(int d) { require(d == 1 || d == 2 || d == 3 || d == 8, "the dimension must be 1, 2, 3 or 8"); }
void check_positive(double x, const char* what) { require(std::isfinite(x) && x > 0.0, what); }
void check_time(double t) { require(t >= 0.0, "the time must be ≥ 0"); }

double normal_density(double z) { return std::exp(-0.5 * z * z) / std::sqrt(2.0 * pi); }
double normal_upper_tail(double z) { return 0.5 * std::erfc(z / std::numbers::sqrt2); }

// Gauss-Legendre nodes and weights on [-1, 1], 8 points.
constexpr std::array<double, 4> gl_x = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
constexpr std::array<double, 4> gl_w = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};

template <class Fn>
double gauss_legendre(double a, double b, Fn&& fn)
{
    const double mid = 0.5 * (a + b), half = 0.5 * (b - a);
    double sum = 0.0;
    for (std::size_t i = 0; i < gl_x.size(); ++i)
        sum += gl_w[i] * (fn(mid - half * gl_x[i]) + fn(mid + half * gl_x[i]));
    return sum * half;
}

}  // namespace

// --- walls ---------------------------------------------------------------------------------------
// One coordinate between reflecting walls at ±L from 0: the density is the free Gaussian folded
// back by the images at 2kL (Carslaw & Jaeger, "Conduction of Heat in Solids", §2.5 and §3.3),
//   ⟨x²⟩ = Σ_k ∫_{(2k-1)L}^{(2k+1)L} (y - 2kL)² g_σ(y) dy,  σ² = 2 D t,
// and since Σ_k ∫ y² g = σ², ⟨x²⟩ = σ² + 2 Σ_{k≥1} [4k²L² P_k - 4kL M_k] with P_k and M_k the mass
// and first moment of g_σ on [(2k-1)L, (2k+1)L]; the terms fall as exp(-(2k-1)² L² / (2σ²)), so a
// few suffice at small D t / L². At larger times the cosine eigenfunctions of the Neumann problem
// from the centre give the series of the header, whose n-th term falls as exp(-n² π² D t / L²).
// At D t / L² = 0.1 both need at most 8 terms for double precision.
namespace {

void check_walls(int d, double L, double D, double t)
{
    check_dimension(d);
    check_positive(L, "the wall distance L must be > 0");
    check_positive(D, "the diffusion coefficient D must be > 0");
    check_time(t);
}

}  // namespace

double walls_msd_images(int d, double L, double D, double t)
{
    check_walls(d, L, D, t);
    if (std::isinf(t)) return walls_plateau(d, L);
    const double sigma = std::sqrt(2.0 * D * t);
    if (sigma == 0.0) return 0.0;
    double one = sigma * sigma;
    for (int k = 1;; ++k) {
        const double a = (2.0 * k - 1.0) * L / sigma, b = (2.0 * k + 1.0) * L / sigma;
        if (a > 40.0) break;
        const double mass = normal_upper_tail(a) - normal_upper_tail(b);
        const double first = sigma * (normal_density(a) - normal_density(b));
        one += 2.0 * (4.0 * k * k * L * L * mass - 4.0 * k * L * first);
    }
    return d * one;
}

double walls_msd_series(int d, double L, double D, double t)
{
    check_walls(d, L, D, t);
    if (std::isinf(t)) return walls_plateau(d, L);
    const double tau = D * t / (L * L);
    double one = L * L / 3.0;
    for (int n = 1; n < 100000; ++n) {
        const double decay = std::exp(-double(n) * n * pi * pi * tau);
        if (decay < 1e-18) break;
        one += 4.0 * L * L * (n % 2 ? -1.0 : 1.0) / (double(n) * n * pi * pi) * decay;
    }
    return std::max(0.0, d * one);
}

double walls_msd(int d, double L, double D, double t)
{
    check_walls(d, L, D, t);
    return D * t / (L * L) < 0.1 ? walls_msd_images(d, L, D, t) : walls_msd_series(d, L, D, t);
}

double walls_plateau(int d, double L)
{
    check_dimension(d);
    check_positive(L, "the wall distance L must be > 0");
    return d * L * L / 3.0;
}

// The ratio of the time L² / D to diffuse over L to the time L / |u| to drift over it.
double peclet_number(double u, double length, double D)
{
    require(std::isfinite(u), "the drift must be finite");
    check_positive(length, "the length must be > 0");
    check_positive(D, "the diffusion coefficient D must be > 0");
    return std::abs(u) * length / D;
}

// --- sphere --------------------------------------------------------------------------------------
// The zeros of J_ν: McMahon's asymptotic expansion (Abramowitz & Stegun 9.5.12),
//   j ≈ β - (m - 1) / (8β) - 4 (m - 1)(7m - 31) / (3 (8β)³),  β = (n + ν/2 - 1/4) π,  m = 4ν²,
// is within 0.02 of the n-th zero even for n = 1, ν = 3, and Newton on J_ν with
// J_ν' = (ν / x) J_ν - J_{ν+1} then converges to it in a few steps. d = 1 and 3 are closed forms.
std::vector<double> sphere_bessel_zeros(int d, int count)
{
    check_dimension(d);
    require(count >= 1, "the number of zeros must be ≥ 1");
    std::vector<double> zeros(static_cast<std::size_t>(count));
    const double nu = d / 2.0 - 1.0;
    for (int n = 1; n <= count; ++n) {
        double x;
        if (d == 1) {
            x = (n - 0.5) * pi;
        } else if (d == 3) {
            x = n * pi;
        } else {
            const double beta = (n + nu / 2.0 - 0.25) * pi, m = 4.0 * nu * nu;
            x = beta - (m - 1.0) / (8.0 * beta) - 4.0 * (m - 1.0) * (7.0 * m - 31.0) / (3.0 * std::pow(8.0 * beta, 3));
            for (int it = 0; it < 50; ++it) {
                const double j = std::cyl_bessel_j(nu, x);
                const double derivative = nu / x * j - std::cyl_bessel_j(nu + 1.0, x);
                const double step = j / derivative;
                x -= step;
                if (std::abs(step) < 1e-15 * x) break;
            }
        }
        zeros[std::size_t(n - 1)] = x;
    }
    return zeros;
}

namespace {

// S(t) = Σ_n A_n exp(-j_n² D t / R²) from a point source at the centre (Carslaw & Jaeger §9.7 for
// the cylinder, §9.3 for the sphere; Redner, "A Guide to First-Passage Processes", §2.2): the
// eigenfunctions r^(-ν) J_ν(j_n r / R), ν = d/2 - 1, vanish at R; the source's weight over their
// norm, times their integral over the ball, is
//   A_n = 2 j_n^(ν-1) / (2^ν Γ(ν + 1) J_{ν+1}(j_n)),
// (d = 1: 4 (-1)^(n+1) / ((2n - 1) π); d = 3: 2 (-1)^(n+1)). The terms alternate and their size
// grows as j^(ν - 1/2), so for D t / R² < 1/240 the sum is left: there 1 - S < 1e-20 (the
// particle would need to travel R against a spread √(4 D t) < R / √60), f and ∫(1 - S) likewise.
struct SphereSeries {
    std::vector<double> zeros, weights;
};

constexpr double sphere_small_time = 1.0 / 240.0;
constexpr int sphere_terms = 400;

const SphereSeries& sphere_series(int d)
{
    static std::once_flag once[4];
    static SphereSeries series[4];
    const int slot = d == 1 ? 0 : d == 2 ? 1 : d == 3 ? 2 : 3;
    std::call_once(once[slot], [d, slot] {
        SphereSeries& s = series[slot];
        s.zeros = sphere_bessel_zeros(d, sphere_terms);
        const double nu = d / 2.0 - 1.0;
        for (std::size_t i = 0; i < s.zeros.size(); ++i) {
            const double sign = i % 2 ? -1.0 : 1.0, j = s.zeros[i];
            double a;
            if (d == 1) a = 4.0 * sign / ((2.0 * double(i) + 1.0) * pi);
            else if (d == 3) a = 2.0 * sign;
            else
                a = 2.0 * std::pow(j, nu - 1.0) /
                    (std::pow(2.0, nu) * std::tgamma(nu + 1.0) * std::cyl_bessel_j(nu + 1.0, j));
            s.weights.push_back(a);
        }
    });
    return series[slot];
}

// Σ_n A_n j_n^(2 power) exp(-j_n² τ) for τ ≥ sphere_small_time, until the terms are below 1e-19.
double sphere_sum(int d, double tau, int power)
{
    const SphereSeries& s = sphere_series(d);
    double sum = 0.0;
    for (std::size_t i = 0; i < s.zeros.size(); ++i) {
        const double j2 = s.zeros[i] * s.zeros[i];
        const double term = s.weights[i] * std::pow(j2, power) * std::exp(-j2 * tau);
        sum += term;
        if (j2 * tau > 40.0 && std::abs(term) < 1e-19) break;
    }
    return sum;
}

void check_sphere(int d, double R, double D, double t)
{
    check_dimension(d);
    check_positive(R, "the radius R must be > 0");
    check_positive(D, "the diffusion coefficient D must be > 0");
    check_time(t);
}

}  // namespace

double sphere_survival(int d, double R, double D, double t)
{
    check_sphere(d, R, D, t);
    const double tau = D * t / (R * R);
    if (tau < sphere_small_time) return 1.0;
    if (std::isinf(tau)) return 0.0;
    return std::clamp(sphere_sum(d, tau, 0), 0.0, 1.0);
}

double sphere_first_passage_density(int d, double R, double D, double t)
{
    check_sphere(d, R, D, t);
    const double tau = D * t / (R * R);
    if (tau < sphere_small_time || std::isinf(tau)) return 0.0;
    return std::max(0.0, D / (R * R) * sphere_sum(d, tau, 1));
}

// ∫₀^∞ S = R² / (2 d D): E T for T the exit time of the ball, from Dynkin's formula with
// E|B_T|² = R² = 2 d D E T (Redner §2.2; the series Σ A_n / j_n² gives the same).
double sphere_mean_exit_time(int d, double R, double D)
{
    check_sphere(d, R, D, 0.0);
    return R * R / (2.0 * d * D);
}

// ∫₀ᵗ S = E T - ∫_t^∞ S = R² / (2 d D) - (R² / D) Σ A_n exp(-j_n² τ) / j_n²; below the small time
// S = 1 to 1e-20, so the integral is t.
double sphere_restricted_mean(int d, double R, double D, double t)
{
    check_sphere(d, R, D, t);
    const double tau = D * t / (R * R);
    const double mean = sphere_mean_exit_time(d, R, D);
    if (tau < sphere_small_time) return t;
    if (std::isinf(tau)) return mean;
    return std::clamp(mean - R * R / D * sphere_sum(d, tau, -1), 0.0, std::min(t, mean));
}

// The overshoot of a Gaussian walk with step standard deviation σ over a far level is on average
// -ζ(1/2) / √(2π) σ (Siegmund 1979; the same constant shifts the barrier in Broadie, Glasserman &
// Kou, Math. Finance 7 (1997)); a step's component normal to the sphere has rms s / √d.
double sphere_effective_radius(int d, double R, double step_rms)
{
    check_dimension(d);
    require(std::isfinite(R) && R >= 0.0, "the radius R must be ≥ 0");
    require(std::isfinite(step_rms) && step_rms >= 0.0, "the rms step must be ≥ 0");
    constexpr double overshoot = 0.5825971579390106;  // -ζ(1/2) / √(2π)
    return R + overshoot * step_rms / std::sqrt(double(d));
}

// --- persistence ---------------------------------------------------------------------------------
// Directions: a kept direction has ⟨u_i · u_{i+1}⟩ = 1, a new one 0, so ⟨u_i · u_j⟩ = p^|j-i|;
// lengths are independent, ⟨v_i v_j⟩ = ⟨v⟩² for i ≠ j. Then ⟨r²⟩ = Σ_ij ⟨v_i v_j u_i · u_j⟩ dt²
// = n ⟨v²⟩ dt² + 2 ⟨v⟩² dt² Σ_{k=1}^{n-1} (n - k) p^k, and the geometric-arithmetic sum is
//   Σ_{k=1}^{n-1} (n - k) p^k = p (n q - 1 + p^n) / q²,  q = 1 - p.
// The bracket cancels when n q is small: it is split as n (q + ln p) + (e^y - 1 - y), y = n ln p,
// each part computed without cancellation (both are O(n² q²)); small n is summed directly.
namespace {

// e^y - 1 - y.
double expm1_minus(double y)
{
    if (std::abs(y) < 0.5) {
        double term = y * y / 2.0, sum = 0.0;
        for (int k = 3; std::abs(term) > 1e-18 * std::abs(sum) || sum == 0.0; ++k) {
            sum += term;
            term *= y / k;
            if (k > 40) break;
        }
        return sum;
    }
    return std::expm1(y) - y;
}

// q + ln(1 - q) = -(q²/2 + q³/3 + …).
double q_plus_log(double q)
{
    if (q < 0.1) {
        double power = q * q, sum = 0.0;
        for (int k = 2; k < 60; ++k) {
            sum -= power / k;
            power *= q;
        }
        return sum;
    }
    return q + std::log1p(-q);
}

double correlated_sum(double p, long long n)
{
    if (n < 2 || p == 0.0) return 0.0;
    if (n <= 64) {
        double sum = 0.0, power = 1.0;
        for (long long k = 1; k < n; ++k) {
            power *= p;
            sum += double(n - k) * power;
        }
        return sum;
    }
    const double q = 1.0 - p, nn = double(n);
    const double y = nn * std::log1p(-q);
    const double bracket = nn * q_plus_log(q) + expm1_minus(y);
    return p * bracket / (q * q);
}

void check_persistence(double v1, double v2, double dt, double p)
{
    require(std::isfinite(v1) && v1 >= 0.0, "⟨v⟩ must be ≥ 0");
    require(std::isfinite(v2) && v2 >= v1 * v1 * (1.0 - 1e-12), "⟨v²⟩ must be ≥ ⟨v⟩²");
    check_positive(dt, "the time step must be > 0");
    require(p >= 0.0 && p < 1.0, "the persistence p must lie in [0, 1)");
}

}  // namespace

double persistent_msd(double v1, double v2, double dt, double p, long long n)
{
    check_persistence(v1, v2, dt, p);
    require(n >= 0, "the number of steps must be ≥ 0");
    return double(n) * v2 * dt * dt + 2.0 * v1 * v1 * dt * dt * correlated_sum(p, n);
}

// Σ (n - k) p^k / n → p / (1 - p) for n → ∞, and ⟨r²⟩ = 2 d D n dt.
double persistent_diffusion(double v1, double v2, double dt, double p, int d)
{
    check_persistence(v1, v2, dt, p);
    check_dimension(d);
    return (v2 + 2.0 * v1 * v1 * p / (1.0 - p)) * dt / (2.0 * d);
}

// --- traps ---------------------------------------------------------------------------------------
// In units of tau0: F(u) = 1 - u^(-γ) for u ≥ 1, f = F'. The renewal equation (Feller vol. 2,
// XI.1) m(t) = F(t) + ∫ m(t - s) dF(s), with m = 0 below 1, reads
//   m(t) = F(t) + ∫_1^{t-1} m(u) f(t - u) du,
// so m = F on [1, 2). m has kinks at the integers (of growing order: C⁰ at 1, C¹ at 2, …), so up
// to u = 16 it is kept on a uniform grid of 1/32 aligned with them, and interpolated with cubics
// that stay within one unit; beyond, on a geometric grid of ratio 1.02. The integral is summed
// with 8-point Gauss-Legendre on pieces graded both towards u = t - 1 (where f varies on the
// scale 1) and towards small u (where m does): ratio 1.25 in t - u and in u, unit pieces (quarter
// pieces near the cut) up to 16. Beyond u = 16 the grid is coarser than 1, and the cubic near
// t - 1 uses m(t) itself, which is linear in it: the equation is solved for it at each node.
// Halving every spacing changes m by less than 3e-7 relative up to 10⁶ tau0 for γ in [0.1, 3]
// (tested below 5e-7), and the asymptotes and a Monte-Carlo agree.
namespace {

constexpr double trap_fine_end = 16.0;

double trap_cdf(double gamma, double u) { return u < 1.0 ? 0.0 : -std::expm1(-gamma * std::log(u)); }

// Lagrange weights of the cubic through x[0..3] at u.
std::array<double, 4> lagrange(const double* x, double u)
{
    std::array<double, 4> w{};
    for (int i = 0; i < 4; ++i) {
        double p = 1.0;
        for (int j = 0; j < 4; ++j)
            if (j != i) p *= (u - x[j]) / (x[i] - x[j]);
        w[std::size_t(i)] = p;
    }
    return w;
}

}  // namespace

namespace {

struct TrapGrid {
    std::vector<double> u;
    std::size_t fine_count = 0;
    int per_unit = 32;
};

// The first index of the cubic's stencil for u in [2, last node], no index above `highest`.
std::size_t trap_stencil(const TrapGrid& grid, double u, std::size_t highest)
{
    std::size_t s;
    if (u <= trap_fine_end) {
        const double k = std::min(std::floor(u), trap_fine_end - 1.0);
        const std::size_t first = std::size_t(k - 2.0) * std::size_t(grid.per_unit);
        const long local = long(std::floor((u - k) * grid.per_unit)) - 1;
        s = first + std::size_t(std::clamp(local, 0L, long(grid.per_unit) - 3));
    } else {
        const auto it = std::upper_bound(grid.u.begin(), grid.u.end(), u);
        const std::size_t j = std::size_t(it - grid.u.begin()) - 1;
        s = j == 0 ? 0 : j - 1;
    }
    const std::size_t top = std::min(highest, grid.u.size() - 1);
    if (s + 3 > top) s = top - 3;
    return s;
}

}  // namespace

TrapRenewal::TrapRenewal(double gamma, double tau0, double t_max, int refinement)
    : gamma_(gamma), tau0_(tau0), t_max_(t_max)
{
    require(refinement >= 1 && refinement <= 8, "the refinement must lie in [1, 8]");
    require(std::isfinite(gamma) && gamma >= 0.05 && gamma <= 5.0, "the trap exponent γ must lie in [0.05, 5]");
    check_positive(tau0, "the shortest wait tau0 must be > 0");
    require(std::isfinite(t_max) && t_max >= tau0 && t_max <= 1e7 * tau0, "t_max must lie in [tau0, 1e7 tau0]");
    const int per_unit = 128 * refinement;
    const double ratio = 1.0 + 0.02 / refinement, piece_ratio = 1.0 + 0.25 / refinement;
    per_unit_ = per_unit;
    TrapGrid grid;
    grid.per_unit = per_unit;
    for (int j = 0; j <= int(trap_fine_end - 2.0) * per_unit; ++j) grid.u.push_back(2.0 + double(j) / per_unit);
    grid.fine_count = grid.u.size();
    const double end = t_max / tau0;
    while (grid.u.back() < end) grid.u.push_back(grid.u.back() * ratio);
    fine_end_ = grid.fine_count;
    u_ = grid.u;
    m_.assign(u_.size(), 0.0);

    const double g = gamma;
    // For γ > 1 the scheme solves for r = m - u / μ: a relative error ε of the quadrature then
    // costs about ε r / m instead of ε m / 2 relative in m (the renewal equation carries a
    // defect through every one of the m renewals), and r grows slower than m (r → constant for
    // γ > 2). With ∫_1^t (t - s) f(s) ds = t F(t) - μ (1 - t^(1-γ)), r obeys the same equation on
    // [0, t - 1] (r = -u / μ below 1) with the source t^(1-γ) / γ - t^(-γ).
    shift_ = g > 1.0 ? (g - 1.0) / g : 0.0;
    const double c = shift_;
    auto source = [g, c](double t) { return c > 0.0 ? std::pow(t, 1.0 - g) / g - std::pow(t, -g) : trap_cdf(g, t); };
    auto kernel = [g](double w) { return g * std::exp(-(g + 1.0) * std::log(w)); };
    std::vector<double> cuts;
    for (std::size_t i = 0; i < u_.size(); ++i) {
        const double t = u_[i];
        const double top = t - 1.0;  // the integral runs over u in [1, t - 1] (from 0 for γ > 1)
        if (top <= 1.0) {
            m_[i] = trap_cdf(g, t) - c * t;
            continue;
        }
        cuts.clear();
        if (c > 0.0) cuts.push_back(0.0);
        const double fine_top = std::min(trap_fine_end, top);
        for (double k = 1.0; k < fine_top; k += 1.0) {
            const bool near_cut = t - (k + 1.0) < 8.0;
            const int pieces = near_cut ? 4 * refinement : refinement;
            for (int q = 0; q < pieces; ++q) cuts.push_back(k + double(q) / pieces);
        }
        if (top > trap_fine_end) {
            const double middle = std::max(trap_fine_end, t / 2.0);
            for (double u = trap_fine_end; u < middle; u *= piece_ratio) cuts.push_back(u);
            for (double w = 1.0; t - w > middle; w *= piece_ratio) cuts.push_back(t - w);
            cuts.push_back(middle);
        }
        std::erase_if(cuts, [top](double x) { return x >= top; });
        cuts.push_back(top);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double a, double b) { return b - a < 1e-12 * b; }),
                   cuts.end());

        double known = 0.0, own = 0.0;  // the integral without r(t), and r(t)'s coefficient
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            const double a = cuts[k], b = cuts[k + 1];
            const double mid = 0.5 * (a + b), half = 0.5 * (b - a);
            for (std::size_t q = 0; q < 2 * gl_x.size(); ++q) {
                const double u = q < gl_x.size() ? mid - half * gl_x[q] : mid + half * gl_x[q - gl_x.size()];
                const double weight = gl_w[q % gl_x.size()] * half * kernel(t - u);
                if (u < 2.0) {
                    known += weight * (trap_cdf(g, u) - c * u);
                    continue;
                }
                const std::size_t s = trap_stencil(grid, u, i);
                const auto l = lagrange(&u_[s], u);
                for (std::size_t r = 0; r < 4; ++r) {
                    if (s + r == i) own += weight * l[r];
                    else known += weight * l[r] * m_[s + r];
                }
            }
        }
        m_[i] = (source(t) + known) / (1.0 - own);
    }
}

double TrapRenewal::value(double u) const
{
    if (u < 1.0) return 0.0;
    if (u < 2.0) return trap_cdf(gamma_, u);
    std::size_t s;
    if (u <= trap_fine_end) {
        const double k = std::min(std::floor(u), trap_fine_end - 1.0);
        const std::size_t first = std::size_t(k - 2.0) * std::size_t(per_unit_);
        const long local = long(std::floor((u - k) * per_unit_)) - 1;
        s = first + std::size_t(std::clamp(local, 0L, long(per_unit_) - 3));
    } else {
        const auto it = std::upper_bound(u_.begin(), u_.end(), u);
        const std::size_t j = std::min(std::size_t(it - u_.begin()), u_.size()) - 1;
        s = j == 0 ? 0 : j - 1;
        if (s + 3 > u_.size() - 1) s = u_.size() - 4;
    }
    const auto l = lagrange(&u_[s], u);
    return shift_ * u + l[0] * m_[s] + l[1] * m_[s + 1] + l[2] * m_[s + 2] + l[3] * m_[s + 3];
}

double TrapRenewal::mean_steps(double t) const
{
    require(t >= 0.0 && t <= t_max_ * (1.0 + 1e-12), "the time must lie in [0, t_max]");
    return value(t / tau0_);
}

double TrapRenewal::mean_steps_aged(double t_a, double t) const
{
    require(t_a >= 0.0 && t >= 0.0, "the times must be ≥ 0");
    return std::max(0.0, mean_steps(t_a + t) - mean_steps(t_a));
}

namespace {

const TrapRenewal& cached_renewal(double gamma, double tau0, double t)
{
    thread_local std::unique_ptr<TrapRenewal> table;
    if (!table || table->gamma() != gamma || table->tau0() != tau0 || table->t_max() < t) {
        require(t <= 1e7 * tau0, "the time must be ≤ 1e7 tau0");
        const double t_max = std::min(1e7 * tau0, std::max(1024.0 * tau0, 2.0 * t));
        table = std::make_unique<TrapRenewal>(gamma, tau0, t_max);
    }
    return *table;
}

}  // namespace

double trap_mean_steps(double gamma, double tau0, double t)
{
    check_time(t);
    return cached_renewal(gamma, tau0, t).mean_steps(t);
}

double trap_mean_steps_aged(double gamma, double tau0, double t_a, double t)
{
    check_time(t);
    check_time(t_a);
    return cached_renewal(gamma, tau0, t_a + t).mean_steps_aged(t_a, t);
}

// Laplace transforms (Bouchaud & Georges, Phys. Rep. 195 (1990) §2.4; Feller vol. 2, XIII.5):
// m̂(s) = ψ(s) / (s (1 - ψ(s))) with ψ(s) = E e^(-sτ) = γ s^γ Γ(-γ, s) (tau0 = 1), whose expansion
//   ψ(s) = 1 - Γ(1 - γ) s^γ - Σ_{k≥1} γ (-s)^k / (k! (k - γ))
// gives for γ < 1: 1 - ψ ≈ Γ(1 - γ) s^γ, m̂ ≈ s^(-1-γ) / Γ(1 - γ), and by the Tauberian theorem
// (Feller XIII.5) m ≈ t^γ / (Γ(1 - γ) Γ(1 + γ)); for γ > 1 the mean wait μ = γ / (γ - 1) is finite
// and m ≈ t / μ (the elementary renewal theorem). For γ = 1, 1 - ψ ≈ s (ln(1/s) + 1 - γ_E), whose
// inverse to the first two orders is t / ln t.
double trap_mean_steps_asymptote(double gamma, double tau0, double t)
{
    require(std::isfinite(gamma) && gamma > 0.0, "the trap exponent γ must be > 0");
    check_positive(tau0, "the shortest wait tau0 must be > 0");
    check_time(t);
    const double x = t / tau0;
    if (gamma < 1.0) return std::pow(x, gamma) / (std::tgamma(1.0 - gamma) * std::tgamma(1.0 + gamma));
    if (gamma > 1.0) return x * (gamma - 1.0) / gamma;
    return x / std::max(1.0, std::log(x));
}

// The next order of the same expansion. γ < 1: 1/(1 - ψ) = s^(-γ) / Γ(1-γ) · (1 + a s^(1-γ) + …),
// a = γ / ((1 - γ) Γ(1 - γ)), so m̂ = s^(-1-γ)/Γ(1-γ) + a s^(-2γ)/Γ(1-γ) - 1/s + …, inverted term
// by term. 1 < γ < 2: 1 - ψ = μ s - |Γ(1-γ)| s^γ + O(s²), so m̂ = 1/(μ s²) + |Γ(1-γ)| s^(γ-3) / μ²
// - 1/s + …, whose second term is the growing t^(2-γ) / Γ(3 - γ). γ > 2: Smith's theorem
// m = t/μ + E τ² / (2 μ²) - 1 + o(1) (Feller vol. 2, XI.3), E τ² = γ / (γ - 2). γ = 2:
// 1 - ψ = 2s - s² (ln(1/s) + 3/2 - γ_E), m̂ = 1/(2s²) + (ln(1/s) + 3/2 - γ_E)/(4s) - 1/s.
double trap_mean_steps_two_terms(double gamma, double tau0, double t)
{
    const double lead = trap_mean_steps_asymptote(gamma, tau0, t);
    const double x = t / tau0;
    require(x > 0.0, "the time must be > 0");
    if (gamma < 1.0) {
        const double g1 = std::tgamma(1.0 - gamma);
        return lead + gamma * std::pow(x, 2.0 * gamma - 1.0) / ((1.0 - gamma) * g1 * g1 * std::tgamma(2.0 * gamma)) -
               1.0;
    }
    if (gamma == 1.0) return lead;
    const double mu = gamma / (gamma - 1.0);
    if (gamma < 2.0)
        return lead +
               std::abs(std::tgamma(1.0 - gamma)) * std::pow(x, 2.0 - gamma) / (mu * mu * std::tgamma(3.0 - gamma));
    if (gamma == 2.0) return lead + std::log(x) / 4.0 - 5.0 / 8.0;
    return lead + gamma / (gamma - 2.0) / (2.0 * mu * mu) - 1.0;
}

// --- Lévy flights --------------------------------------------------------------------------------
double levy_step_second_moment(double mu, double l0)
{
    require(std::isfinite(mu) && mu > 0.0, "the Lévy exponent μ must be > 0");
    check_positive(l0, "the shortest step l0 must be > 0");
    return mu > 2.0 ? l0 * l0 * mu / (mu - 2.0) : inf;
}

// 1 - φ(k) = ∫_{l0}^∞ (1 - Ω_d(k ℓ)) μ l0^μ ℓ^(-μ-1) dℓ with Ω_d(x) = E e^(i x cos θ) the
// direction's average; with x = k ℓ this is μ (k l0)^μ ∫_{k l0}^∞ (1 - Ω_d(x)) x^(-μ-1) dx →
// μ (k l0)^μ E_θ ∫_0^∞ (1 - cos(x |cos θ|)) x^(-μ-1) dx = (k l0)^μ E|cos θ|^μ Γ(1-μ) cos(πμ/2)
// for 0 < μ < 2 (∫_0^∞ (1 - cos x) x^(-1-μ) dx = Γ(1-μ) cos(πμ/2) / μ, Gradshteyn & Ryzhik
// 3.823; Samorodnitsky & Taqqu, "Stable Non-Gaussian Random Processes", §1.1 and §2.5 for the
// isotropic vector). cos θ = x_1 of a uniform unit vector has density ∝ (1 - x²)^((d-3)/2), whence
// E|cos θ|^μ. Γ(1-μ) cos(πμ/2) = π / (2 Γ(μ) sin(πμ/2)) by the reflection formula, finite at μ = 1.
double levy_tail_constant(int d, double mu)
{
    check_dimension(d);
    require(std::isfinite(mu) && mu > 0.0 && mu < 2.0, "the Lévy exponent μ must lie in (0, 2)");
    const double angular =
        std::exp(std::lgamma(d / 2.0) + std::lgamma((mu + 1.0) / 2.0) - std::lgamma((d + mu) / 2.0)) / std::sqrt(pi);
    return pi / (2.0 * std::tgamma(mu) * std::sin(pi * mu / 2.0)) * angular;
}

namespace {

// P(|Z| ≤ R) for the isotropic vector of characteristic function exp(-|k|^μ): with the ball's
// Fourier transform (2π R / k)^(d/2) J_{d/2}(k R) and Parseval,
//   P = 2^(1 - d/2) / Γ(d/2) · R^(d/2) ∫_0^∞ e^(-k^μ) k^(d/2 - 1) J_{d/2}(k R) dk
// (d = 1: (2/π) ∫ e^(-k^μ) sin(k R) / k dk; Nolan, "Multivariate elliptically contoured stable
// distributions", 2013, for the radial laws). The integrand is cut where e^(-k^μ) < 1e-20 and
// summed on pieces graded geometrically towards 0 (where k^μ is not smooth), then of width ≤ 1/4
// and ≤ one eighth of J's period.
double stable_ball_probability(int d, double mu, double R)
{
    const double order = d / 2.0;
    const double k_max = std::pow(46.0, 1.0 / mu);
    auto integrand = [&](double k) {
        if (k <= 0.0) return 0.0;
        const double damp = std::exp(-std::pow(k, mu));
        if (d == 1) return damp * std::sin(k * R) / k;
        return damp * std::pow(k, order - 1.0) * std::cyl_bessel_j(order, k * R);
    };
    double sum = 0.0, a = 0.0;
    double b = 1e-8;
    const double width = std::min(0.25, 2.0 * pi / R / 8.0);
    while (a < k_max) {
        const double next = std::min(b, k_max);
        sum += gauss_legendre(a, next, integrand);
        a = next;
        b = std::min(a * 2.0, a + width);
    }
    const double scale = d == 1 ? 2.0 / pi : std::pow(2.0, 1.0 - order) / std::tgamma(order) * std::pow(R, order);
    return scale * sum;
}

}  // namespace

// The root of P(R) = 1/2 by bracketing and the Illinois variant of regula falsi, kept per (d, μ).
double levy_stable_median(int d, double mu)
{
    check_dimension(d);
    require(std::isfinite(mu) && mu >= 0.8 && mu <= 2.0, "the stable exponent μ must lie in [0.8, 2]");
    static std::mutex lock;
    static std::map<std::pair<int, double>, double> cache;
    {
        std::lock_guard guard(lock);
        const auto it = cache.find({d, mu});
        if (it != cache.end()) return it->second;
    }
    auto excess = [&](double R) { return stable_ball_probability(d, mu, R) - 0.5; };
    double lo = 0.5 * std::sqrt(double(d)), hi = lo;
    double f_lo = excess(lo), f_hi = f_lo;
    if (f_lo > 0.0) {
        while (f_lo > 0.0) {
            hi = lo;
            f_hi = f_lo;
            lo /= 2.0;
            f_lo = excess(lo);
        }
    } else {
        while (f_hi < 0.0) {
            lo = hi;
            f_lo = f_hi;
            hi *= 2.0;
            f_hi = excess(hi);
        }
    }
    int side = 0;
    double root = 0.5 * (lo + hi);
    for (int it = 0; it < 100 && hi - lo > 1e-12 * hi; ++it) {
        root = (lo * f_hi - hi * f_lo) / (f_hi - f_lo);
        const double f = excess(root);
        if (f == 0.0) break;
        if ((f < 0.0) == (f_lo < 0.0)) {
            lo = root;
            f_lo = f;
            if (side == -1) f_hi /= 2.0;
            side = -1;
        } else {
            hi = root;
            f_hi = f;
            if (side == 1) f_lo /= 2.0;
            side = 1;
        }
    }
    std::lock_guard guard(lock);
    cache[{d, mu}] = root;
    return root;
}

// μ < 2: the sum of n steps has characteristic function φ(k)^n ≈ exp(-n C_d (l0 k)^μ) =
// exp(-|a k|^μ), a = l0 (n C_d)^(1/μ), so |r| → a |Z|. μ ≥ 2: the Gaussian of the header, whose
// characteristic function exp(-σ² k² / 2) is that of Z (μ = 2) scaled by σ / √2.
double levy_median_distance(int d, double mu, double l0, double n)
{
    check_dimension(d);
    require(std::isfinite(mu) && mu > 0.8 && mu <= 3.0, "the Lévy exponent μ must lie in (0.8, 3]");
    check_positive(l0, "the shortest step l0 must be > 0");
    require(std::isfinite(n) && n >= 1.0, "the number of steps must be ≥ 1");
    if (mu < 2.0) return l0 * std::pow(n * levy_tail_constant(d, mu), 1.0 / mu) * levy_stable_median(d, mu);
    const double second = mu > 2.0 ? levy_step_second_moment(mu, l0) : l0 * l0 * (1.0 + std::log(n));
    const double sigma = std::sqrt(n * second / d);
    return sigma / std::numbers::sqrt2 * levy_stable_median(d, 2.0);
}
