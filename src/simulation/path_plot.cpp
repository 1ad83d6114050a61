/*
 * Draws a path as a plottable that keeps its picture between redraws, so a growing path costs only
 * its new segments. sync copies two columns of a flat record array through append, which also
 * widens the extents reported as axis ranges. draw adds the points past drawn_ to the raster, and
 * starts it afresh when the data were cleared or the mapping to pixels changed.
 */
#include "path_plot.h"

#include <algorithm>

PathPlot::PathPlot(QCPAxis* key_axis, QCPAxis* value_axis) : QCPAbstractPlottable(key_axis, value_axis) {}

void PathPlot::clear_data()
{
    xs_.clear();
    ys_.clear();
    // Forces a rebuild: draw's count check alone would miss a new path at least as long as the old
    // one and would join it to the old picture.
    stale_ = true;
}

void PathPlot::append(double x, double y)
{
    // The first point sets both extents outright, because clear_data leaves the old ones in place.
    if (xs_.empty()) {
        x_extent_ = {x, x};
        y_extent_ = {y, y};
    } else {
        x_extent_ = {std::min(x_extent_.lo, x), std::max(x_extent_.hi, x)};
        y_extent_ = {std::min(y_extent_.lo, y), std::max(y_extent_.hi, y)};
    }
    xs_.push_back(x);
    ys_.push_back(y);
}

// Takes columns i and j of records that are stride values long. With stride 3 and 12 values there
// are 4 records; for i = 0 and j = 2, record 1 gives flat[3] and flat[5]. A stride of zero or less
// counts as no records.
void PathPlot::sync(const std::vector<double>& flat, int stride, int i, int j)
{
    const std::size_t records = stride > 0 ? flat.size() / std::size_t(stride) : 0;
    const auto at = [&](std::size_t k, int c) { return flat[k * std::size_t(stride) + std::size_t(c)]; };
    const std::size_t n = xs_.size();
    // Only the first and last kept records are compared, which costs the same at any length.
    // Callers must therefore leave the records between them unchanged while the ends match.
    const bool prefix = stride == stride_ && i == i_ && j == j_ && records >= n &&
                        (n == 0 || (at(0, i) == xs_[0] && at(0, j) == ys_[0] && at(n - 1, i) == xs_[n - 1] &&
                                    at(n - 1, j) == ys_[n - 1]));
    if (!prefix) {
        clear_data();
        stride_ = stride;
        i_ = i;
        j_ = j;
    }
    if (xs_.capacity() < records) {
        // Reserves a quarter more than needed (1250 places for 1000 records), so that frequent
        // small additions do not reallocate each time.
        xs_.reserve(records + records / 4);
        ys_.reserve(records + records / 4);
    }
    for (std::size_t k = xs_.size(); k < records; ++k) append(at(k, i), at(k, j));
}

QCPRange PathPlot::getKeyRange(bool& found, QCP::SignDomain) const
{
    found = !xs_.empty();
    return {x_extent_.lo, x_extent_.hi};
}

QCPRange PathPlot::getValueRange(bool& found, QCP::SignDomain, const QCPRange&) const
{
    found = !ys_.empty();
    return {y_extent_.lo, y_extent_.hi};
}

void PathPlot::draw(QCPPainter* painter)
{
    QCPAxis* xa = keyAxis();
    QCPAxis* ya = valueAxis();
    if (!xa || !ya) return;
    const Mapping mapping{xa->axisRect()->rect(), xa->range(), ya->range(), mPen};
    if (mapping.area.isEmpty()) return;
    // The mapping holds the plotting area, both axis ranges and the pen, so a change to any of
    // them makes the pixels already drawn useless.
    if (stale_ || !(mapping == drawn_mapping_) || drawn_ > xs_.size()) {
        raster_.reset(mapping.area.size(), std::max(1.0, mPen.widthF()), mPen.color());
        drawn_mapping_ = mapping;
        drawn_ = 0;
        stale_ = false;
        if (xs_.size() > 1) ++rebuilds_;
    }
    if (xs_.size() > drawn_ && xs_.size() > 1) {
        // Linear axes: pixel = origin + (v - lower) * scale, relative to the plotting area.
        const double x0 = xa->coordToPixel(mapping.x.lower) - mapping.area.left();
        const double sx = (xa->coordToPixel(mapping.x.upper) - xa->coordToPixel(mapping.x.lower)) / mapping.x.size();
        const double y0 = ya->coordToPixel(mapping.y.lower) - mapping.area.top();
        const double sy = (ya->coordToPixel(mapping.y.upper) - ya->coordToPixel(mapping.y.lower)) / mapping.y.size();
        // Starts at the last point already drawn so that the new segment joins the old line: with
        // drawn_ = 10 the points from index 9 on are passed.
        const std::size_t first = drawn_ == 0 ? 0 : drawn_ - 1;
        scratch_.resize(xs_.size() - first);
        for (std::size_t k = first; k < xs_.size(); ++k)
            scratch_[k - first] = QPointF(x0 + (xs_[k] - mapping.x.lower) * sx, y0 + (ys_[k] - mapping.y.lower) * sy);
        raster_.add_polyline(scratch_.data(), scratch_.size());
    }
    drawn_ = xs_.size();
    raster_.paint(*painter, mapping.area.topLeft());
}

void PathPlot::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    painter->setPen(mPen);
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}
