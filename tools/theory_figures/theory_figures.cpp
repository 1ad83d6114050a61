// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Every figure of the theory document that the model can produce, as `name=value` lines with the
// value written as the document writes it (a point for the decimal mark). tools/build_theory.sh
// runs this and refuses to build the document when a figure there differs from the line here.
// Exact figures come from the samplers' own laws (speed_log_likelihood) and densities
// (theoretical_pdf) and, for the ensemble window's laboratory conditions, from condition_theory.h and
// EnsembleTheory; simulated ones from the walk, the game and the ensemble model with fixed seeds.
#include "walk/ensemble/condition_theory.h"
#include "walk/ensemble/ensemble_run.h"
#include "walk/ensemble/ensemble_theory.h"
#include "walk/game/guessing_game.h"
#include "walk/particle/line_fit.h"
#include "walk/text/number_format.h"
#include "walk/laws/speed_density.h"
#include "walk/laws/speed_likelihood.h"
#include "walk/particle/walk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double sigma = 1.0;
constexpr double dt = 0.1;

void print(const char* name, double value, int decimals)
{
    std::printf("%s=%s\n", name, format_fixed(value, decimals).c_str());
}

// Composite Simpson rule over [a, b] with at most `h` per panel.
double simpson(const std::function<double(double)>& f, double a, double b, double h = 1e-4)
{
    if (!(b > a)) return 0.0;
    int n = int(std::ceil((b - a) / h));
    if (n % 2) ++n;
    const double step = (b - a) / n;
    double sum = f(a) + f(b);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * f(a + i * step);
    return sum * step / 3.0;
}

// Speeds at which a sampler's law jumps (cuts, shifts, floors): integration pieces end there so
// that every piece is smooth.
const std::vector<double> breaks{0.0, 0.001, 0.01, 0.6, 1.0, 5.0, 60.0};

// ∫ g(v) dP(v) over [a, b] for the sampler's exact law: its continuous part plus the atom at the
// floor when the floor lies in [a, b].
double law_integral(MovementMode mode, const std::function<double(double)>& g, double a, double b)
{
    const auto density = [&](double v) {
        const double ll = speed_log_likelihood(mode, v, sigma);
        return std::isfinite(ll) ? g(v) * std::exp(ll) : 0.0;
    };
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        const double lo = std::max(a, breaks[i]), hi = std::min(b, breaks[i + 1]);
        // Stay a hair inside each piece: the floor itself carries the atom, not a density.
        if (hi > lo) sum += simpson(density, std::nextafter(lo, hi), std::nextafter(hi, lo));
    }
    if (speed_floor >= a && speed_floor <= b) {
        const double atom = speed_log_likelihood(mode, speed_floor, sigma);
        if (std::isfinite(atom)) sum += g(speed_floor) * std::exp(atom);
    }
    return sum;
}

double moment(MovementMode mode, int power)
{
    return law_integral(mode, [power](double v) { return std::pow(v, power); }, 0.0, 60.0);
}

struct ModeFigure {
    const char* key;
    MovementMode mode;
    int dimension;
    int mean_decimals;
    int v2_decimals;
};

const ModeFigure modes[] = {
    {"b1d", MovementMode::BROWNIAN_1D, 1, 0, 0},   {"b1dd", MovementMode::BROWNIAN_1DD, 1, 3, 0},
    {"b2d", MovementMode::BROWNIAN_2D, 2, 0, 0},   {"b2dd", MovementMode::BROWNIAN_2DD, 2, 3, 0},
    {"b3d", MovementMode::BROWNIAN_3D, 3, 3, 0},   {"b8d", MovementMode::BROWNIAN_8D, 8, 3, 0},
    {"cheetah", MovementMode::CHEETAH, 2, 3, 3},   {"fly", MovementMode::FLY, 2, 3, 3},
    {"crawl", MovementMode::CRAWLING_FLY, 2, 3, 3}, {"mouse", MovementMode::MOUSE, 2, 3, 3},
};

// The speed chart of a fixed mode (bins over 0 to 5.0, the density scaled so that its maximum on
// 200 grid speeds equals the tallest bar), with the bars the exact law gives in the long run.
struct ScaledChart {
    std::vector<double> bars;   // expected density-normalised bar heights
    std::vector<double> curve;  // scaled density at each bin's centre
    double width;
};

ScaledChart expected_chart(MovementMode mode, int bins)
{
    const double lo = 0.0, hi = 5.0, width = (hi - lo) / bins;
    const auto one = [](double) { return 1.0; };
    const double counted = law_integral(mode, one, lo, hi);
    ScaledChart chart{{}, {}, width};
    for (int i = 0; i < bins; ++i)
        chart.bars.push_back(law_integral(mode, one, lo + i * width, lo + (i + 1) * width) / (counted * width));
    const double peak = *std::max_element(chart.bars.begin(), chart.bars.end());
    double t_max = 0.0;
    for (int i = 0; i < 200; ++i) t_max = std::max(t_max, theoretical_pdf(mode, lo + i * (hi - lo) / 199, sigma, {}));
    for (int i = 0; i < bins; ++i)
        chart.curve.push_back(theoretical_pdf(mode, lo + (i + 0.5) * width, sigma, {}) * peak / t_max);
    return chart;
}

double mean_of(const std::vector<double>& x)
{
    double s = 0.0;
    for (double v : x) s += v;
    return s / double(x.size());
}

double sd_of(const std::vector<double>& x)
{
    const double m = mean_of(x);
    double s = 0.0;
    for (double v : x) s += (v - m) * (v - m);
    return std::sqrt(s / double(x.size() - 1));
}


// Covariance of the squared distances after i and j steps (i <= j) of a walk of independent
// isotropic steps with E|s|² = mu2 and E|s|⁴ = mu4 in d dimensions: writing R_j = R_i + rest,
// E|R_i|²|R_j|² − E|R_i|² E|R_j|² = Var|R_i|², and E|R_i|⁴ = i mu4 + i(i − 1)(mu2² + 2 mu2²/d)
// (the cross terms E(s·s')² = mu2²/d by isotropy).
double squared_distance_cov(double i, double mu2, double mu4, int d)
{
    return i * (mu4 - mu2 * mu2 * (1.0 + 2.0 / d)) + i * i * 2.0 * mu2 * mu2 / d;
}

