// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A path's ThickLineRaster that follows growing records and new mappings without a long paint: the
// raster of the plane path and of the 3D view.
//
// A mapping is whatever places a record on the raster (ranges, plotting area, pen, view, size,
// device pixel ratio); its owner compares mappings, places records under one, and says whether the
// picture of one can be stretched onto another by a scale and a shift. Three layers:
// - shown: the raster the paints show; a paint under its own mapping only adds the new records.
// - next: under a new mapping that the shown one stretches to (new limits), the rebuild for it. Each
//   paint adds a slice of the records to it, and meanwhile the shown raster is drawn stretched.
//   Once it holds every record it becomes the shown raster. If the mapping moves again meanwhile,
//   the rebuild goes on and the next one starts after it.
// - recent: while the picture is stretched, every record the shown raster lacks, under the current
//   mapping, drawn over the stretched picture; it follows them from paint to paint and starts over
//   from the shown raster's end when the mapping or the shown raster changes. Its cost is that of
//   the records added since the shown raster was drawn: a few per step, or once all that a
//   fast-forward added.
// A mapping the shown one does not stretch to, records that changed otherwise than by growing
// (discard) or that shrank under a layer are rebuilt at once; the overlay then starts afresh.
//
// Slice budget: a paint spends on the rebuild what is left of the slice's milliseconds after the
// paint's own work so far (the owner's clock, started when its paint began), never less than a
// fifth of them, and no more than the slice's records. While the picture is stretched a single-shot
// timer asks the owner for another paint 16 ms after each one, so that a rebuild completes even if
// nothing else redraws.
//
// The raster finished progressively equals the one a rebuild at once gives, as a ThickLineRaster
// grown piece by piece equals one drawn at once.
#pragma once

#include "charts/trajectory/thick_line_raster.h"

#include <QColor>
#include <QPointF>
#include <QSize>
#include <QTimer>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QElapsedTimer;
class QPainter;

// The raster for the current mapping: its size and line width in device pixels, the line's colour
// with alpha, the device pixel ratio (device pixels per logical pixel, > 0), and where its top-left
// corner goes in the painter's logical coordinates.
struct RasterFormat {
    QSize size;
    double width_px = 1.0;
    QColor colour;
    double device_pixel_ratio = 1.0;
    QPointF corner;
};

// Where a raster drawn under an earlier mapping goes under the current one: its device pixel
// (u, v) at origin + (u * scale.x, v * scale.y) in the painter's logical coordinates; scales > 0.
struct RasterStretch {
    QPointF origin, scale;
};

// The machinery that does not depend on the mapping's type: layers, budget, counters and timer.
// Each layer refers to one of three slots where the typed part keeps its mapping.
class ProgressiveRasterBase {
public:
    ProgressiveRasterBase(const ProgressiveRasterBase&) = delete;
    ProgressiveRasterBase& operator=(const ProgressiveRasterBase&) = delete;

    // The records changed otherwise than by growing (a reset, a new projection): the next paint
    // rebuilds at once.
    void discard();
    // How many rebuilds from all records (of two records or more) were begun.
    long long rebuild_count() const { return rebuilds_; }
    // Whether the last paint showed a raster of another mapping stretched (a rebuild under way).
    bool shows_stretched() const { return stretched_; }
    // The most records (>= 1) and milliseconds (> 0; else 4) one paint spends on a rebuild; 4 ms and
    // no limit on records by default.
    void set_slice(std::size_t records, double ms);
    // The shown raster in device pixels, as last painted.
    QSize raster_size() const { return shown_.raster.size(); }

protected:
    explicit ProgressiveRasterBase(std::function<void()> request_redraw);
    ~ProgressiveRasterBase() = default;

    // Paints records [0, count) under the current mapping (set by the typed part) in `format`;
    // `clock` was started when the owner's paint began.
    void paint_records(QPainter& painter, const RasterFormat& format, std::size_t count, const QElapsedTimer& clock);

