// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The three-dimensional trajectory chart: an orthographic view of the cube window drawn with
// QPainter (no OpenGL). Three back panes with grid, ticks and tick labels on the three axes, the
// axis labels "X", "Y", "Z", the path and a red end point. Dragging with the left mouse button
// rotates the view (elevation and azimuth in degrees); the view survives redraws and resets.
//
// The path is kept in a ThickLineRaster that only gets the new segments; it is rebuilt when the
// cube, the view or the widget's size changes. The panes, grid and ticks are cached the same way.
// A new cube (the walk reached a new extreme) only scales and shifts the picture, so it is rebuilt
// progressively (ProgressiveRaster): the old raster is shown scaled to the new cube while the new
// one is built a slice per paint. A new view or size is rebuilt at once.
#pragma once

#include "charts/kit/plot_limits.h"
#include "charts/kit/point_scale.h"
#include "charts/trajectory/progressive_raster.h"
#include "charts/trajectory/thick_line_raster.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <vector>

class Walk;

class SpaceView : public QWidget, public PointScale {
    Q_OBJECT
public:
    // `dpi`: the figure's resolution, used for every point size.
    explicit SpaceView(double dpi, QWidget* parent = nullptr);

    // Follows the walk's records (coordinates 0, 1, 2) and schedules a repaint.
    void update_view(const Walk& walk);

    static constexpr double default_elevation = 30.0;
    static constexpr double default_azimuth = -60.0;
    double elevation() const { return elevation_; }
    double azimuth() const { return azimuth_; }
    void set_view(double elevation, double azimuth);
    // Texts display_scale().text times larger, the path and its end point display_scale().line
    // times wider; the path's raster is rebuilt at the next paint. Follows the projector mode.
    void set_display_scale(DisplayScale scale) override;

    // The cube window: −10..10 on every axis while empty.
    const std::array<Interval, 3>& limits() const { return limits_; }
    std::size_t point_count() const { return xyz_[0].size(); }
    bool shows_axis_labels() const { return point_count() > 0; }
    QString title() const;
    // Widget pixel of a data point under the current view and size.
    QPointF project(const std::array<double, 3>& point) const;
    // The cached backdrop and path raster in device pixels, as last painted (tests).
    QSize backdrop_size() const { return backdrop_.size(); }
    QSize raster_size() const { return path_raster_.raster_size(); }
    // How many rebuilds of the path's raster from all records were begun (tests and benchmarks).
    long long rebuild_count() const { return path_raster_.rebuild_count(); }
    // Whether the last paint showed the path of another cube scaled (a rebuild under way).
    bool shows_stretched() const { return path_raster_.shows_stretched(); }
    // The most records (>= 1) and milliseconds (> 0) one paint spends on a rebuild; 4 ms and no
    // limit on records by default.
    void set_rebuild_slice(std::size_t records, double ms) { path_raster_.set_slice(records, ms); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync(const std::vector<double>& flat, int stride);
    void update_geometry();
    // The backdrop in two parts: the cube's three back panes, which depend only on the view and the
    // size; and the title, ticks and labels, with the grid lines on the panes returned in `grid`
    // (logical pixels) instead of drawn.
    enum class BackdropPart { PANES, AXES };
    void paint_backdrop(QPainter& p, BackdropPart part, std::vector<QLineF>& grid) const;
    // project() with the view's trigonometry computed once.
    struct Projector {
        double sin_a, cos_a, sin_e, cos_e;
        std::array<double, 3> centre, size;
        QPointF screen_centre;
        double scale;
        QPointF operator()(const std::array<double, 3>& point) const;
    };
    Projector projector() const { return projector(limits_, elevation_, azimuth_); }
    Projector projector(const std::array<Interval, 3>& limits, double elevation, double azimuth) const;

    std::array<std::vector<double>, 3> xyz_;
    std::array<Interval, 3> extents_{};
    std::array<Interval, 3> limits_;
    int stride_ = 0;

    double elevation_ = default_elevation;
    double azimuth_ = default_azimuth;
    QPointF last_mouse_;

    // Geometry of the current paint: box centre on screen and pixels per box unit.
    QPointF centre_;
    double scale_ = 1.0;

    struct Signature {
        std::array<Interval, 3> limits;
        double elevation, azimuth;
        QSize size;
        double device_pixel_ratio;
        bool labelled;
        double text_scale;
        bool operator==(const Signature&) const = default;
    };
    Signature backdrop_signature_{};
    QImage backdrop_;
    Signature panes_signature_{};  // without limits
    QImage panes_;
    ThickLineRaster grid_;

    // What places a record on the path's raster.
    struct PathMapping {
        std::array<Interval, 3> limits;
        double elevation, azimuth;
        QSize size;
        double device_pixel_ratio;
        bool operator==(const PathMapping&) const = default;
    };
    void place_records(const PathMapping& mapping, std::size_t first, std::size_t end, QPointF* device) const;
    // Only a new cube of equal sides, as before, under the same view and size: a uniform scale and
    // a shift.
    std::optional<RasterStretch> stretch(const PathMapping& from, const PathMapping& to) const;

    ProgressiveRaster<PathMapping> path_raster_;
};