// Σ_j Σ_k w_j z_k g(min(j, k)) over j, k = 0 .. K − 1, in O(K): each m = min(j, k) collects the
// pairs (m, m), (m, k > m) and (j > m, m).
double min_quadratic_form(const std::vector<double>& w, const std::vector<double>& z,
                          const std::function<double(std::size_t)>& g)
{
    double sum = 0.0, tail_w = 0.0, tail_z = 0.0;
    for (std::size_t m = w.size(); m-- > 0;) {
        sum += g(m) * (w[m] * z[m] + w[m] * tail_z + z[m] * tail_w);
        tail_w += w[m];
        tail_z += z[m];
    }
    return sum;
}

// A least-squares line through the records k = first .. steps − 1 of r²(t) (t = k dt, r² after
// k + 1 steps): the slope's exact standard deviation over independent walks, and the standard
// error that the least-squares formula reports from one walk's residuals, in the mean over walks
// (E RSS = tr((I − H) C) for the covariance C of the points; Seber & Lee, Linear Regression
// Analysis, ch. 3). Both relative to the mean slope mu2 / dt.
struct FitSpread {
    double relative_sd;
    double relative_naive_se;
};

FitSpread fit_spread(double mu2, double mu4, int d, int steps, double step_dt, int first)
{
    const std::size_t K = std::size_t(steps - first);
    std::vector<double> w(K), ones(K, 1.0);
    double tm = 0.0;
    for (std::size_t k = 0; k < K; ++k) tm += double(first + int(k)) * step_dt;
    tm /= double(K);
    double stt = 0.0;
    for (std::size_t k = 0; k < K; ++k) {
        w[k] = double(first + int(k)) * step_dt - tm;
        stt += w[k] * w[k];
    }
    const auto g = [&](std::size_t m) { return squared_distance_cov(double(m) + first + 1, mu2, mu4, d); };
    const double var_slope = min_quadratic_form(w, w, g) / (stt * stt);
    double trace_c = 0.0;
    for (std::size_t k = 0; k < K; ++k) trace_c += g(k);
    // tr(H C) = (1/K) Σ C + Σ w_j w_k C / Stt with the centred times w.
    const double rss = trace_c - min_quadratic_form(ones, ones, g) / double(K) - var_slope * stt;
    const double mean_slope = mu2 / step_dt;
    return {std::sqrt(var_slope) / mean_slope, std::sqrt(rss / double(K - 2) / stt) / mean_slope};
}

FitSpread page_fit_spread(double mu2, double mu4, int d, int steps, double step_dt)
{
    return fit_spread(mu2, mu4, d, steps, step_dt, 20);
}

// The log-log exponent fitted to the mean of N walkers' r² over the records t = k dt > 0: its
// standard deviation by the delta method, δα = Σ w_k δM_k / ⟨M_k⟩ with Cov(M_j, M_k) = C / N.
double alpha_sd(double mu2, double mu4, int d, int steps, double step_dt, int walkers)
{
    const std::size_t K = std::size_t(steps - 1);
    std::vector<double> x(K), w(K);
    double xm = 0.0;
    for (std::size_t i = 0; i < K; ++i) xm += x[i] = std::log(double(i + 1) * step_dt);
    xm /= double(K);
    double sxx = 0.0;
    for (std::size_t i = 0; i < K; ++i) sxx += (x[i] - xm) * (x[i] - xm);
    for (std::size_t i = 0; i < K; ++i)  // record k = i + 1 holds r² after k + 1 steps
        w[i] = (x[i] - xm) / sxx / (double(i + 2) * mu2);
    const auto g = [&](std::size_t i) { return squared_distance_cov(double(i + 2), mu2, mu4, d); };
    return std::sqrt(min_quadratic_form(w, w, g) / walkers);
}

// P(X <= k) for X binomial(n, p), summed in logarithms.
double binomial_cdf(int k, int n, double p)
{
    if (p <= 0.0) return 1.0;
    if (p >= 1.0) return k >= n ? 1.0 : 0.0;
    double sum = 0.0;
    for (int i = 0; i <= k; ++i)
        sum += std::exp(std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0) +
                        i * std::log(p) + (n - i) * std::log1p(-p));
    return std::min(sum, 1.0);
}

