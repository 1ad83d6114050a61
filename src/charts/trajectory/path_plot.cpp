// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/trajectory/path_plot.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

PathPlot::PathPlot(QCPAxis* key_axis, QCPAxis* value_axis)
    : LinePlottable(key_axis, value_axis),
      path_raster_([this](const PathMapping& mapping, std::size_t first, std::size_t end,
                          QPointF* device) { place_records(mapping, first, end, device); },
                   &PathPlot::stretch,
                   [this] {
                       if (parentPlot()) parentPlot()->replot(QCustomPlot::rpQueuedReplot);
                   })
{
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
    path_raster_.discard();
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

void PathPlot::place_records(const PathMapping& mapping, std::size_t first, std::size_t end, QPointF* device) const
{
    const DevicePlacement& place = mapping.place;
    for (std::size_t k = first; k < end; ++k) device[k - first] = place(x(k), y(k));
}

std::optional<RasterStretch> PathPlot::stretch(const PathMapping& from, const PathMapping& to)
{
    const DevicePlacement &old = from.place, &now = to.place;
    if (!(from.pen == to.pen) || from.device_pixel_ratio != to.device_pixel_ratio || !std::isfinite(now.sx * now.sy) ||
        now.sx == 0 || now.sy == 0 || old.sx == 0 || old.sy == 0)
        return std::nullopt;
    // Both placements are linear in the data: the old raster's pixel u lands at a + k * u.
    const double kx = now.sx / old.sx, ky = now.sy / old.sy;
    const double ax = now.x0 + (old.x_lower - now.x_lower) * now.sx - old.x0 * kx;
    const double ay = now.y0 + (old.y_lower - now.y_lower) * now.sy - old.y0 * ky;
    const double ratio = to.device_pixel_ratio;
    return RasterStretch{QPointF(to.area.topLeft()) + QPointF(ax, ay) / ratio, QPointF(kx, ky) / ratio};
}

void PathPlot::draw(QCPPainter* painter)
{
    // The rebuild's slice gets what is left of its budget after this redraw's own work.
    QElapsedTimer clock;
    clock.start();
    QCPAxis* xa = keyAxis();
    QCPAxis* ya = valueAxis();
    if (!xa || !ya) return;
    // Borrowed records that shrank without a sync are not drawn; the sync follows.
    if (count_ > 0 && store_->size() < count_ * store_stride_) return;
    // The raster is in the device pixels of the painter's target (twice the logical ones on a
    // screen scaled x2), so that the path is as sharp as the screen.
    const double ratio = raster_ratio(*painter);
    const PathMapping mapping{xa->axisRect()->rect(), xa->range(), ya->range(), mPen, ratio, device_placement(ratio)};
    if (mapping.area.isEmpty()) return;
    const RasterFormat format{(QSizeF(mapping.area.size()) * ratio).toSize(), std::max(1.0, mPen.widthF() * ratio),
                              mPen.color(), ratio, mapping.area.topLeft()};
    // Without the library's half-pixel shift of antialiased drawing: the raster is placed already.
    painter->setAntialiasing(false);
    path_raster_.paint(*painter, mapping, format, count_, clock);
}
