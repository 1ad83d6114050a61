// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/trajectory/thick_line_raster.h"

#include "charts/kit/area_scale.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Low enough that no line reaches it, high enough that it minus the largest tap penalty
// (255 * (1 + rho) for the widest line) stays a 16-bit value: a wrapped sum would ink whole tiles.
constexpr int widest_line_px = 64;
constexpr std::int16_t no_line = -8192;
static_assert(no_line - 255 * (1 + widest_line_px) > -32768 && no_line + 255 * widest_line_px / 2 < 0);

void clear(QImage& image, QRect area)
{
    area &= image.rect();
    if (area.isEmpty()) return;
    const int depth = image.depth() / 8;
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memset(image.scanLine(y) + std::ptrdiff_t(area.left()) * depth, 0, std::size_t(area.width() * depth));
}

// Clips the segment (x0, y0)-(x1, y1) to the box (Liang and Barsky); false if nothing is left.
bool clip_to_box(double& x0, double& y0, double& x1, double& y1, double left, double top, double right, double bottom)
{
    const double dx = x1 - x0, dy = y1 - y0;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
    double t0 = 0.0, t1 = 1.0;
    // Keeps the part where p * t <= q.
    const auto keep = [&](double p, double q) {
        if (p == 0.0) return q >= 0.0;
        const double r = q / p;
        if (p < 0.0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!keep(-dx, x0 - left) || !keep(dx, right - x0) || !keep(-dy, y0 - top) || !keep(dy, bottom - y0)) return false;
    const double sx = x0, sy = y0;
    x0 = sx + t0 * dx;
    y0 = sy + t0 * dy;
    x1 = sx + t1 * dx;
    y1 = sy + t1 * dy;
    return true;
}

// A 1-px antialiased line, column by column along its longer extent (Wu's way): at each pixel
// column the line's position between two pixel centres splits the coverage between them, which is
// exact for a line along the grid and what the widening reads back as distance. Combined with what
// is there by maximum.
struct Skeleton {
    uchar* bits;
    qsizetype stride;
    int width, height;

    void segment(float x0, float y0, float x1, float y1) const
    {
        const bool along_x = std::abs(x1 - x0) >= std::abs(y1 - y0);
        // u is the major axis, v the minor one; u0 <= u1.
        float u0 = along_x ? x0 : y0, u1 = along_x ? x1 : y1;
        float v0 = along_x ? y0 : x0, v1 = along_x ? y1 : x1;
        if (u1 < u0) {
            std::swap(u0, u1);
            std::swap(v0, v1);
        }
        const int u_size = along_x ? width : height, v_size = along_x ? height : width;
        const auto bound = [](float v, int size) { return int(std::clamp(v, -2.0f, float(size) + 2.0f)); };
        const int first = std::max(0, bound(std::floor(u0), u_size));
        const int last = std::min(u_size - 1, bound(std::floor(u1), u_size));
        const float slope = u1 > u0 ? (v1 - v0) / (u1 - u0) : 0.0f;
        const auto put = [&](int i, int j, float cover) {
            if (j < 0 || j >= v_size) return;
            uchar& a = along_x ? bits[j * stride + i] : bits[i * stride + j];
            const auto c = uchar(255.0f * cover + 0.5f);
            if (c > a) a = c;
        };
        for (int i = first; i <= last; ++i) {
            const float v = v0 + (std::clamp(float(i) + 0.5f, u0, u1) - u0) * slope - 0.5f;
            const float below = std::floor(v);
            const float share = v - below;
            const int j = bound(below, v_size);
            put(i, j, 1.0f - share);
            put(i, j + 1, share);
        }
    }
};

}  // namespace

void ThickLineRaster::reset(QSize size, double width_px, QColor colour, double device_pixel_ratio)
{
    if (skeleton_.size() != size) {
        skeleton_ = QImage(size, QImage::Format_Alpha8);
        layer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        skeleton_.fill(0);
        layer_.fill(Qt::transparent);
    } else {
        // Only the touched part needs clearing: a full clear of a large raster per redraw adds up.
        clear(skeleton_, ink_ | dirty_);
        clear(layer_, ink_ | dirty_);
    }
    dirty_ = ink_ = QRect();
    ++generation_;
    layer_.setDevicePixelRatio(device_pixel_ratio);

    const double rho = std::clamp((width_px - 1.0) / 2.0, 0.0, (widest_line_px - 1.0) / 2.0);
    reach_ = int(std::lround(255.0 * rho));
    radius_ = int(std::ceil(1.0 + rho)) - 1;
    radius_ = std::max(radius_, 1);
    taps_.clear();
    for (int dy = -radius_; dy <= radius_; ++dy)
        for (int dx = -radius_; dx <= radius_; ++dx) {
            const double d = std::hypot(dx, dy);
            if (d < 1.0 + rho) taps_.push_back({dx, dy, int(std::lround(255.0 * d))});
        }

    const QColor c = colour.toRgb();
    for (int k = 0; k < 256; ++k) {
        const double a = c.alphaF() * k / 255.0;
        colour_lut_[std::size_t(k)] = qRgba(int(std::lround(c.red() * a)), int(std::lround(c.green() * a)),
                                            int(std::lround(c.blue() * a)), int(std::lround(255 * a)));
        alpha_lut_[std::size_t(k)] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), k));
    }
}

