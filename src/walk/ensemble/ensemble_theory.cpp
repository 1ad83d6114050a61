// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/ensemble/ensemble_theory.h"

#include "walk/ensemble/condition_theory.h"
#include "walk/ensemble/ensemble_statistics.h"
#include "walk/laws/speed_laws.h"
#include "walk/laws/speed_moments.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The mean r² over the last tenth of the records (at least one): a plateau's estimate.
std::pair<double, double> late_mean(const EnsembleStatistics& s)
{
    // 1000 records average the last 100; 5 records give 5 / 10 = 0, raised to 1, so the last one
    // alone is used.
    const int first = std::max(0, s.steps() - std::max(1, s.steps() / 10));
    double sum = 0.0;
    for (int k = first; k < s.steps(); ++k) sum += s.mean_r2(k);
    // Records of one walker this close together are nearly the same number: the last record's
    // standard error is the error of their mean, not that over √(records).
    return {sum / (s.steps() - first), s.standard_error_r2(s.steps() - 1)};
}

}  // namespace

// Computes once what the formulas share. The lengths in the conditions (wall, absorbing radius)
// and the drift are given in units of step_, the rms step, and are multiplied by it wherever real
// lengths are needed.
EnsembleTheory::EnsembleTheory(const EnsembleSettings& settings) : settings_(settings)
{
    v1_ = speed_first_moment(settings.mode, settings.sigma, settings.custom);
    // The leading :: starts the lookup at global scope, so a class member of the same name cannot
    // be chosen.
    v2_ = ::speed_second_moment(settings.mode, settings.sigma, settings.custom);
    step_ = std::sqrt(v2_) * settings.dt;
    const double mu = settings.conditions.levy_exponent;
    // With Lévy flights off the exponent may be 0, and the formula would divide by it.
    if (mu > 0.0) levy_l0_ = v1_ * settings.dt * (mu - 1.0) / mu;
    // The horizon covers the ageing time and the whole run with one step to spare. Copies of a
    // theory share this one object.
    if (settings.conditions.has_traps())
        renewal_ = std::make_shared<TrapRenewal>(settings.conditions.trap_exponent, settings.dt,
                                                 settings.conditions.ageing_time + (settings.steps + 1) * settings.dt);
}

bool gaussian_steps(MovementMode mode)
{
    return speed_laws::with_law(mode, [](const auto& law) { return law.gaussian_steps; });
}

double EnsembleTheory::free_diffusion() const { return exact_diffusion(v2_, settings_.dt, settings_.dimension); }

// The first matching condition decides the formula: the sphere, then walls, Lévy flights, traps,
// and last the free or persistent walk, the one branch where drift is added. r2_label() has to
// follow the same order.
std::optional<double> EnsembleTheory::r2(int k) const
{
    const EnsembleConditions& c = settings_.conditions;
    const int d = settings_.dimension;
    const double t = record_time(k);
    const long long n = k + 1;
    if (c.has_absorbing_sphere()) return std::nullopt;
    if (c.has_walls()) {
        const double L = c.wall * step_;
        // With a second condition on the steps only the equilibrium value is given, so the result
        // is the same for every k and does not describe the early rise.
        if (c.has_persistence() || c.has_traps() || c.has_levy_flights()) return walls_plateau(d, L);
        return walls_msd(d, L, free_diffusion(), t);
    }
    if (c.has_levy_flights()) {
        const double l2 = levy_step_second_moment(c.levy_exponent, levy_l0_);
        // For μ <= 2 the second moment of a flight is infinite and no mean curve exists;
        // median_distance() covers μ < 2 instead.
        if (!std::isfinite(l2)) return std::nullopt;
        return double(n) * l2;
    }
    if (c.has_traps()) {
        const double steps =
            c.ageing_time > 0.0 ? renewal_->mean_steps_aged(c.ageing_time, t) : renewal_->mean_steps(t);
        // Independent steps add their squares, so r² is one step's mean square times the mean
        // number of steps made. With ageing, only steps after the ageing time count.
        return v2_ * settings_.dt * settings_.dt * steps;
    }
    double r2 = c.has_persistence() ? persistent_msd(v1_, v2_, settings_.dt, c.persistence, n)
                                    : double(n) * v2_ * settings_.dt * settings_.dt;
    if (c.has_drift()) {
        const double x = c.drift * step_ * t;
        // The random part averages to 0, so its cross term with the drift vanishes and the squares
        // simply add. A drift velocity of 0.1 at t = 50 shifts the mean by 5 and adds 25.
        r2 += x * x;
    }
    return r2;
}

