// The ensemble kernel: a block of walkers simulated together, their per-step sums added to a
// statistics part without a lock (each worker thread fills its own part).
//
// Both paths take a step's draws from ensemble_draws.h, so a walker's steps do not depend on the
// path, the block or the thread. The vector path puts walkers in the lanes of the widest vectors
// the processor has (Highway's run-time dispatch: AVX-512, AVX2, SSE4, ...), steps all lanes of a
// block together and sums each step over the lanes; its logarithm is Highway's (within 4 ulp of
// the exact value, by its documentation), the scalar path's is the C library's, and everything
// else is the same operations in the same order (a compiler may fuse a multiply and an add into
// one rounding on either path). The sums of one step are added in lane order on the vector path
// and in walker order on the scalar one, so the two agree to rounding, not bit for bit; each path
// alone gives the same bits for the same block, whichever thread computes it.
//
// A step is: draws, speed, direction, displacement, new position, the records of the step. With
// every condition off (the free walk) that is all, and the code is the one it always was. Under the
// laboratory conditions (ensemble_conditions.h) a second instance of each path runs, in this order:
//   speed       the law's, or a Lévy flight's (ℓ0 / dt) exp(E / μ) from its own block;
//   direction   the law's fresh unit direction; with persistence kept from the previous step when
//               uniform < p (from the second step on), so each lane stores its last unit vector;
//   drift       u s dt added to the first coordinate;
//   traps       the step is made only if the lane's next step time is <= t_a + (k + 1) dt, which
//               then moves on by a waiting time >= dt (so at most one step per record); else zero;
//   sphere      the step of an absorbed lane is zero;
//   position    added; walls fold every coordinate back into [-L s, L s];
//   records     as the free walk's, plus the absorptions of this record (r² >= (R s)² for the
//               first time) and, at the quantile records of a Lévy flight, ln |r|.
// All of these are lane masks and selects on the vector path, never a branch per walker. The
// condition draws come from Philox blocks of their own (ensemble_draws.h), computed only for the
// conditions on; the first step time of a trapped walker (a loop over renewals with ageing) is
// computed per walker by the scalar reference on both paths.
//
// Memory: per walker in flight, 8 x dimension + 136 bytes of the block's arrays on the worker's
// stack (position, slope sum, index words, histogram bin, speed, up to twelve draws of the step),
// and under conditions up to 8 x dimension + 56 more (the last unit direction, the next step time,
// the alive mask, two condition draws, r²); nothing per walker survives its block. Per step, what
// the statistics keep (EnsembleStatistics: 264 bytes, plus 16 for each of the kept paths, 8 for the
// absorptions with the sphere, and for Lévy flights 8 KiB at each of about 40 quantile records).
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
