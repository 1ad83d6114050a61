// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The walk: state, records, one step, and the statistics the charts read.
#pragma once

#include "walk/laws/custom_distribution.h"
#include "walk/particle/histogram.h"
#include "walk/particle/line_fit.h"
#include "walk/laws/movement_mode.h"
#include "walk/laws/random_source.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

struct FixedRange {
    double min;
    double max;
};

// Chart ranges that never change. Of the squared displacement's range only the lower end is
// fixed: its chart's upper end follows the data.
struct FixedRanges {
    FixedRange velocity{0.0, 5.0};
    FixedRange position{-10.0, 10.0};
    struct {
        double min = 0.0;
    } msd;
};

// Index of the first squared-displacement record that enters the fit.
inline constexpr std::size_t fit_first_record = 20;

// Records whose room a reset keeps (about 2.5 MB in 2D); a longer walk's records are freed.
inline constexpr std::size_t records_kept_on_reset = std::size_t(1) << 16;

class Walk {
public:
    Walk();

    // --- state read and written by the page -----------------------------------------------
    MovementMode mode() const { return mode_; }
    // Sets the mode; the speed histogram's range follows (0 to the last drawn speed in CUSTOM with
    // a drawing, else the fixed 0 to 5.0) and is recounted if it changed. Does not reset.
    void set_mode(MovementMode mode);

    int dimension() const { return dimension_; }
    // Sets the dimension (1, 2, 3 or 8). A change empties the walk at once (as reset() does), so
    // that records of different lengths never mix; values below 1 (the traits' 0 of CUSTOM) leave
    // the dimension as it was.
    void set_dimension(int dimension);

    double dt() const { return dt_; }
    void set_dt(double dt);
    // Decimals of the recorded times (sums of dt): the most that any dt used since the reset has
    // (fixed_decimals), so that a table writes 0.3, not 0.30000000000000004.
    int time_decimals() const { return time_decimals_; }

    double time() const { return time_; }
    long long steps() const { return steps_; }
    const std::vector<double>& position() const { return position_; }

    int bin_count() const { return bin_count_; }
    // 5..50 (values below 1 are taken as 1); recounts both histograms from the records.
    void set_bin_count(int bin_count);

    // The scale of every sampler and density; never changed.
    static constexpr double sigma = 1.0;
    const FixedRanges& fixed_ranges() const { return fixed_ranges_; }

    char histogram_axis() const { return histogram_axis_; }
    // 'x', 'y' or 'z'; empties `positions` (only) and its histogram.
    void set_histogram_axis(char axis);

    // Whether the speeds come from a hidden mode: follows the mode (the two guessing modes).
    bool guessing_mode() const { return is_guessing(mode_); }
    // The guessing game's hidden mode; it drives the walk only while guessing_mode().
    std::optional<MovementMode> current_secret_mode;

    // The drawn distribution (empty until the first save). Setting it re-ranges the speed
    // histogram when the mode is CUSTOM.
    const CustomDistribution& custom_distribution() const { return custom_; }
    void set_custom_distribution(CustomDistribution custom);

    // --- records (each grows by one entry per step; cleared by reset) ----------------------
    std::size_t record_count() const { return velocities_.size(); }
    // Position after step i, `dimension()` components.
    std::span<const double> trajectory(std::size_t i) const;
    // All trajectory records, flat, `dimension()` doubles per record.
    const std::vector<double>& trajectory_flat() const { return trajectory_; }
    const std::vector<double>& velocities() const { return velocities_; }
    const std::vector<double>& positions() const { return positions_; }
    // msd_data as two parallel lists: time before the step, squared distance after it.
    const std::vector<double>& msd_times() const { return msd_times_; }
    const std::vector<double>& msd_values() const { return msd_values_; }

    // --- statistics kept up to date per step -------------------------------------------------
    const Histogram& speed_histogram() const { return speed_histogram_; }
    const Histogram& position_histogram() const { return position_histogram_; }
    // Fit over the msd records from index fit_first_record on.
    const LineFit& msd_fit() const { return msd_fit_; }

    // --- operations --------------------------------------------------------------------------
    MovementMode effective_mode() const;
    double generate_velocity(Rng& rng) const;
    // Displacement of length v * dt in a uniformly random direction (zero vector for unknown
    // dimensions). Written into `out`, resized to dimension().
    void generate_displacement(double v, Rng& rng, std::vector<double>& out) const;

    // One step's record keeping: draw speed and displacement, move, append to every record and
    // statistic, advance time and steps.
    void step(Rng& rng);
    // `count` steps exactly as `count` calls of step() would make them: the same draws from `rng`,
    // records, statistics, time and step count.
    void advance(Rng& rng, std::size_t count);

    // Empties: time 0, steps 0, position zero of the current dimension, all records and statistics
    // empty, and no record's room beyond records_kept_on_reset. Keeps mode, dt, bins, axis, the
    // hidden mode and the drawing.
    void reset();

    // Capacity hint for long walks.
    void reserve(std::size_t records);
    // Room for `steps` further steps without a reallocation among them: every record grows at
    // once, to at least what they need and by at least a quarter (as the steps would grow it).
    void make_room(std::size_t steps);

private:
    void rerange_speed_histogram();
    template <int D>
    void advance_in(Rng& rng, std::size_t count);

    MovementMode mode_ = MovementMode::BROWNIAN_2D;
    int dimension_ = 2;
    double dt_ = 0.1;
    int time_decimals_ = 1;
    double time_ = 0.0;
    long long steps_ = 0;
    std::vector<double> position_;
    int bin_count_ = 50;
    FixedRanges fixed_ranges_;
    char histogram_axis_ = 'x';
    CustomDistribution custom_;

    std::vector<double> trajectory_;
    std::vector<double> velocities_;
    std::vector<double> positions_;
    std::vector<double> msd_times_;
    std::vector<double> msd_values_;

    Histogram speed_histogram_;
    Histogram position_histogram_;
    LineFit msd_fit_;
};
