/*
 * Runs one random walk and keeps its full record for plotting and fitting. step() draws a speed,
 * turns it into a displacement, moves the position, then appends to all the records and histograms
 * together. A setter either recounts a histogram from the kept records or, where old values no
 * longer fit the new setting, discards them. position_ must hold dimension_ values, which
 * set_dimension() keeps true by calling reset().
 */
#include "walk/walk.h"

#include "walk/displacement.h"
#include "walk/speed_sampler.h"

#include <algorithm>
#include <cmath>

int animation_delay_for_speed(double speed)
{
    // Caps the delay at 100 / 0.1 = 1000. Written as `speed >= slowest`, the test also sends zero,
    // negatives and NaN to the cap.
    constexpr double slowest = 0.1;  // the speed slider's minimum
    return int(100.0 / (speed >= slowest ? speed : slowest));
}

namespace {

// Appends `n` values, growing the capacity by a quarter instead of doubling, so that a long
// walk's records never reserve more than 1.25 times what they hold.
template <typename... Values>
void append(std::vector<double>& record, Values... values)
{
    constexpr std::size_t n = sizeof...(Values);
    // The fixed 64 gets an empty record started: the requested capacities run 0, 64, 144, 244.
    if (record.size() + n > record.capacity())
        record.reserve(record.capacity() + record.capacity() / 4 + 64);
    (record.push_back(values), ...);
}

}  // namespace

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
    dimension_ = dimension;
    reset();
}

void Walk::set_bin_count(int bin_count)
{
    bin_count_ = std::max(bin_count, 1);
    // Keeps the current speed range, which may come from a custom distribution, and changes only
    // the bins.
    speed_histogram_ = Histogram(speed_histogram_.lo(), speed_histogram_.hi(), bin_count_);
    speed_histogram_.recount(velocities_);
    position_histogram_ = Histogram(fixed_ranges_.position.min, fixed_ranges_.position.max, bin_count_);
    position_histogram_.recount(positions_);
}

void Walk::set_histogram_axis(char axis)
{
    histogram_axis_ = axis;
    // These are coordinates along the old axis. They are not rebuilt from trajectory_, so
    // positions_ can be shorter than velocities_ afterwards.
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
    // The bounds are copied, not computed, so exact comparison works and an unchanged range costs
    // no recount.
    if (lo == speed_histogram_.lo() && hi == speed_histogram_.hi()) return;
    speed_histogram_ = Histogram(lo, hi, bin_count_);
    speed_histogram_.recount(velocities_);
}

std::span<const double> Walk::trajectory(std::size_t i) const
{
    const auto d = std::size_t(dimension_);
    // No bounds check: `i` must be below the number of recorded steps. The view dangles once a
    // later step reallocates trajectory_.
    return {trajectory_.data() + i * d, d};
}

MovementMode Walk::effective_mode() const
{
    // The `::` is needed because the member hides the free function of the same name.
    return ::effective_mode(mode_, guessing_mode, current_secret_mode);
}

double Walk::generate_velocity(Rng& rng) const
{
    return ::generate_velocity(effective_mode(), sigma, custom_, rng);
}

void Walk::generate_displacement(double v, Rng& rng, std::vector<double>& out) const
{
    out.assign(std::size_t(dimension_), 0.0);
    ::generate_displacement(dimension_, v * dt_, rng, out);
}

void Walk::step(Rng& rng)
{
    const double v = generate_velocity(rng);
    generate_displacement(v, rng, displacement_);

    double distance2 = 0.0;
    for (std::size_t i = 0; i < position_.size(); ++i) {
        position_[i] += displacement_[i];
        distance2 += position_[i] * position_[i];
    }

    append(velocities_, v);
    speed_histogram_.add(v);

    if (trajectory_.size() + position_.size() > trajectory_.capacity())
        trajectory_.reserve(trajectory_.capacity() + trajectory_.capacity() / 4 + 64 * position_.size());
    trajectory_.insert(trajectory_.end(), position_.begin(), position_.end());

    // An axis the walk lacks falls back to x, so 'z' in a 2-D walk still indexes inside position_.
    std::size_t axis = 0;
    if (histogram_axis_ == 'y' && dimension_ >= 2) axis = 1;
    if (histogram_axis_ == 'z' && dimension_ >= 3) axis = 2;
    append(positions_, position_[axis]);
    position_histogram_.add(position_[axis]);

    // Tested before the append, so the size is this record's zero-based index: a limit of 2 lets
    // the third record in first.
    if (msd_times_.size() >= fit_first_record) msd_fit_.add(time_, distance2);
    append(msd_times_, time_);
    append(msd_values_, distance2);

    time_ += dt_;
    ++steps_;
}

void Walk::reset()
{
    running = false;
    time_ = 0.0;
    steps_ = 0;
    position_.assign(std::size_t(dimension_), 0.0);
    trajectory_.clear();
    velocities_.clear();
    positions_.clear();
    msd_times_.clear();
    msd_values_.clear();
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