// The tests repeat the order of those in r2(), so that the label names the formula behind the
// curve; a change in one needs the same change in the other.
std::string EnsembleTheory::r2_label() const
{
    const EnsembleConditions& c = settings_.conditions;
    if (c.has_walls())
        return c.has_persistence() || c.has_traps() || c.has_levy_flights() ? "Теория: плато d·L²/3"
                                                                            : "Теория: стенки (ряд континуума)";
    if (c.has_levy_flights()) return "Теория: n·⟨ℓ²⟩";
    if (c.has_traps()) return c.ageing_time > 0.0 ? "Теория: ⟨v²⟩dt²·(m(tₐ+t) − m(tₐ))" : "Теория: ⟨v²⟩dt²·m(t)";
    if (c.has_persistence()) return c.has_drift() ? "Теория: настойчивость + (ut)²" : "Теория: настойчивое блуждание";
    if (c.has_drift()) return "Теория: ⟨v²⟩dt(t + dt) + (ut)²";
    return "Теория";
}

// The part of r2() that remains once (ut)² is taken off, to compare with the spread about the
// drifting mean. Without drift it would equal r2(), so nothing is returned.
std::optional<double> EnsembleTheory::drift_corrected_r2(int k) const
{
    const EnsembleConditions& c = settings_.conditions;
    if (!c.has_drift()) return std::nullopt;
    const long long n = k + 1;
    return c.has_persistence() ? persistent_msd(v1_, v2_, settings_.dt, c.persistence, n)
                               : double(n) * v2_ * settings_.dt * settings_.dt;
}

std::optional<double> EnsembleTheory::median_distance(int k) const
{
    const EnsembleConditions& c = settings_.conditions;
    // The median grows by the stable law's n^(1/μ) only for μ < 2, and walls would stop that
    // growth.
    if (!c.has_levy_flights() || c.levy_exponent >= 2.0 || c.has_walls()) return std::nullopt;
    return levy_median_distance(settings_.dimension, c.levy_exponent, levy_l0_, double(k + 1));
}

// The lag is counted in steps, not seconds: a lag of 10 with dt = 0.1 spans 1 s.
std::optional<double> EnsembleTheory::time_averaged(double lag) const
{
    const EnsembleConditions& c = settings_.conditions;
    // Here an increment's law depends on where or when it starts, so the first τ steps cannot
    // stand for all increments.
    if (c.has_walls() || c.has_absorbing_sphere() || c.has_traps()) return std::nullopt;
    const double dt = settings_.dt;
    if (c.has_levy_flights()) {
        const double l2 = levy_step_second_moment(c.levy_exponent, levy_l0_);
        if (!std::isfinite(l2)) return std::nullopt;
        return lag * l2;
    }
    // The directions' chain is stationary from the first step (its first direction is uniform), so
    // the increments over τ steps have the law of the first τ steps.
    double r2 =
        c.has_persistence() ? persistent_msd(v1_, v2_, dt, c.persistence, std::llround(lag)) : lag * v2_ * dt * dt;
    if (c.has_drift()) {
        const double x = c.drift * step_ * lag * dt;
        r2 += x * x;
    }
    return r2;
}

// The continuum formulas assume that a walker stops exactly on the sphere, while a walk of finite
// steps overshoots it; the shifted radius accounts for this. Survival, density and mean exit time
// all take it from here, so they stay consistent with each other and with headline().
double EnsembleTheory::effective_radius() const
{
    return sphere_effective_radius(settings_.dimension, settings_.conditions.absorbing_radius * step_, step_);
}

double EnsembleTheory::survival(double t) const
{
    return sphere_survival(settings_.dimension, effective_radius(), free_diffusion(), t);
}

double EnsembleTheory::first_passage_density(double t) const
{
    return sphere_first_passage_density(settings_.dimension, effective_radius(), free_diffusion(), t);
}

double EnsembleTheory::mean_exit_time() const
{
    return sphere_mean_exit_time(settings_.dimension, effective_radius(), free_diffusion());
}

