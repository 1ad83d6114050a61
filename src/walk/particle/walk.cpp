// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/particle/walk.h"

#include "walk/particle/step_direction.h"
#include "walk/text/number_format.h"
#include "walk/laws/speed_sampler.h"

#include <algorithm>
#include <cmath>

namespace {

// Grows a record by a quarter of its capacity instead of doubling, so that a long walk's records
// never reserve more than 1.25 times what they hold. Out of line: it runs once in many steps.
[[gnu::noinline]] void grow(std::vector<double>& record, std::size_t n)
{
    // The 64 * n term gives an empty record a first step: with capacity 0 and n = 1 it asks for 64
    // entries, then 64 + 16 + 64 = 144. Here n is the doubles added per step, so a trajectory
    // gains whole positions.
    record.reserve(record.capacity() + record.capacity() / 4 + 64 * n);
}

// Checks the capacity itself so that push_back never reallocates with the vector's own growth
// rule, which would bypass grow().
inline void append(std::vector<double>& record, double value)
{
    if (record.size() == record.capacity()) [[unlikely]]
        grow(record, 1);
    record.push_back(value);
}

}  // namespace

// The histograms read fixed_ranges_ and bin_count_, which must stay declared before them in the
// class, as members are initialised in declaration order. The two components match the default
// dimension_.
Walk::Walk()
    : position_(2, 0.0),
      speed_histogram_(fixed_ranges_.velocity.min, fixed_ranges_.velocity.max, bin_count_),
      position_histogram_(fixed_ranges_.position.min, fixed_ranges_.position.max, bin_count_)
{
}

void Walk::set_mode(MovementMode mode)
{
    mode_ = mode;
    rerange_speed_histogram();
}

void Walk::set_dimension(int dimension)
{
    if (dimension < 1 || dimension == dimension_) return;
    // Must be set before reset(), which sizes position_ and the kept trajectory room from it.
    dimension_ = dimension;
    reset();
}

void Walk::set_bin_count(int bin_count)
{
    bin_count_ = std::max(bin_count, 1);
    // The range comes from the old histogram, not from fixed_ranges_, because a CUSTOM drawing may
    // have set it.
    speed_histogram_ = Histogram(speed_histogram_.lo(), speed_histogram_.hi(), bin_count_);
    speed_histogram_.recount(velocities_);
    position_histogram_ = Histogram(fixed_ranges_.position.min, fixed_ranges_.position.max, bin_count_);
    position_histogram_.recount(positions_);
}

void Walk::set_histogram_axis(char axis)
{
    histogram_axis_ = axis;
    // This record holds one coordinate per step, so values of the old axis would mix with the new
    // ones. Afterwards it is shorter than the other records until the next reset.
    positions_.clear();
    position_histogram_.clear();
}

void Walk::set_custom_distribution(CustomDistribution custom)
{
    custom_ = std::move(custom);
    rerange_speed_histogram();
}

void Walk::rerange_speed_histogram()
{
    double lo = fixed_ranges_.velocity.min;
    double hi = fixed_ranges_.velocity.max;
    if (mode_ == MovementMode::CUSTOM && !custom_.empty()) {
        lo = 0.0;
        hi = custom_.max_speed();
    }
    // An unchanged range keeps the counts and saves a pass over every recorded speed.
    if (lo == speed_histogram_.lo() && hi == speed_histogram_.hi()) return;
    speed_histogram_ = Histogram(lo, hi, bin_count_);
    speed_histogram_.recount(velocities_);
}

std::span<const double> Walk::trajectory(std::size_t i) const
{
    // The span points into trajectory_, so a later reallocation or reset invalidates it; i must be
    // below record_count().
    const auto d = std::size_t(dimension_);
    return {trajectory_.data() + i * d, d};
}

// The leading :: is needed because the member hides the free function of the same name.
MovementMode Walk::effective_mode() const { return ::effective_mode(mode_, guessing_mode(), current_secret_mode); }

double Walk::generate_velocity(Rng& rng) const { return ::generate_velocity(effective_mode(), sigma, custom_, rng); }

void Walk::generate_displacement(double v, Rng& rng, std::vector<double>& out) const
{
    out.assign(std::size_t(dimension_), 0.0);
    ::generate_displacement(dimension_, v * dt_, rng, out);
}

void Walk::step(Rng& rng) { advance(rng, 1); }