void ThickLineRaster::add_polyline(const QPointF* points, std::size_t count)
{
    if (count < 2 || skeleton_.isNull()) return;
    const Skeleton skeleton{skeleton_.bits(), skeleton_.bytesPerLine(), skeleton_.width(), skeleton_.height()};
    double x0 = points[0].x(), x1 = x0, y0 = points[0].y(), y1 = y0;
    for (std::size_t i = 1; i < count; ++i) {
        const QPointF a = points[i - 1], b = points[i];
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) continue;
        double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
        // Only the part near the raster is drawn, which keeps the float arithmetic exact enough.
        if (clip_to_box(ax, ay, bx, by, -2.0, -2.0, skeleton.width + 2.0, skeleton.height + 2.0))
            skeleton.segment(float(ax), float(ay), float(bx), float(by));
        x0 = std::min(x0, b.x());
        x1 = std::max(x1, b.x());
        y0 = std::min(y0, b.y());
        y1 = std::max(y1, b.y());
    }
    const auto bound = [](double v, int size) { return int(std::clamp(v, -4.0, double(size) + 4.0)); };
    const QRect touched(QPoint(bound(std::floor(x0), skeleton.width) - 2, bound(std::floor(y0), skeleton.height) - 2),
                        QPoint(bound(std::ceil(x1), skeleton.width) + 2, bound(std::ceil(y1), skeleton.height) + 2));
    dirty_ |= touched & skeleton_.rect();
}

void ThickLineRaster::add_column_spans(int first_column, const ColumnSpan* spans, std::size_t count)
{
    if (skeleton_.isNull()) return;
    const int width = skeleton_.width(), height = skeleton_.height();
    uchar* bits = skeleton_.bits();
    const qsizetype stride = skeleton_.bytesPerLine();
    int x0 = width, x1 = -1, y0 = height, y1 = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const int x = first_column + int(i);
        const ColumnSpan& s = spans[i];
        if (x < 0 || x >= width || !(s.top <= s.bottom)) continue;
        // The pen covers y in [top - 0.5, bottom + 0.5]; row k is [k, k + 1).
        // Clamped to just beyond the raster, which also keeps the conversions to int defined.
        const double a = std::clamp(s.top - 0.5, -1.0, double(height) + 1.0);
        const double b = std::clamp(s.bottom + 0.5, -1.0, double(height) + 1.0);
        const int k0 = std::max(0, int(std::floor(a))), k1 = std::min(height - 1, int(std::floor(b)));
        for (int k = k0; k <= k1; ++k) {
            const double cover = std::min(double(k + 1), b) - std::max(double(k), a);
            const auto alpha = uchar(std::lround(255.0 * std::clamp(cover, 0.0, 1.0)));
            uchar& pixel = bits[k * stride + x];
            if (alpha > pixel) pixel = alpha;
        }
        if (k0 <= k1) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, k0);
            y1 = std::max(y1, k1);
        }
    }
    if (x0 <= x1) dirty_ |= QRect(QPoint(x0, y0), QPoint(x1, y1));
}

