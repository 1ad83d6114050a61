// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/kit/series_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Keeps a growing time series and draws it at a cost bound to the plot's width once records are
// dense. Each sync asks keeps_prefix whether the held records still begin the new ones, empties
// the line if not, and has take_in append the rest and extend the pyramid. draw then strokes all
// records as one polyline or folds them into a vertical span per pixel column. values_ and times_
// point at the line's own vectors or the caller's, so replaced borrowed records need a new sync
// before they are read.
SeriesLine::SeriesLine(QCPAxis* key_axis, QCPAxis* value_axis) : LinePlottable(key_axis, value_axis) {}

void SeriesLine::read_records_in_place()
{
    in_place_ = true;
    // Values copied so far are dropped, so the line stays empty until the next sync points it at
    // the caller's vectors.
    clear_data();
}

void SeriesLine::clear_data()
{
    own_values_.clear();
    own_times_.clear();
    count_ = 0;
    pyramid_.clear();
}

void SeriesLine::copy_data_from(const SeriesLine& other)
{
    in_place_ = false;
    own_values_.assign(other.values_->begin(), other.values_->begin() + long(other.count_));
    if (other.times_) own_times_.assign(other.times_->begin(), other.times_->begin() + long(other.count_));
    else own_times_.clear();
    // Pointing at the own copies, even when the other line borrows, keeps the snapshot independent
    // of the caller's vectors.
    values_ = &own_values_;
    times_ = other.times_ ? &own_times_ : nullptr;
    count_ = other.count_;
    first_value_ = other.first_value_;
    last_value_ = other.last_value_;
    first_time_ = other.first_time_;
    last_time_ = other.last_time_;
    pyramid_ = other.pyramid_;
    dt_ = other.dt_;
}

// Constant-time test of the two end records only: a change strictly between them goes unnoticed.
// An empty line is a prefix of anything, and a NaN at either end never compares equal, which
// forces a fresh start.
bool SeriesLine::keeps_prefix(const std::vector<double>* times, const std::vector<double>& values) const
{
    const std::size_t n = size();
    if (n == 0) return true;
    if (values.size() < n || (times != nullptr) != (times_ != nullptr)) return false;
    if (in_place_ && (&values != values_ || times != times_)) return false;
    if (values[0] != first_value_ || values[n - 1] != last_value_) return false;
    return !times || ((*times)[0] == first_time_ && (*times)[n - 1] == last_time_);
}

void SeriesLine::take_in(const std::vector<double>* times, const std::vector<double>& values)
{
    const std::size_t n = values.size();
    if (in_place_) {
        values_ = &values;
        times_ = times;
    } else {
        // count_ still holds the old size here, so only new records are appended: with 100 held
        // and 130 given, 100 to 129.
        own_values_.insert(own_values_.end(), values.begin() + long(count_), values.end());
        if (times) own_times_.insert(own_times_.end(), times->begin() + long(count_), times->begin() + long(n));
        values_ = &own_values_;
        times_ = times ? &own_times_ : nullptr;
    }
    pyramid_.extend(values_->data(), n);
    count_ = n;
    if (n > 0) {
        first_value_ = values[0];
        last_value_ = values[n - 1];
        first_time_ = times ? (*times)[0] : 0.0;
        last_time_ = times ? (*times)[n - 1] : 0.0;
    }
}

std::size_t SeriesLine::readable() const
{
    std::size_t n = std::min(count_, values_->size());
    if (times_) n = std::min(n, times_->size());
    return n;
}

void SeriesLine::sync_uniform(const std::vector<double>& values, double dt)
{
    if (!keeps_prefix(nullptr, values)) clear_data();
    // Uniform times are computed from dt_ on demand, so a new step re-times old records without
    // touching the pyramid, which covers values only.
    dt_ = dt;
    take_in(nullptr, values);
}

void SeriesLine::sync_timed(const std::vector<double>& times, const std::vector<double>& values)
{
    if (!keeps_prefix(&times, values)) clear_data();
    take_in(&times, values);
}

QCPRange SeriesLine::getKeyRange(bool& found, QCP::SignDomain) const
{
    found = size() > 0;
    // Times never decrease, so the end records bound them.
    return found ? QCPRange(time(0), time(size() - 1)) : QCPRange();
}

QCPRange SeriesLine::getValueRange(bool& found, QCP::SignDomain, const QCPRange&) const
{
    found = size() > 0;
    // Without this return, size() - 1 would wrap around on an empty line.
    if (!found) return {};
    const auto [lo, hi] = value_extremes();
    return {lo, hi};
}

std::size_t SeriesLine::first_at_or_after(double t, std::size_t from) const
{
    if (!times_) {
        // With a zero step every record sits at time 0, and dividing by it must be avoided.
        if (dt_ <= 0) return t <= 0 ? 0 : size();
        const double k = std::ceil(t / dt_);
        std::size_t i = k <= 0 ? 0 : std::min(size(), std::size_t(k));
        while (i > 0 && time(i - 1) >= t) --i;  // rounding of t / dt
        while (i < size() && time(i) < t) ++i;
        return i;
    }
    const std::vector<double>& times = *times_;
    const std::size_t n = size();
    std::size_t lo = from, step = 1, hi = from;
    // Probes at growing distances: from 10 it looks at 10, 11, 13, 17, 25. If 17 is the first at
    // or after t, lo is 14 and the binary search covers 14 to 16, returning 17 when none of those
    // qualifies.
    while (hi < n && times[hi] < t) {
        lo = hi + 1;
        hi += step;
        step *= 2;
    }
    hi = std::min(hi, n);
    return std::size_t(std::lower_bound(times.begin() + long(lo), times.begin() + long(hi), t) - times.begin());
}