// Gives the mean of min(T, t_end): walkers still inside count with the end time, since averaging
// only those that left would favour early exits. With dt = 1, 3 steps and 4 walkers, two of them
// absorbed at times 1 and 2, the sum is 1 + 2 + 2·3 = 9, the mean 2.25 and the variance (23 -
// 81/4) / 3 ≈ 0.92.
std::optional<RestrictedExit> restricted_exit(const EnsembleStatistics& s)
{
    if (s.walkers() == 0) return std::nullopt;
    RestrictedExit e;
    e.walkers = s.walkers();
    double sum = 0.0, square = 0.0;
    for (int k = 0; k < s.steps(); ++k) {
        const double count = double(s.absorbed(k)), t = (k + 1) * s.dt();
        e.absorbed += s.absorbed(k);
        sum += count * t;
        square += count * t * t;
    }
    // The subtraction is unsigned, so it relies on each walker being counted as absorbed at most
    // once.
    const double end = s.steps() * s.dt(), left = double(e.walkers - e.absorbed);
    sum += left * end;
    square += left * end * end;
    const double n = double(e.walkers);
    e.mean = sum / n;
    e.variance = n > 1.0 ? std::max(0.0, (square - sum * sum / n) / (n - 1.0)) : 0.0;
    return e;
}

// Least squares on logarithms, over the length of the shorter vector. Pairs with a value that is
// not positive are dropped, NaN included. The points (1, 3) and (4, 6) give ln 2 / ln 4 = 0.5.
std::optional<double> log_slope(const std::vector<double>& t, const std::vector<double>& y)
{
    double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < std::min(t.size(), y.size()); ++i) {
        if (!(y[i] > 0.0) || !(t[i] > 0.0)) continue;
        const double x = std::log(t[i]), v = std::log(y[i]);
        n += 1.0;
        sx += x;
        sy += v;
        sxx += x * x;
        sxy += x * v;
    }
    const double denominator = n * sxx - sx * sx;
    if (n < 2.0 || !(denominator > 0.0)) return std::nullopt;
    return (n * sxy - sx * sy) / denominator;
}

// The order ranks combined conditions: walls with Lévy flights are judged by the plateau, and
// drift with persistence by the mean of x. Lévy flights with μ >= 2 fall through to the ordinary
// diffusion coefficient.
Headline::Kind headline_kind(const EnsembleConditions& c)
{
    using K = Headline::Kind;
    if (c.has_walls()) return K::PLATEAU;
    if (c.has_absorbing_sphere()) return K::EXIT_TIME;
    if (c.has_drift()) return K::MEAN_X;
    if (c.has_persistence()) return K::EFFECTIVE_DIFFUSION;
    if (c.has_traps()) return K::EXPONENT;
    if (c.has_levy_flights() && c.levy_exponent < 2.0) return K::MEDIAN_EXPONENT;
    return K::DIFFUSION;
}

std::string headline_name(Headline::Kind kind)
{
    switch (kind) {
    case Headline::Kind::DIFFUSION: return "D";
    case Headline::Kind::PLATEAU: return "плато ⟨r²⟩/s²";
    case Headline::Kind::EXIT_TIME: return "⟨min(T, t_конец)⟩";
    case Headline::Kind::MEAN_X: return "⟨x⟩ в конце";
    case Headline::Kind::EFFECTIVE_DIFFUSION: return "D_эфф";
    case Headline::Kind::EXPONENT: return "α (⟨r²⟩ ∝ t^α)";
    case Headline::Kind::MEDIAN_EXPONENT: return "β (медиана |r| ∝ t^β)";
    }
    return "D";
}