void ThickLineRaster::widen(QRect area)
{
    area &= layer_.rect();
    if (area.isEmpty()) return;
    const int w = area.width();
    const int span = w + 2 * radius_;
    const int row_count = area.height() + 2 * radius_;
    // The filter works only in tiles of output columns that have skeleton pixels within reach; the
    // rest of the area is transparent. A line covers a small part of its bounding box.
    const int tile_count = (w + tile_width - 1) / tile_width;
    const bool tiled = tile_count <= 64 && 2 * radius_ < tile_width;
    rows_.assign(std::size_t(span) * std::size_t(row_count), no_line);
    row_tiles_.assign(std::size_t(row_count), tiled ? 0 : ~std::uint64_t(0));
    best_.resize(std::size_t(w));
    for (int r = 0; r < row_count; ++r) {
        const int y = area.top() - radius_ + r;
        if (y < 0 || y >= skeleton_.height()) continue;
        const uchar* src = skeleton_.constScanLine(y);
        std::int16_t* dst = rows_.data() + std::size_t(r) * std::size_t(span);
        const int xs = std::max(0, area.left() - radius_);
        const int xe = std::min(skeleton_.width(), area.right() + radius_ + 1);
        std::uint64_t tiles = 0;
        for (int x = xs; x < xe; ++x) {
            const int a = src[x];
            if (!a) continue;
            dst[x - (area.left() - radius_)] = std::int16_t(a);
            const int out = x - area.left();  // reaches outputs out - radius .. out + radius
            tiles |= std::uint64_t(1) << std::clamp((out - radius_) / tile_width, 0, tile_count - 1);
            tiles |= std::uint64_t(1) << std::clamp((out + radius_) / tile_width, 0, tile_count - 1);
        }
        if (tiled) row_tiles_[std::size_t(r)] = tiles;
    }
    for (int r = 0; r < area.height(); ++r) {
        auto* out = reinterpret_cast<std::uint32_t*>(layer_.scanLine(area.top() + r)) + area.left();
        std::uint64_t tiles = 0;
        for (int dy = 0; dy <= 2 * radius_; ++dy) tiles |= row_tiles_[std::size_t(r + dy)];
        if (!tiled) tiles = ~std::uint64_t(0);
        for (int t = 0; t < tile_count; ++t) {
            const int x0 = t * tile_width, x1 = std::min(w, x0 + tile_width);
            if (!(tiles >> t & 1)) {
                std::fill(out + x0, out + x1, colour_lut_[0]);
                continue;
            }
            std::int16_t* best = best_.data();
            std::fill(best + x0, best + x1, no_line);
            for (const Tap& tap : taps_) {
                const std::int16_t* row = rows_.data() + std::size_t(r + radius_ + tap.dy) * std::size_t(span) +
                                          std::size_t(radius_ + tap.dx);
                const auto pen = std::int16_t(tap.penalty);
                for (int x = x0; x < x1; ++x) best[x] = std::max<std::int16_t>(best[x], std::int16_t(row[x] - pen));
            }
            for (int x = x0; x < x1; ++x) out[x] = colour_lut_[std::size_t(std::clamp(best[x] + reach_, 0, 255))];
        }
    }
}

const QImage& ThickLineRaster::layer()
{
    if (!dirty_.isEmpty()) {
        const QRect area = dirty_.adjusted(-radius_, -radius_, radius_, radius_) & layer_.rect();
        widen(area);
        ink_ |= area;
        dirty_ = QRect();
        ++generation_;
    }
    return layer_;
}

void ThickLineRaster::paint(QPainter& painter, QPointF origin)
{
    const QImage& image = layer();
    if (ink_.isEmpty()) return;
    // The source rectangle is in the layer's device pixels; its place in logical ones.
    painter.drawImage(origin + QPointF(ink_.topLeft()) / image.devicePixelRatio(), image, ink_);
}

void ThickLineRaster::paint_scaled(QPainter& painter, QPointF origin, QPointF scale)
{
    const QImage& image = layer();
    if (ink_.isEmpty() || !(scale.x() > 0) || !(scale.y() > 0)) return;
    // In device pixels: the output is composited unscaled, which keeps the draw on this thread.
    const double ratio = image.devicePixelRatio();
    const QPointF o = origin * ratio, s = scale * ratio;
    const QRectF mapped(o.x() + ink_.left() * s.x(), o.y() + ink_.top() * s.y(), ink_.width() * s.x(),
                        ink_.height() * s.y());
    // Only what can be seen: the painter's clip, or else a margin of the raster's size around it.
    const QRectF visible =
        painter.hasClipping()
            ? QRectF(painter.clipBoundingRect().topLeft() * ratio, painter.clipBoundingRect().size() * ratio)
            : QRectF(-image.width(), -image.height(), 3.0 * image.width(), 3.0 * image.height());
    const QRect box = mapped.toAlignedRect() & visible.toAlignedRect();
    if (box.isEmpty()) return;
    const ScaledKey key{generation_, o, s, box};
    if (!(key == scaled_key_)) {
        scale_alpha(image, ink_, o, s, box, scaled_alpha_);
        if (scaled_.size() != box.size()) scaled_ = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < box.height(); ++y) {
            auto* out = reinterpret_cast<std::uint32_t*>(scaled_.scanLine(y));
            const std::uint8_t* alpha = scaled_alpha_.data() + std::size_t(y) * std::size_t(box.width());
            for (int x = 0; x < box.width(); ++x) out[x] = alpha_lut_[alpha[x]];
        }
        scaled_.setDevicePixelRatio(ratio);
        scaled_key_ = key;
    }
    painter.drawImage(QPointF(box.topLeft()) / ratio, scaled_);
}
