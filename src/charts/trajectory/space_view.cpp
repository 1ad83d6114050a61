// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/trajectory/space_view.h"

#include "charts/kit/chart_style.h"
#include "ui/screen.h"
#include "walk/particle/walk.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double degrees = std::numbers::pi / 180.0;
constexpr std::array<Interval, 3> empty_cube{Interval{-10, 10}, Interval{-10, 10}, Interval{-10, 10}};
const QColor path_colour(0, 0, 255, int(std::lround(0.5 * 255)));
const QColor grid_colour(128, 128, 128, int(std::lround(0.3 * 255)));

// 1, 2, 2.5 or 5 times a power of ten, about `target` steps over `span`.
double nice_step(double span, int target = 5)
{
    const double raw = span / target;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * mag >= raw) return m * mag;
    return 10 * mag;
}

}  // namespace

SpaceView::SpaceView(double dpi, QWidget* parent)
    : QWidget(parent),
      PointScale(dpi),
      limits_(empty_cube),
      path_raster_([this](const PathMapping& mapping, std::size_t first, std::size_t end,
                          QPointF* device) { place_records(mapping, first, end, device); },
                   [this](const PathMapping& from, const PathMapping& to) { return stretch(from, to); },
                   [this] { update(); })
{
    setMinimumSize(200, 200);
    setAttribute(Qt::WA_OpaquePaintEvent);
    update_geometry();
    connect(&ProjectorMode::instance(), &ProjectorMode::changed, this,
            [this] { set_display_scale(ProjectorMode::instance().scale()); });
}

void SpaceView::set_display_scale(DisplayScale scale)
{
    if (scale == display_scale()) return;
    PointScale::set_display_scale(scale);
    path_raster_.discard();
    update();
}

void SpaceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update_geometry();
}

QString SpaceView::title() const { return QStringLiteral("Траектория частицы"); }

void SpaceView::set_view(double elevation, double azimuth)
{
    elevation_ = std::clamp(elevation, -90.0, 90.0);
    azimuth_ = azimuth;
    update();
}

void SpaceView::sync(const std::vector<double>& flat, int stride)
{
    const std::size_t records = stride > 0 ? flat.size() / std::size_t(stride) : 0;
    const auto at = [&](std::size_t k, int c) {
        return c < stride ? flat[k * std::size_t(stride) + std::size_t(c)] : 0.0;
    };
    const std::size_t n = point_count();
    bool prefix = stride == stride_ && records >= n;
    for (int c = 0; prefix && n > 0 && c < 3; ++c)
        prefix = at(0, c) == xyz_[std::size_t(c)][0] && at(n - 1, c) == xyz_[std::size_t(c)][n - 1];
    if (!prefix) {
        // Records that start over (a reset) give back the room of a long walk.
        for (auto& v : xyz_) std::vector<double>().swap(v);
        stride_ = stride;
        path_raster_.discard();
    }
    // Grown by a quarter, as the walk's own records, rather than doubled.
    for (auto& v : xyz_)
        if (v.capacity() < records) v.reserve(records + records / 4);
    for (std::size_t k = point_count(); k < records; ++k)
        for (int c = 0; c < 3; ++c) {
            const double v = at(k, c);
            Interval& e = extents_[std::size_t(c)];
            e = k == 0 ? Interval{v, v} : Interval{std::min(e.lo, v), std::max(e.hi, v)};
            xyz_[std::size_t(c)].push_back(v);
        }
    limits_ = point_count() > 0 ? cube_window(extents_) : empty_cube;
}

void SpaceView::update_view(const Walk& walk)
{
    sync(walk.trajectory_flat(), walk.dimension());
    update();
}

void SpaceView::update_geometry()
{
    const double title_height = px(chart_title_pt) * 2.0;
    const QRectF plot(0, title_height, width(), std::max(1.0, height() - title_height));
    centre_ = plot.center();
    // The cube's diagonal fits at any rotation, so the box does not breathe while turning.
    scale_ = 0.85 * std::min(plot.width(), plot.height()) / std::sqrt(3.0);
}

SpaceView::Projector SpaceView::projector(const std::array<Interval, 3>& limits, double elevation, double azimuth) const
{
    const double a = azimuth * degrees, e = elevation * degrees;
    Projector p{std::sin(a), std::cos(a), std::sin(e), std::cos(e), {}, {}, centre_, scale_};
    for (std::size_t k = 0; k < 3; ++k) {
        p.centre[k] = limits[k].centre();
        p.size[k] = limits[k].size();
    }
    return p;
}

QPointF SpaceView::Projector::operator()(const std::array<double, 3>& point) const
{
    std::array<double, 3> b;
    for (std::size_t k = 0; k < 3; ++k) b[k] = (point[k] - centre[k]) / size[k];
    const double sx = -sin_a * b[0] + cos_a * b[1];
    const double sy = -sin_e * cos_a * b[0] - sin_e * sin_a * b[1] + cos_e * b[2];
    return screen_centre + QPointF(sx, -sy) * scale;
}