    // The typed part: the mapping kept in `slot` against the current one.
    virtual bool is_current(int slot) const = 0;
    virtual void keep_current(int slot) = 0;
    // How the raster drawn under `slot`'s mapping stretches onto the current mapping; none: it must
    // be rebuilt at once.
    virtual std::optional<RasterStretch> stretch_from(int slot) const = 0;
    // Device points of records [first, end) under `slot`'s mapping, relative to the raster's corner.
    virtual void place(int slot, std::size_t first, std::size_t end, QPointF* device) const = 0;

private:
    struct Layer {
        ThickLineRaster raster;
        std::size_t drawn = 0;  // records already in the raster
        int slot;               // where its mapping is kept
    };
    // Empties `layer` for the current mapping; a whole rebuild is counted.
    void begin(Layer& layer, const RasterFormat& format, std::size_t count, bool whole);
    // The shown raster rebuilt at once: nothing left of a rebuild or an overlay.
    void start_over(const RasterFormat& format, std::size_t count);
    // Adds the next piece of segments to `layer`, at most up to record `end`.
    void extend(Layer& layer, std::size_t end, std::size_t count);
    // Extends `next_` by one slice; whether it holds every record.
    bool add_slice(std::size_t count, const QElapsedTimer& clock);
    void paint_stretched(QPainter& painter, const RasterStretch& stretch, const RasterFormat& format,
                         std::size_t count);

    Layer shown_{{}, 0, 0};
    Layer next_{{}, 0, 1};                       // while `building_`
    Layer recent_{{}, 0, 2};                     // while `stretched_`
    std::size_t recent_base_ = std::size_t(-1);  // shown_.drawn when `recent_` began
    bool building_ = false;
    bool stretched_ = false;
    bool stale_ = true;
    long long rebuilds_ = 0;
    std::size_t slice_records_ = std::size_t(-1);
    double slice_ms_ = 4.0;
    std::function<void()> request_redraw_;
    QTimer frame_;
    std::vector<QPointF> scratch_;
};

// The progressive raster of an owner whose mappings are `Mapping`s (equality comparable, default
// constructible). The owner supplies:
// - place(mapping, first, end, device): device points of records [first, end) under `mapping`,
//   relative to the raster's top-left corner; called a piece of up to 4097 records at a time;
// - stretch(from, to): where a raster drawn under `from` goes under `to`, or none if `to` must be
//   rebuilt at once; for any mappings a, b, c where a stretches to b and to c, b stretches to c;
// - request_redraw(): schedules a paint of the owner, which calls paint() again.
template <typename Mapping>
class ProgressiveRaster final : public ProgressiveRasterBase {
public:
    using Place = std::function<void(const Mapping& mapping, std::size_t first, std::size_t end, QPointF* device)>;
    using Stretch = std::function<std::optional<RasterStretch>(const Mapping& from, const Mapping& to)>;

    ProgressiveRaster(Place place, Stretch stretch, std::function<void()> request_redraw)
        : ProgressiveRasterBase(std::move(request_redraw)), place_(std::move(place)), stretch_(std::move(stretch))
    {
    }

    // Paints records [0, count) under `mapping`, whose raster is `format`; `clock` was started
    // when the owner's paint began.
    void paint(QPainter& painter, const Mapping& mapping, const RasterFormat& format, std::size_t count,
               const QElapsedTimer& clock)
    {
        current_ = &mapping;
        paint_records(painter, format, count, clock);
        current_ = nullptr;
    }

private:
    bool is_current(int slot) const override { return mappings_[std::size_t(slot)] == *current_; }
    void keep_current(int slot) override { mappings_[std::size_t(slot)] = *current_; }
    std::optional<RasterStretch> stretch_from(int slot) const override
    {
        return stretch_(mappings_[std::size_t(slot)], *current_);
    }
    void place(int slot, std::size_t first, std::size_t end, QPointF* device) const override
    {
        place_(mappings_[std::size_t(slot)], first, end, device);
    }

    Place place_;
    Stretch stretch_;
    std::array<Mapping, 3> mappings_{};
    const Mapping* current_ = nullptr;  // during paint()
};
