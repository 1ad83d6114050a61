// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The exact values and asymptotes the laboratory conditions are compared with (see
// ensemble_conditions.h for what each condition does). Lengths here are in the walk's own units
// (not in rms steps), times in seconds. `v1` = ⟨v⟩ and `v2` = ⟨v²⟩ of the mode's speed law, `dt`
// the time step, `d` the dimension (1, 2, 3 or 8). D = ⟨v²⟩ dt / (2 d) is the free walk's
// diffusion coefficient. A record k is the position after k + 1 steps, at time (k + 1) dt.
//
// Every function checks its arguments and throws std::invalid_argument (with the argument named)
// outside the ranges stated here; inside them no function returns NaN, and none returns an
// infinity unless its comment says so. Common ranges: d ∈ {1, 2, 3, 8}; lengths L, R, l0 > 0
// and D > 0 finite; times t ≥ 0 (t = +inf allowed where a limit is stated).
#pragma once

#include <vector>

// --- reflecting walls |x_i| ≤ L --------------------------------------------------------------
// ⟨r²⟩ of the continuum (diffusion with coefficient D between reflecting walls at ±L, from the
// centre) at time t: d (L²/3 + Σ_{n≥1} 4 L² (-1)ⁿ / (n² π²) · exp(-D n² π² t / L²)).
// Accurate to ~1e-14 relative for every t ≥ 0 (images for D t / L² < 0.1, the series above);
// t = +inf gives the plateau.
//
// A walk of discrete steps: for isotropic steps each coordinate of the walled walk is the free
// coordinate folded into [-L, L], so the continuum line is exact at the records' times when the
// free coordinate is Gaussian, and its error is the free walk's departure from a Gaussian while
// the fold matters (about L² / s² steps). Measured for the program's laws (exponential speed in
// 1D, whose Laplace steps are the farthest from a Gaussian, and gamma(2, 1) speed in 2D), as the
// largest |⟨r²⟩ - line| over all records divided by the plateau, early on where the fold begins:
// L = 2 s: 15 % (1D exponential), 7 % (2D gamma); L = 5 s: 3.5 % and 1.2 %; L = 20 s: within
// the sampling error (2 % for 25 000 walkers). Gaussian steps: within 0.2 % at L = 2 s.
double walls_msd(int d, double L, double D, double t);
// The two ways of summing it, each exact for every t ≥ 0 but needing many terms in the other's
// range: the images (D t / L² ≲ 1) and the cosine series (D t / L² ≳ 0.01, up to 1e5 terms).
double walls_msd_images(int d, double L, double D, double t);
double walls_msd_series(int d, double L, double D, double t);
// Its plateau d L² / 3 (the uniform distribution in the box).
double walls_plateau(int d, double L);

// --- drift u ------------------------------------------------------------------------------------
// Péclet number |u| L / D: the time L² / D to diffuse over the length L against the time L / |u|
// to drift over it (Pe ≫ 1: the drift dominates at that scale; ⟨r²⟩ = 2 d D t + u² t² crosses
// over at t = 2 d D / u²). u finite, L > 0, D > 0.
double peclet_number(double u, double length, double D);

