// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble kernel: a block of kernel_block_walkers (128) walkers simulated together, their
// per-step sums added to a statistics part without a lock (each worker thread fills its own part;
// ensemble_run.h merges the parts in block order, so the result is the same bits for any number of
// threads; a worker waits only when it would start a block more than twice the number of workers
// past the due one, which bounds the parts held). A stop is seen every 64 steps.
//
// Draws: counter-based, Philox4x32-10 from Random123 (librandom123-dev, headers only; the layout in
// ensemble_draws.h), so a walker keeps no generator between steps, lanes and threads never wait for
// each other, and the walk does not depend on how the work is split. Philox rather than Threefry:
// its 32 × 32 → 64-bit multiplies are one instruction on every x86 vector set, while Threefry's
// 64-bit rotations take three below AVX-512; ten rounds are Random123's default (cuRAND and
// TensorFlow use the same). The tests check Random123's published known answers through the layout.
//
// Both paths take a step's draws from ensemble_draws.h, so a walker's steps do not depend on the
// path, the block or the thread. The vector path (ensemble_kernel_vector.cpp) puts walkers in the
// lanes of the widest vectors the processor has, through Highway (libhwy-dev; the program needs
// libhwy1): one source compiled for SSE4, AVX2, AVX-512 and a one-lane baseline (Highway's SSSE3
// target is left out, src/CMakeLists.txt), the widest the processor has chosen at run time
// (vector_kernel_target()). It steps all lanes of a block together and sums each step over the
// lanes; its logarithm is Highway's (within 4 ulp of the exact value, by its documentation), the
// scalar path's is the C library's, and everything else is the same operations in the same order
// (a compiler may fuse a multiply and an add into one rounding on either path). The sums of one
// step are added in lane order on the vector path and in walker order on the scalar one, so the
// two agree to rounding, not bit for bit (the tests compare their sums and paths within 1e-10 of
// their scale); each path alone gives the same bits for the same block, whichever thread computes
// it. Highway rather than xsimd, which would need a dispatch of our own, or SLEEF, which gives the
// mathematics but not the vector operations. Sine and cosine are the walk's own octant polynomial
// (unit_circle) in Highway's operations: the angle is a fraction of a turn, so the octant is exact
// in integers and both come from one evaluation.
//
// A step on the vector path: the draws of all lanes, stored lane by lane; the speeds, in a loop
// chosen once per step and block for the law; the directions for the dimension; the new positions
// and the sums. Every law goes through the kernel by the same draws on both paths
// (ensemble_draws.h says which): exponentials for |Laplace|, gamma(2) and chi-square with 8 degrees,
// Box-Muller for the normals, one shared exponential for the fly's two branches, a branch-free
// binary search (gathers) for the drawn distribution. The two rejection laws take two candidate
// pairs per step in the lanes; a lane whose four candidates are all refused finishes its step on
// the scalar path (the cheetah practically never, 3 · 10^-14 of its steps; the crawling fly 0.31^4,
// 0.9 % of its steps), so a step of either costs four normals where the law needs 1.0004 (the
// cheetah) or 1.45 (the crawling fly) on average. The scalar path (KernelPath::SCALAR) takes the
// same draws one walker at a time: it is the reference, not the road (docs/performance.md).
//
// With every condition off (the free walk) that is all, and the code is the one it always was (a
// test pins its numbers to the bit). Under the laboratory conditions (ensemble_conditions.h) a
// second instance of each path runs, in this order:
//   speed       the law's, or a Lévy flight's (ℓ0 / dt) exp(E / μ) from its own block;
//   direction   the law's fresh unit direction; with persistence kept from the previous step when
//               uniform < p (from the second step on), so each lane stores its last unit vector;
//   drift       u s dt added to the first coordinate;
//   traps       the step is made only if the lane's next step time is <= t_a + (k + 1) dt, which
//               then moves on by a Pareto waiting time >= dt (so at most one step per record); else
//               zero;
//   sphere      the step of an absorbed lane is zero;
//   position    added; walls fold every coordinate back into [-L s, L s] (x + L modulo 4 L, folded
//               at 2 L);
//   records     as the free walk's, plus the absorptions of this record (r² >= (R s)² for the
//               first time) and, at the quantile records of a Lévy flight, ln |r| (2048-bin
//               histograms at about 40 records spaced evenly in ln(k + 1), from which the median
//               distance is read to about 1 %); the x histogram follows the drift, the box, the
//               persistent walk's or the flight's scale.
// All of these are lane masks and selects on the vector path, never a branch per walker. The
// condition draws come from Philox blocks of their own (ensemble_draws.h: 0x80000000, 0x80000001,
// and 0x80000002 for the renewals before the ageing time), computed only for the conditions on, so
// switching one on never moves the law's draws: a drifted walker is the free one shifted. The first
// step time of a trapped walker (a loop over renewals with ageing) is computed per walker by the
// scalar reference on both paths.
//
// Memory: per walker in flight, 8 x dimension + 136 bytes of the block's arrays on the worker's
// stack (position, slope sum, index words, histogram bin, speed, up to twelve draws of the step;
// 152 bytes in 2D), and under conditions up to 8 x dimension + 56 more (the last unit direction,
// the next step time, the alive mask, two condition draws, r²); nothing per walker survives its
// block but the first kept_paths walkers' paths. Per step, what the statistics keep
// (EnsembleStatistics: 272 bytes, six sums, 50 counts, a bin width, a slope weight and the
// histogram's centre; plus 8 x dimension for each of the kept paths, 8 for the absorptions with
// the sphere, and for Lévy flights 8 KiB at each of about 40 quantile records) in each copy: the
// run's total, one part per worker, at most two waiting parts per worker, and the window's copy;
// for 10^4 steps and 2 workers at most 8 copies, 22 MB, and the 2D paths' 3.2 MB in two of them.
#pragma once