QPointF SpaceView::project(const std::array<double, 3>& point) const { return projector()(point); }

void SpaceView::paint_backdrop(QPainter& p, BackdropPart part, std::vector<QLineF>& grid) const
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const double a = azimuth_ * degrees, e = elevation_ * degrees;
    const std::array<double, 3> eye{std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
    std::array<double, 3> lo, hi, back;
    for (std::size_t k = 0; k < 3; ++k) {
        lo[k] = limits_[k].lo;
        hi[k] = limits_[k].hi;
        back[k] = eye[k] > 0 ? lo[k] : hi[k];  // the face away from the viewer
    }
    using Vec = std::array<double, 3>;
    const auto corner = [](std::size_t k, double u, double v, double w) {
        Vec c;
        c[k] = u;
        c[(k + 1) % 3] = v;
        c[(k + 2) % 3] = w;
        return c;
    };
    if (part == BackdropPart::PANES) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t i = (k + 1) % 3, j = (k + 2) % 3;
            const QPolygonF pane{project(corner(k, back[k], lo[i], lo[j])), project(corner(k, back[k], hi[i], lo[j])),
                                 project(corner(k, back[k], hi[i], hi[j])), project(corner(k, back[k], lo[i], hi[j]))};
            p.setPen(QPen(QColor(0, 0, 0, 90), 0));
            p.setBrush(QColor(242, 242, 242));
            p.drawPolygon(pane);
        }
        return;
    }

    const double text = display_scale().text;
    p.setFont(scaled_font(chart_font(*this, chart_title_pt, true), text));
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, width(), px(chart_title_pt) * 2.0), Qt::AlignCenter, title());

    const QFont tick_font = scaled_font(chart_font(*this, tick_label_pt()), text);
    const QFont label_font = scaled_font(chart_font(*this, axis_label_pt, true), text);
    const QPointF box_centre = project({limits_[0].centre(), limits_[1].centre(), limits_[2].centre()});
    const QStringList names{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    const double tick_px = tick_font.pixelSize();
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t i = (k + 1) % 3, j = (k + 2) % 3;
        // x and y are labelled along a front bottom edge, z along the leftmost visible upright.
        Vec e0{}, e1{};
        if (k < 2) {
            const std::size_t o = 1 - k;
            Vec s{0, 0, lo[2]};
            s[o] = back[o] == lo[o] ? hi[o] : lo[o];
            e0 = e1 = s;
            e0[k] = lo[k];
            e1[k] = hi[k];
        } else {
            double best = 1e300;
            for (double x : {lo[0], hi[0]})
                for (double y : {lo[1], hi[1]}) {
                    if (x == back[0] && y == back[1]) continue;
                    const double sx = project({x, y, lo[2]}).x();
                    if (sx < best) {
                        best = sx;
                        e0 = {x, y, lo[2]};
                        e1 = {x, y, hi[2]};
                    }
                }
        }
        const QPointF mid = (project(e0) + project(e1)) / 2;
        QPointF out = mid - box_centre;
        out /= std::max(1e-9, std::hypot(out.x(), out.y()));
        // An axis seen end-on gets no labels: they would pile up.
        const bool end_on = QLineF(project(e0), project(e1)).length() < 30;
        const double step = nice_step(hi[k] - lo[k]);
        p.setFont(tick_font);
        for (double t = std::ceil(lo[k] / step) * step; t <= hi[k] + 1e-9 * step; t += step) {
            Vec g0{}, h0{};
            g0[k] = h0[k] = t;
            g0[i] = back[i];
            h0[j] = back[j];
            Vec g1 = g0, h1 = h0;
            g0[j] = lo[j];
            g1[j] = hi[j];
            h0[i] = lo[i];
            h1[i] = hi[i];
            grid.push_back({project(g0), project(g1)});
            grid.push_back({project(h0), project(h1)});
            if (end_on) continue;
            Vec tp = e0;
            tp[k] = t;
            const QPointF at = project(tp);
            p.setPen(Qt::black);
            p.drawLine(at, at + out * px(3.5));
            const QPointF label_at = at + out * (tick_px * 1.4);
            // As the chart library writes its tick labels: 6 significant digits, C locale.
            const double shown = std::abs(t) < 1e-9 * step ? 0.0 : t;
            p.drawText(QRectF(label_at.x() - 4 * tick_px, label_at.y() - tick_px, 8 * tick_px, 2 * tick_px),
                       Qt::AlignCenter, QString::number(shown, 'g', 6));
        }
        if (point_count() > 0 && !end_on) {
            p.setFont(label_font);
            const QPointF lp = mid + out * (tick_px * 3.6);
            p.drawText(QRectF(lp.x() - 2 * tick_px, lp.y() - tick_px, 4 * tick_px, 2 * tick_px), Qt::AlignCenter,
                       names[int(k)]);
        }
    }
}

