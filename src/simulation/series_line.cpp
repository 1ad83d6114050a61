/*
 * Draws a time series at a cost bound to pixel columns once it holds many records. The sync
 * methods keep the stored copy when the new data merely extend it and append the rest, otherwise
 * they start over. draw finds each column's records with first_at_or_after, takes their extremes
 * from the pyramid, and passes the reduced polyline to the raster, which is redrawn whole each
 * time.
 */
#include "series_line.h"

#include <algorithm>
#include <cmath>

SeriesLine::SeriesLine(QCPAxis* key_axis, QCPAxis* value_axis) : QCPAbstractPlottable(key_axis, value_axis) {}

void SeriesLine::clear_data()
{
    values_.clear();
    times_.clear();
}

void SeriesLine::copy_data_from(const SeriesLine& other)
{
    values_ = other.values_;
    times_ = other.times_;
    dt_ = other.dt_;
}

// Tells whether the stored records can stay as the beginning of the new data. Only the first and
// last stored records are compared, so those between them are assumed unchanged. The time step is
// not compared, as sync_uniform replaces it anyway.
bool SeriesLine::keeps_prefix(const std::vector<double>* times, const std::vector<double>& values) const
{
    const std::size_t n = size();
    // Shorter data, or a switch between uniform and explicit times, rules out keeping anything; an
    // empty line fits either kind.
    if (values.size() < n || (times != nullptr) != !times_.empty()) return n == 0;
    if (n == 0) return true;
    if (values[0] != value(0) || values[n - 1] != value(n - 1)) return false;
    return !times || ((*times)[0] == times_[0] && (*times)[n - 1] == times_[n - 1]);
}

void SeriesLine::sync_uniform(const std::vector<double>& values, double dt)
{
    if (!keeps_prefix(nullptr, values)) clear_data();
    dt_ = dt;
    for (std::size_t k = size(); k < values.size(); ++k) values_.append(values[k]);
}

void SeriesLine::sync_timed(const std::vector<double>& times, const std::vector<double>& values)
{
    if (!keeps_prefix(&times, values)) clear_data();
    // `times` must be at least as long as `values`, since both are read at index k.
    for (std::size_t k = size(); k < values.size(); ++k) {
        times_.push_back(times[k]);
        values_.append(values[k]);
    }
}

QCPRange SeriesLine::getKeyRange(bool& found, QCP::SignDomain) const
{
    found = size() > 0;
    // The times do not decrease, so the first and last records bound the range without a search.
    return found ? QCPRange(time(0), time(size() - 1)) : QCPRange();
}

QCPRange SeriesLine::getValueRange(bool& found, QCP::SignDomain, const QCPRange&) const
{
    found = size() > 0;
    if (!found) return {};
    const auto [lo, hi] = value_extremes();
    return {lo, hi};
}

std::size_t SeriesLine::first_at_or_after(double t, std::size_t from) const
{
    if (times_.empty()) {
        // A zero step puts every record at time 0, so either all of them qualify or none; this
        // also avoids dividing by zero below.
        if (dt_ <= 0) return t <= 0 ? 0 : size();
        const double k = std::ceil(t / dt_);
        // With dt = 0.1 and t = 0.25 the ceiling of 2.5 gives record 3, at 0.3. This branch
        // ignores `from`, so the result can lie before it.
        std::size_t i = k <= 0 ? 0 : std::min(size(), std::size_t(k));
        while (i > 0 && time(i - 1) >= t) --i;  // rounding of t / dt
        while (i < size() && time(i) < t) ++i;
        return i;
    }
    // The steps double until a record at or after t is met: from 10 the probes are 10, 11, 13, 17.
    // Everything before lo is known to be earlier than t, so the binary search covers only the
    // last gap.
    std::size_t lo = from, step = 1, hi = from;
    while (hi < times_.size() && times_[hi] < t) {
        lo = hi + 1;
        hi += step;
        step *= 2;
    }
    hi = std::min(hi, times_.size());
    // The search stops short of hi; if all records before it are earlier than t, hi itself is the
    // answer, or size() when none qualifies.
    return std::size_t(std::lower_bound(times_.begin() + long(lo), times_.begin() + long(hi), t) - times_.begin());
}

void SeriesLine::draw(QCPPainter* painter)
{
    QCPAxis* xa = keyAxis();
    QCPAxis* ya = valueAxis();
    const std::size_t n = size();
    if (!xa || !ya || n < 2) return;
    const QRect area = xa->axisRect()->rect();
    if (area.isEmpty()) return;
    const QCPRange xr = xa->range(), yr = ya->range();
    const double x0 = xa->coordToPixel(xr.lower) - area.left();
    const double sx = (xa->coordToPixel(xr.upper) - xa->coordToPixel(xr.lower)) / xr.size();
    const double y0 = ya->coordToPixel(yr.lower) - area.top();
    const double sy = (ya->coordToPixel(yr.upper) - ya->coordToPixel(yr.lower)) / yr.size();
    const auto px = [&](double t, double v) { return QPointF(x0 + (t - xr.lower) * sx, y0 + (v - yr.lower) * sy); };

    scratch_.clear();
    // Few records are drawn one by one. A reversed key axis (sx <= 0) takes this way too, because
    // the column walk needs x to grow with time.
    if (n <= 2 * std::size_t(area.width()) || sx <= 0) {
        for (std::size_t k = 0; k < n; ++k) scratch_.push_back(px(time(k), value(k)));
    } else {
        // Column c holds the records whose pixel x lies in [c, c + 1).
        const auto time_at_pixel = [&](double x) { return xr.lower + (x - x0) / sx; };
        std::size_t first = 0;
        const int last_column = int(std::floor(px(time(n - 1), 0).x()));
        for (int c = int(std::floor(px(time(0), 0).x())); c <= last_column && first < n; ++c) {
            // The last column takes all remaining records, so rounding at its edge cannot drop the
            // end of the line. The max keeps `end` from falling behind `first`.
            std::size_t end = c == last_column ? n : std::max(first, first_at_or_after(time_at_pixel(c + 1), first));
            if (end == first) continue;
            const std::size_t last = end - 1;
            scratch_.push_back(px(time(first), value(first)));
            // A column with values 2, 5, 1, 3 gives four points: 2, then 1 and 5 at the column's
            // middle, then 3. A lone record needs just its own point.
            if (last > first) {
                const auto [lo, hi] = values_.extremes(first, last);
                const double cx = c + 0.5;
                scratch_.push_back(QPointF(cx, px(0, lo).y()));
                scratch_.push_back(QPointF(cx, px(0, hi).y()));
                scratch_.push_back(px(time(last), value(last)));
            }
            first = end;
        }
    }
    raster_.reset(area.size(), std::max(1.0, mPen.widthF()), mPen.color());
    raster_.add_polyline(scratch_.data(), scratch_.size());
    raster_.paint(*painter, area.topLeft());
}

void SeriesLine::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    painter->setPen(mPen);
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}