void SeriesLine::draw(QCPPainter* painter)
{
    QCPAxis* xa = keyAxis();
    QCPAxis* ya = valueAxis();
    const std::size_t n = size();
    // Borrowed records that shrank without a sync are not drawn; the sync follows.
    if (!xa || !ya || n < 2 || readable() < n) return;
    const QRect area = xa->axisRect()->rect();
    if (area.isEmpty()) return;
    // Everything below is in the device pixels of the painter's target (twice the logical ones on
    // a screen scaled x2), so that the line is as sharp as the screen.
    const double ratio = raster_ratio(*painter);
    // The raster reaches past the plotting area by half the line's width, so that a line fitted
    // tightly to its data keeps its peaks whole (the frame is drawn over it).
    const int overhang = overhang_px(ratio);
    const int pad = int(std::lround(overhang * ratio));
    const QSize device_area = (QSizeF(area.size()) * ratio).toSize() + QSize(2 * pad, 2 * pad);
    DevicePlacement place = device_placement(ratio);
    place.x0 += pad;
    place.y0 += pad;

    raster_.reset(device_area, std::max(1.0, mPen.widthF() * ratio), mPen.color(), ratio);
    // The column path needs x to grow with time, so a reversed or flat key axis takes the polyline
    // whatever the count.
    if (n <= 2 * std::size_t(device_area.width()) || place.sx <= 0) {
        scratch_.clear();
        for (std::size_t k = 0; k < n; ++k) scratch_.push_back(place(time(k), value(k)));
        raster_.add_polyline(scratch_.data(), scratch_.size());
    } else {
        // Each pixel column gets the vertical extent of the line within it: its records' extremes
        // and the pieces of the joins to the neighbouring columns.
        const int width = device_area.width();
        // Inverted infinities mark an untouched column: the first extend sets both ends.
        spans_.assign(std::size_t(width),
                      {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
        const auto extend = [&](int c, double y) {
            if (c < 0 || c >= width) return;
            ThickLineRaster::ColumnSpan& s = spans_[std::size_t(c)];
            s.top = std::min(s.top, y);
            s.bottom = std::max(s.bottom, y);
        };
        // Pixel columns off the area to either side are gathered into -1 and width.
        const auto column_of = [&](double x) { return int(std::clamp(std::floor(x), -1.0, double(width))); };
        // Ends are clamped to the segment: from (2.5, 10) to (4.5, 30), column 2 gets 10 to 15,
        // column 3 gets 15 to 25 and column 4 gets 25 to 30.
        const auto join = [&](QPointF p, QPointF q) {  // p.x() <= q.x()
            const int c0 = column_of(p.x()), c1 = column_of(q.x());
            const double slope = q.x() > p.x() ? (q.y() - p.y()) / (q.x() - p.x()) : 0.0;
            for (int c = c0; c <= c1; ++c) {
                extend(c, p.y() + (std::clamp(double(c), p.x(), q.x()) - p.x()) * slope);
                extend(c, p.y() + (std::clamp(double(c + 1), p.x(), q.x()) - p.x()) * slope);
            }
        };
        // Column c holds the records whose pixel x lies in [c, c + 1).
        const auto time_at_pixel = [&](double x) { return place.x_lower + (x - place.x0) / place.sx; };
        std::size_t first = 0;
        QPointF previous;
        const int last_column = column_of(place(time(n - 1), 0).x());
        for (int c = column_of(place(time(0), 0).x()); c <= last_column && first < n; ++c) {
            // The last column takes all that remains, so rounding drops no record; max keeps end
            // from falling behind first, as the uniform search ignores its start.
            std::size_t end = c == last_column ? n : std::max(first, first_at_or_after(time_at_pixel(c + 1), first));
            // A column without records is filled later, by the join that crosses it.
            if (end == first) continue;
            const std::size_t last = end - 1;
            const QPointF a = place(time(first), value(first));
            if (first > 0) join(previous, a);
            extend(c, a.y());
            previous = a;
            if (last > first) {
                // The range includes last; joins between records of one column lie within these
                // extremes.
                const auto [lo, hi] = pyramid_.extremes(values_->data(), first, last);
                extend(c, place(0, lo).y());
                extend(c, place(0, hi).y());
                previous = place(time(last), value(last));
            }
            first = end;
        }
        raster_.add_column_spans(0, spans_.data(), spans_.size());
    }
    // Without the library's half-pixel shift of antialiased drawing: the raster is placed already.
    painter->setAntialiasing(false);
    // Moves back by the logical overhang, which matches the pad added to x0 and y0 in device
    // pixels.
    raster_.paint(*painter, QPointF(area.topLeft()) - QPointF(overhang, overhang));
}

int SeriesLine::overhang_px(double device_pixel_ratio) const
{
    const double half_width = 0.5 * std::max(1.0, mPen.widthF() * device_pixel_ratio);
    // One spare device pixel is added before rounding up: a pen 1.5 wide at ratio 2 gives (1.5 +
    // 1) / 2 = 1.25, so 2 logical pixels.
    return int(std::ceil((half_width + 1.0) / device_pixel_ratio));
}

QRect SeriesLine::clipRect() const
{
    const QCustomPlot* plot = parentPlot();
    const int pad = overhang_px(plot ? plot->devicePixelRatioF() : 1.0);
    // Clipping to the bare plotting area would cut off the overhang that draw paints.
    return QCPAbstractPlottable::clipRect().adjusted(-pad, -pad, pad, pad);
}
