#include "charts/path_plot.h"

#include <algorithm>

PathPlot::PathPlot(QCPAxis* key_axis, QCPAxis* value_axis) : QCPAbstractPlottable(key_axis, value_axis) {}

void PathPlot::read_records_in_place()
{
    in_place_ = true;
    clear_data();
}

void PathPlot::clear_data()
{
    own_.clear();
    count_ = 0;
    stale_ = true;
}

void PathPlot::extend_extents(std::size_t from)
{
    for (std::size_t k = from; k < count_; ++k) {
        const double px = x(k), py = y(k);
        if (k == 0) {
            x_extent_ = {px, px};
            y_extent_ = {py, py};
        } else {
            x_extent_ = {std::min(x_extent_.lo, px), std::max(x_extent_.hi, px)};
            y_extent_ = {std::min(y_extent_.lo, py), std::max(y_extent_.hi, py)};
        }
    }
}

void PathPlot::sync(const std::vector<double>& flat, int stride, int i, int j)
{
    const std::size_t records = stride > 0 ? flat.size() / std::size_t(stride) : 0;
    const auto at = [&](std::size_t k, int c) { return flat[k * std::size_t(stride) + std::size_t(c)]; };
    const std::size_t n = count_;
    const bool prefix = stride == stride_ && i == i_ && j == j_ && records >= n && (!in_place_ || &flat == source_) &&
                        (n == 0 || std::array<double, 4>{at(0, i), at(0, j), at(n - 1, i), at(n - 1, j)} == ends_);
    if (!prefix) {
        clear_data();
        stride_ = stride;
        i_ = i;
        j_ = j;
    }
    source_ = &flat;
    const std::size_t from = count_;
    if (in_place_) {
        store_ = &flat;
        store_stride_ = std::size_t(std::max(stride, 1));
        store_i_ = std::size_t(i);
        store_j_ = std::size_t(j);
    } else {
        if (own_.capacity() < 2 * records) own_.reserve(2 * (records + records / 4));
        for (std::size_t k = from; k < records; ++k) {
            own_.push_back(at(k, i));
            own_.push_back(at(k, j));
        }
    }
    count_ = records;
    extend_extents(from);
    if (count_ > 0) {
        ends_ = {x(0), y(0), x(count_ - 1), y(count_ - 1)};
    }
}

QCPRange PathPlot::getKeyRange(bool& found, QCP::SignDomain) const
{
    found = count_ > 0;
    return {x_extent_.lo, x_extent_.hi};
}

QCPRange PathPlot::getValueRange(bool& found, QCP::SignDomain, const QCPRange&) const
{
    found = count_ > 0;
    return {y_extent_.lo, y_extent_.hi};
}

void PathPlot::draw(QCPPainter* painter)
{
    QCPAxis* xa = keyAxis();
    QCPAxis* ya = valueAxis();
    if (!xa || !ya) return;
    // Borrowed records that shrank without a sync are not drawn; the sync follows.
    if (count_ > 0 && store_->size() < count_ * store_stride_) return;
    // The raster is in the device pixels of the painter's target (twice the logical ones on a
    // screen scaled x2), so that the path is as sharp as the screen.
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const Mapping mapping{xa->axisRect()->rect(), xa->range(), ya->range(), mPen, ratio};
    if (mapping.area.isEmpty()) return;
    if (stale_ || !(mapping == drawn_mapping_) || drawn_ > count_) {
        raster_.reset((QSizeF(mapping.area.size()) * ratio).toSize(), std::max(1.0, mPen.widthF() * ratio),
                      mPen.color(), ratio);
        drawn_mapping_ = mapping;
        drawn_ = 0;
        stale_ = false;
        if (count_ > 1) ++rebuilds_;
    }
    if (count_ > drawn_ && count_ > 1) {
        // Linear axes: pixel = origin + (v - lower) * scale, relative to the plotting area, in
        // device pixels. The library puts coordinate pixel k at the centre of pixel k (its own
        // lines and markers are drawn half a pixel on), and so does the raster.
        const double x0 = (xa->coordToPixel(mapping.x.lower) - mapping.area.left() + 0.5) * ratio;
        const double sx = (xa->coordToPixel(mapping.x.upper) - xa->coordToPixel(mapping.x.lower)) / mapping.x.size() * ratio;
        const double y0 = (ya->coordToPixel(mapping.y.lower) - mapping.area.top() + 0.5) * ratio;
        const double sy = (ya->coordToPixel(mapping.y.upper) - ya->coordToPixel(mapping.y.lower)) / mapping.y.size() * ratio;
        // In pieces that share their end points: a rebuild of a long walk needs no buffer as long
        // as the walk.
        constexpr std::size_t piece = 4096;
        for (std::size_t first = drawn_ == 0 ? 0 : drawn_ - 1; first + 1 < count_; first += piece) {
            const std::size_t end = std::min(count_, first + piece + 1);
            scratch_.resize(end - first);
            for (std::size_t k = first; k < end; ++k)
                scratch_[k - first] = QPointF(x0 + (x(k) - mapping.x.lower) * sx, y0 + (y(k) - mapping.y.lower) * sy);
            raster_.add_polyline(scratch_.data(), scratch_.size());
        }
    }
    drawn_ = count_;
    // Without the library's half-pixel shift of antialiased drawing: the raster is placed already.
    painter->setAntialiasing(false);
    raster_.paint(*painter, mapping.area.topLeft());
}

void PathPlot::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    painter->setPen(mPen);
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}