#include "walk/ensemble/ensemble_draws.h"
#include "walk/ensemble/ensemble_settings.h"
#include "walk/ensemble/ensemble_statistics.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// Walkers per block: the unit of work a thread takes, and the walkers stepped together.
inline constexpr std::uint64_t kernel_block_walkers = 128;

// What both paths read, prepared once per run.
struct KernelInput {
    MovementMode mode = MovementMode::BROWNIAN_2D;
    int dimension = 2;
    double dt = 0.1;
    double sigma = 1.0;
    std::uint64_t seed = 0;
    int steps = 1;
    const CustomDistribution* custom = nullptr;
    // The drawn distribution for the vector path's search: its cumulative areas followed by +inf up
    // to a power of two above the point count, and its speeds.
    std::vector<double> search_cumulative;
    std::vector<double> speeds;
    // Philox's key in each of its rounds (the seed's halves plus r times the increments).
    std::array<std::uint32_t, 10> round_key0{}, round_key1{};
    // The laboratory conditions: off unless any() (then every run takes the free walk's code).
    bool conditioned = false;
    ensemble_draws::ConditionConstants conditions;
};

class EnsembleKernel {
public:
    // Keeps a reference to `settings` (its drawn distribution), which must outlive the kernel.
    explicit EnsembleKernel(const EnsembleSettings& settings);

    // Simulates walkers first .. first + count - 1 (count <= kernel_block_walkers) and adds their
    // records to `part`, which must have been made for the same settings. Returns false as soon as
    // `stop` is seen true (it is looked at every 64 steps); `part` then holds a partial block.
    bool run(std::uint64_t first, std::uint64_t count, EnsembleStatistics& part, const std::atomic<bool>& stop) const;

    const KernelInput& input() const { return input_; }

private:
    KernelInput input_;
    KernelPath path_;
};

// The instruction set the vector path uses on this processor, as Highway names it ("AVX3",
// "AVX2", "SSE4", ...).
const char* vector_kernel_target();

namespace ensemble_kernel_detail {
bool run_vector(const KernelInput& input, std::uint64_t first, std::uint64_t count, EnsembleStatistics& part,
                const std::atomic<bool>& stop);
bool run_scalar(const KernelInput& input, std::uint64_t first, std::uint64_t count, EnsembleStatistics& part,
                const std::atomic<bool>& stop);
}  // namespace ensemble_kernel_detail
