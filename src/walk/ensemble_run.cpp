/*
 * Splits an ensemble of random walks into numbered blocks, simulates them on worker threads and
 * adds the partial sums into one total. A worker claims a block number from an atomic counter,
 * fills its private statistics walker by walker, then waits for its turn to merge under the mutex.
 * The order matters because floating-point sums depend on it. Stopping raises a flag that is read
 * between walkers and while waiting for a turn, so the total stays a gapless prefix of the blocks.
 */
#include "walk/ensemble_run.h"

#include "walk/displacement.h"
#include "walk/speed_moments.h"
#include "walk/speed_sampler.h"

#include <algorithm>
#include <array>
#include <span>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

std::atomic<int> live_workers{0};

std::uint64_t splitmix64(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// A thread that inherits dirty upper halves of the AVX registers (left by library code) pays a
// transition penalty on every SSE instruction of the maths below, several times the work itself.
// Clearing them once per block costs nothing.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) void clear_upper_state_avx() { _mm256_zeroupper(); }
void clear_upper_state()
{
    static const bool has_avx = __builtin_cpu_supports("avx");
    if (has_avx) clear_upper_state_avx();
}
#else
void clear_upper_state() {}
#endif

void simulate_walker(const EnsembleSettings& s, std::uint64_t index, EnsembleStatistics& stats)
{
    Rng rng = walker_rng(s.seed, index);
    std::array<double, max_dimension> position{}, step{};
    const std::size_t d = std::size_t(std::clamp(s.dimension, 1, max_dimension));
    const std::span<double> displacement(step.data(), d);
    // Walkers with the lowest indices keep their track, stored as x, y pairs; in one dimension y
    // stays 0.
    std::vector<double>* path = index < std::uint64_t(EnsembleStatistics::kept_paths) ? &stats.path_storage(index) : nullptr;
    if (path) path->assign(std::size_t(s.steps) * 2, 0.0);
    for (int k = 0; k < s.steps; ++k) {
        const double v = generate_velocity(s.mode, s.sigma, s.custom, rng);
        generate_displacement(s.dimension, v * s.dt, rng, displacement);
        double r2 = 0.0;
        for (std::size_t i = 0; i < d; ++i) {
            position[i] += step[i];
            r2 += position[i] * position[i];
        }
        // Index k holds the position after k + 1 steps, since the displacement is added before
        // recording.
        stats.record(k, r2, position[0]);
        if (path) {
            (*path)[2 * std::size_t(k)] = position[0];
            (*path)[2 * std::size_t(k) + 1] = d >= 2 ? position[1] : 0.0;
        }
    }
    stats.end_walker();
}

}  // namespace

Rng walker_rng(std::uint64_t seed, std::uint64_t index)
{
    // The complement keeps equal seed and index from cancelling: without it, seed 1 with walker 1
    // and seed 2 with walker 2 would both give 0.
    return Rng(splitmix64(splitmix64(seed) ^ splitmix64(~index)));
}

std::uint64_t block_walkers(int steps)
{
    // Depends on steps alone, never on the thread count, or the merge grouping and its rounding
    // would change. 1000 steps give 131 walkers; 200000 steps divide to 0 and are raised to 1.
    return std::max<std::uint64_t>(1, (std::uint64_t(1) << 17) / std::uint64_t(std::max(steps, 1)));
}

EnsembleStatistics empty_statistics(const EnsembleSettings& settings)
{
    const double v2 = speed_second_moment(settings.mode, settings.sigma, settings.custom);
    return EnsembleStatistics(settings.steps, settings.dt, settings.dimension, v2, settings.walkers);
}

EnsembleRun::EnsembleRun(EnsembleSettings settings)
    : settings_(std::move(settings)),
      block_size_(block_walkers(settings_.steps)),
      block_count_((settings_.walkers + block_size_ - 1) / block_size_),
      total_(empty_statistics(settings_))
{
    int threads = settings_.threads > 0 ? settings_.threads : int(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0, hence the inner max; threads beyond the block count would
    // find nothing to claim.
    threads = int(std::clamp<std::uint64_t>(std::uint64_t(std::max(threads, 1)), 1, std::max<std::uint64_t>(block_count_, 1)));
    // Counted before any thread starts, so finished() cannot report true while workers are still
    // being launched.
    running_workers_ = threads;
    live_workers += threads;
    workers_.reserve(std::size_t(threads));
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

EnsembleRun::~EnsembleRun() { stop(); }

void EnsembleRun::stop()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a worker between testing its wait condition and falling
        // asleep cannot miss the notification.
        stop_ = true;
    }
    merged_.notify_all();
    wait();
}

void EnsembleRun::wait()
{
    for (auto& worker : workers_)
        if (worker.joinable()) worker.join();
}

EnsembleStatistics EnsembleRun::snapshot() const
{
    std::lock_guard lock(mutex_);
    return total_;
}

void EnsembleRun::work()
{
    EnsembleStatistics part = empty_statistics(settings_);
    for (;;) {
        const std::uint64_t block = next_block_.fetch_add(1);
        if (block >= block_count_ || stop_) break;
        clear_upper_state();
        part.clear();
        const std::uint64_t first = block * block_size_;
        const std::uint64_t last = std::min(first + block_size_, settings_.walkers);
        bool complete = true;
        for (std::uint64_t w = first; w < last; ++w) {
            if (stop_) {
                complete = false;
                break;
            }
            simulate_walker(settings_, w, part);
        }
        if (!complete) break;
        std::unique_lock lock(mutex_);
        // Blocks finish in any order but merge by number: block 3 waits here until merged_blocks_
        // reaches 3.
        merged_.wait(lock, [&] { return merged_blocks_ == block || stop_; });
        // Woken by a stop before its turn, the block is dropped, as merging it would leave a gap;
        // a block whose turn has come is still merged.
        if (merged_blocks_ != block) break;
        total_.merge(std::move(part));
        ++merged_blocks_;
        walkers_done_ = total_.walkers();
        lock.unlock();
        merged_.notify_all();
    }
    running_workers_.fetch_sub(1);
    live_workers.fetch_sub(1);
}

int live_ensemble_workers() { return live_workers.load(); }

EnsembleStatistics run_ensemble(const EnsembleSettings& settings)
{
    EnsembleRun run(settings);
    run.wait();
    return run.snapshot();
}
