// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/ensemble/ensemble_kernel.h"

#include "walk/ensemble/ensemble_draws.h"
#include "walk/laws/speed_moments.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ensemble_draws;

// Prepares the constants of an ensemble run once, then simulates walkers one at a time on the
// scalar path. The constructor turns the settings into input_, which both paths only read; run
// picks the path for a range of walkers. On the scalar side the dimension selects a template,
// which plays each walker from its first step to its last, with or without conditions, and adds
// its records to the caller's statistics part. A stop makes the walker return false, and that
// false passes straight up, leaving the part incomplete.
EnsembleKernel::EnsembleKernel(const EnsembleSettings& settings) : path_(settings.kernel)
{
    input_.mode = settings.mode;
    input_.dimension = settings.dimension;
    input_.dt = settings.dt;
    input_.sigma = settings.sigma;
    input_.seed = settings.seed;
    input_.steps = std::max(settings.steps, 1);
    input_.custom = &settings.custom;
    const std::vector<double>& cumulative = settings.custom.cumulative();
    // The size is strictly above the count, so at least one +inf remains: 5 areas give 8 slots, 8
    // areas give 16. The vector search can count at most padded - 1 areas, so an exact fit would
    // keep it from counting the last one.
    std::size_t padded = 1;
    while (padded <= cumulative.size()) padded *= 2;
    input_.search_cumulative.assign(padded, std::numeric_limits<double>::infinity());
    std::copy(cumulative.begin(), cumulative.end(), input_.search_cumulative.begin());
    for (const SpeedPoint& p : settings.custom.points()) input_.speeds.push_back(p.speed);
    // The sums wrap modulo 2^32, as Philox's key schedule requires.
    for (int r = 0; r < philox_rounds; ++r) {
        input_.round_key0[std::size_t(r)] = std::uint32_t(settings.seed) + std::uint32_t(r) * philox_w0;
        input_.round_key1[std::size_t(r)] = std::uint32_t(settings.seed >> 32) + std::uint32_t(r) * philox_w1;
    }
    const EnsembleConditions& c = settings.conditions;
    input_.conditioned = c.any();
    if (input_.conditioned) {
        ConditionConstants& k = input_.conditions;
        // The root mean square length of a free step, the unit for the walls, the sphere and the
        // drift. With a second moment of 4 and dt = 0.1 it is 0.2, so a wall setting of 10 lies at
        // 2.
        const double rms_step =
            std::sqrt(speed_second_moment(settings.mode, settings.sigma, settings.custom)) * settings.dt;
        k.walls = c.has_walls();
        k.sphere = c.has_absorbing_sphere();
        k.drift = c.has_drift();
        k.persistence = c.has_persistence();
        k.traps = c.has_traps();
        k.levy = c.has_levy_flights();
        k.wall = c.wall * rms_step;
        // Kept squared so that each step compares it with r2 without a square root.
        k.radius2 = (c.absorbing_radius * rms_step) * (c.absorbing_radius * rms_step);
        k.drift_step = c.drift * rms_step * settings.dt;
        k.keep = c.persistence;
        k.inverse_trap = k.traps ? 1.0 / c.trap_exponent : 0.0;
        k.ageing = k.traps ? c.ageing_time : 0.0;
        if (k.levy) {
            // The mean used below is finite only for μ > 1. At μ = 1.5 the factor exp(E / μ)
            // averages 3, so levy_speed is a third of the law's mean speed.
            const double mu = c.levy_exponent;
            k.inverse_levy = 1.0 / mu;
            // ℓ0 / dt = ⟨v⟩ (μ - 1) / μ, so that ⟨ℓ⟩ = ℓ0 μ / (μ - 1) = ⟨v⟩ dt.
            k.levy_speed = speed_first_moment(settings.mode, settings.sigma, settings.custom) * (mu - 1.0) / mu;
        }
    }
}

bool EnsembleKernel::run(std::uint64_t first, std::uint64_t count, EnsembleStatistics& part,
                         const std::atomic<bool>& stop) const
{
    if (path_ == KernelPath::SCALAR) return ensemble_kernel_detail::run_scalar(input_, first, count, part, stop);
    return ensemble_kernel_detail::run_vector(input_, first, count, part, stop);
}

