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
// New ranges or a new plotting area are rebuilt progressively, so that no redraw of a long walk
// takes more than a frame: each redraw adds a slice of the records (a few milliseconds' worth) to a
// second raster, and until it holds them all the old raster is shown stretched to the new ranges,
// with the records it lacks drawn over it in a raster of their own. Then the two are swapped. The finished
// raster is the one a rebuild at once would give. Redraws continue on their own, a frame apart,
// while a rebuild is under way. A new pen, screen resolution or data set is rebuilt at once.
#pragma once

#include "charts/line_plottable.h"
#include "charts/plot_limits.h"
#include "charts/thick_line_raster.h"

#include <QTimer>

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
    long long rebuild_count() const { return rebuilds_; }
    // Whether the last redraw showed a raster of other ranges stretched (a rebuild under way).
    bool shows_stretched() const { return stretched_; }
    // The most records (>= 1) and milliseconds (> 0) one redraw spends on a rebuild; 4 ms and no
    // limit on records by default.
    void set_rebuild_slice(std::size_t records, double ms);
    // The path's raster in device pixels, as last drawn (tests).
    QSize raster_size() const { return shown_.raster.size(); }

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

    struct Mapping {
        QRect area;
        QCPRange x, y;
        QPen pen;
        double device_pixel_ratio = 1.0;
        bool operator==(const Mapping&) const = default;
    };
    struct Layer {
        ThickLineRaster raster;
        Mapping mapping;
        DevicePlacement place;
        std::size_t drawn = 0;  // points already in the raster
    };
    // Empties `layer` for `mapping`.
    void begin(Layer& layer, const Mapping& mapping, const DevicePlacement& place);
    // Adds the next piece of segments to `layer`, at most up to point `end`.
    void extend(Layer& layer, std::size_t end);
    // Shows `shown_` stretched from its mapping to `mapping`, and the records it lacks over it.
    void paint_stretched(QCPPainter* painter, const Mapping& mapping, const DevicePlacement& place);

    Layer shown_;  // what the redraws show; its mapping is the current one unless a rebuild runs
    Layer next_;   // the rebuild for new ranges, while `building_`
    Layer recent_;  // while stretched: the records `shown_` lacks, at the current mapping
    std::size_t recent_base_ = std::size_t(-1);  // shown_.drawn when `recent_` began
    bool building_ = false;
    bool stretched_ = false;
    bool stale_ = true;
    long long rebuilds_ = 0;
    std::size_t slice_records_ = std::size_t(-1);
    double slice_ms_ = 4.0;
    QTimer continuation_;
    std::vector<QPointF> scratch_;
};
