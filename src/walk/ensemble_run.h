// An ensemble of independent walks computed on a pool of worker threads, never on the caller's.
// Each walker has its own generator, derived from the run's seed and the walker's index; walkers are
// taken in fixed blocks whose sums are merged in block order, so the result is bit-identical for
// any number of threads.
#pragma once

#include "walk/custom_distribution.h"
#include "walk/ensemble_statistics.h"
#include "walk/movement_mode.h"
#include "walk/random_source.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct EnsembleSettings {
    MovementMode mode = MovementMode::BROWNIAN_2D;  // the law of the speeds (an effective mode)
    int dimension = 2;                              // 1, 2, 3 or 8
    double dt = 0.1;                                // seconds
    double sigma = 1.0;
    CustomDistribution custom;                      // for CUSTOM
    std::uint64_t walkers = 1000;                   // >= 1
    int steps = 1000;                               // >= 1
    std::uint64_t seed = 1;
    int threads = 0;                                // worker threads; 0: one per core
};

// The generator of walker `index` in a run seeded with `seed` (a SplitMix64 mix of both).
Rng walker_rng(std::uint64_t seed, std::uint64_t index);

// Walkers per block for walks of `steps` steps: about 2^17 steps per block, at least one walker.
std::uint64_t block_walkers(int steps);

// The exact ⟨v²⟩ of the settings' law and the empty statistics shaped for them.
EnsembleStatistics empty_statistics(const EnsembleSettings& settings);

class EnsembleRun {
public:
    // Starts the workers at once.
    explicit EnsembleRun(EnsembleSettings settings);
    // Stops the workers and waits for them.
    ~EnsembleRun();
    EnsembleRun(const EnsembleRun&) = delete;
    EnsembleRun& operator=(const EnsembleRun&) = delete;

    // Asks the workers to stop and waits until every one has ended. The blocks merged so far stay
    // (a leading run of walkers by index); a block in progress is dropped.
    void stop();
    // Waits until every worker has ended (all walkers done, or stopped).
    void wait();
    // True once every worker has ended.
    bool finished() const { return running_workers_.load() == 0; }
    std::uint64_t walkers_done() const { return walkers_done_.load(); }
    const EnsembleSettings& settings() const { return settings_; }
    // A copy of the statistics merged so far (safe while the workers run).
    EnsembleStatistics snapshot() const;

private:
    void work();

    const EnsembleSettings settings_;
    const std::uint64_t block_size_;
    const std::uint64_t block_count_;
    std::atomic<std::uint64_t> next_block_{0};
    std::atomic<bool> stop_{false};
    std::atomic<int> running_workers_{0};
    std::atomic<std::uint64_t> walkers_done_{0};

    mutable std::mutex mutex_;
    std::condition_variable merged_;
    std::uint64_t merged_blocks_ = 0;  // under mutex_
    EnsembleStatistics total_;         // under mutex_

    std::vector<std::jthread> workers_;  // last: joined before the members above are destroyed
};

// Worker threads of every run in the process whose work has not ended (0 once every run is stopped
// or done and destroyed).
int live_ensemble_workers();

// Runs the whole ensemble and returns its statistics (blocks the caller until done).
EnsembleStatistics run_ensemble(const EnsembleSettings& settings);