namespace {

template <int D>
bool run_walker(const KernelInput& in, std::uint64_t walker, EnsembleStatistics& part, const std::atomic<bool>& stop)
{
    // With D = 0 the arrays still need one element, because position[0] is recorded; it stays
    // zero.
    constexpr int stored = D > 0 ? D : 1;
    std::array<double, stored> position{}, step{};
    std::vector<double>* path =
        walker < std::uint64_t(EnsembleStatistics::kept_paths) ? &part.path_storage(walker) : nullptr;
    if (path) path->assign(std::size_t(in.steps) * stored, 0.0);
    // The direction owns the first draws and the speed starts after them, so a rejection law that
    // needs extra draws never reaches into the direction's.
    const std::uint32_t first_speed_draw = direction_draws(D);
    for (int k = 0; k < in.steps; ++k) {
        if (k % 64 == 0 && stop.load(std::memory_order_relaxed)) return false;
        StepDraws draws(in.seed, walker, std::uint32_t(k));
        const double v = speed_from(in.mode, in.sigma, *in.custom, draws, first_speed_draw);
        direction_from<D>(draws, v * in.dt, step.data());
        double r2 = 0.0;
        for (int i = 0; i < D; ++i) {
            position[std::size_t(i)] += step[std::size_t(i)];
            r2 += position[std::size_t(i)] * position[std::size_t(i)];
        }
        part.record(k, r2, position[0]);
        if (path) std::copy(position.begin(), position.end(), path->begin() + std::ptrdiff_t(std::size_t(k) * stored));
    }
    part.end_walker();
    return true;
}

// The same walker under the laboratory conditions (see ensemble_kernel.h for the order): the
// reference the vector path's conditioned instance follows operation by operation.
template <int D>
bool run_conditioned_walker(const KernelInput& in, std::uint64_t walker, EnsembleStatistics& part,
                            const std::atomic<bool>& stop)
{
    constexpr int stored = D > 0 ? D : 1;
    const ConditionConstants& c = in.conditions;
    std::array<double, stored> position{}, step{}, unit{};
    std::vector<double>* path =
        walker < std::uint64_t(EnsembleStatistics::kept_paths) ? &part.path_storage(walker) : nullptr;
    if (path) path->assign(std::size_t(in.steps) * stored, 0.0);
    const std::uint32_t first_speed_draw = direction_draws(D);
    const double* centres = part.histogram_centres();
    const double* inverse_widths = part.inverse_widths();
    const double* slope_weights = part.slope_weights();
    std::uint64_t* absorbed = part.absorbed_counts();
    StepSums* sums = part.step_sums();
    std::uint32_t* counts = part.histogram_counts();
    // Looked at before first_step_time, whose loop over renewals can be long with ageing.
    if (stop.load(std::memory_order_relaxed)) return false;
    double next_step_time = c.traps ? first_step_time(c, in.seed, walker, in.dt) : 0.0;
    bool alive = true;
    double slope = 0.0;
    for (int k = 0; k < in.steps; ++k) {
        if (k % 64 == 0 && stop.load(std::memory_order_relaxed)) return false;
        StepDraws draws(in.seed, walker, std::uint32_t(k));
        // own[0] drives the flight's speed and own[1] the choice to keep the direction; the zeros
        // are never read when both conditions are off.
        const auto own = c.levy || c.persistence ? block_draws(in.seed, walker, std::uint32_t(k), condition_block)
                                                 : std::array<std::uint64_t, 2>{};
        const double v =
            c.levy ? levy_speed_of(c, own[0]) : speed_from(in.mode, in.sigma, *in.custom, draws, first_speed_draw);
        const double length = v * in.dt;
        if (c.persistence) {
            std::array<double, stored> fresh{};
            direction_from<D>(draws, 1.0, fresh.data());
            // At k = 0 unit is still zero, so keeping it would lose the first step.
            const bool keep = k > 0 && uniform_of(own[1]) < c.keep;
            for (int i = 0; i < D; ++i) {
                if (!keep) unit[std::size_t(i)] = fresh[std::size_t(i)];
                step[std::size_t(i)] = unit[std::size_t(i)] * length;
            }
        } else {
            direction_from<D>(draws, length, step.data());
        }
        if (c.drift) step[0] += c.drift_step;
        if (c.traps) {
            // With dt = 0.1, no ageing and next_step_time = 0.25, the steps k = 0 and 1 are held
            // and k = 2 jumps at 0.3. A wait of 0.4 then moves the time to 0.65, so the next jump
            // is at k = 6.
            const bool jump = next_step_time <= c.ageing + double(k + 1) * in.dt;
            const double wait =
                waiting_time_of(c, in.dt, block_draws(in.seed, walker, std::uint32_t(k), trap_block)[0]);
            if (jump) next_step_time += wait;
            else step.fill(0.0);
        }
        // Comes after drift and traps so that neither moves an absorbed walker. It stays where it
        // was absorbed and still enters every later record.
        if (!alive) step.fill(0.0);
        double r2 = 0.0;
        for (int i = 0; i < D; ++i) {
            double p = position[std::size_t(i)] + step[std::size_t(i)];
            if (c.walls) p = fold_into_box(p, c.wall);
            position[std::size_t(i)] = p;
            r2 += p * p;
        }
        // Tested on the position after the step, so the absorbing step itself is made in full;
        // alive limits the count to one per walker.
        if (c.sphere && alive && r2 >= c.radius2) {
            alive = false;
            ++absorbed[k];
        }
        // The free walk's record, with the histogram's centre.
        const double x = position[0];
        StepSums& s = sums[k];
        const double xx = x * x;
        s.r2 += r2;
        s.r4 += r2 * r2;
        s.x1 += x;
        s.x2 += xx;
        s.x3 += xx * x;
        s.x4 += xx * xx;
        // The centre falls in the middle of the bins: with 50 bins, an offset of 0.3 and an
        // inverse width of 10 give bin 28. The range is tested before the cast, which would
        // otherwise truncate -0.4 into bin 0.
        const double bin = (x - centres[k]) * inverse_widths[k] + EnsembleStatistics::histogram_bins / 2.0;
        if (bin >= 0.0 && bin < EnsembleStatistics::histogram_bins)
            ++counts[std::size_t(k) * EnsembleStatistics::histogram_bins + std::size_t(bin)];
        slope += slope_weights[k] * r2;
        // A negative slot means that step k keeps no distances for the quantiles.
        if (const int slot = part.quantile_slot(k); slot >= 0) part.add_distance(slot, r2);
        if (path) std::copy(position.begin(), position.end(), path->begin() + std::ptrdiff_t(std::size_t(k) * stored));
    }
    part.end_walker(slope);
    return true;
}

template <int D>
bool run_walkers(const KernelInput& in, std::uint64_t first, std::uint64_t count, EnsembleStatistics& part,
                 const std::atomic<bool>& stop)
{
    for (std::uint64_t w = first; w < first + count; ++w)
        if (!(in.conditioned ? run_conditioned_walker<D>(in, w, part, stop) : run_walker<D>(in, w, part, stop)))
            return false;
    return true;
}

}  // namespace

// The dimension becomes a compile-time constant here. Any other dimension runs with D = 0: the
// walker stays at the origin but is still recorded. The vector path also sends such dimensions
// here.
bool ensemble_kernel_detail::run_scalar(const KernelInput& in, std::uint64_t first, std::uint64_t count,
                                        EnsembleStatistics& part, const std::atomic<bool>& stop)
{
    switch (in.dimension) {
    case 1: return run_walkers<1>(in, first, count, part, stop);
    case 2: return run_walkers<2>(in, first, count, part, stop);
    case 3: return run_walkers<3>(in, first, count, part, stop);
    case 8: return run_walkers<8>(in, first, count, part, stop);
    default: return run_walkers<0>(in, first, count, part, stop);
    }
}
