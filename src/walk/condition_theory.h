// The exact values and asymptotes the laboratory conditions are compared with (see
// ensemble_conditions.h for what each condition does). Lengths here are in the walk's own units
// (not in rms steps), times in seconds. `v1` = ⟨v⟩ and `v2` = ⟨v²⟩ of the mode's speed law, `dt`
// the time step, `d` the dimension (1, 2, 3 or 8). D = ⟨v²⟩ dt / (2 d) is the free walk's
// diffusion coefficient. A record k is the position after k + 1 steps, at time (k + 1) dt.
#pragma once

// --- reflecting walls |x_i| ≤ L --------------------------------------------------------------
// ⟨r²⟩ of the continuum (diffusion with coefficient D between reflecting walls at ±L, from the
// centre) at time t: d (L²/3 + Σ_{n≥1} 4 L² (-1)ⁿ / (n² π²) · exp(-D n² π² t / L²)).
double walls_msd(int d, double L, double D, double t);
// Its plateau d L² / 3 (the uniform distribution in the box).
double walls_plateau(int d, double L);

// --- absorbing sphere |r| = R, start at the centre -------------------------------------------
// Survival S(t) of the continuum (the eigenfunction series of the sphere in d dimensions).
double sphere_survival(int d, double R, double D, double t);
// First-passage density f(t) = -dS/dt.
double sphere_first_passage_density(int d, double R, double D, double t);
// Mean exit time R² / (2 d D).
double sphere_mean_exit_time(int d, double R, double D);
// ∫₀ᵗ S(s) ds: the mean of min(T, t), which a run that ends at t can measure.
double sphere_restricted_mean(int d, double R, double D, double t);
// The radius the continuum formulas take for a walk of discrete steps of rms length `step_rms`
// (the overshoot of the last step makes the walk leave later than the continuum would).
double sphere_effective_radius(int d, double R, double step_rms);

// --- persistence p -----------------------------------------------------------------------------
// Exact ⟨r²⟩ after n steps: n ⟨v²⟩ dt² + 2 ⟨v⟩² dt² Σ_{k=1}^{n-1} (n - k) pᵏ.
double persistent_msd(double v1, double v2, double dt, double p, long long n);
// Its long-time diffusion coefficient (⟨v²⟩ + 2 ⟨v⟩² p / (1 - p)) dt / (2 d).
double persistent_diffusion(double v1, double v2, double dt, double p, int d);

// --- traps: waiting times τ ≥ tau0 with P(τ > t) = (t / tau0)^(-γ) ------------------------------
// The mean number of steps made by time t (the renewal function), exact to 1e-6 relative.
double trap_mean_steps(double gamma, double tau0, double t);
// With ageing: the mean number made between t_a and t_a + t.
double trap_mean_steps_aged(double gamma, double tau0, double t_a, double t);
// Its asymptote for large t: t^γ / (Γ(1 - γ) Γ(1 + γ) tau0^γ) for γ < 1, t (γ - 1) / (γ tau0)
// for γ > 1.
double trap_mean_steps_asymptote(double gamma, double tau0, double t);
// ⟨r²⟩ = ⟨v²⟩ dt² · (mean number of steps): steps are independent and isotropic.

// --- Lévy flights: lengths ℓ ≥ l0 with P(ℓ > x) = (x / l0)^(-μ) ---------------------------------
// ⟨ℓ²⟩ = l0² μ / (μ - 2) for μ > 2, +inf otherwise.
double levy_step_second_moment(double mu, double l0);
// The asymptote of the median of |r| after n steps for μ < 2: the median of the isotropic stable
// law the sum tends to (generalised central limit theorem), which grows as n^(1/μ).
double levy_median_distance(int d, double mu, double l0, double n);
