// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// An ensemble of independent walks computed on a pool of worker threads, never on the caller's.
// The walkers are cut into fixed blocks of kernel_block_walkers, which the ensemble kernel
// computes each into a part of its own (no lock while computing); the parts are merged in block
// order by whichever worker finishes the block that is due, so no worker waits for another and the
// result is bit-identical for any number of threads.
#pragma once

#include "walk/ensemble/ensemble_kernel.h"
#include "walk/ensemble/ensemble_settings.h"
#include "walk/ensemble/ensemble_statistics.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Walkers per block (the same for any number of steps).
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

    // Asks the workers to stop and waits until every one has ended (within 64 steps of a block).
    // The blocks merged so far stay (a leading run of walkers by index); blocks in progress or
    // done but not yet due are dropped.
    void stop();
    // Waits until every worker has ended (all walkers done, or stopped).
    void wait();
    // True once every worker has ended.
    bool finished() const { return running_workers_.load() == 0; }
    std::uint64_t walkers_done() const { return walkers_done_.load(); }
    const EnsembleSettings& settings() const { return settings_; }
    // A copy of the statistics merged so far (safe while the workers run).
    EnsembleStatistics snapshot() const;
    // Copies the statistics merged so far into `out` if more walkers are merged than `out` holds
    // (reusing its storage); returns whether it copied.
    bool snapshot_if_newer(EnsembleStatistics& out) const;

private:
    void work();

    const EnsembleSettings settings_;
    const EnsembleKernel kernel_;
    const std::uint64_t block_size_;
    const std::uint64_t block_count_;
    // The empty statistics every part starts as, made once: their scales may need a sampler's
    // average or the traps' renewal function.
    const EnsembleStatistics blank_;
    std::uint64_t ahead_limit_ = 1;  // how far past the due block a worker may start one
    std::atomic<std::uint64_t> next_block_{0};
    std::atomic<bool> stop_{false};
    std::atomic<int> running_workers_{0};
    std::atomic<std::uint64_t> walkers_done_{0};

    mutable std::mutex mutex_;
    std::condition_variable merged_;
    std::uint64_t merged_blocks_ = 0;  // under mutex_
    EnsembleStatistics total_;         // under mutex_
    // Under mutex_: blocks done before the one that is due, and parts to reuse.
    std::map<std::uint64_t, std::unique_ptr<EnsembleStatistics>> waiting_;
    std::vector<std::unique_ptr<EnsembleStatistics>> spare_;

    std::vector<std::jthread> workers_;  // last: joined before the members above are destroyed
};

// Worker threads of every run in the process whose work has not ended (0 once every run is stopped
// or done and destroyed).
int live_ensemble_workers();

// Runs the whole ensemble and returns its statistics (blocks the caller until done).
EnsembleStatistics run_ensemble(const EnsembleSettings& settings);