// The exact (Clopper & Pearson 1934) 95 % interval of a proportion from k successes in n trials:
// the p at which P(X >= k) and P(X <= k) are 2.5 %, found by bisection.
std::pair<double, double> clopper_pearson(int k, int n)
{
    const auto solve = [](const std::function<double(double)>& f) {
        double lo = 0.0, hi = 1.0;  // f increasing in p, root in [0, 1]
        for (int i = 0; i < 100; ++i) {
            const double mid = 0.5 * (lo + hi);
            (f(mid) < 0.0 ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    };
    const double lower = k == 0 ? 0.0 : solve([&](double p) { return (1.0 - binomial_cdf(k - 1, n, p)) - 0.025; });
    const double upper = k == n ? 1.0 : solve([&](double p) { return 0.025 - binomial_cdf(k, n, p); });
    return {lower, upper};
}

// The chi law of d degrees of freedom, scale 1 (the Gaussian modes' speed): its density.
double chi_density(int d, double v)
{
    return std::pow(2.0, 1.0 - d / 2.0) / std::tgamma(d / 2.0) * std::pow(v, d - 1) * std::exp(-v * v / 2.0);
}

}  // namespace

int main()
{
    // --- the laws: mean speed and mean squared speed ----------------------------------------
    std::vector<double> v2(std::size(modes));
    for (std::size_t i = 0; i < std::size(modes); ++i) {
        const ModeFigure& m = modes[i];
        const double total = moment(m.mode, 0);
        if (std::fabs(total - 1.0) > 1e-6) {
            std::fprintf(stderr, "the law of %s integrates to %.9f, not 1\n", m.key, total);
            return 1;
        }
        v2[i] = moment(m.mode, 2);
        print(("mean_" + std::string(m.key)).c_str(), moment(m.mode, 1), m.mean_decimals);
        print(("v2_" + std::string(m.key)).c_str(), v2[i], m.v2_decimals);
        // Expected readings at dt = 0.1: the shown half slope and the diffusion coefficient.
        print(("shown_" + std::string(m.key)).c_str(), v2[i] * dt / 2.0, 4);
        print(("D_" + std::string(m.key)).c_str(), v2[i] * dt / (2.0 * m.dimension), 4);
    }

    // --- one trajectory read two ways: the increments' estimate against the page's fit -------
    // D from the increments, Σ|Δr|² / (2 d n dt) = Σ v² dt / (2 d n), is a mean of n independent
    // v²: its relative error is CV(v²) / √n. The fit of r²(t) from the origin is not an average
    // of independent terms and keeps a relative spread of order one (Qian, Sheetz & Elson 1991).
    for (const char* key : {"b2dd", "b2d"}) {
        const auto& m = *std::find_if(std::begin(modes), std::end(modes),
                                      [key](const ModeFigure& f) { return std::string(f.key) == key; });
        const double m2 = moment(m.mode, 2), m4 = moment(m.mode, 4);
        const double cv = std::sqrt(m4 - m2 * m2) / m2;
        print(("incr_cv_" + std::string(key)).c_str(), cv, 2);
        print(("incr_err_" + std::string(key) + "_percent").c_str(), 100.0 * cv / std::sqrt(1000.0), 1);
        const FitSpread fit = page_fit_spread(m2 * dt * dt, m4 * dt * dt * dt * dt, m.dimension, 1000, dt);
        print(("fit_sd_" + std::string(key) + "_percent").c_str(), 100.0 * fit.relative_sd, 0);
        print(("fit_naive_" + std::string(key) + "_percent").c_str(), 100.0 * fit.relative_naive_se, 1);
        print(("incr_half_" + std::string(key)).c_str(), 1.96 * cv / std::sqrt(1000.0) * m2 * dt / (2.0 * m.dimension), 4);
        // After a fast-forward to 10^6 steps.
        print(("incr_err_" + std::string(key) + "_1e6_percent").c_str(), 100.0 * cv / 1000.0, 2);
    }

    // --- ten runs of 300 steps: the spread of the mean of ten page readings ------------------
    // Gaussian modes: the per-coordinate steps are independent normals, and the formula above is
    // exact for them.
    for (const char* key : {"b1dd", "b2dd", "b3d", "b8d"}) {
        const auto& m = *std::find_if(std::begin(modes), std::end(modes),
                                      [key](const ModeFigure& f) { return std::string(f.key) == key; });
        const double m2 = moment(m.mode, 2), m4 = moment(m.mode, 4);
        const FitSpread fit = page_fit_spread(m2 * dt * dt, m4 * dt * dt * dt * dt, m.dimension, 300, dt);
        const double D = m2 * dt / (2.0 * m.dimension);
        // The reading a / 2 is d D; ten readings' mean, divided by d, estimates D.
        if (std::string(key) != "b2dd") print(("ten_sd_D_" + std::string(key)).c_str(), fit.relative_sd * D / std::sqrt(10.0), 3);
        print(("ten_rel_" + std::string(key) + "_percent").c_str(), 100.0 * fit.relative_sd / std::sqrt(10.0), 0);
        if (std::string(key) == "b2dd") print("ten_sd_shown_b2dd", fit.relative_sd * D * m.dimension / std::sqrt(10.0), 3);
    }

    // --- the ensemble window's interval for the other Gaussian modes: 1000 walkers of 1000
    // steps, a line through all records; half-width 1.96 sd(one walker's slope) / √N in D units.
    for (const char* key : {"b1dd", "b3d", "b8d"}) {
        const auto& m = *std::find_if(std::begin(modes), std::end(modes),
                                      [key](const ModeFigure& f) { return std::string(f.key) == key; });
        const double m2 = moment(m.mode, 2), m4 = moment(m.mode, 4);
        const FitSpread one = fit_spread(m2 * dt * dt, m4 * dt * dt * dt * dt, m.dimension, 1000, dt, 0);
        print(("ens_half_" + std::string(key)).c_str(), 1.96 * one.relative_sd * m2 * dt / (2.0 * m.dimension) / std::sqrt(1000.0), 4);
    }
    {
        const double m2 = moment(MovementMode::BROWNIAN_2DD, 2), m4 = moment(MovementMode::BROWNIAN_2DD, 4);
        for (int steps : {100, 10000})
            print(("alpha_sd_" + std::to_string(steps)).c_str(), alpha_sd(m2 * dt * dt, m4 * dt * dt * dt * dt, 2, steps, dt, 1000), 3);
    }

    // --- the chi laws of figure 1: spread, full width at half maximum, peak height ---------------
    for (int d : {2, 3, 8}) {
        const double mean = std::numbers::sqrt2 * std::tgamma((d + 1) / 2.0) / std::tgamma(d / 2.0);
        const double mode_v = std::sqrt(d - 1.0), peak = chi_density(d, mode_v);
        const auto half = [&](double lo, double hi) {  // the half-height crossing between lo and hi
            const bool rising = chi_density(d, lo) < chi_density(d, hi);
            for (int i = 0; i < 200; ++i) {
                const double mid = 0.5 * (lo + hi);
                ((chi_density(d, mid) < peak / 2.0) == rising ? lo : hi) = mid;
            }
            return 0.5 * (lo + hi);
        };
        const double sd = std::sqrt(d - mean * mean);
        const std::string k = std::to_string(d);
        print(("chi_sd_" + k).c_str(), sd, 3);
        print(("chi_fwhm_" + k).c_str(), half(mode_v, 10.0) - half(0.0, mode_v), 2);
        print(("chi_peak_" + k).c_str(), peak, 3);
        print(("chi_relsd_" + k).c_str(), sd / mean, 2);
    }

    // --- where the drawn density and the sampler differ ---------------------------------------
    const auto density_area = [](MovementMode mode) {
        return simpson([mode](double v) { return theoretical_pdf(mode, v, sigma, {}); }, 0.0, 10.0);
    };
    print("crawl_area", density_area(MovementMode::CRAWLING_FLY), 3);
    print("mouse_area", density_area(MovementMode::MOUSE), 3);
    // The mouse's curve is cut at 0 while the sampler folds: the folded share is what the cut loses.
    print("mouse_folded", 1.0 - density_area(MovementMode::MOUSE), 3);
    print("crawl_floor_percent", 100.0 * std::exp(speed_log_likelihood(MovementMode::CRAWLING_FLY, speed_floor, sigma)), 1);
    const auto Phi = [](double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); };
    print("cheetah_rejected_percent", 100.0 * Phi(-10.0 / 3.0), 2);
    print("crawl_rejected_percent", 100.0 * (1.0 - Phi(0.5)), 0);
    print("cheetah_kept", 1.0 - Phi(-10.0 / 3.0), 4);
    print("crawl_kept", Phi(0.5), 4);

    // --- the speed chart: the scaled curve against the long-run bars (50 bins) -----------------
    {
        const ScaledChart mouse = expected_chart(MovementMode::MOUSE, 50);
        print("mouse_bar0", mouse.bars[0], 2);
        print("mouse_curve0", mouse.curve[0], 2);
        // From v = 0.2 on (to 3.0, beyond which the bars are too low to read) the curve lies above
        // the bars.
        double lo = 1e9, hi = -1e9;
        for (int i = 2; i < 30; ++i) {
            const double excess = 100.0 * (mouse.curve[std::size_t(i)] / mouse.bars[std::size_t(i)] - 1.0);
            lo = std::min(lo, excess);
            hi = std::max(hi, excess);
        }
        print("mouse_excess_low", lo, 0);
        print("mouse_excess_high", hi, 0);
        // The law the mouse's draws follow is the folded mixture: just above the floor its density
        // is f(v) + f(−v), the first bar's height; the formula (not folded) peaks lower.
        print("mouse_law_peak", std::exp(speed_log_likelihood(MovementMode::MOUSE, std::nextafter(speed_floor, 1.0), sigma)), 3);
        double formula_peak = 0.0;
        for (int i = 0; i <= 5000; ++i) formula_peak = std::max(formula_peak, theoretical_pdf(MovementMode::MOUSE, i * 1e-3, sigma, {}));
        print("mouse_formula_peak", formula_peak, 2);
        // The atom at the floor sits in the first bar: its share of the bar's height.
        const double mouse_atom = std::exp(speed_log_likelihood(MovementMode::MOUSE, speed_floor, sigma));
        print("mouse_atom_bar", mouse_atom / (law_integral(MovementMode::MOUSE, [](double) { return 1.0; }, 0.0, 5.0) * mouse.width), 2);
        {
            const ScaledChart crawl = expected_chart(MovementMode::CRAWLING_FLY, 50);
            const double atom = std::exp(speed_log_likelihood(MovementMode::CRAWLING_FLY, speed_floor, sigma));
            const double without = crawl.bars[0] - atom / crawl.width;
            print("crawl_bar0", crawl.bars[0], 3);
            print("crawl_bar0_no_atom", without, 3);
            print("crawl_bar0_rise_percent", 100.0 * (crawl.bars[0] / without - 1.0), 0);
            // Past the first bar (0.1 to 0.6) the scaled curve against the bars.
            double lo = 1e9, hi = -1e9;
            for (int i = 1; i < 6; ++i) {
                const double r = 100.0 * (1.0 - crawl.curve[std::size_t(i)] / crawl.bars[std::size_t(i)]);
                lo = std::min(lo, r);
                hi = std::max(hi, r);
            }
            print("crawl_curve_below_low", lo, 1);
            print("crawl_curve_below_high", hi, 1);
        }
        {
            // The exponential law: the first bar, the tallest, is a bin average below the density's
            // value 1 at v = 0, and the whole curve is scaled down by that ratio.
            const ScaledChart dry1 = expected_chart(MovementMode::BROWNIAN_1D, 50);
            double worst = 0.0;
            for (int i = 1; i < 30; ++i)
                worst = std::max(worst, 100.0 * (1.0 - dry1.curve[std::size_t(i)] / dry1.bars[std::size_t(i)]));
            print("b1d_curve_below_percent", worst, 1);
        }
        const ScaledChart fly = expected_chart(MovementMode::FLY, 50);
        print("fly_bar1", fly.bars[1], 2);
        print("fly_curve1", fly.curve[1], 2);
        print("fly_bar0", fly.bars[0], 1);
        // Fast-forward: the relative standard error of the tallest bar of BROWNIAN_2D after 10^6
        // steps, in percent.
        const ScaledChart dry = expected_chart(MovementMode::BROWNIAN_2D, 50);
        const double p = *std::max_element(dry.bars.begin(), dry.bars.end()) * dry.width;
        print("ffwd_bar_error_percent", 100.0 * std::sqrt((1.0 - p) / (1e6 * p)), 1);
    }

    // --- telling the cheetah from the dry 2D particle -------------------------------------------
    const double below_one = law_integral(MovementMode::BROWNIAN_2D, [](double) { return 1.0; }, 0.0, 1.0);
    print("b2d_below_one", below_one, 3);
    print("b2d_below_one_percent", 100.0 * below_one, 0);
    print("b2d_steps_to_below_one", 1.0 / below_one, 1);

    // --- the coordinate after 1000 steps of BROWNIAN_2D ---------------------------------------
    const double var_x = 1000.0 * v2[2] * dt * dt / 2.0;
    print("clt_var", var_x, 0);
    print("clt_sd", std::sqrt(var_x), 1);

    // --- one walk's fit: 20 000 runs of 500 steps, BROWNIAN_2D, dt = 0.1 ---------------------
    {
        const int fit_runs = 20000;
        Rng rng(20240601);
        std::vector<double> shown;
        Walk walk;
        walk.set_mode(MovementMode::BROWNIAN_2D);
        walk.set_dimension(2);
        walk.set_dt(dt);
        for (int run = 0; run < fit_runs; ++run) {
            walk.reset();
            for (int s = 0; s < 500; ++s) walk.step(rng);
            shown.push_back(walk.msd_fit().slope() / 2.0);
        }
        const double negative = double(std::count_if(shown.begin(), shown.end(), [](double d) { return d < 0.0; }));
        print("runs_mean", mean_of(shown), 2);
        print("runs_sd", sd_of(shown), 2);
        const double q = negative / double(shown.size());
        print("runs_negative_percent", 100.0 * q, 1);
        print("runs_negative_se_percent", 100.0 * std::sqrt(q * (1.0 - q) / double(shown.size())), 1);
        print("runs_count", fit_runs, 0);
        // The same spread from the exact covariance of the walk's r², as a check on the runs.
        const double m2 = moment(MovementMode::BROWNIAN_2D, 2), m4 = moment(MovementMode::BROWNIAN_2D, 4);
        const FitSpread exact = page_fit_spread(m2 * dt * dt, m4 * dt * dt * dt * dt, 2, 500, dt);
        print("runs_sd_exact", exact.relative_sd * m2 * dt / 2.0, 3);
    }

    // --- an ensemble: 1000 walkers of 1000 steps, BROWNIAN_2DD, dt = 0.1, by the ensemble
    // window's own model: the slope of the mean squared distance over all records and its 95 %
    // interval from the spread of the walkers' own slopes.
    {
        EnsembleSettings settings;
        settings.mode = MovementMode::BROWNIAN_2DD;
        settings.dimension = 2;
        settings.dt = dt;
        settings.walkers = 1000;
        settings.steps = 1000;
        settings.seed = 1;
        settings.threads = 1;
        EnsembleRun run(settings);
        run.wait();
        const auto slope = run.snapshot().slope();
        if (!slope) {
            std::fprintf(stderr, "the ensemble gave no slope\n");
            return 1;
        }
        const double d = settings.dimension;
        print("ens_D", slope->slope / (2.0 * d), 4);
        print("ens_D_half", slope->half_width_95 / (2.0 * d), 4);
        print("ens_D_exact", 2.0 * dt / (2.0 * d), 4);
        // One walker's slope: the standard error times sqrt(n), relative to the mean.
        print("ens_slope_rel_sd", slope->standard_error * std::sqrt(double(slope->walkers)) / slope->slope, 1);
    }

    // --- the log-log exponent of the exact mean squared distance <v2> dt (t + dt) at t = k dt,
    // fitted over the records with t > 0, for walks of 100 and 10 000 steps ----------------
    for (int steps : {100, 10000}) {
        LineFit fit;
        for (int k = 1; k < steps; ++k) fit.add(std::log(k * dt), std::log(dt * (k * dt + dt)));
        print(("alpha_" + std::to_string(steps)).c_str(), fit.slope(), steps < 1000 ? 2 : 3);
    }

    // --- excess kurtosis of one coordinate: one step's, and after 100 steps (it falls as 1/n) --
    for (const char* key : {"b2dd", "b2d", "fly"}) {
        const ModeFigure& m = *std::find_if(std::begin(modes), std::end(modes),
                                            [key](const ModeFigure& f) { return std::string(f.key) == key; });
        const double v2m = moment(m.mode, 2), v4m = moment(m.mode, 4);
        // E e_x^4 = 3 / (d (d + 2)) for a uniform direction, E e_x^2 = 1 / d.
        double step = 3.0 * m.dimension * v4m / ((m.dimension + 2.0) * v2m * v2m) - 3.0;
        if (std::fabs(step) < 1e-4) step = 0.0;  // the Gaussian modes' exact 0, not the quadrature's -0.0
        print(("kurt_step_" + std::string(key)).c_str(), step, 1);
        print(("kurt_100_" + std::string(key)).c_str(), step / 100.0, 2);
    }
    // The standard error of a sample's excess kurtosis is about sqrt(24 / N) near the normal law.
    print("kurt_se_10000", std::sqrt(24.0 / 10000.0), 2);

    // --- the guessing game: atoms at the floor, and how fast the evidence grows ---------------
    print("mouse_floor_percent", 100.0 * std::exp(speed_log_likelihood(MovementMode::MOUSE, speed_floor, sigma)), 1);
    {
        // Kullback-Leibler divergence per step, in nats, of each ordered pair of the pool; the
        // smallest one is the pair that takes longest to tell apart.
        const auto kl = [](MovementMode a, MovementMode b) {
            return law_integral(a, [a, b](double v) {
                const double la = speed_log_likelihood(a, v, sigma), lb = speed_log_likelihood(b, v, sigma);
                if (!std::isfinite(la)) return 0.0;
                return std::isfinite(lb) ? la - lb : 1e300;
            }, 0.0, 60.0);
        };
        // Each ordered pair once: the dry/viscous pair both ways (the Rayleigh law against
        // gamma(2) has the closed form √(π/2) − 1, the reverse exactly 1), then the smallest of
        // all the other pairs.
        const double viscous_hidden = kl(MovementMode::BROWNIAN_2DD, MovementMode::BROWNIAN_2D);
        const double dry_hidden = kl(MovementMode::BROWNIAN_2D, MovementMode::BROWNIAN_2DD);
        double next = 1e300;
        for (MovementMode a : option_pool())
            for (MovementMode b : option_pool()) {
                const bool brownian_pair = (a == MovementMode::BROWNIAN_2D && b == MovementMode::BROWNIAN_2DD) ||
                                           (a == MovementMode::BROWNIAN_2DD && b == MovementMode::BROWNIAN_2D);
                if (a != b && !brownian_pair) next = std::min(next, kl(a, b));
            }
        const double smallest = std::min({viscous_hidden, dry_hidden, next});
        print("kl_smallest_steps", 1.0 / smallest, 0);
        print("kl_b2dd_b2d", viscous_hidden, 3);
        print("kl_b2d_b2dd", dry_hidden, 3);
        print("kl_next", next, 2);
    }

    // --- the computer's answer: 2000 games per length, drawn as the game draws them ------------
    for (int steps : {10, 30}) {
        Rng rng(1);
        Walk walk;
        walk.set_mode(MovementMode::GUESSING_EASY);
        GuessingGame game;
        const int games = 2000;
        for (int g = 0; g < games; ++g) {
            game.start(walk, rng);
            walk.reset();
            for (int s = 0; s < steps; ++s) walk.step(rng);
            game.judge(walk, 0);
        }
        const double p = double(game.computer.score()) / games;
        print(("computer_right_" + std::to_string(steps)).c_str(), 100.0 * p, 1);
        const auto [lo, hi] = clopper_pearson(game.computer.score(), games);
        print(("computer_lo_" + std::to_string(steps)).c_str(), 100.0 * lo, 2);
        print(("computer_hi_" + std::to_string(steps)).c_str(), 100.0 * hi, 2);
        print(("computer_wrong_" + std::to_string(steps)).c_str(), games - game.computer.score(), 0);
    }

    // --- the continuum limit: the ensemble's displacement after 1000 steps of BROWNIAN_2DD -----
    {
        const double m2 = moment(MovementMode::BROWNIAN_2DD, 2), m4 = moment(MovementMode::BROWNIAN_2DD, 4);
        const int n = 1000, d = 2, walkers = 10000;
        const double D = m2 * dt / (2.0 * d), t = n * dt;
        const double sd = std::sqrt(2.0 * D * t);  // the Gaussian propagator's width per coordinate
        print("cont_t", t, 0);
        print("cont_sd_x", sd, 2);
        // The window's curve has variance M / d, M the walkers' mean r²: its relative spread is
        // sqrt(Var r²) / (⟨r²⟩ √N), halved for the square root.
        const double mu2 = m2 * dt * dt, mu4 = m4 * dt * dt * dt * dt;
        const double rel = std::sqrt(squared_distance_cov(n, mu2, mu4, d)) / (n * mu2) / std::sqrt(double(walkers));
        print("cont_sd_x_se", sd * rel / 2.0, 3);
        print("cont_within_sd_percent", 100.0 * std::erf(1.0 / std::numbers::sqrt2), 1);
        print("cont_within_rms_percent", 100.0 * (1.0 - std::exp(-1.0)), 1);
        print("cont_within_se_percent", 100.0 * std::sqrt(0.632 * 0.368 / walkers), 1);
        // Of the 20 walkers drawn, how many lie beyond the rms circle: binomial(20, e^-1).
        print("cont_outside_20", 20.0 * std::exp(-1.0), 1);
        print("cont_outside_20_sd", std::sqrt(20.0 * std::exp(-1.0) * (1.0 - std::exp(-1.0))), 1);
        // The propagator's peak in the plane, 1 / (4 π D t).
        print("cont_peak", 1.0 / (4.0 * std::numbers::pi * D * t), 4);
    }

    // --- time against ensemble averages: the ergodicity-breaking parameter of BROWNIAN_2DD -----
    // δ²(k dt) = mean over the windows i = 0 .. n − k of |r_{i+k} − r_i|²; for Gaussian steps
    // Cov(|Δ_i|², |Δ_j|²) = 2 d s⁴ overlap², so EB = 2 / (d k² M²) Σ_ij max(0, k − |i − j|)²,
    // about 4 k / (3 d M) for 1 << k << M (He, Burov, Metzler & Barkai 2008).
    {
        const int n = 1000, k = 10, d = 2, M = n - k + 1;
        double sum = 0.0;
        for (int lag = -(k - 1); lag <= k - 1; ++lag) sum += double(M - std::abs(lag)) * double(k - std::abs(lag)) * double(k - std::abs(lag));
        print("eb_exact", 2.0 * sum / (double(d) * k * k * double(M) * M), 4);
        print("eb_asymptotic", 4.0 * k / (3.0 * d * n), 4);
        // Twenty walkers estimate a variance: relative spread about sqrt(2 / 19).
        print("eb_rel_spread_percent", 100.0 * std::sqrt(2.0 / 19.0), 0);
        print("eb_k", k, 0);
    }

    // --- orders of magnitude: a silica bead of diameter 1 µm in water at 21 °C --------------------
    // Stokes drag 6πηa and Einstein's D = k_B T / (6πηa); viscosity of water at 21 °C 0.978 mPa s
    // (CRC Handbook of Chemistry and Physics).
    {
        const double kB = 1.380649e-23, T = 294.15, eta = 0.978e-3, a = 0.5e-6, rho = 2000.0, rho_w = 998.0, g = 9.81;
        const double drag = 6.0 * std::numbers::pi * eta * a;
        const double D = kB * T / drag;  // m²/s
        const double V = 4.0 / 3.0 * std::numbers::pi * a * a * a, m = rho * V;
        const double tau = m / drag;
        print("bead_D", D * 1e12, 2);                               // µm²/s
        print("bead_tau_us", tau * 1e6, 2);                          // µs
        print("bead_dt_us", 2.0 * tau * 1e6, 1);                     // the model's dt for it, 2 τ_c
        print("bead_vth_mm", std::sqrt(kB * T / m) * 1e3, 1);        // mm/s, one component
        print("bead_ballistic_nm", std::sqrt(kB * T / m) * tau * 1e9, 1);
        const double frame = 1.0 / 30.0;
        print("bead_frame_um", std::sqrt(2.0 * D * frame) * 1e6, 2);
        print("bead_apparent_um_s", std::sqrt(2.0 * D * frame) / frame * 1e6, 0);
        print("bead_frame_over_tau", frame / tau / 1e5, 1);          // in units of 10^5
        // Sedimentation: buoyant weight, the barometric height k_B T / (m_b g), the settling speed.
        for (auto [key, density] : {std::pair{"silica", rho}, std::pair{"ps", 1050.0}}) {
            const double weight = (density - rho_w) * V * g;
            const double height = kB * T / weight;
            print((std::string("sed_height_") + key).c_str(), height * 1e6, key == std::string("ps") ? 0 : 2);
            print((std::string("sed_speed_") + key).c_str(), weight / drag * 1e6, 3);  // µm/s
            print((std::string("sed_pe_") + key).c_str(), a / height, 2);
            if (key == std::string("ps")) print("sed_ratio_30_ps", std::exp(30e-6 / height), 1);
        }
    }

    // --- first passage: exits simulated with the walk, against the continuum formulas ----------
    {
        // Exit from the disc of radius 2 of BROWNIAN_2DD: ⟨T⟩ = R² / (2 d D), CV = sqrt(2 / (d + 2)).
        const double R = 2.0;
        const double D = 2.0 * dt / 4.0;
        print("exit_R", R, 0);
        print("exit_mean", R * R / (4.0 * D), 0);
        print("exit_cv", std::sqrt(2.0 / 4.0), 2);
        print("exit_ten_sd", R * R / (4.0 * D) * std::sqrt(2.0 / 4.0) / std::sqrt(10.0), 1);
        Rng rng(7);
        Walk walk;
        walk.set_mode(MovementMode::BROWNIAN_2DD);
        walk.set_dimension(2);
        walk.set_dt(dt);
        std::vector<double> times;
        for (int run = 0; run < 4000; ++run) {
            walk.reset();
            do walk.step(rng);
            while (walk.position()[0] * walk.position()[0] + walk.position()[1] * walk.position()[1] < R * R);
            times.push_back(walk.time());
        }
        print("exit_sim_mean", mean_of(times), 1);
        print("exit_sim_se", sd_of(times) / std::sqrt(double(times.size())), 1);

        // Gambler's ruin on (−1, 2) for BROWNIAN_1DD: P(exit at +2) = 1 / 3, ⟨T⟩ = 1 · 2 / (2 D).
        const double D1 = 1.0 * dt / 2.0;
        print("ruin_mean", 1.0 * 2.0 / (2.0 * D1), 0);
        walk.set_mode(MovementMode::BROWNIAN_1DD);
        walk.set_dimension(1);
        int upper = 0;
        times.clear();
        for (int run = 0; run < 4000; ++run) {
            walk.reset();
            do walk.step(rng);
            while (walk.position()[0] > -1.0 && walk.position()[0] < 2.0);
            upper += walk.position()[0] >= 2.0;
            times.push_back(walk.time());
        }
        const double p = upper / 4000.0;
        print("ruin_sim_p", p, 3);
        print("ruin_sim_p_se", std::sqrt(p * (1.0 - p) / 4000.0), 3);
        print("ruin_sim_mean", mean_of(times), 1);
        print("ruin_sim_se", sd_of(times) / std::sqrt(double(times.size())), 1);
        // Survival on the half-line: not yet at x = 1 by t = 100, erf(x0 / sqrt(4 D t)).
        print("surv_100", std::erf(1.0 / std::sqrt(4.0 * D1 * 100.0)), 3);
    }

    // --- persistence and anomalous diffusion ------------------------------------------------
    {
        // E. coli's run and tumble (Berg & Brown 1972): v = 20 µm/s, runs of 1 s, mean cosine of
        // the tumble angle 0.33; D = v² τ / (3 (1 − ⟨cos θ⟩)) (Lovely & Dahlquist 1975).
        print("ecoli_D", 20.0 * 20.0 * 1.0 / (3.0 * (1.0 - 0.33)), 0);
        // Continuous-time walk with waiting times of tail exponent α: EB = 2 Γ²(1 + α) / Γ(1 + 2α) − 1.
        const double al = 0.5;
        print("ctrw_eb", 2.0 * std::pow(std::tgamma(1.0 + al), 2) / std::tgamma(1.0 + 2.0 * al) - 1.0, 2);
        // Lévy flight of index β = 1.5: typical distance after 10^4 steps grows as n^(1/β)
        print("levy_spread", std::pow(1e4, 1.0 / 1.5), 0);
    }
    // --- the ensemble window's laboratory conditions: BROWNIAN_2DD, dt = 0.1, in 2D, by the
    // window's own model and its own theory (EnsembleTheory). Lengths of the conditions are in rms
    // steps s = √⟨v²⟩ dt (here s² = 0.02); each run is a second or less on one thread.
    {
        const auto conditioned = [](std::uint64_t walkers, int steps, std::uint64_t seed,
                                    const std::function<void(EnsembleConditions&)>& set) {
            EnsembleSettings settings;
            settings.mode = MovementMode::BROWNIAN_2DD;
            settings.dimension = 2;
            settings.dt = dt;
            settings.walkers = walkers;
            settings.steps = steps;
            settings.seed = seed;
            settings.threads = 1;
            set(settings.conditions);
            return settings;
        };
        const int d = 2;

        // Walls L = 10: the plateau d L² / 3 in s², the slowest mode's time L² / (π² D), which
        // is 2 d L² / π² steps in s units (D = s² / (2 d dt)), and the window's measured plateau
        // (the mean over the last tenth of the records) of 10 000 walkers of 1000 steps.
        {
            const EnsembleSettings settings = conditioned(10000, 1000, 1, [](EnsembleConditions& c) { c.wall = 10.0; });
            const EnsembleTheory theory(settings);
            const Headline h = theory.headline(run_ensemble(settings));
            print("cond_wall_plateau", h.exact, 1);
            print("cond_wall_relax_steps", 2.0 * d * 100.0 / (std::numbers::pi * std::numbers::pi), 0);
            print("cond_wall_sim", h.measured.value_or(0.0), 1);
            print("cond_wall_sim_se", h.half_width_95.value_or(0.0) / 1.96, 1);
        }

        // The absorbing sphere R = 10: R² / (2 d D) (= R² dt in s units), the overshoot-corrected
        // radius and mean, and the window's restricted mean ⟨min(T, t_end)⟩ of 10 000 walkers: over
        // 1000 steps (t_end = 100 s, where nearly all have left and it is the mean), and over 200
        // steps (t_end = 20 s, about twice the mean) with the fraction still walking at the end.
        {
            const EnsembleSettings settings = conditioned(10000, 1000, 1, [](EnsembleConditions& c) { c.absorbing_radius = 10.0; });
            const EnsembleTheory theory(settings);
            const Headline h = theory.headline(run_ensemble(settings));
            const double R = 10.0 * theory.rms_step(), D = theory.free_diffusion();
            print("cond_sphere_naive", sphere_mean_exit_time(d, R, D), 2);
            print("cond_sphere_reff", theory.effective_radius() / theory.rms_step(), 2);
            print("cond_sphere_mean", theory.mean_exit_time(), 2);
            print("cond_sphere_restricted", h.exact, 2);
            print("cond_sphere_sim", h.measured.value_or(0.0), 2);
            print("cond_sphere_sim_se", h.half_width_95.value_or(0.0) / 1.96, 2);
        }
        {
            const EnsembleSettings settings = conditioned(10000, 200, 1, [](EnsembleConditions& c) { c.absorbing_radius = 10.0; });
            const EnsembleTheory theory(settings);
            const EnsembleStatistics stats = run_ensemble(settings);
            const Headline h = theory.headline(stats);
            print("cond_sphere_short", h.exact, 2);
            print("cond_sphere_short_sim", h.measured.value_or(0.0), 2);
            print("cond_sphere_short_sim_se", h.half_width_95.value_or(0.0) / 1.96, 2);
            print("cond_sphere_left_theory_percent", 100.0 * theory.survival(settings.steps * dt), 1);
            const auto e = restricted_exit(stats);
            print("cond_sphere_left_percent", e ? 100.0 * double(e->walkers - e->absorbed) / double(e->walkers) : 0.0, 1);
        }

        // Drift u = 1 s per second, 1000 walkers of 1000 steps: ⟨x⟩ = u t in the walk's units, the
        // window's Péclet number u² t / D at the end, and the time 2 d D / u² (= 1 / (u² dt) in s
        // units) where the drift's u² t² overtakes 2 d D t.
        {
            const EnsembleSettings settings = conditioned(1000, 1000, 1, [](EnsembleConditions& c) { c.drift = 1.0; });
            const EnsembleTheory theory(settings);
            const Headline h = theory.headline(run_ensemble(settings));
            const double u = theory.rms_step(), D = theory.free_diffusion(), t = settings.steps * dt;
            print("cond_drift_x", h.exact, 2);
            print("cond_drift_x_sim", h.measured.value_or(0.0), 2);
            print("cond_drift_x_sim_se", h.half_width_95.value_or(0.0) / 1.96, 2);
            print("cond_drift_sd_x", std::sqrt(2.0 * D * t), 2);
            print("cond_drift_pe", u * u * t / D, 0);
            print("cond_drift_cross", 2.0 * d * D / (u * u), 0);
        }

        // Persistence p = 0.9, 1000 walkers of 1000 steps: D_eff / D = 1 + 2 (⟨v⟩² / ⟨v²⟩) p / (1 − p),
        // the window's D_eff (the slope over the second half) with seed 1 and its spread over the
        // seeds 1 to 10, and the exact ⟨r²⟩ after 1000 steps against the measured mean with its
        // standard error.
        {
            std::vector<double> slopes;
            for (std::uint64_t seed = 1; seed <= 10; ++seed) {
                const EnsembleSettings settings = conditioned(1000, 1000, seed, [](EnsembleConditions& c) { c.persistence = 0.9; });
                const EnsembleTheory theory(settings);
                const EnsembleStatistics stats = run_ensemble(settings);
                const Headline h = theory.headline(stats);
                slopes.push_back(h.measured.value_or(0.0));
                if (seed > 1) continue;
                print("cond_pers_ratio", h.exact / theory.free_diffusion(), 2);
                print("cond_pers_D", h.exact, 3);
                print("cond_pers_r2", theory.r2(settings.steps - 1).value_or(0.0), 0);
                print("cond_pers_r2_free", settings.steps * theory.speed_second_moment() * dt * dt, 0);
                print("cond_pers_r2_sim", stats.mean_r2(settings.steps - 1), 0);
                print("cond_pers_r2_sim_se", stats.standard_error_r2(settings.steps - 1), 0);
            }
            print("cond_pers_D_sim", slopes.front(), 3);
            print("cond_pers_D_sd", sd_of(slopes), 3);
        }

        // Traps γ = 0.5: the mean number of steps by t = 100 s (1000 records) against its
        // asymptote t^γ / (Γ(1 − γ) Γ(1 + γ) dt^γ); after ageing t_a = 100 s, the steps of the next
        // 100 s (asymptotically √2 − 1 of the unaged ones); the exponent over the last decade, exact
        // and measured by ten runs of 1000 walkers (seeds 1 to 10; their spread gives the error).
        {
            const double g = 0.5, t = 100.0;
            const double steps = trap_mean_steps(g, dt, t), aged = trap_mean_steps_aged(g, dt, 100.0, t);
            print("cond_trap_steps", steps, 1);
            print("cond_trap_steps_asym", trap_mean_steps_asymptote(g, dt, t), 1);
            print("cond_trap_aged", aged, 1);
            print("cond_trap_aged_ratio", aged / steps, 2);
            std::vector<double> alphas;
            double exact = 0.0;
            for (std::uint64_t seed = 1; seed <= 10; ++seed) {
                const EnsembleSettings settings = conditioned(1000, 1000, seed, [g](EnsembleConditions& c) { c.trap_exponent = g; });
                const EnsembleTheory theory(settings);
                const Headline h = theory.headline(run_ensemble(settings));
                exact = h.exact;
                alphas.push_back(h.measured.value_or(0.0));
            }
            print("cond_trap_alpha", exact, 3);
            print("cond_trap_alpha_seed1", alphas.front(), 3);
            print("cond_trap_alpha_mean", mean_of(alphas), 3);
            print("cond_trap_alpha_se", sd_of(alphas) / std::sqrt(double(alphas.size())), 3);
            print("cond_trap_alpha_sd", sd_of(alphas), 3);
        }

        // Lévy flights μ = 1.5, 2000 walkers of 10 000 steps: the median |r| in units of
        // ℓ0 = ⟨v⟩ dt (μ − 1) / μ against the stable law's asymptote, with a distribution-free 95 %
        // interval (the quantiles 1/2 ± 1.96 √(1/(4N)) of the same sample), and the window's
        // exponent of the median against 1/μ. For μ = 3: ⟨ℓ²⟩ = ℓ0² μ / (μ − 2) and D = ⟨ℓ²⟩ / (2 d dt).
        {
            const EnsembleSettings settings = conditioned(2000, 10000, 1, [](EnsembleConditions& c) { c.levy_exponent = 1.5; });
            const EnsembleTheory theory(settings);
            const EnsembleStatistics stats = run_ensemble(settings);
            const Headline h = theory.headline(stats);
            const double l0 = theory.mean_speed() * dt * (1.5 - 1.0) / 1.5, n = settings.steps;
            const int last = settings.steps - 1;
            const double q = 1.96 * std::sqrt(0.25 / double(settings.walkers));
            print("cond_levy_l0", l0, 4);
            print("cond_levy_median", levy_median_distance(d, 1.5, l0, n) / l0, 0);
            print("cond_levy_median_sim", stats.median_distance(last).value_or(0.0) / l0, 0);
            print("cond_levy_median_lo", stats.distance_quantile(last, 0.5 - q).value_or(0.0) / l0, 0);
            print("cond_levy_median_hi", stats.distance_quantile(last, 0.5 + q).value_or(0.0) / l0, 0);
            print("cond_levy_exponent", h.exact, 3);
            print("cond_levy_exponent_sim", h.measured.value_or(0.0), 3);
            const double l0_3 = theory.mean_speed() * dt * 2.0 / 3.0;
            print("cond_levy3_D", levy_step_second_moment(3.0, l0_3) / (2.0 * d * dt), 4);
        }
    }
    return 0;
}
