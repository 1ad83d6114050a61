// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What theory says about an ensemble run under its laboratory conditions: the line the ensemble's
// mean r² is compared with, the time averages' line, the first-passage curves, and the one number
// that sums the conditions up (the plateau, the mean exit time, the exponent, ...) beside its
// measured value. Records are numbered as in EnsembleStatistics: record k is the position after
// k + 1 steps, at time (k + 1) dt, drawn at t = k dt. Lengths in the walk's units, times in seconds.
#pragma once

#include "walk/ensemble/ensemble_settings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EnsembleStatistics;
class TrapRenewal;

// The number a prediction is made of, and what the run measured of it.
struct Headline {
    enum class Kind { DIFFUSION, PLATEAU, EXIT_TIME, MEAN_X, EFFECTIVE_DIFFUSION, EXPONENT, MEDIAN_EXPONENT };
    Kind kind = Kind::DIFFUSION;
    std::string name;                     // as the window labels it ("D", "плато ⟨r²⟩/s²", ...)
    double exact = 0.0;                   // the theory's value for this run
    std::optional<double> measured;       // none before any walker is done
    std::optional<double> half_width_95;  // of the measured value, where the run gives one
    std::string how;                      // one line: how the exact value is obtained
};

// Which number sums these conditions up (walls: the plateau; the sphere: the exit time; drift: ⟨x⟩;
// persistence: D_eff; traps: the exponent; Lévy flights: the median's exponent for μ < 2, else D),
// and its name as the window labels it.
Headline::Kind headline_kind(const EnsembleConditions& conditions);
std::string headline_name(Headline::Kind kind);
// Whether a step of `mode` in the dimension it walks is a Gaussian vector (the viscous Brownian
// modes and 3D and 8D, whose speeds are chi laws): the sphere's overshoot correction is exact
// for them.
bool gaussian_steps(MovementMode mode);
// Whether a prediction of that number may be negative (a mean position may).
inline bool headline_signed(Headline::Kind kind) { return kind == Headline::Kind::MEAN_X; }

class EnsembleTheory {
public:
    explicit EnsembleTheory(const EnsembleSettings& settings);

    const EnsembleSettings& settings() const { return settings_; }
    const EnsembleConditions& conditions() const { return settings_.conditions; }
    double mean_speed() const { return v1_; }
    double speed_second_moment() const { return v2_; }
    // The rms step √⟨v²⟩ dt: the conditions' unit of length.
    double rms_step() const { return step_; }
    // The free walk's diffusion coefficient ⟨v²⟩ dt / (2 d).
    double free_diffusion() const;
    double record_time(int k) const { return (k + 1) * settings_.dt; }

    // The expected mean r² at record k, and its legend text; none where theory has no line (the
    // absorbing sphere, whose stopped walkers stay put; Lévy flights with μ ≤ 2, whose ⟨r²⟩ is
    // infinite). With walls and a change of the steps only the plateau is known: the line is flat.
    std::optional<double> r2(int k) const;
    std::string r2_label() const;
    // The expected ⟨|r − u t e_x|²⟩ with drift (the free or persistent walk's ⟨r²⟩).
    std::optional<double> drift_corrected_r2(int k) const;
    // Lévy flights with μ < 2: the asymptote of the median of |r| at record k.
    std::optional<double> median_distance(int k) const;
    // The expected time average δ²(τ) at a lag of `lag` steps, where increments are stationary
    // (the free walk, drift, persistence, Lévy flights with μ > 2); none otherwise.
    std::optional<double> time_averaged(double lag) const;

    // The absorbing sphere's continuum curves at time t, with the effective radius of discrete steps
    // (the overshoot of Gaussian steps: exact to about 1 % for the modes whose steps are Gaussian,
    // the viscous ones; the others leave up to 10 % later than it says).
    double effective_radius() const;
    double survival(double t) const;
    double first_passage_density(double t) const;
    double mean_exit_time() const;

    // The headline of these conditions, measured on `statistics` (of a run of these settings).
    Headline headline(const EnsembleStatistics& statistics) const;

private:
    EnsembleSettings settings_;
    double v1_ = 0.0, v2_ = 0.0, step_ = 0.0, levy_l0_ = 0.0;
    // With traps: the renewal function up to the run's last record, built once.
    std::shared_ptr<const TrapRenewal> renewal_;
};

// The measured helpers the headline uses, exposed for the charts and tests.
// The mean and variance of min(T, t_end) over all walkers from the per-record absorption counts
// (T = (k + 1) dt for a walker absorbed at record k; t_end = steps dt for one still walking).
struct RestrictedExit {
    double mean = 0.0, variance = 0.0;
    std::uint64_t absorbed = 0, walkers = 0;
};
std::optional<RestrictedExit> restricted_exit(const EnsembleStatistics& statistics);
// The least-squares slope of ln y on ln t over the records first..last (inclusive) where y > 0.
std::optional<double> log_slope(const std::vector<double>& t, const std::vector<double>& y);
