// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The laboratory conditions of an ensemble run: what changes the walk beyond independent steps of
// the mode's law. Every field's default is "off", and a run with every condition off computes
// exactly what a run without conditions does (the same bits).
//
// Lengths are in units of the rms step s = √⟨v²⟩ · dt of the mode's law (so a box of L = 10 is
// ten typical steps wide on each side, whatever the mode and dt); times in seconds.
//
//   wall             L > 0: reflecting walls |x_i| ≤ L s in every coordinate i; a step that
//                    crosses a wall is folded back (specular reflection, as often as it takes).
//   absorbing_radius R > 0: a walker stops for good after the first step that ends at |r| ≥ R s;
//                    it stays where that step ended, and its first-passage time is that step's
//                    end, (k + 1) dt for the step of record k.
//   drift            u ≠ 0: every step moves the walker u dt further along the first coordinate
//                    (u in units of s per second).
//   persistence      0 < p < 1: from the second step on, with probability p a step keeps the
//                    previous step's direction (its length drawn anew from the law).
//   trap_exponent    γ > 0: a continuous-time walk. Before each step the walker waits a time
//                    τ = dt · U^(-1/γ) (Pareto: P(τ > t) = (t / dt)^(-γ) for t ≥ dt); the records stay
//                    at the times of the grid, and record k holds the position at (k + 1) dt after
//                    every step made by then. Since τ ≥ dt, at most one step falls between two records.
//   ageing_time      t_a ≥ 0, with traps only: the walk starts t_a seconds before the measurement,
//                    and the records are the displacement from the position at t_a.
//   levy_exponent    μ > 0: a Lévy flight. Step lengths ℓ = ℓ0 · U^(-1/μ) (Pareto:
//                    P(ℓ > x) = (x / ℓ0)^(-μ) for x ≥ ℓ0) in the dimension's uniform direction, with
//                    ℓ0 = ⟨v⟩ dt (μ - 1) / μ, so that the mean step is the law's ⟨v⟩ dt; the law's
//                    speeds are not used.
#pragma once

#include <optional>
#include <string>

struct EnsembleConditions {
    double wall = 0.0;
    double absorbing_radius = 0.0;
    double drift = 0.0;
    double persistence = 0.0;
    double trap_exponent = 0.0;
    double ageing_time = 0.0;
    double levy_exponent = 0.0;

    bool has_walls() const { return wall > 0.0; }
    bool has_absorbing_sphere() const { return absorbing_radius > 0.0; }
    bool has_drift() const { return drift != 0.0; }
    bool has_persistence() const { return persistence > 0.0; }
    bool has_traps() const { return trap_exponent > 0.0; }
    bool has_levy_flights() const { return levy_exponent > 0.0; }
    bool has_ageing() const { return ageing_time > 0.0; }
    // Any condition on: the run cannot take the free walk's path.
    bool any() const
    {
        return has_walls() || has_absorbing_sphere() || has_drift() || has_persistence() || has_traps() ||
               has_levy_flights() || has_ageing();
    }

    bool operator==(const EnsembleConditions&) const = default;
};

// The conditions that are on, as one line ("стенки L = 10; снос u = 1"), or "без условий".
std::string conditions_text(const EnsembleConditions& conditions);

// Why the conditions cannot be run together, in Russian (UTF-8), or none when they can: a value
// out of its limits (condition_table.h: γ = 1 and μ = 2 too, the borderline cases whose laws need
// logarithmic corrections), or a combination without the physics to compare it with. Refused:
//   - more than one of persistence, traps and Lévy flights (each changes the steps themselves);
//   - walls with the absorbing sphere (one confinement at a time);
//   - drift with walls, the absorbing sphere, traps or Lévy flights;
//   - the absorbing sphere with persistence, traps or Lévy flights (its theory is the diffusive one);
//   - ageing without traps, with traps of γ > 1 (whose renewals forget their start within a few
//     waiting times: nothing ages), or with walls (the position at t_a would matter).
std::optional<std::string> check_conditions(const EnsembleConditions& conditions);