void SpaceView::place_records(const PathMapping& mapping, std::size_t first, std::size_t end, QPointF* device) const
{
    // The view's sines and cosines once per piece, not per point.
    const Projector to_screen = projector(mapping.limits, mapping.elevation, mapping.azimuth);
    const double ratio = mapping.device_pixel_ratio;
    for (std::size_t k = first; k < end; ++k)
        device[k - first] = to_screen({xyz_[0][k], xyz_[1][k], xyz_[2][k]}) * ratio;
}

std::optional<RasterStretch> SpaceView::stretch(const PathMapping& from, const PathMapping& to) const
{
    if (from.elevation != to.elevation || from.azimuth != to.azimuth || from.size != to.size ||
        from.device_pixel_ratio != to.device_pixel_ratio)
        return std::nullopt;
    // Equal sides on all three axes, before and after: the change is a uniform scale and a shift.
    for (const auto* cube : {&from.limits, &to.limits}) {
        const double side = (*cube)[0].size();
        if (!(side > 0) || !std::isfinite(side)) return std::nullopt;
        for (const Interval& axis : *cube)
            if (std::abs(axis.size() - side) > 1e-12 * side) return std::nullopt;
    }
    // Under the same view a point's place changes with the cube by q' = P'(c) + k (q - centre),
    // with c the old cube's centre, P' the new projection and k the ratio of the sides.
    const std::array<Interval, 3>& old = from.limits;
    const double k = old[0].size() / to.limits[0].size();
    const Projector now = projector(to.limits, to.elevation, to.azimuth);
    const QPointF origin = now({old[0].centre(), old[1].centre(), old[2].centre()}) - k * now.screen_centre;
    return RasterStretch{origin, QPointF(k, k) / to.device_pixel_ratio};
}

void SpaceView::paintEvent(QPaintEvent*)
{
    // A rebuild's slice gets what is left of its budget after this paint's own work (new axes cost
    // a few milliseconds), though never less than a fifth of it.
    QElapsedTimer clock;
    clock.start();
    // Both caches are in device pixels (twice the logical ones on a screen scaled x2), so that the
    // picture is as sharp as the screen; painters on them work in logical pixels.
    const double ratio = devicePixelRatioF();
    const QSize device_size = (QSizeF(size()) * ratio).toSize();
    const Signature signature{limits_, elevation_, azimuth_, size(), ratio, point_count() > 0, display_scale().text};
    if (backdrop_.size() != device_size || !(signature == backdrop_signature_)) {
        // The panes do not depend on the limits (the cube is always drawn the same size), and Qt's
        // painter hands large fills and long lines to its thread pool, a wait for another processor
        // each: the panes are kept per view, the grid goes into a raster of our own.
        Signature view = signature;
        view.limits = {};
        view.labelled = false;
        std::vector<QLineF> grid;
        if (panes_.size() != device_size || !(view == panes_signature_)) {
            panes_ = QImage(device_size, QImage::Format_ARGB32_Premultiplied);
            panes_.setDevicePixelRatio(ratio);
            panes_.fill(Qt::white);  // a plain fill, not the painter's
            QPainter b(&panes_);
            paint_backdrop(b, BackdropPart::PANES, grid);
            panes_signature_ = view;
        }
        backdrop_ = panes_.copy();
        backdrop_.setDevicePixelRatio(ratio);
        QPainter b(&backdrop_);
        paint_backdrop(b, BackdropPart::AXES, grid);
        grid_.reset(device_size, 1.0, grid_colour, ratio);
        for (const QLineF& line : grid) {
            const QPointF ends[2] = {line.p1() * ratio, line.p2() * ratio};
            grid_.add_polyline(ends, 2);
        }
        grid_.paint(b, QPointF(0, 0));
        backdrop_signature_ = signature;
    }
    QPainter p(this);
    p.drawImage(0, 0, backdrop_);

    const std::size_t n = point_count();
    const PathMapping mapping{limits_, elevation_, azimuth_, size(), ratio};
    const double line = display_scale().line;
    const RasterFormat format{device_size, std::max(1.0, px(2.0) * line * ratio), path_colour, ratio, QPointF(0, 0)};
    path_raster_.paint(p, mapping, format, n, clock);
    if (n > 0) {
        // A point of area 30 pt²: diameter sqrt(30) pt.
        const double r = px(std::sqrt(30.0)) * line / 2;
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        p.drawEllipse(project({xyz_[0][n - 1], xyz_[1][n - 1], xyz_[2][n - 1]}), r, r);
    }
}

void SpaceView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) last_mouse_ = event->position();
}

void SpaceView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPointF d = event->position() - last_mouse_;
    last_mouse_ = event->position();
    set_view(elevation_ + 0.5 * d.y(), azimuth_ - 0.5 * d.x());
}