// --- absorbing sphere |r| = R, start at the centre -------------------------------------------
// Survival S(t) of the continuum (the eigenfunction series of the sphere in d dimensions),
// accurate to 1e-9 absolute for every t ≥ 0; S(0) = 1, S(+inf) = 0.
double sphere_survival(int d, double R, double D, double t);
// First-passage density f(t) = -dS/dt (1/s), accurate to 1e-9 · D / R² absolute; f(+inf) = 0.
double sphere_first_passage_density(int d, double R, double D, double t);
// Mean exit time R² / (2 d D).
double sphere_mean_exit_time(int d, double R, double D);
// ∫₀ᵗ S(s) ds: the mean of min(T, t), which a run that ends at t can measure; accurate to
// 1e-9 · R² / D absolute. t = +inf gives the mean exit time.
double sphere_restricted_mean(int d, double R, double D, double t);
// The radius the continuum formulas take for a walk of discrete steps of rms length `step_rms`
// (the overshoot of the last step makes the walk leave later than the continuum would):
// R + c s / √d with c = -ζ(1/2) / √(2π) ≈ 0.5826 and s / √d the rms of a step's component normal
// to the sphere. By Wald's identity the walk's mean number of steps to leave is exactly
// E|r_N|² / s², so R_eff² = E|r_N|² and R_eff - R is the mean overshoot of the last step, which
// for R ≫ s is the overshoot of a one-dimensional walk over a plane: c s / √d for Gaussian steps
// (Siegmund, "Corrected diffusion approximations in certain random walk problems", Adv. Appl.
// Prob. 11 (1979); Chernoff (1965)). The constant belongs to Gaussian steps; steps with heavier
// tails overshoot more. Measured (mean exit time against simulations, R = 5 and 10 s, 2D and 3D):
// within 1 % for Gaussian steps; 2-5 % short for gamma(2, 1) speeds and 4-10 % short for
// exponential speeds (their effective c is about 0.7-0.85 and 0.9-1.05), where the uncorrected R
// is 7-25 % off. R ≥ 0, step_rms ≥ 0.
double sphere_effective_radius(int d, double R, double step_rms);
// The first zeros j_{ν,1} < … < j_{ν,count} of the Bessel function J_ν, ν = d/2 - 1 (d = 1:
// (n - 1/2) π, d = 3: n π), to ~1e-14 relative. count ≥ 1.
std::vector<double> sphere_bessel_zeros(int d, int count);

// --- persistence p -----------------------------------------------------------------------------
// Exact ⟨r²⟩ after n steps: n ⟨v²⟩ dt² + 2 ⟨v⟩² dt² Σ_{k=1}^{n-1} (n - k) pᵏ, in O(1) and to
// ~1e-14 relative. v1 ≥ 0, v2 ≥ v1², dt > 0, 0 ≤ p < 1, n ≥ 0.
double persistent_msd(double v1, double v2, double dt, double p, long long n);
// Its long-time diffusion coefficient (⟨v²⟩ + 2 ⟨v⟩² p / (1 - p)) dt / (2 d).
double persistent_diffusion(double v1, double v2, double dt, double p, int d);

