// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/trajectory/progressive_raster.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// Segments per call of the raster: a rebuild of a long walk needs no buffer as long as the walk,
// and a slice checks its time budget between pieces.
constexpr std::size_t piece = 4096;
// A stretched picture asks for the next paint this long after the last one.
constexpr int frame_ms = 16;
constexpr double default_slice_ms = 4.0;

}  // namespace

ProgressiveRasterBase::ProgressiveRasterBase(std::function<void()> request_redraw)
    : request_redraw_(std::move(request_redraw))
{
    frame_.setSingleShot(true);
    QObject::connect(&frame_, &QTimer::timeout, &frame_, [this] { request_redraw_(); });
}

void ProgressiveRasterBase::set_slice(std::size_t records, double ms)
{
    slice_records_ = std::max<std::size_t>(1, records);
    slice_ms_ = ms > 0 ? ms : default_slice_ms;
}

void ProgressiveRasterBase::discard()
{
    stale_ = true;
    recent_base_ = std::size_t(-1);
    building_ = stretched_ = false;
}

void ProgressiveRasterBase::begin(Layer& layer, const RasterFormat& format, std::size_t count, bool whole)
{
    layer.raster.reset(format.size, format.width_px, format.colour, format.device_pixel_ratio);
    keep_current(layer.slot);
    layer.drawn = 0;
    if (whole && count > 1) ++rebuilds_;
}

void ProgressiveRasterBase::start_over(const RasterFormat& format, std::size_t count)
{
    begin(shown_, format, count, true);
    stale_ = building_ = false;
    recent_base_ = std::size_t(-1);
}

void ProgressiveRasterBase::extend(Layer& layer, std::size_t end, std::size_t count)
{
    const std::size_t first = layer.drawn == 0 ? 0 : layer.drawn - 1;
    end = std::min({end, count, first + piece + 1});
    if (end <= layer.drawn) return;
    if (end > 1) {
        scratch_.resize(end - first);
        place(layer.slot, first, end, scratch_.data());
        layer.raster.add_polyline(scratch_.data(), scratch_.size());
    }
    layer.drawn = end;
}

bool ProgressiveRasterBase::add_slice(std::size_t count, const QElapsedTimer& clock)
{
    // New limits cost the owner's paint some milliseconds of its own (axes, backdrop): the slice
    // takes what is left of its budget, but no less than a fifth of it, so that a rebuild always
    // progresses.
    const qint64 budget = qint64(slice_ms_ * 1e6);
    const qint64 until = std::max(clock.nsecsElapsed(), budget - budget / 5) + budget / 5;
    const std::size_t end = next_.drawn + std::min(slice_records_, count - next_.drawn);
    while (next_.drawn < end && clock.nsecsElapsed() < until) extend(next_, end, count);
    return next_.drawn == count;
}

void ProgressiveRasterBase::paint_stretched(QPainter& painter, const RasterStretch& stretch, const RasterFormat& format,
                                            std::size_t count)
{
    shown_.raster.paint_scaled(painter, stretch.origin, stretch.scale);
    if (!is_current(recent_.slot) || recent_base_ != shown_.drawn || recent_.drawn > count) {
        begin(recent_, format, count, false);
        // Every record the shown raster lacks, however many (a fast-forward adds up to a million at
        // once): a picture that left some out would show the particle jump.
        recent_.drawn = shown_.drawn;
        recent_base_ = shown_.drawn;
    }
    while (recent_.drawn < count) extend(recent_, count, count);
    recent_.raster.paint(painter, format.corner);
}

void ProgressiveRasterBase::paint_records(QPainter& painter, const RasterFormat& format, std::size_t count,
                                          const QElapsedTimer& clock)
{
    if (stale_ || shown_.drawn > count || (building_ && next_.drawn > count) || !stretch_from(shown_.slot)) {
        start_over(format, count);
    } else if (is_current(shown_.slot)) {
        building_ = false;  // back at the shown raster's mapping: a rebuild would only replace it
    } else if (!building_) {
        begin(next_, format, count, true);
        building_ = true;
    }
    if (building_ && add_slice(count, clock)) {
        std::swap(shown_, next_);
        building_ = false;
    }
    stretched_ = !is_current(shown_.slot);
    if (stretched_) {
        if (const std::optional<RasterStretch> stretch = stretch_from(shown_.slot)) {
            paint_stretched(painter, *stretch, format, count);
            frame_.start(frame_ms);
            return;
        }
        // A finished rebuild whose mapping does not stretch to the current one, which the owner's
        // stretch rules out; shown at once all the same.
        start_over(format, count);
        stretched_ = false;
    }
    while (shown_.drawn < count) extend(shown_, count, count);
    shown_.raster.paint(painter, format.corner);
}
