#include "charts/path_plot.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace {

// Segments per call of the raster: a rebuild of a long walk needs no buffer as long as the walk,
// and a slice checks its time budget between pieces.
constexpr std::size_t piece = 4096;
// The most records a stretched picture's overlay takes in when it starts over; older ones wait for
// the rebuild.
constexpr std::size_t most_painted = 4096;
// A rebuild under way asks for the next redraw this long after the last one.
constexpr int frame_ms = 16;

}  // namespace

PathPlot::PathPlot(QCPAxis* key_axis, QCPAxis* value_axis) : LinePlottable(key_axis, value_axis)
{
    continuation_.setSingleShot(true);
    connect(&continuation_, &QTimer::timeout, this, [this] {
        if (parentPlot()) parentPlot()->replot(QCustomPlot::rpQueuedReplot);
    });
}

void PathPlot::set_rebuild_slice(std::size_t records, double ms)
{
    slice_records_ = std::max<std::size_t>(1, records);
    slice_ms_ = ms > 0 ? ms : 4.0;
}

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
    recent_base_ = std::size_t(-1);
    building_ = stretched_ = false;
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

void PathPlot::begin(Layer& layer, const Mapping& mapping, const DevicePlacement& place)
{
    const double ratio = mapping.device_pixel_ratio;
    layer.raster.reset((QSizeF(mapping.area.size()) * ratio).toSize(), std::max(1.0, mapping.pen.widthF() * ratio),
                       mapping.pen.color(), ratio);
    layer.mapping = mapping;
    layer.place = place;
    layer.drawn = 0;
    if (count_ > 1) ++rebuilds_;
}

void PathPlot::extend(Layer& layer, std::size_t end)
{
    const std::size_t first = layer.drawn == 0 ? 0 : layer.drawn - 1;
    end = std::min({end, count_, first + piece + 1});
    if (end <= layer.drawn) return;
    if (end > 1) {
        const DevicePlacement& place = layer.place;
        scratch_.resize(end - first);
        for (std::size_t k = first; k < end; ++k) scratch_[k - first] = place(x(k), y(k));
        layer.raster.add_polyline(scratch_.data(), scratch_.size());
    }
    layer.drawn = end;
}

void PathPlot::paint_stretched(QCPPainter* painter, const Mapping& mapping, const DevicePlacement& place)
{
    // Both placements are linear in the data: the old raster's pixel u lands at a + k * u.
    const DevicePlacement& old = shown_.place;
    const double kx = place.sx / old.sx, ky = place.sy / old.sy;
    const double ax = place.x0 + (old.x_lower - place.x_lower) * place.sx - old.x0 * kx;
    const double ay = place.y0 + (old.y_lower - place.y_lower) * place.sy - old.y0 * ky;
    const double ratio = mapping.device_pixel_ratio;
    const QPointF corner(mapping.area.topLeft());
    painter->setAntialiasing(false);
    shown_.raster.paint_scaled(*painter, corner + QPointF(ax, ay) / ratio, QPointF(kx, ky) / ratio);
    // The records the old raster lacks, in a raster of their own at the new placement that follows
    // them from frame to frame; no more than the newest most_painted when it starts over.
    const std::size_t from = std::max(shown_.drawn, count_ > most_painted ? count_ - most_painted : 0);
    if (!(recent_.mapping == mapping) || recent_base_ != shown_.drawn || recent_.drawn > count_) {
        const long long rebuilds = rebuilds_;
        begin(recent_, mapping, place);
        rebuilds_ = rebuilds;  // not a rebuild of the whole path
        recent_.drawn = from;
        recent_base_ = shown_.drawn;
    }
    while (recent_.drawn < count_) extend(recent_, count_);
    recent_.raster.paint(*painter, corner);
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
    const DevicePlacement place = device_placement(ratio);

    // Only ranges and area may be stretched to: the old raster must show the same records in the
    // same pen, and a placement of finite, non-zero scale.
    const bool stretchable = shown_.mapping.pen == mapping.pen &&
                             shown_.mapping.device_pixel_ratio == mapping.device_pixel_ratio &&
                             std::isfinite(place.sx * place.sy) && place.sx != 0 && place.sy != 0 &&
                             shown_.place.sx != 0 && shown_.place.sy != 0;
    if (stale_ || !stretchable || shown_.drawn > count_ || (building_ && next_.drawn > count_)) {
        building_ = false;
        stale_ = false;
        begin(shown_, mapping, place);
    } else if (shown_.mapping == mapping) {
        building_ = false;  // back at the shown raster's ranges: a rebuild would only replace it
    } else if (!building_) {
        begin(next_, mapping, place);
        building_ = true;
    }
    if (building_) {
        QElapsedTimer clock;
        clock.start();
        const std::size_t end = next_.drawn + std::min(slice_records_, count_ - next_.drawn);
        while (next_.drawn < end && clock.nsecsElapsed() < qint64(slice_ms_ * 1e6)) extend(next_, end);
        if (next_.drawn == count_) {
            std::swap(shown_, next_);
            building_ = false;
        }
    }
    stretched_ = !(shown_.mapping == mapping);
    if (stretched_) {
        paint_stretched(painter, mapping, place);
        continuation_.start(frame_ms);
        return;
    }
    while (shown_.drawn < count_) extend(shown_, count_);
    // Without the library's half-pixel shift of antialiased drawing: the raster is placed already.
    painter->setAntialiasing(false);
    shown_.raster.paint(*painter, mapping.area.topLeft());
}