void Walk::advance(Rng& rng, std::size_t count)
{
    // The dimension is chosen once per call, so the step loop runs with a compile-time component
    // count.
    switch (dimension_) {
    case 1: advance_in<1>(rng, count); break;
    case 2: advance_in<2>(rng, count); break;
    case 3: advance_in<3>(rng, count); break;
    case 8: advance_in<8>(rng, count); break;
    default: advance_in<0>(rng, count); break;
    }
}

template <int D>
void Walk::advance_in(Rng& rng, std::size_t count)
{
    // D is 0 for the dimensions without a rule: the particle stays, the records grow all the same.
    const auto d = std::size_t(dimension_);
    // An axis the dimension lacks falls back to x: 'z' in 2D records position[0], which keeps the
    // index inside position_.
    std::size_t axis = 0;
    if (histogram_axis_ == 'y' && dimension_ >= 2) axis = 1;
    if (histogram_axis_ == 'z' && dimension_ >= 3) axis = 2;
    const MovementMode speed_mode = effective_mode();
    double delta[D > 0 ? D : 1] = {};
    double* const position = position_.data();

    for (std::size_t n = 0; n < count; ++n) {
        const double v = ::generate_velocity(speed_mode, sigma, custom_, rng);
        double distance2 = 0.0;
        if constexpr (D > 0) {
            displacement_in<D>(v * dt_, rng, delta);
            for (std::size_t i = 0; i < std::size_t(D); ++i) {
                position[i] += delta[i];
                distance2 += position[i] * position[i];
            }
        } else {
            for (std::size_t i = 0; i < d; ++i) distance2 += position[i] * position[i];
        }

        append(velocities_, v);
        speed_histogram_.add(v);

        const std::size_t size = trajectory_.size();
        // Growing before resize keeps the quarter rule here too. The test is on size + d because a
        // whole position is added at once.
        if (size + d > trajectory_.capacity()) [[unlikely]]
            grow(trajectory_, d);
        trajectory_.resize(size + d);
        std::copy_n(position, d, trajectory_.data() + size);

        append(positions_, position[axis]);
        position_histogram_.add(position[axis]);

        // The size is the index of the record about to be appended, so this test must come before
        // the append: records 0 to 19 stay out of the fit.
        if (msd_times_.size() >= fit_first_record) msd_fit_.add(time_, distance2);
        append(msd_times_, time_);
        append(msd_values_, distance2);

        time_ += dt_;
        ++steps_;
    }
}

void Walk::set_dt(double dt)
{
    dt_ = dt;
    // Earlier records keep times summed from the older dt, so the count can only rise: after 0.25
    // (two decimals) a change to 0.5 still leaves two. reset() starts again from the current dt.
    time_decimals_ = std::max(time_decimals_, fixed_decimals(dt));
}

void Walk::reset()
{
    time_decimals_ = fixed_decimals(dt_);
    time_ = 0.0;
    steps_ = 0;
    position_.assign(std::size_t(dimension_), 0.0);
    // A long walk's records go back to the system (they are mapped blocks, see allocator_policy.h);
    // a short one's are kept for the next walk.
    for (std::vector<double>* record : {&trajectory_, &velocities_, &positions_, &msd_times_, &msd_values_}) {
        const std::size_t kept =
            record == &trajectory_ ? records_kept_on_reset * std::size_t(dimension_) : records_kept_on_reset;
        if (record->capacity() > kept) {
            // clear() alone would keep the capacity. Swapping with an empty temporary releases the
            // block, and the reserve then restores only the kept room.
            std::vector<double>().swap(*record);
            record->reserve(kept);
        }
        record->clear();
    }
    speed_histogram_.clear();
    position_histogram_.clear();
    msd_fit_.clear();
}

void Walk::reserve(std::size_t records)
{
    trajectory_.reserve(records * std::size_t(dimension_));
    velocities_.reserve(records);
    positions_.reserve(records);
    msd_times_.reserve(records);
    msd_values_.reserve(records);
}

void Walk::make_room(std::size_t steps)
{
    const auto d = std::size_t(dimension_);
    const auto room = [](std::vector<double>& record, std::size_t more) {
        const std::size_t needed = record.size() + more;
        // The quarter keeps many small requests from each reallocating: a full record of capacity
        // 1000 asked for 10 more goes to 1250, not 1010.
        if (needed > record.capacity()) record.reserve(std::max(needed, record.capacity() + record.capacity() / 4));
    };
    room(trajectory_, steps * d);
    room(velocities_, steps);
    room(positions_, steps);
    room(msd_times_, steps);
    room(msd_values_, steps);
}
