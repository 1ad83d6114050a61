// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A plane path (the trajectory in 2D, the first two coordinates of a 3D walk, a projection of an
// 8D walk) as a QCustomPlot plottable that draws incrementally.
//
// It follows append-only records: by default it keeps its own copy of the projected coordinates;
// a path whose records are guaranteed to outlive it reads them in place (read_records_in_place),
// which saves their memory on long walks. It keeps a ThickLineRaster of the path:
// a redraw adds only the segments recorded since the last one. The raster is rebuilt from all
// records when the ranges, the plotting area, the pen or the data change otherwise (a reset, a
// new projection); limits move only when the walk reaches a new extreme, often early and rarely
// later.
//
// New ranges or a new plotting area are rebuilt progressively (ProgressiveRaster), so that no
// redraw of a long walk takes more than a frame: the old raster is shown stretched to the new
// ranges while the new one is built a slice per redraw. A new pen, screen resolution or data set
// is rebuilt at once.
#pragma once

#include "charts/kit/line_plottable.h"
#include "charts/kit/plot_limits.h"
#include "charts/trajectory/progressive_raster.h"

#include <array>
#include <vector>

class PathPlot : public LinePlottable {
    Q_OBJECT
public:
    PathPlot(QCPAxis* key_axis, QCPAxis* value_axis);

    // From now on the synced records are read in place instead of copied: they must outlive the
    // path and only grow between syncs (anything else is followed by a sync before a redraw).
    void read_records_in_place();

    // Follows the records `flat` (`stride` doubles each) projected on coordinates i and j: appends
    // what is new, or copies afresh when the copy is no longer a prefix of the records.
    void sync(const std::vector<double>& flat, int stride, int i, int j);
    void clear_data();

    std::size_t size() const { return count_; }
    QPointF point(std::size_t k) const { return {x(k), y(k)}; }
    // Extents of the copied points; meaningless while empty.
    Interval x_extent() const { return x_extent_; }
    Interval y_extent() const { return y_extent_; }

    // How many rebuilds of the raster from all points were begun (tests and benchmarks).
    long long rebuild_count() const { return path_raster_.rebuild_count(); }
    // Whether the last redraw showed a raster of other ranges stretched (a rebuild under way).
    bool shows_stretched() const { return path_raster_.shows_stretched(); }
    // The most records (>= 1) and milliseconds (> 0) one redraw spends on a rebuild; 4 ms and no
    // limit on records by default.
    void set_rebuild_slice(std::size_t records, double ms) { path_raster_.set_slice(records, ms); }
    // The path's raster in device pixels, as last drawn (tests).
    QSize raster_size() const { return path_raster_.raster_size(); }

    QCPRange getKeyRange(bool& found, QCP::SignDomain domain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& found, QCP::SignDomain domain = QCP::sdBoth,
                           const QCPRange& in_key_range = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;

private:
    double x(std::size_t k) const { return (*store_)[k * store_stride_ + store_i_]; }
    double y(std::size_t k) const { return (*store_)[k * store_stride_ + store_j_]; }
    void extend_extents(std::size_t from);

    bool in_place_ = false;
    std::vector<double> own_;  // x, y pairs while not read in place
    const std::vector<double>* store_ = &own_;
    std::size_t store_stride_ = 2, store_i_ = 0, store_j_ = 1;
    std::size_t count_ = 0;
    Interval x_extent_{0, 0}, y_extent_{0, 0};
    // What the last sync followed: records, projection and the last point, to recognise growth.
    const std::vector<double>* source_ = nullptr;
    int stride_ = 0, i_ = 0, j_ = 0;
    std::array<double, 4> ends_{};  // first x, y and last x, y

    // What places a record on the raster.
    struct PathMapping {
        QRect area;
        QCPRange x, y;
        QPen pen;
        double device_pixel_ratio = 1.0;
        DevicePlacement place;
        bool operator==(const PathMapping&) const = default;
    };
    void place_records(const PathMapping& mapping, std::size_t first, std::size_t end, QPointF* device) const;
    // Only ranges and area stretch: the same pen at the same resolution, finite non-zero scales.
    static std::optional<RasterStretch> stretch(const PathMapping& from, const PathMapping& to);

    ProgressiveRaster<PathMapping> path_raster_;
};