// --- traps: waiting times τ ≥ tau0 with P(τ > t) = (t / tau0)^(-γ) ------------------------------
// The mean number of steps made by time t (the renewal function m(t) = Σ_{n≥1} P(T_n ≤ t)),
// solved once on a grid for given γ and tau0 up to t_max and interpolated: build O(ms), then O(1)
// per call. Error below 1e-6 relative (measured against the same scheme at double resolution and
// against Monte-Carlo). γ ∈ [0.05, 5], tau0 > 0, tau0 ≤ t_max ≤ 1e7 tau0. `refinement` ∈ [1, 8]
// divides every spacing of the scheme (to measure its error).
class TrapRenewal {
public:
    TrapRenewal(double gamma, double tau0, double t_max, int refinement = 1);
    // m(t) for 0 ≤ t ≤ t_max (0 for t < tau0).
    double mean_steps(double t) const;
    // m(t_a + t) - m(t_a) for t_a, t ≥ 0 and t_a + t ≤ t_max.
    double mean_steps_aged(double t_a, double t) const;
    double gamma() const { return gamma_; }
    double tau0() const { return tau0_; }
    double t_max() const { return t_max_; }
    // The grid's size, for the benchmark.
    std::size_t nodes() const { return u_.size(); }

private:
    double gamma_, tau0_, t_max_;
    std::vector<double> u_, m_;  // nodes in units of tau0 and m - shift_ · u there
    double shift_ = 0.0;         // 1 / ⟨τ⟩ in units of tau0 for γ > 1, else 0
    std::size_t fine_end_;       // nodes [0, fine_end_) lie on the uniform grid from 2 to 16
    int per_unit_;               // that grid's nodes per tau0
    double value(double u) const;
};
// The same through a table kept per thread for the last (γ, tau0) and grown as t asks: for a
// few points; a chart builds a TrapRenewal. γ ∈ [0.05, 5], tau0 > 0, 0 ≤ t ≤ 1e7 tau0.
double trap_mean_steps(double gamma, double tau0, double t);
// With ageing: the mean number made between t_a and t_a + t (t_a + t ≤ 1e7 tau0).
double trap_mean_steps_aged(double gamma, double tau0, double t_a, double t);
// Its asymptote for large t: t^γ / (Γ(1 - γ) Γ(1 + γ) tau0^γ) for γ < 1, t (γ - 1) / (γ tau0)
// for γ > 1; for γ = 1, t / (tau0 ln(t / tau0)) (with ln taken at least 1).
double trap_mean_steps_asymptote(double gamma, double tau0, double t);
// The asymptote with its next term (the expansion of the renewal equation's Laplace transform
// at small s, see the source): for γ < 1 + γ t^(2γ-1) / ((1 - γ) Γ(1 - γ)² Γ(2γ)) - 1 (t in
// tau0); for 1 < γ < 2 + |Γ(1 - γ)| t^(2-γ) / (μ² Γ(3 - γ)) with μ = γ / (γ - 1); for γ = 2,
// t / 2 + ln(t) / 4 - 5/8; for γ > 2 + E τ² / (2 μ²) - 1 = γ (γ - 1)² / (2 (γ - 2) γ²) - 1
// (Feller vol. 2, XI.3); for γ = 1 the leading term. Near γ = 1 and 2 the terms grow large and
// cancel: use it at |γ - 1|, |γ - 2| ≥ 0.1. t > 0.
double trap_mean_steps_two_terms(double gamma, double tau0, double t);
// ⟨r²⟩ = ⟨v²⟩ dt² · (mean number of steps): steps are independent and isotropic.

// --- Lévy flights: lengths ℓ ≥ l0 with P(ℓ > x) = (x / l0)^(-μ) ---------------------------------
// ⟨ℓ²⟩ = l0² μ / (μ - 2) for μ > 2, +inf otherwise. μ > 0, l0 > 0.
double levy_step_second_moment(double mu, double l0);
// The asymptote of the median of |r| after n steps for μ < 2: the median of the isotropic stable
// law the sum tends to (generalised central limit theorem), which grows as n^(1/μ):
// l0 (n C_d(μ))^(1/μ) · levy_stable_median(d, μ), C_d from levy_tail_constant. For μ > 2 the
// Gaussian limit (per coordinate variance n ⟨ℓ²⟩ / d), for μ = 2 the Gaussian of per-coordinate
// variance n l0² ln n / d (the truncated second moment at the scale √(n ln n) l0). The sum's
// median approaches it from below with a relative gap of order n^(1 - 2/μ) (the next term of
// 1 - φ is ∝ k²): measured for μ = 1.5 and n = 1000, 1.7 % below in 1D, 4 % in 2D and 3D.
// μ ∈ (0.8, 3], l0 > 0, n ≥ 1.
double levy_median_distance(int d, double mu, double l0, double n);
// C_d(μ) in 1 - φ(k) ≈ C_d(μ) (l0 k)^μ for a step's characteristic function φ at small k:
// Γ(1 - μ) cos(π μ / 2) · E|cos θ|^μ, E|cos θ|^μ = Γ(d/2) Γ((μ + 1)/2) / (√π Γ((d + μ)/2)).
// μ ∈ (0, 2) (the limit π/2 · E|cos θ| at μ = 1).
double levy_tail_constant(int d, double mu);
// The median of |Z| for the isotropic stable vector of characteristic function exp(-|k|^μ) in d
// dimensions, to ~1e-9 relative. μ ∈ (0, 2].
double levy_stable_median(int d, double mu);
