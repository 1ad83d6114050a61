// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A time series (the 1D trajectory, the squared displacement) as a QCustomPlot plottable whose
// redraw costs O(pixels), not O(records).
//
// It follows append-only records: by default it keeps its own copy of them; a line whose records
// are guaranteed to outlive it reads them in place (read_records_in_place), which saves their
// memory on long walks. A MinMaxPyramid over the values answers column extremes. Where there are
// more records than twice the plotting area's width, each pixel column is drawn as the vertical
// extent of the line within it (its records' minimum and maximum and the joins to the neighbouring
// columns): at pixel resolution the same picture as the line through all records, written straight
// into the raster. The line is drawn with a ThickLineRaster, so wide and translucent pens cost the
// same as thin ones.
#pragma once

#include "charts/kit/line_plottable.h"
#include "charts/trajectory/minmax_pyramid.h"
#include "charts/trajectory/thick_line_raster.h"

#include <span>
#include <vector>

class SeriesLine : public LinePlottable {
    Q_OBJECT
public:
    SeriesLine(QCPAxis* key_axis, QCPAxis* value_axis);

    // From now on the synced vectors are read in place instead of copied: they must outlive the
    // line and only grow between syncs (anything else is followed by a sync before a redraw).
    void read_records_in_place();

    // Record k at time k * dt (the current time step re-times every record).
    void sync_uniform(const std::vector<double>& values, double dt);
    // Records at the given non-decreasing times.
    void sync_timed(const std::vector<double>& times, const std::vector<double>& values);
    void clear_data();
    // A deep copy of another line's records (a snapshot that shares nothing).
    void copy_data_from(const SeriesLine& other);

    std::size_t size() const { return count_; }
    double time(std::size_t k) const { return times_ ? (*times_)[k] : double(k) * dt_; }
    double value(std::size_t k) const { return (*values_)[k]; }
    // The records as synced, for reading all at once: the times are empty for uniform times.
    std::span<const double> values() const { return {values_->data(), readable()}; }
    std::span<const double> times() const
    {
        return times_ ? std::span<const double>(times_->data(), readable()) : std::span<const double>();
    }
    // {min, max} of all values; size() > 0.
    std::pair<double, double> value_extremes() const { return pyramid_.extremes(values_->data(), 0, size() - 1); }
    // The line's raster in device pixels, as last drawn (tests).
    QSize raster_size() const { return raster_.size(); }

    QCPRange getKeyRange(bool& found, QCP::SignDomain domain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& found, QCP::SignDomain domain = QCP::sdBoth,
                           const QCPRange& in_key_range = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    // The plotting area widened by the line's overhang: a tightly fitted line's peaks are whole.
    QRect clipRect() const override;

private:
    // Logical pixels the raster reaches past the plotting area on each side: half the line's width.
    int overhang_px(double device_pixel_ratio) const;
    bool keeps_prefix(const std::vector<double>* times, const std::vector<double>& values) const;
    // Takes in the records from size() on and remembers the ends that the next sync checks.
    void take_in(const std::vector<double>* times, const std::vector<double>& values);
    // Records a redraw may read: fewer than size() only if borrowed records shrank without a sync.
    std::size_t readable() const;
    // The first record from `from` on whose time is at least t: arithmetic for uniform times,
    // else a galloping search from `from`, which stays near memory already read as columns advance.
    std::size_t first_at_or_after(double t, std::size_t from) const;

    bool in_place_ = false;
    std::vector<double> own_values_, own_times_;
    const std::vector<double>* values_ = &own_values_;
    const std::vector<double>* times_ = nullptr;  // null: uniform times k * dt_
    std::size_t count_ = 0;
    // The first and last record of the last sync, to recognise records that only grew.
    double first_value_ = 0, last_value_ = 0, first_time_ = 0, last_time_ = 0;
    MinMaxPyramid pyramid_;
    double dt_ = 1.0;
    ThickLineRaster raster_;
    std::vector<QPointF> scratch_;
    std::vector<ThickLineRaster::ColumnSpan> spans_;
};
