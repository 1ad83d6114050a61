// Every figure of the theory document that the model can produce, as `name=value` lines with the
// value written as the document writes it (a point for the decimal mark). tools/build_theory.sh
// runs this and refuses to build the document when a figure there differs from the line here.
// Exact figures come from the samplers' own laws (speed_log_likelihood) and densities
// (theoretical_pdf); simulated ones from the walk and the game with fixed seeds.
#include "walk/ensemble_run.h"
#include "walk/guessing_game.h"
#include "walk/line_fit.h"
#include "walk/number_format.h"
#include "walk/speed_density.h"
#include "walk/speed_likelihood.h"
#include "walk/walk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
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

    // --- one walk's fit: 1000 runs of 500 steps, BROWNIAN_2D, dt = 0.1 -----------------------
    {
        Rng rng(20240601);
        std::vector<double> shown;
        Walk walk;
        walk.set_mode(MovementMode::BROWNIAN_2D);
        walk.set_dimension(2);
        walk.set_dt(dt);
        for (int run = 0; run < 1000; ++run) {
            walk.reset();
            for (int s = 0; s < 500; ++s) walk.step(rng);
            shown.push_back(walk.msd_fit().slope() / 2.0);
        }
        const double negative = double(std::count_if(shown.begin(), shown.end(), [](double d) { return d < 0.0; }));
        print("runs_mean", mean_of(shown), 2);
        print("runs_sd", sd_of(shown), 2);
        print("runs_negative_percent", 100.0 * negative / double(shown.size()), 0);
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
        double smallest = 1e300;
        for (MovementMode a : option_pool())
            for (MovementMode b : option_pool()) {
                if (a == b) continue;
                const double kl = law_integral(a, [a, b](double v) {
                    const double la = speed_log_likelihood(a, v, sigma), lb = speed_log_likelihood(b, v, sigma);
                    if (!std::isfinite(la)) return 0.0;
                    return std::isfinite(lb) ? la - lb : 1e300;
                }, 0.0, 60.0);
                smallest = std::min(smallest, kl);
            }
        print("kl_smallest", smallest, 2);
        print("kl_smallest_steps", 1.0 / smallest, 0);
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
        print(("computer_ci_" + std::to_string(steps)).c_str(), 100.0 * 1.96 * std::sqrt(p * (1.0 - p) / games), 1);
    }
    return 0;
}