// Sets the exact value whether or not a walker is done, and the measured one only when the data
// allow it. The statistics must come from a run with these same settings, because their sums are
// scaled by this object's step_ and dimension.
Headline EnsembleTheory::headline(const EnsembleStatistics& s) const
{
    const EnsembleConditions& c = settings_.conditions;
    const int d = settings_.dimension, steps = s.steps();
    const bool any = s.walkers() > 0;
    Headline h;
    h.kind = headline_kind(c);
    h.name = headline_name(h.kind);
    switch (h.kind) {
    case Headline::Kind::PLATEAU: {
        // In units of the rms step, as L is given: d L² / 3 whatever the mode.
        h.exact = walls_plateau(d, c.wall);
        h.how = "d·L²/3 (в s² = ⟨v²⟩·dt²): в равновесии частица равномерно распределена по ящику";
        if (any) {
            const auto [mean, se] = late_mean(s);
            h.measured = mean / (step_ * step_);
            h.half_width_95 = 1.96 * se / (step_ * step_);
        }
        return h;
    }
    case Headline::Kind::EXIT_TIME:
        // The integral stops at steps · dt, the same end time that restricted_exit() gives to
        // walkers still inside; with another limit the two means could not be compared.
        h.exact = sphere_restricted_mean(d, effective_radius(), free_diffusion(), steps * settings_.dt);
        h.how = gaussian_steps(settings_.mode)
                    ? "∫₀^t S(t′)dt′ континуума с эффективным радиусом (поправка на перескок последнего шага)"
                    : "∫₀^t S(t′)dt′ континуума с эффективным радиусом; поправка на перескок точна для гауссовых "
                      "шагов, шаги этого режима выходят до 10 % позже";
        if (const auto e = restricted_exit(s)) {
            h.measured = e->mean;
            h.half_width_95 = 1.96 * std::sqrt(e->variance / double(e->walkers));
        }
        return h;
    case Headline::Kind::MEAN_X:
        h.exact = c.drift * step_ * steps * settings_.dt;
        h.how = "u·t: снос прибавляет u·dt к каждому шагу, случайная часть в среднем 0";
        if (any) {
            h.measured = s.mean_x(steps - 1);
            h.half_width_95 = 1.96 * std::sqrt(s.variance_x(steps - 1) / double(s.walkers()));
        }
        return h;
    case Headline::Kind::EFFECTIVE_DIFFUSION:
        // Persistence raises the free coefficient: at p = 0.5 the term added to ⟨v²⟩ is 2⟨v⟩².
        h.exact = persistent_diffusion(v1_, v2_, settings_.dt, c.persistence, d);
        h.how = "(⟨v²⟩ + 2⟨v⟩²p/(1−p))·dt/(2d): предел наклона ⟨r²⟩ при больших t";
        if (any && steps >= 4) {
            // The slope of the mean over the second half, where the ballistic start has worn off.
            const int first = steps / 2, last = steps - 1;
            // A difference quotient between two records, not a fit; no interval is set for it.
            h.measured = (s.mean_r2(last) - s.mean_r2(first)) / (s.time(last) - s.time(first)) / (2.0 * d);
        }
        return h;
    case Headline::Kind::EXPONENT: {
        // The fit over the last decade of records, on the measured curve and on the exact one.
        std::vector<double> t, measured, exact;
        // For 1000 steps k starts at 99, so the fit runs from 100 to 1000 steps. Below 20 steps it
        // starts at record 0.
        for (int k = std::max(0, steps / 10 - 1); k < steps; ++k) {
            t.push_back(record_time(k));
            if (any) measured.push_back(s.mean_r2(k));
            // A missing value becomes 0, which log_slope() skips, while the index still matches
            // that of t.
            exact.push_back(r2(k).value_or(0.0));
        }
        // With fewer than two usable records no slope exists, and the long-time limit min(γ, 1)
        // stands in.
        h.exact = log_slope(t, exact).value_or(c.trap_exponent < 1.0 ? c.trap_exponent : 1.0);
        h.how = c.trap_exponent < 1.0 ? "наклон точной кривой на последней декаде; асимптотически α → γ"
                                      : "наклон точной кривой на последней декаде; при γ > 1 асимптотически α → 1";
        if (any) h.measured = log_slope(t, measured);
        return h;
    }
    case Headline::Kind::MEDIAN_EXPONENT:
        h.exact = 1.0 / c.levy_exponent;
        h.how = "1/μ: обобщённая центральная предельная теорема (медиана |r| ∝ n^(1/μ))";
        if (any) {
            std::vector<double> t, median;
            for (int k : s.quantile_records()) {
                // The same last decade as for traps, but only at the records that have a distance
                // histogram.
                if (k + 1 < steps / 10) continue;
                if (const auto m = s.median_distance(k)) {
                    t.push_back(record_time(k));
                    median.push_back(*m);
                }
            }
            h.measured = log_slope(t, median);
        }
        return h;
    case Headline::Kind::DIFFUSION: break;
    }
    if (c.has_levy_flights()) {
        // One flight is made per dt, so ⟨r²⟩ = 2dDt gives D = ⟨ℓ²⟩ / (2d dt).
        h.exact = levy_step_second_moment(c.levy_exponent, levy_l0_) / (2.0 * d * settings_.dt);
        h.how = "⟨ℓ²⟩/(2d·dt), ⟨ℓ²⟩ = ℓ₀²μ/(μ−2)";
    } else {
        h.exact = free_diffusion();
        h.how = "⟨v²⟩·dt/(2d)";
    }
    if (const auto slope = s.slope()) {
        // The fitted line has slope 2dD: a slope of 4 in two dimensions means D = 1. The
        // half-width is divided by the same factor.
        h.measured = slope->slope / (2.0 * d);
        h.half_width_95 = slope->half_width_95 / (2.0 * d);
    }
    return h;
}
