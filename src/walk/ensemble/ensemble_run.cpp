// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/ensemble/ensemble_run.h"

#include "walk/laws/speed_moments.h"

#include <algorithm>

namespace {

// Shared by the runs in the process: each constructor adds its thread count, and each worker
// subtracts one as it leaves work().
std::atomic<int> live_workers{0};

}  // namespace

std::uint64_t block_walkers(int) { return kernel_block_walkers; }

EnsembleStatistics empty_statistics(const EnsembleSettings& settings)
{
    const double v2 = speed_second_moment(settings.mode, settings.sigma, settings.custom);
    const EnsembleConditions& c = settings.conditions;
    if (!c.any()) return EnsembleStatistics(settings.steps, settings.dt, settings.dimension, v2, settings.walkers);
    // ⟨v⟩ only where a condition reads it (a sampler average for some laws).
    const double v1 = c.has_persistence() || c.has_levy_flights()
                          ? speed_first_moment(settings.mode, settings.sigma, settings.custom)
                          : 0.0;
    return EnsembleStatistics(settings.steps, settings.dt, settings.dimension, v2, settings.walkers, c, v1);
}

// The initializers rely on the members' declaration order, since each builds on earlier ones. The
// block count rounds up: with blocks of 100, 250 walkers would give (250 + 99) / 100 = 3.
EnsembleRun::EnsembleRun(EnsembleSettings settings)
    : settings_(std::move(settings)),
      kernel_(settings_),
      block_size_(block_walkers(settings_.steps)),
      block_count_((settings_.walkers + block_size_ - 1) / block_size_),
      blank_(empty_statistics(settings_)),
      total_(blank_)
{
    int threads = settings_.threads > 0 ? settings_.threads : int(std::thread::hardware_concurrency());
    // hardware_concurrency() may return 0, hence the floor of one. A run with no blocks still gets
    // one worker, which ends at once.
    threads = int(
        std::clamp<std::uint64_t>(std::uint64_t(std::max(threads, 1)), 1, std::max<std::uint64_t>(block_count_, 1)));
    // Two blocks per worker may wait for a slow one: enough to keep every worker busy, and the
    // parts held stay a few.
    ahead_limit_ = 2 * std::uint64_t(threads);
    // Both counters are raised before any thread starts, so an early finisher cannot take them
    // below zero or make finished() true too soon.
    running_workers_ = threads;
    live_workers += threads;
    workers_.reserve(std::size_t(threads));
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

EnsembleRun::~EnsembleRun() { stop(); }

void EnsembleRun::stop()
{
    {
        // Setting the flag under the mutex keeps a worker from testing it, missing the
        // notification and then sleeping for good.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    merged_.notify_all();
    wait();
}

void EnsembleRun::wait()
{
    // The joinable() test lets wait() run again, as when the destructor follows an explicit
    // wait().
    for (auto& worker : workers_)
        if (worker.joinable()) worker.join();
}

EnsembleStatistics EnsembleRun::snapshot() const
{
    std::lock_guard lock(mutex_);
    return total_;
}

bool EnsembleRun::snapshot_if_newer(EnsembleStatistics& out) const
{
    std::lock_guard lock(mutex_);
    // A different step count forces the copy even if `out` holds as many walkers or more.
    if (total_.walkers() <= out.walkers() && out.steps() == total_.steps()) return false;
    out = total_;
    return true;
}

void EnsembleRun::work()
{
    for (;;) {
        const std::uint64_t block = next_block_.fetch_add(1);
        if (block >= block_count_ || stop_) break;
        std::unique_ptr<EnsembleStatistics> part;
        {
            std::unique_lock lock(mutex_);
            // With 4 workers the limit is 8: while block 0 is due, blocks 0 to 7 may start and
            // block 8 sleeps. The due block always passes, so merging can go on.
            merged_.wait(lock, [&] { return block < merged_blocks_ + ahead_limit_ || stop_; });
            if (stop_) break;
            if (!spare_.empty()) {
                part = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        // Recycled parts still hold an earlier block's merged-out data, so they are cleared here,
        // outside the lock.
        if (part) part->clear();
        else part = std::make_unique<EnsembleStatistics>(blank_);
        const std::uint64_t first = block * block_size_;
        // The last block may be short: with blocks of 100, block 2 of 250 walkers starts at 200
        // and takes 50.
        const std::uint64_t count = std::min(block_size_, settings_.walkers - first);
        if (!kernel_.run(first, count, *part, stop_)) break;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            waiting_.emplace(block, std::move(part));
            // Drains the unbroken run from the due block: if 3 and 4 wait when 2 arrives, all
            // three merge now, in order.
            while (!waiting_.empty() && waiting_.begin()->first == merged_blocks_) {
                total_.merge(std::move(*waiting_.begin()->second));
                spare_.push_back(std::move(waiting_.begin()->second));
                waiting_.erase(waiting_.begin());
                ++merged_blocks_;
            }
            walkers_done_ = total_.walkers();
        }
        merged_.notify_all();
    }
    // Every break leads here, so each worker is subtracted exactly once.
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
