/*
 * Simulates ranges of an ensemble's walkers and feeds their positions into an EnsembleStatistics
 * part. The constructor prepares one input for all runs; run then hands it, unchanged, to the
 * scalar or the vector path. The scalar path picks a template by dimension and steps one walker at
 * a time. Random numbers are keyed by seed, walker and step, so a walker's path does not depend on
 * how the walkers are split into ranges.
 */
#include "walk/ensemble_kernel.h"

#include "walk/ensemble_draws.h"

#include <algorithm>
#include <limits>

using namespace ensemble_draws;

EnsembleKernel::EnsembleKernel(const EnsembleSettings& settings) : path_(settings.kernel)
{
    input_.mode = settings.mode;
    input_.dimension = settings.dimension;
    input_.dt = settings.dt;
    input_.sigma = settings.sigma;
    input_.seed = settings.seed;
    input_.steps = std::max(settings.steps, 1);
    // Only a pointer is kept, so the settings given to the constructor must outlive the kernel.
    input_.custom = &settings.custom;
    const std::vector<double>& cumulative = settings.custom.cumulative();
    // The size is the first power of two above the table's length, so at least one infinity always
    // ends it: 4 entries are padded to 8, and an empty table to 1.
    std::size_t padded = 1;
    while (padded <= cumulative.size()) padded *= 2;
    input_.search_cumulative.assign(padded, std::numeric_limits<double>::infinity());
    std::copy(cumulative.begin(), cumulative.end(), input_.search_cumulative.begin());
    for (const SpeedPoint& p : settings.custom.points()) input_.speeds.push_back(p.speed);
    // Philox adds a constant to each key half every round. Computing the keys once saves repeating
    // it per draw; the unsigned sums wrap modulo 2³² as the generator requires.
    for (int r = 0; r < philox_rounds; ++r) {
        input_.round_key0[std::size_t(r)] = std::uint32_t(settings.seed) + std::uint32_t(r) * philox_w0;
        input_.round_key1[std::size_t(r)] = std::uint32_t(settings.seed >> 32) + std::uint32_t(r) * philox_w1;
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
    // With D = 0 one coordinate is still stored and stays 0, because position[0] is recorded
    // below.
    constexpr int stored = D > 0 ? D : 1;
    std::array<double, stored> position{}, step{};
    std::vector<double>* path = walker < std::uint64_t(EnsembleStatistics::kept_paths) ? &part.path_storage(walker) : nullptr;
    if (path) path->assign(std::size_t(in.steps) * stored, 0.0);
    // Speed draws start after those the direction uses, so no random number serves both.
    const std::uint32_t first_speed_draw = direction_draws(D);
    for (int k = 0; k < in.steps; ++k) {
        // The flag is polled every 64 steps, first at step 0. Relaxed order is enough, as no other
        // data is read on the strength of it.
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
    // Reached only after the last step; when run returns false, the part may hold records of a
    // walker that was never ended.
    part.end_walker();
    return true;
}

template <int D>
bool run_walkers(const KernelInput& in, std::uint64_t first, std::uint64_t count, EnsembleStatistics& part,
                 const std::atomic<bool>& stop)
{
    for (std::uint64_t w = first; w < first + count; ++w)
        if (!run_walker<D>(in, w, part, stop)) return false;
    return true;
}

}  // namespace

bool ensemble_kernel_detail::run_scalar(const KernelInput& in, std::uint64_t first, std::uint64_t count,
                                        EnsembleStatistics& part, const std::atomic<bool>& stop)
{
    switch (in.dimension) {
    case 1: return run_walkers<1>(in, first, count, part, stop);
    case 2: return run_walkers<2>(in, first, count, part, stop);
    case 3: return run_walkers<3>(in, first, count, part, stop);
    case 8: return run_walkers<8>(in, first, count, part, stop);
    // Any other dimension runs the D = 0 walk, whose r² is 0 at every record.
    default: return run_walkers<0>(in, first, count, part, stop);
    }
}
